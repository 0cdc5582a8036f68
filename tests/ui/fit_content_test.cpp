/*
 * Checks that a shown TForm widens widgets too narrow for their own text. The widgets are a
 * hand-placed label, a laid-out label with a maximum width, a group box title, a fixed-width check
 * box, a combo box, tab captions, a table header and its column, and the window itself for its
 * title. TApertada builds each of them well under the width of what it carries. The single test
 * shows the window, lets pending events settle, then compares each width against the font metrics
 * of its text.
 */
#include "settle.h"
#include "ui/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Long enough that every widget below starts out narrower than this caption.
const QString kCaption = QStringLiteral("Recepcionado em (data de entrada na loja)");
const QString kDescription = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELÃ 140G");

// Measured with the widget's own font, since header, tab bar and window fonts may differ.
int textWidth(const QWidget &w, const QString &text) { return w.fontMetrics().horizontalAdvance(text); }

// A window laid out for captions much shorter than the ones it carries.
class TApertada : public TForm
{
public:
    TApertada() : TForm(QStringLiteral("TApertada"))
    {
        setWindowTitle(QStringLiteral("Visualização da Solicitação de Compra"));
        placed = new QLabel(kCaption, this); // placed by hand, as wide as a short word
        placed->setGeometry(4, 4, 40, 20);
        auto *column = new QWidget(this);
        column->setGeometry(4, 30, 280, 250);
        auto *layout = new QVBoxLayout(column);
        laid = new QLabel(kCaption, column);
        // A maximum width of 50 that has to be lifted for the caption to fit.
        laid->setMaximumWidth(50);
        box = new QGroupBox(kCaption, column);
        check = new QCheckBox(kCaption, box);
        // setFixedWidth pins both minimum and maximum to 60.
        check->setFixedWidth(60);
        auto *inner = new QHBoxLayout(box);
        inner->addWidget(check);
        combo = new QComboBox(column);
        combo->addItem(QStringLiteral("PAUTA"));
        combo->addItem(QStringLiteral("(TODAS AS MARCAS)"));
        // Too narrow for the second, longer item, which is the one measured below.
        combo->setMaximumWidth(60);
        layout->addWidget(combo);
        tabs = new QTabWidget(column);
        tabs->addTab(new QWidget, kCaption);
        tabs->addTab(new QWidget, kCaption + QStringLiteral(" 2"));
        layout->addWidget(laid);
        layout->addWidget(box);
        layout->addWidget(tabs);
        grid = new QTableView(this);
        grid->setGeometry(4, 290, 560, 100);
        auto *model = new QStandardItemModel(3, 2, grid);
        model->setHorizontalHeaderLabels({kCaption, QStringLiteral("Qtde")});
        for (int row = 0; row < 3; ++row)
            model->setItem(row, 0, new QStandardItem(kDescription));
        grid->setModel(model);
        // Column 0 starts at 60 pixels, short of both its header caption and its cell text.
        grid->horizontalHeader()->resizeSection(0, 60);
        resize(600, 400);
    }

    QLabel *placed;
    QLabel *laid;
    QGroupBox *box;
    QCheckBox *check;
    QComboBox *combo;
    QTabWidget *tabs;
    QTableView *grid;
};

TEST(FitContent, AWindowShowsItsCaptionsAndColumnsWhole)
{
    TApertada w;
    w.show();
    test::settle();
    EXPECT_GE(w.placed->contentsRect().width(), textWidth(*w.placed, kCaption));
    EXPECT_GE(w.laid->contentsRect().width(), textWidth(*w.laid, kCaption));
    // The box needs at least 12 pixels beyond its title text.
    EXPECT_GE(w.box->width(), textWidth(*w.box, kCaption) + 12);
    const QStyle &style = *w.check->style();
    // The check box must fit its indicator, the label spacing and the caption together.
    EXPECT_GE(w.check->width(), textWidth(*w.check, kCaption) + style.pixelMetric(QStyle::PM_IndicatorWidth)
                                    + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
    // Selected before measuring so the longer item is the text that has to fit.
    w.combo->setCurrentIndex(1);
    QStyleOptionComboBox option;
    option.initFrom(w.combo);
    // Only the edit field part of the combo is measured, leaving out the arrow button.
    EXPECT_GE(style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w.combo).width(),
              textWidth(*w.combo, w.combo->currentText()));
    for (int i = 0; i < w.tabs->count(); ++i)
        EXPECT_GE(w.tabs->tabBar()->tabRect(i).width(), textWidth(*w.tabs->tabBar(), w.tabs->tabText(i))) << i;
    EXPECT_GE(w.grid->horizontalHeader()->sectionSize(0), textWidth(*w.grid->horizontalHeader(), kCaption));
    // The same column must also fit the description shown in its cells.
    EXPECT_GE(w.grid->horizontalHeader()->sectionSize(0), textWidth(*w.grid, kDescription));
    EXPECT_GE(w.width(), textWidth(w, w.windowTitle()));
}

} // namespace
