/*
 * Drives the TFmMensagens alert window through DialogScript, which takes over each expected window
 * by class name. The test clicks or types in the window, and the lambda's return value becomes the
 * dialog's result. The tests cover direct Add and Mostra calls, the MSGLIST script function, and
 * printing through the report component.
 */
#include "reports/t_fm_mensagens.h"

#include "base/application.h"
#include "base/function_registry.h"
#include "base/services.h"
#include "dialog_script.h"
#include "page_tools.h"
#include "reports/report_functions.h"
#include "reports/t_bqs_fast_report.h"
#include "temp_install.h"
#include "ui/grid/t_db_browse.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tivra {
namespace {

// The messages are listed once each when asked, counted, and answered by the button pressed;
// Enter answers "Cancela".
TEST(AlertList, ListsTheMessagesAndAnswersContinueOrCancel)
{
    {
        TFmMensagens empty;
        EXPECT_FALSE(empty.Mostra()); // nothing to show: no window
    }
    struct Case
    {
        const char *button; // nullptr: Enter
        int result;
    };
    // Each case builds its own list and DialogScript, so one case's window cannot answer the next.
    for (const Case c : {Case{"btnContinua", 1}, Case{"btnCancela", 2}, Case{nullptr, 2}}) {
        SCOPED_TRACE(c.result);
        TFmMensagens list;
        // Four adds give a count of three. The two Loja texts differ only in blanks and are both
        // passed true, so they count once; the two identical Produto texts are passed without that
        // flag and stay two rows.
        list.Add(QStringLiteral("Loja 000101 sem CNPJ"), true);
        list.Add(QStringLiteral("  Loja 000101 sem CNPJ "), true);
        list.Add(QStringLiteral("Produto 123 sem preço"));
        list.Add(QStringLiteral("Produto 123 sem preço"));
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TFmMensagens"), [c](QDialog &window) {
            window.show();
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Alertas do Sistema"));
            EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbQtde"))->text(), QStringLiteral("3"));
            auto *grid = window.findChild<TDBBrowse *>(QStringLiteral("oBrw"));
            EXPECT_EQ(grid->model()->rowCount(), 3);
            // The first row holds the Loja text, compared after trimming so that padding in the
            // stored text does not matter.
            EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0)).toString().trimmed(), QStringLiteral("Loja 000101 sem CNPJ"));
            if (c.button)
                QTest::mouseClick(window.findChild<QPushButton *>(QString::fromLatin1(c.button)), Qt::LeftButton);
            else
                QTest::keyClick(&window, Qt::Key_Return);
            return window.result();
        });
        // Mostra returns true once the window has been shown, unlike the empty list above, and the
        // pressed button's answer is read from result().
        EXPECT_TRUE(list.Mostra());
        EXPECT_EQ(list.result(), c.result);
    }
}

// Called by name, the list takes its caption, its heading and every text in order.
TEST(AlertList, IsCalledByNameWithCaptionHeadingAndTexts)
{
    registerReportFunctions();
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TFmMensagens"), [](QDialog &window) {
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Conferência"));
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbQtde"))->text(), QStringLiteral("2"));
        auto *grid = window.findChild<TDBBrowse *>(QStringLiteral("oBrw"));
        EXPECT_EQ(grid->model()->data(grid->model()->index(1, 0)).toString().trimmed(), QStringLiteral("segundo"));
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [](QLabel *l) { return l->text() == QStringLiteral("Confira antes de enviar"); }));
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnContinua")), Qt::LeftButton);
        return window.result();
    });
    // The arguments are the list of texts, the caption and the heading, in that order; pressing
    // Continua makes the call answer 1.
    const Value answer = FunctionRegistry::instance().call(
        QStringLiteral("MSGLIST"), {Value(ValueList{Value("primeiro"), Value("segundo")}), Value("Conferência"),
                                    Value("Confira antes de enviar")});
    EXPECT_EQ(answer.toNumber(), 1);
}

// "Imprimir" runs the window's template over a copy of the messages named "Dados"; a missing
// template is made from the base and lists them.
TEST(AlertList, PrintsTheMessagesThroughItsTemplate)
{
    test::TempInstall install;
    // The application is rooted in the temporary install, where the missing TFmMensagens.fr3
    // template gets created.
    TApplication app(install.path());
    registerReportFunctions();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("alertas.pdf"));
    const Services::Reports saved = services().reports;
    // Replaces the report factory so the window's report is shown and, when run, writes to a PDF
    // the test can read. The saved factory is restored right after Mostra.
    services().reports.forWindow = [pdf](TForm &window) {
        TBqsFastReport *report = TBqsFastReport::forWindow(window);
        report->lHideMain = false;
        report->OnRun = [report, pdf] { report->ArquivoSaida = pdf; };
        return report;
    };
    TFmMensagens list;
    list.Add(QStringLiteral("Loja 000101 sem CNPJ"));
    list.Add(QStringLiteral("Produto 123 sem preço"));
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TFmMensagens"), [](QDialog &window) {
        window.show();
        // Imprimir prints while the window stays open, and Continua then closes it.
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnImprimir")), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnContinua")), Qt::LeftButton);
        return window.result();
    });
    list.Mostra();
    services().reports = saved;
    // The created template must refer to the Dados dataset, and the first PDF page must contain
    // both messages.
    EXPECT_TRUE(install.read(QStringLiteral("TFmMensagens.fr3")).contains("Dados"));
    const QString text = test::pdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Loja 000101 sem CNPJ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Produto 123 sem preço"))) << text.toStdString();
}

} // namespace
} // namespace tivra
