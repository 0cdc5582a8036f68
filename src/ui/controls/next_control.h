#pragma once
#include <QVariant>
#include <QWidget>
#include <functional>

namespace tivra {

// The control that takes the focus after a given one on Tab or Enter, either named directly or
// answered by a callback given the window and the key. The window's focus navigation and the
// grids' Tab read it; without one, Qt's own tab order applies.
namespace NextControl {

// The callback answers a control (as QObject*), or any other non-empty answer to end the
// navigation with that answer, or an invalid QVariant to leave it to Qt.
using Callback = std::function<QVariant(QWidget *window, int key)>;

void set(QWidget *control, QWidget *next);
void set(QWidget *control, Callback callback);
void clear(QWidget *control);
bool has(QWidget *control);

// Resolves the next control of `control`: the control to focus, or nullptr with `answer` set to
// the callback's other answer (invalid when there was no next control at all).
QWidget *resolve(QWidget *control, int key, QVariant *answer = nullptr);

} // namespace NextControl
} // namespace tivra
