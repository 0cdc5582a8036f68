#pragma once
#include <QPointer>

class QWidget;

namespace tivra {

// The window a message box opens over. While a DialogOwner lives, the boxes open over its
// window; otherwise over the active window, or the modal window running when none is active
// (right after a box or a window closes the desktop may not have activated the next one yet, and
// a box without an owner opens in a corner of the screen).
class DialogOwner
{
public:
    explicit DialogOwner(QWidget *window);
    ~DialogOwner();
    DialogOwner(const DialogOwner &) = delete;
    DialogOwner &operator=(const DialogOwner &) = delete;

private:
    QPointer<QWidget> previous_;
};

QWidget *dialogOwner();

} // namespace tivra
