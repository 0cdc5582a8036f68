#pragma once
#include "ui/controls/t_edit.h"

#include <QIcon>
#include <QTimer>
#include <functional>

class QAction;

namespace tivra {

class TDBLabel;

// An edit with a button at its right edge (a picker, usually). Shows a grey placeholder while
// empty; with nWaitSeconds set, a pause in typing clicks the button by itself.
class TEditBtn : public TEdit
{
    Q_OBJECT
public:
    // The button's handler: a valid answer becomes the edit's value.
    using Handler = std::function<QVariant()>;
    explicit TEditBtn(QWidget *parent = nullptr);

    void setOnButton(Handler handler) { handler_ = std::move(handler); }
    void setButtonIcon(const QIcon &icon);
    QAction *button() const { return button_; }

    QString cEmptyText() const { return emptyText_; }
    void setCEmptyText(const QString &text);
    int nWaitSeconds() const { return waitSeconds_; }
    void setNWaitSeconds(int seconds);
    QTimer *oTimer() { return &timer_; }

    TDBLabel *oDescription = nullptr;

public Q_SLOTS:
    // Runs the button as a click would.
    void ButtonClick();

private:
    void restartWait();

    Handler handler_;
    QAction *button_ = nullptr;
    QString emptyText_;
    int waitSeconds_ = 0;
    QTimer timer_;
};

} // namespace tivra
