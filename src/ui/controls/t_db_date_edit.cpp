/*
 * A date field built on TEdit's value. It starts with the empty date, reads and writes the date
 * through value and setValue, and swallows every key but Esc while read-only.
 */
#include "ui/controls/t_db_date_edit.h"

#include <QDate>
#include <QKeyEvent>

#include <algorithm>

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

bool TDBDateEdit::hasUnreadableDate() const
{
    const QString typed = displayText();
    // Text without any digit counts as an empty date, not an unreadable one.
    return std::any_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.isDigit(); }) && !date().isValid();
}

void TDBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly() && event->key() != Qt::Key_Escape) {
        // Accepting the key stops it here; only Esc goes on to TEdit.
        event->accept();
        return;
    }
    TEdit::keyPressEvent(event);
}

} // namespace tivra
