/*
 * Tests the text form of a table's column layout, and its saving by TForm. Grid is a table on a
 * two-row, three-column model with set widths and a 17-pixel row height; arrange hides the second
 * column and moves the third to the front. The text is the row height, then each column in its
 * shown order as a 1-based column number, width, and S for shown or H for hidden. A window saves
 * each grid it registered to its own .grid file on close and applies them again on Restaura.
 */
#include "base/application.h"
#include "base/pastas.h"
#include "qt_print.h"
#include "temp_install.h"
#include "ui/form.h"
#include "ui/grid_layout.h"

#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

struct Grid
{
    QStandardItemModel model{2, 3};
    QTableView view;
    explicit Grid(QWidget *parent = nullptr, const QString &name = QStringLiteral("oDbBrowse1"))
        : view(parent)
    {
        view.setObjectName(name);
        view.setModel(&model);
        // A low minimum keeps small row heights such as 17, or the 20 restored later, as they are
        // set.
        view.verticalHeader()->setMinimumSectionSize(10);
        view.verticalHeader()->setDefaultSectionSize(17);
        QHeaderView *header = view.horizontalHeader();
        header->resizeSection(0, 120);
        header->resizeSection(1, 60);
        header->resizeSection(2, 80);
    }
    // The shape of the example: second column hidden, third moved first.
    void arrange()
    {
        view.horizontalHeader()->hideSection(1);
        view.horizontalHeader()->moveSection(2, 0);
    }
};

} // namespace

TEST(GridLayout, RoundTripKeepsOrderWidthsAndHiddenColumns)
{
    Grid saved;
    saved.arrange();
    const QString text = gridLayoutText(saved.view);
    // 17 is the row height; the third column (80 wide) now comes first, then the first (120), then
    // the hidden second (60, H).
    EXPECT_EQ(text, QStringLiteral("17;3:80:S;1:120:S;2:60:H"));

    Grid restored;
    applyGridLayout(restored.view, text);
    EXPECT_EQ(gridLayoutText(restored.view), text);
}

TEST(GridLayout, PartialOrForeignTextsApplyWhatTheyNameAndKeepTheOrder)
{
    struct Case
    {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        // Written for an older set of columns: heights, widths and states of those named.
        {"20;2:70:H;1:90:S", "20;1:90:S;2:70:H;3:80:S"},
        // A column that no longer exists stops the restore there.
        {"20;1:90:S;9:70:S;2:10:S", "20;1:90:S;2:60:S;3:80:S"},
        {"", "17;1:120:S;2:60:S;3:80:S"},
        {"abc;1:x:S", "17;1:120:S;2:60:S;3:80:S"},
    };
    for (const Case &c : cases) {
        Grid grid;
        applyGridLayout(grid.view, QString::fromLatin1(c.text));
        EXPECT_EQ(gridLayoutText(grid.view), QString::fromLatin1(c.expected)) << c.text;
    }
}

TEST(GridLayout, WindowSavesEveryRegisteredGridEvenWithoutAutoSave)
{
    test::TempInstall install;
    TApplication app(install.path());
    {
        TForm window(QStringLiteral("TConsulta"));
        Grid grid(&window);
        grid.arrange();
        window.AddGrid(QStringLiteral("oDbBrowse1"));
        // The same grid registered under a suffix is saved to a second file with "_2" in its name.
        window.AddGrid(QStringLiteral("oDbBrowse1"), QStringLiteral("_2"));
        window.show();
        // Closing writes the grid files although AutoSave was never set.
        window.close();
    }
    const QString base = GETPATHSCHEMA() + QStringLiteral("BQS_TConsultaoDbBrowse1");
    for (const QString &name : QStringList{base + u".grid", base + u"_2.grid"}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(file.readAll(), QByteArray("17;3:80:S;1:120:S;2:60:H"));
    }
    // Without AutoSave no window layout file is written, only the grid files.
    EXPECT_FALSE(QFile::exists(GETPATHSCHEMA() + QStringLiteral("BQS_TConsulta.form")));

    TForm again(QStringLiteral("TConsulta"));
    Grid grid(&again);
    again.AddGrid(QStringLiteral("oDbBrowse1"));
    // Restaura reads the registered grid's file and applies it to the table.
    again.Restaura();
    EXPECT_EQ(gridLayoutText(grid.view), QStringLiteral("17;3:80:S;1:120:S;2:60:H"));
}
