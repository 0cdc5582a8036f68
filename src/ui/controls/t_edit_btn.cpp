/*
 * Builds the edit with a button. The trailing action and a single-shot timer both lead to
 * ButtonClick, which asks the handler and takes a valid answer as the new value.
 */
#include "ui/controls/t_edit_btn.h"

#include "base/clock.h"

#include <QAction>
#include <QStyle>

namespace tivra {

TEditBtn::TEditBtn(QWidget *parent) : TEdit(parent)
{
    button_ = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    connect(button_, &QAction::triggered, this, &TEditBtn::ButtonClick);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TEditBtn::ButtonClick);
    // Each keystroke restarts the wait, so the button fires only after a pause; 2 seconds gives a
    // 2000 ms interval.
    connect(this, &QLineEdit::textEdited, this, &TEditBtn::restartWait);
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    setPalette(p);
}

void TEditBtn::setButtonIcon(const QIcon &icon)
{
    button_->setIcon(icon);
}

void TEditBtn::setCEmptyText(const QString &text)
{
    emptyText_ = text;
    setPlaceholderText(text.trimmed());
}

void TEditBtn::setNWaitSeconds(int seconds)
{
    waitSeconds_ = seconds;
    if (seconds <= 0)
        clock::stop(timer_);
}

void TEditBtn::restartWait()
{
    if (waitSeconds_ > 0) {
        timer_.setInterval(waitSeconds_ * 1000);
        clock::start(timer_);
    }
}

void TEditBtn::ButtonClick()
{
    // Stopping the timer here keeps a pending wait from calling the handler a second time.
    clock::stop(timer_);
    if (!handler_)
        return;
    const QVariant answer = handler_();
    if (answer.isValid())
        setValue(answer);
}

} // namespace tivra
