#include "shell/menu_principal.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/main_form_functions.h"
#include "base/wait_until.h"
#include "data/data_source.h"
#include "shell/shell_tables.h"

#include <QEvent>
#include <QLabel>
#include <QSystemTrayIcon>

namespace tivra {

bool TMenuPrincipal::OnClose()
{
    const auto allow = [this] {
        if (tray_ && tray_->isVisible())
            tray_->hide();
        // The program ends with this window: waits still running stop now.
        if (TApplication *app = currentApplication())
            app->lTerminate = true;
        setProgramEnding(true);
        return true;
    };
    if (LimpandoBD || ForcaClose) {
        DS->Disconnect();
        return allow();
    }
    const QString title = QStringLiteral("BQS");
    if (!MsgYesNo(QStringLiteral("Sair do ") + CSISTEMA() + QStringLiteral("?"), title))
        return false;
    if (tables_->requestInProgressRows() > 0) {
        if (!MsgNoYes(QStringLiteral("Você tem uma solicitação de Compra em andamento\r\n"
                                     "Tem certeza que deseja sair do sistema mesmo assim?"),
                      title))
            return false;
        return allow();
    }
    if (tables_->hasUnsentRequests()
        && MsgNoYes(QStringLiteral("Uma ou mais Solicitação de Compra ainda não foi enviada.\r\n"
                                   "Quer tentar enviá-la(s) antes de sair do sistema?"),
                    title)) {
        if (!services_.sendRequests) {
            MsgAlert(QStringLiteral("Não foi possível enviar agora. Tente mais tarde"), title);
            return false;
        }
        // A failed send has told why in its own message; the program stays open.
        if (!services_.sendRequests(*this))
            return false;
    }
    return allow();
}

void TMenuPrincipal::MostraTIVRA()
{
    showMaximized();
    raise();
    activateWindow();
    tray_->hide();
}

void TMenuPrincipal::SaiTIVRA() { close(); }

void TMenuPrincipal::bringToFront()
{
    if (isMinimized() || !isVisible())
        showMaximized();
    raise();
    activateWindow();
}

void TMenuPrincipal::changeEvent(QEvent *event)
{
    TForm::changeEvent(event);
    // Minimised in tray mode the window lives in the notification area; without one it stays.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && lTray && trayUsable()) {
        // After the event: showMinimized() makes the window visible again once it returns.
        QMetaObject::invokeMethod(this, [this] {
            hide();
            tray_->show();
        }, Qt::QueuedConnection);
    }
}

bool TMenuPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ticker_ && event->type() == QEvent::MouseButtonRelease) {
        LiveUpdate();
        return true;
    }
    return TForm::eventFilter(watched, event);
}

} // namespace tivra
