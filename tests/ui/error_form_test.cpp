/*
 * Tests the error form reached through CSHOWERROR and showErrorForm, with a scripted dialog driver
 * answering each window and question. The fixture writes two logs into the temporary install's
 * Feedback folder. It swaps the log upload service for a recorder and routes the error form
 * service to showErrorForm. Its destructor empties those shared service hooks and the sent flag
 * again. The tests check the shown message and log, the copy and send buttons, sending only once
 * per run, the question asked on close, and the alert given when the configured form class cannot
 * be made.
 */
#include "base/application.h"
#include "base/error_handler.h"
#include "base/pastas.h"
#include "base/services.h"
#include "dialog_script.h"
#include "temp_install.h"
#include "ui/error_form.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

struct ErrorFormTest : ::testing::Test
{
    test::TempInstall install;
    // Declared after install, so it is built from a folder that already exists; members are
    // constructed in declaration order.
    TApplication app{install.path()};
    QList<QStringList> uploads;
    ErrorFormTest()
    {
        // The sent flag lives in the shared services and survives between tests, so each test
        // starts as if nothing had been sent in this run.
        services().errorLogsSent = false;
        // Written with CRLF endings so the test can check that the form shows the log with plain
        // LF endings.
        install.write(QStringLiteral("Feedback/99990.LOG"), "Data do Erro: 21/11/2024\r\n  MAIN (7)\r\n");
        install.write(QStringLiteral("Feedback/99991.LOG"), "outro");
        // The recorder keeps each file list it is given, then calls the label and progress
        // callbacks once, so the status label's final text can be checked.
        services().sendErrorLogs = [this](const QStringList &files, const QString &,
                                     const std::function<void(const QString &)> &label,
                                     const std::function<void(int, int)> &progress) {
            uploads.append(files);
            label(QStringLiteral("Enviando 99991.LOG 2 de 2"));
            progress(2, 2);
        };
        services().errorForm = showErrorForm;
    }
    ~ErrorFormTest() override
    {
        services().errorForm = nullptr;
        services().sendErrorLogs = nullptr;
        services().errorLogsSent = false;
    }
};

} // namespace

TEST_F(ErrorFormTest, ShowsTheErrorAndItsLogAndSendsTheLogsOnce)
{
    test::DialogScript dialogs;
    QString shownLog;
    dialogs.expectWindow(QStringLiteral("TFmErro"), [&](QDialog &w) {
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Atenção - Erro de sistema"));
        // The CRLF in the message passed below reaches the description box as a single LF.
        EXPECT_EQ(w.findChild<QPlainTextEdit *>(QStringLiteral("descricao"))->toPlainText(),
                  QStringLiteral("MAIN(7) \nErro BASE/0  x"));
        shownLog = w.findChild<QPlainTextEdit *>(QStringLiteral("chamadas"))->toPlainText();
        w.findChild<QPushButton *>(QStringLiteral("copiar"))->click();
        // Sending hides the form; the status label keeps the last text set by the upload's label
        // callback.
        w.findChild<QPushButton *>(QStringLiteral("enviar"))->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("status"))->text(),
                  QStringLiteral("Enviando 99991.LOG 2 de 2"));
        return w.result();
    });
    EXPECT_EQ(CSHOWERROR(QStringLiteral("MAIN(7) \r\nErro BASE/0  x"), {QStringLiteral("&Terminar")},
                         install.file(QStringLiteral("Feedback/99990.LOG"))),
              1);
    EXPECT_EQ(shownLog, QStringLiteral("Data do Erro: 21/11/2024\n  MAIN (7)\n"));
    EXPECT_EQ(QApplication::clipboard()->text(), shownLog);
    ASSERT_EQ(uploads.size(), 1);
    // One upload carries both logs in the Feedback folder, named without their folder.
    EXPECT_EQ(uploads[0], QStringList({QStringLiteral("99990.LOG"), QStringLiteral("99991.LOG")}));

    // Sent once per run: a later form closes without asking and sends nothing more.
    dialogs.expectWindow(QStringLiteral("TFmErro"), [&](QDialog &w) {
        w.show();
        w.findChild<QPushButton *>(QStringLiteral("finalizar"))->click();
        return w.result();
    });
    // The flag set by the first send makes this form close on "finalizar" with no question and no
    // upload.
    CSHOWERROR(QStringLiteral("x"), {}, QString());
    EXPECT_EQ(uploads.size(), 1);
}

TEST_F(ErrorFormTest, ClosingAsksToSendTheLogs)
{
    struct Case
    {
        int answer;
        int uploads;
    };
    // Answer 0 to the question means no upload; answer 1 means one upload.
    for (const Case c : {Case{0, 0}, Case{1, 1}}) {
        // Reset on each pass because a yes answer sets the shared sent flag.
        services().errorLogsSent = false;
        uploads.clear();
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TFmErro"), [](QDialog &w) {
            w.show();
            w.close();
            EXPECT_FALSE(w.isVisible());
            return w.result();
        });
        dialogs.expect(DialogKind::YesNo, QStringLiteral("Deseja enviar agora o log do erro?"),
                       c.answer);
        showErrorForm(QStringLiteral("x"), {}, QString());
        EXPECT_EQ(uploads.size(), c.uploads);
        // The second dialog recorded is the yes/no question, whose record starts with this kind
        // and text.
        EXPECT_TRUE(dialogs.shown().value(1).startsWith(QStringLiteral("YesNo|BQS|Ajude-nos")));
    }
}

TEST_F(ErrorFormTest, AReplacementFormThatCannotBeMadeIsReported)
{
    // No form of this class name can be made, so CSHOWERROR raises the alert instead and still
    // returns 1.
    app.FormError = QStringLiteral("TFmErroInexistente");
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("O tela de errors nao está preparada"));
    EXPECT_EQ(CSHOWERROR(QStringLiteral("x"), {}, QString()), 1);
}
