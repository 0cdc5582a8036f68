#pragma once
#include <QString>
#include <QVariant>

// Record and table locks, appends and the audit stamp, on the selected work area of the main
// data source. Every writer pairs them: append or lock, write the fields, release.
// GUI thread only.
namespace tivra {

// Mode: first letter "A" or "F" locks the whole table, anything else the current record (kept
// with the area's other record locks). With ask the user is asked after each 20 failed tries.
bool TRAVA(const QString &mode = QStringLiteral("R"), bool ask = true);
// Posts the area's pending edits, stamps the audit fields when the table has DTALTER (today,
// the time, the user or CNOMEUSU) and releases the area's locks. `deleting` leaves the stamp out.
void DESTRAVA(const QString &user = {}, bool deleting = false);
// Appends a blank record, current and locked; false when the user gave up, or when no work
// area is selected (a fault of the caller, reported in `fault` and shown).
bool NOVOAPPE(QString *fault = nullptr);
// Locks the current record of the area, writes the field and releases; the field's value.
QVariant FIELDREPLACE(const QString &alias, const QString &field, const QVariant &value);

// The question asked when a record or table cannot be locked.
QString lockQuestion(const QString &alias, bool table);
QString appendQuestion(const QString &alias);

} // namespace tivra
