/*
 * Drives the printer-margins dialog as a user would, typing into its two edits and clicking its
 * bitmap buttons, then checks what reaches the application's stored margins and its INI file. The
 * fixture gives the application known margins (left 5, top 7) and swaps the printer's presenter
 * for a lambda that collects each ended job, so the test line can be read instead of shown. Button
 * 1 prints the test line, button 2 saves and button 3 cancels.
 */
#include "base/application.h"
#include "base/class_registry.h"
#include "base/ini_file.h"
#include "dialog_script.h"
#include "pages/page_painter.h"
#include "qt_print.h"
#include "reports/printer.h"
#include "reports/t_cfg_imp.h"
#include "settle.h"
#include "temp_install.h"
#include "typed_keys.h"
#include "ui/controls/t_btn_bmp.h"
#include "ui/controls/t_edit.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tivra {
namespace {

class MarginsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stored margins differ from every value typed below, so a test can tell stored values
        // from typed ones.
        app.PrnLeft = 5;
        app.PrnTop = 7;
        // Each job the dialog ends lands in shown; the dialogs get the printer's address, so they
        // draw into this collector.
        printer.presenter = [this](const PageDocument &doc) { shown << doc; };
    }
    // Types into an edit as a user would: focus, clear, the digits, then Tab away.
    static void type(TEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        // Backspace on the whole selection empties the edit, so the typed text replaces the old
        // value instead of joining it.
        QTest::keyClick(edit, Qt::Key_Backspace);
        test::typeText(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Declared before app so the temporary install exists when app is built on its path, since
    // members are built in declaration order.
    test::TempInstall install;
    TApplication app{install.path()};
    TPrinter printer;
    QList<PageDocument> shown;
};

TEST_F(MarginsTest, TheTestLineUsesTheTypedMarginsWithoutKeepingThem)
{
    TCFGImp window(nullptr, &printer);
    window.show();
    test::settle();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Configuração de impressora"));
    EXPECT_EQ(window.oTop->value().toDouble(), 7);
    EXPECT_EQ(window.oLeft->value().toDouble(), 5);
    type(window.oTop, QStringLiteral("-20"));
    type(window.oLeft, QStringLiteral("30"));
    window.oBtnBmp1->Click();

    // Exactly one job must have been presented; the test line is eighty items on one page.
    ASSERT_EQ(shown.size(), 1);
    const Page &page = shown.at(0).page(0);
    ASSERT_EQ(page.items().size(), 80);
    const PageItem &first = page.items().at(0);
    EXPECT_EQ(first.box.topLeft(), QPointF(40, 80)); // (10, 100) moved by (30, -20)
    EXPECT_EQ(first.font, (PageFont{QStringLiteral("Arial"), 10, true, true}));
    EXPECT_EQ(page.texts().mid(0, 12).join(QString()), QStringLiteral("123456789**1"));
    // The last item shares the first one's top of 80, so the whole line moved by the same typed
    // offset.
    EXPECT_EQ(page.items().at(79).box.topLeft(), QPointF(830, 80));
    // The stored margins stay as they were.
    EXPECT_EQ(app.PrnLeft, 5);
    EXPECT_EQ(app.PrnTop, 7);
    // No Left key under Printer: printing the test line writes nothing to the INI.
    EXPECT_FALSE(app.oIni->contains(QStringLiteral("Printer"), QStringLiteral("Left")));
}

TEST_F(MarginsTest, SaveKeepsTheMarginsForLaterJobsAndCancelDoesNot)
{
    {
        // The cancelled window lives in its own block, so it is gone before the second window is
        // opened.
        TCFGImp window(nullptr, &printer);
        window.show();
        test::settle();
        // A comma decimal, as a user types it, is stored as 1.5 once saved.
        type(window.oTop, QStringLiteral("1,5"));
        type(window.oLeft, QStringLiteral("12"));
        window.oBtnBmp3->Click();
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_EQ(app.PrnTop, 7);
    }
    TCFGImp window(nullptr, &printer);
    window.show();
    test::settle();
    type(window.oTop, QStringLiteral("1,5"));
    type(window.oLeft, QStringLiteral("12"));
    window.oBtnBmp2->Click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(app.PrnTop, 1.5);
    EXPECT_EQ(app.PrnLeft, 12);
    // A fresh IniFile on the application's INI name shows that saving wrote both margins to disk,
    // not only to app.
    IniFile saved(app.NameINI());
    EXPECT_EQ(saved.read(QStringLiteral("Printer"), QStringLiteral("Top"), 0).toNumber(), 1.5);
    EXPECT_EQ(saved.read(QStringLiteral("Printer"), QStringLiteral("Left"), 0).toNumber(), 12);
}

TEST_F(MarginsTest, TheMenuOpensItByItsName)
{
    // The window has to be registered before the class registry can build it from the name
    // TCfgImp.
    registerPrinterMarginsWindow();
    std::unique_ptr<QWidget> window(ClassRegistry::instance().createWindow(QStringLiteral("TCfgImp"), nullptr));
    ASSERT_NE(qobject_cast<TCFGImp *>(window.get()), nullptr);
}

} // namespace
} // namespace tivra
