#include "ui/controls/t_db_date_edit.h"

#include <QDate>
#include <QKeyEvent>

namespace tivra {

TDBDateEdit::TDBDateEdit(QWidget *parent) : TEdit(parent)
{
    setValue(QDate());
}

QDate TDBDateEdit::date() const
{
    return value().toDate();
}

void TDBDateEdit::setDate(const QDate &date)
{
    setValue(date);
}

void TDBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly() && event->key() != Qt::Key_Escape) {
        event->accept();
        return;
    }
    TEdit::keyPressEvent(event);
}

} // namespace tivra
