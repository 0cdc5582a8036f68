#include "dialogs/run_modal.h"

#include "base/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace tivra {

namespace {

// The window that was in front when the modal window opened, and the control it had the focus on.
struct Opener
{
    QPointer<QWidget> window;
    QPointer<QWidget> focus;

    explicit Opener(const QDialog &modal)
    {
        QWidget *front = QApplication::activeWindow();
        if (!front && modal.parentWidget())
            front = modal.parentWidget()->window();
        window = front;
        focus = front ? front->focusWidget() : nullptr;
    }

    // A window that ends by itself (after its work, or a notice of its own) may leave no window
    // active at all, and then the keyboard reaches nobody until a click: the opener takes the
    // keyboard back, on the control it had.
    void takeKeyboardBack() const
    {
        if (!window || !window->isVisible())
            return;
        const QWidget *active = QApplication::activeWindow();
        if (active && active != window && active->isVisible())
            return;
        window->activateWindow();
        QApplication::setActiveWindow(window);
        if (focus && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
};

} // namespace

int runModal(QDialog &window)
{
    const Opener opener(window);
    DialogRequest request;
    request.kind = DialogKind::Window;
    request.window = &window;
    request.title = window.windowTitle();
    request.text = window.objectName();
    const int result = dialogService().show(request).result;
    opener.takeKeyboardBack();
    return result;
}

} // namespace tivra
