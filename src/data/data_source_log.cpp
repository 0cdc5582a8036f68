// The change log of a data source: what the record sets' updates changed, for display.
#include "data/data_source.h"

#include "data/db/xbase_functions.h"

#include "base/clock.h"

#include <QDate>

#include <cmath>

namespace tivra {

namespace {

// True for the fields that hold a change's own date or time, compared without case; AddLog drops
// changes to them, so an update that touched only these leaves no entry.
bool isStamp(const QString &field)
{
    static const QStringList stamps{QStringLiteral("dataalter"), QStringLiteral("dtalter"),
                                    QStringLiteral("horalter"), QStringLiteral("dataalteracao"),
                                    QStringLiteral("horaalteracao")};
    return stamps.contains(field.toLower());
}

// Text for a value in the log: a valid date as dd/MM/yyyy and an invalid one as blanks between the
// slashes, a boolean as Sim or Não, and a number through xbaseStr at width 19, with 0 decimals
// when whole (3.0) and 2 otherwise (2.5), then trimmed.
QString shown(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("  /  /    ");
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const double d = v.toDouble();
        return db::xbaseStr(d, 19, d == std::trunc(d) ? 0 : 2).trimmed();
    }
    default:
        return v.toString().trimmed();
    }
}

// xBase's comparison of texts: a new text that is the start of the old one counts as equal.
bool sameForLog(const QVariant &before, const QVariant &after)
{
    // When either side is text, both compare as text by prefix: "ABC" before and "AB" after count
    // as the same. Other values compare by their shown text, so the int 3 and the double 3.0
    // match.
    if (before.typeId() == QMetaType::QString || after.typeId() == QMetaType::QString)
        return before.toString().startsWith(after.toString());
    return shown(before) == shown(after);
}

} // namespace

void TBQSADSDataSource::AddLog(const QString &table, const QString &operation,
                               const QList<FieldChange> &changes)
{
    Q_UNUSED(operation);
    // With logging off nothing is kept; the operation plays no part in the entry.
    if (!lLogAlter)
        return;
    QList<FieldChange> kept;
    for (const FieldChange &c : changes) {
        if (!isStamp(c.field))
            kept << c;
    }
    // An update whose changes were all stamp fields adds no entry.
    if (!kept.isEmpty())
        aLogAlter << LogEntry{table, kept, clock::now()};
}

QString TBQSADSDataSource::GetDescriptionLog() const
{
    QStringList blocks;
    for (const LogEntry &e : aLogAlter) {
        // One block per entry: its HH:mm time, the table, then a "field : before => after" line
        // per changed field, all with CRLF endings; blocks are joined by an empty line.
        QString block = e.time.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ") + e.table
                        + QStringLiteral(" \r\n");
        for (const FieldChange &c : e.changes) {
            // Changes that count as equal are left out, so a block may hold only its heading line.
            if (!sameForLog(c.before, c.after))
                block += c.field + QStringLiteral(" : ") + shown(c.before) + QStringLiteral(" => ")
                         + shown(c.after) + QStringLiteral("\r\n");
        }
        blocks << block;
    }
    return blocks.join(QStringLiteral("\r\n"));
}

} // namespace tivra
