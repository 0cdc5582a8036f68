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

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tivra
