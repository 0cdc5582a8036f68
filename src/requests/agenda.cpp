/*
 * Reads the newest agenda and says where a moment falls against its start and end, then builds the
 * warnings for those cases. Hours are kept as text and read through hourOf, so a blank or
 * malformed hour counts as midnight.
 */
#include "requests/agenda.h"

#include "data/db/stored_date.h"
#include "requests/request_sql.h"

namespace tivra {

namespace {

QTime hourOf(const QString &text)
{
    // Only the first five characters count, so "14:30:00" reads as 14:30. Anything that fails to
    // parse gives midnight, which puts the boundary at the start of the day.
    const QTime t = QTime::fromString(text.trimmed().left(5), QStringLiteral("HH:mm"));
    return t.isValid() ? t : QTime(0, 0);
}

} // namespace

bool Agenda::closedAt(const QDateTime &now) const
{
    return end.isValid() && now >= QDateTime(end, hourOf(endHour));
}

bool Agenda::notStartedAt(const QDateTime &now) const
{
    if (!start.isValid())
        return false;
    if (start != now.date())
        return start > now.date();
    const QTime begins = hourOf(startHour);
    // Seconds are dropped, so at 08:00:45 an agenda starting at "08:00" has already begun. With no
    // start date it has always begun.
    const QTime minute(now.time().hour(), now.time().minute());
    return begins > minute;
}

Agenda newestAgenda(db::Connection &c)
{
    const QList<QVariantList> found = requests_sql::rows(
        c, QStringLiteral("SELECT codigo, descri, dataini, horaini, datafim, horafim FROM lista "
                          "ORDER BY sr_recno DESC LIMIT 1"));
    // The highest sr_recno wins. With no rows the default Agenda comes back, and its empty code
    // makes isValid false.
    Agenda agenda;
    if (found.isEmpty())
        return agenda;
    const QVariantList &r = found.first();
    agenda.code = r.at(0).toString().trimmed();
    agenda.name = r.at(1).toString().trimmed();
    agenda.start = storedDate(r.at(2));
    agenda.startHour = r.at(3).toString().trimmed();
    agenda.end = storedDate(r.at(4));
    agenda.endHour = r.at(5).toString().trimmed();
    return agenda;
}

QString agendaNotStartedText(const Agenda &agenda)
{
    return QStringLiteral("Ainda não é possível fazer solicitações de compra para a Pauta ") + agenda.code
           + QStringLiteral(".\r\nEla começa em ") + agenda.start.toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral(" às ") + agenda.startHour + QLatin1Char('.');
}

QString agendaExpiredEntryText(const Agenda &agenda)
{
    return QStringLiteral("Não é possível fazer um solicitação de compras porque a Pauta no sistema está "
                          "vencida.\r\n\r\nVerifique com a Associação se existe uma mais recente que a ")
           + agenda.code + QStringLiteral("\r\n\r\n") + agenda.name + QStringLiteral(" Valida até: ")
           + agenda.end.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace tivra
