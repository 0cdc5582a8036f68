#pragma once
#include "ui/controls/t_edit.h"

namespace tivra {

// A date edit (dd/mm/yyyy). While read-only it swallows every key but Esc, which still reaches
// the window (and closes a dialog).
class TDBDateEdit : public TEdit
{
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget *parent = nullptr);

    QDate date() const;
    void setDate(const QDate &date);
    // Digits were typed but they make no date (31/11, a day and month without year): date()
    // then answers the empty date, which must not stand for what the user typed.
    bool hasUnreadableDate() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tivra
