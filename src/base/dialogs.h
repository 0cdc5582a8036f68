#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class QDialog;

// Every message box, question, input box, self-closing notice and modal window of the program
// goes through one dialog service, so that tests answer them and every window runs offscreen.
//
// In the program:
//   MsgAlert(u"Campo não encontrado"_s, CNOMEUSU());
//   if (MsgNoYes(u"Tem certeza que deseja excluir este cadastro?"_s, CNOMEUSU())) ...
//   QVariant days = 10;  if (MSGEDIT(days, u"Dias"_s)) ...        (dialogs/message_edit.h)
//   int result = runModal(window);    (dialogs/run_modal.h)          instead of window.exec()
//
// In tests (tests/support/dialog_script.h), expectations are met in order; a dialog nobody
// expected, or an expectation never met, fails the test:
//   tivra::test::DialogScript dialogs;     // answers every dialog while it lives
//   dialogs.expect(DialogKind::NoYes, u"excluir este cadastro"_s, 1);        // answers "Sim"
//   dialogs.expect(DialogKind::Alert, u"Campo não encontrado"_s);
//   dialogs.expect(DialogKind::Input, u"Dias"_s, 1, 15);                     // types 15, Ok
//   dialogs.expectWindow(u"TFmErro"_s, [](QDialog &w) { ...; return 1; });  // objectName
// The text given to expect() is matched as a part of the dialog's text (or title). A TForm
// driven by expectWindow must be shown (w.show()) before it can close itself: a window that
// never started refuses to close. To run a window for real inside the script: return w.exec().
namespace tivra {

enum class DialogKind {
    Alert,       // exclamation box, "OK"
    Info,        // information box, "OK"
    Stop,        // error box, "OK"
    YesNo,       // question, "Sim" preselected: result 1 yes, 0 no
    NoYes,       // question, "Não" preselected: result 1 yes, 0 no
    YesNoCancel, // question: result 1 yes, 0 no, -1 cancel
    Input,       // one-value input (MSGEDIT): result 1 and the value on "&Ok"
    Notice,      // self-closing notice (MSGWAIT); the answer is ignored
    Window,      // any modal window (runModal): result is the modal result
    Options,     // one button per option (MSGOPTIONS): result is the option's position, 0 none
    Memo,        // a text to read or edit (MSGMEMO): result 1 and the text on "&Ok"
    Dates,       // two dates (MSGDATE): result 1 and {first, last} on "&Ok"
};

QString dialogKindName(DialogKind kind);

struct DialogRequest
{
    DialogKind kind = DialogKind::Alert;
    QString title;
    QString text;
    // Input: the value (QString, double, QDate or bool), its bounds and how it is edited.
    QVariant value;
    QVariant minimum;
    QVariant maximum;
    QString picture;
    QString image;
    bool password = false;
    bool okOnly = false;
    // Options: the options (value: the default position); Dates: the two captions.
    QStringList options;
    // Notice: heading and how long it stays up (Options: seconds before the default is taken).
    QString heading;
    int seconds = 0;
    int position = 0;
    // Window: the window to run modally.
    QDialog *window = nullptr;
};

struct DialogReply
{
    int result = 0;
    QVariant value;
};

class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual DialogReply show(const DialogRequest &request) = 0;
};

// The service in use: Services::dialogs. The on-screen dialogs live in the window library
// (dialogs/dialogs_qt.h) and the program's application installs them at start; without any, a
// dialog goes to the warning output and is answered "Não" (Cancelar for three choices).
DialogService &dialogService();

// The fixed text that titles almost every message box of the program.
QString CNOMEUSU();
QString NOMEUSU();
// The title of a box shown without one.
QString defaultDialogTitle();

void MsgAlert(const QString &text, const QString &title = QString());
void MsgInfo(const QString &text, const QString &title = QString());
void MsgStop(const QString &text, const QString &title = QString());
bool MsgYesNo(const QString &text, const QString &title = QString());
bool MsgNoYes(const QString &text, const QString &title = QString());
enum class Answer { Yes, No, Cancel };
Answer MsgYesNoCancel(const QString &text, const QString &title = QString());

} // namespace tivra
