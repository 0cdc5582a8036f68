#pragma once
#include <QDateTime>
#include <QString>

namespace tivra::db {
class Connection;
}

namespace tivra {

class TWStruct;
// The declaration of the incidents table, made on first use.
TWStruct &incidentsTable();

// INCIDENCIA: appends the text in upper case with the computer's network name and the moment to
// the installation's "Incidencias" table (Incidencia), then keeps only the last `keep` rows. False with the
// reason in `error` when the row could not be written.
bool INCIDENCIA(db::Connection &db, const QString &text, int keep = 10, QString *error = nullptr,
                const QString &computer = {}, const QDateTime &at = QDateTime::currentDateTime());

} // namespace tivra
