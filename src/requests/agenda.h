#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// The agenda request entry works against (the newest one) and the date checks of entry and
// saving.
namespace tivra {

namespace db {
class Connection;
}

struct Agenda
{
    QString code;
    QString name;
    QDate start, end;
    QString startHour, endHour; // "HH:MM"

    bool isValid() const { return !code.isEmpty(); }
    // At or after the end date and hour: the opening warns.
    bool closedAt(const QDateTime &now) const;
    // The start lies ahead (its date after today, or today with a later hour and minute).
    bool notStartedAt(const QDateTime &now) const;
    // The end date is before today: adding and saving refuse.
    bool expiredOn(const QDate &today) const { return end.isValid() && end < today; }
};

// The last record of Lista; invalid when there is none.
Agenda newestAgenda(db::Connection &c);

// Texts of the checks.
QString agendaNotStartedText(const Agenda &agenda);
QString agendaExpiredEntryText(const Agenda &agenda);

} // namespace tivra
