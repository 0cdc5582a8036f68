/*
 * Sends every message box through ask(), which fills a DialogRequest, puts in the default title
 * when none is given, and hands the request to the installed DialogService. When no service is
 * installed, a fallback only logs a warning. The yes/no helpers read result 1 as yes;
 * MsgYesNoCancel maps 1, 0 and anything else to Yes, No and Cancel.
 */
#include "base/dialogs.h"

#include "base/services.h"
#include <QDebug>

namespace tivra {

namespace {

// Nobody can see it: a program without windows, or one whose application has not started.
class UnseenDialogs : public DialogService
{
public:
    DialogReply show(const DialogRequest &request) override
    {
        qWarning().noquote() << dialogKindName(request.kind) << request.title << request.text;
        // Answers 0 for every kind except YesNoCancel, which gets -1, so an unseen question never
        // reads as yes and a three-way question reads as Cancel.
        return {request.kind == DialogKind::YesNoCancel ? -1 : 0, {}};
    }
};

DialogReply ask(DialogKind kind, const QString &text, const QString &title)
{
    DialogRequest request;
    request.kind = kind;
    request.text = text;
    request.title = title.isEmpty() ? defaultDialogTitle() : title;
    return dialogService().show(request);
}

} // namespace

QString dialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Alert: return QStringLiteral("Alert");
    case DialogKind::Info: return QStringLiteral("Info");
    case DialogKind::Stop: return QStringLiteral("Stop");
    case DialogKind::YesNo: return QStringLiteral("YesNo");
    case DialogKind::NoYes: return QStringLiteral("NoYes");
    case DialogKind::YesNoCancel: return QStringLiteral("YesNoCancel");
    case DialogKind::Input: return QStringLiteral("Input");
    case DialogKind::Notice: return QStringLiteral("Notice");
    case DialogKind::Window: return QStringLiteral("Window");
    case DialogKind::Options: return QStringLiteral("Options");
    case DialogKind::Memo: return QStringLiteral("Memo");
    case DialogKind::Dates: return QStringLiteral("Dates");
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

DialogService &dialogService()
{
    // The installed service is looked up on every call, so a service set or removed later, such as
    // a test's script, takes effect at once; the fallback is a single static instance.
    static UnseenDialogs unseen;
    DialogService *installed = services().dialogs;
    return installed ? *installed : unseen;
}

QString CNOMEUSU() { return QStringLiteral("BQS"); }
QString NOMEUSU() { return CNOMEUSU(); }
QString defaultDialogTitle() { return QStringLiteral("AVISO!"); }

void MsgAlert(const QString &text, const QString &title) { ask(DialogKind::Alert, text, title); }
void MsgInfo(const QString &text, const QString &title) { ask(DialogKind::Info, text, title); }
void MsgStop(const QString &text, const QString &title) { ask(DialogKind::Stop, text, title); }

bool MsgYesNo(const QString &text, const QString &title)
{
    return ask(DialogKind::YesNo, text, title).result == 1;
}

bool MsgNoYes(const QString &text, const QString &title)
{
    return ask(DialogKind::NoYes, text, title).result == 1;
}

Answer MsgYesNoCancel(const QString &text, const QString &title)
{
    const int result = ask(DialogKind::YesNoCancel, text, title).result;
    return result == 1 ? Answer::Yes : result == 0 ? Answer::No : Answer::Cancel;
}

} // namespace tivra
