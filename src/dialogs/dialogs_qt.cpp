/*
 * Turns a DialogRequest into a modal window over dialogOwner() and its answer into a DialogReply.
 * QtDialogService::show picks the window by kind, sending input, notice and script kinds to their
 * own dialogs and the rest to a QMessageBox; useScreenDialogs makes it the service the rest of the
 * program calls.
 */
#include "dialogs/dialogs_qt.h"
#include "dialogs/dialog_owner.h"

#include "base/services.h"

#include "dialogs/message_edit.h"
#include "dialogs/message_forms.h"
#include "dialogs/message_wait_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tivra {

namespace {

DialogReply messageBox(const DialogRequest &request)
{
    QMessageBox box(dialogOwner());
    box.setWindowTitle(request.title);
    box.setText(request.text);
    switch (request.kind) {
    case DialogKind::Alert: box.setIcon(QMessageBox::Warning); break;
    case DialogKind::Info: box.setIcon(QMessageBox::Information); break;
    case DialogKind::Stop: box.setIcon(QMessageBox::Critical); break;
    default: box.setIcon(QMessageBox::Question); break;
    }
    const bool question = request.kind == DialogKind::YesNo || request.kind == DialogKind::NoYes
                          || request.kind == DialogKind::YesNoCancel;
    // Plain messages have a single OK and always answer 1, however the box was closed.
    if (!question) {
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return {1, {}};
    }
    QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    QPushButton *cancel = request.kind == DialogKind::YesNoCancel
                              ? box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole)
                              : nullptr;
    // Escape means No unless there is a Cancel; NoYes only moves the default button to No.
    box.setDefaultButton(request.kind == DialogKind::NoYes ? no : yes);
    box.setEscapeButton(cancel ? cancel : no);
    box.exec();
    if (box.clickedButton() == yes)
        return {1, {}};
    // Any other outcome without a Cancel button counts as No (0); with one it is -1.
    if (box.clickedButton() == no || !cancel)
        return {0, {}};
    return {-1, {}};
}

} // namespace

DialogReply QtDialogService::show(const DialogRequest &request)
{
    switch (request.kind) {
    case DialogKind::Input: {
        MsgEditDialog dialog(request, dialogOwner());
        if (dialog.exec() != QDialog::Accepted)
            return {0, {}};
        return {1, dialog.value()};
    }
    case DialogKind::Notice: {
        MsgWaitWindow window(request, dialogOwner());
        window.exec();
        return {1, {}};
    }
    case DialogKind::Options:
    case DialogKind::Memo:
    case DialogKind::Dates: {
        ScriptDialog dialog(request, dialogOwner());
        const int result = dialog.exec();
        return {dialog.choice(result), dialog.value()};
    }
    case DialogKind::Window:
        // A caller-built window answers with its own exec() code; 0 when none was given.
        return {request.window ? request.window->exec() : 0, {}};
    default:
        return messageBox(request);
    }
}

void useScreenDialogs()
{
    // Static, so the pointer stored in services() stays valid until the program ends; calling
    // again installs the same object.
    static QtDialogService screen;
    services().dialogs = &screen;
}

} // namespace tivra
