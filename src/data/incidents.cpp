/*
 * Keeps a log of incidents in a table that is created on first use from a declaration built once.
 * INCIDENCIA makes sure the table exists, then inserts one row and drops the oldest rows beyond
 * `keep` inside a single transaction. Any failure returns false with the connection's error in
 * `error`, and the transaction's destructor undoes the partial work.
 */
#include "data/incidents.h"

#include "data/db/connection.h"
#include "data/db/statement.h"
#include "data/db/transaction.h"
#include "data/structure/first_use_table.h"
#include "data/structure/tw_struct.h"

#include <QSysInfo>

namespace tivra {

namespace {

TWStruct &incidentsTableDeclaration()
{
    // Built by the lambda on the first call only; every later call returns the same TWStruct.
    static TWStruct table = [] {
        TWStruct t(QStringLiteral("Incidencias.Dbf"));
        t.AddFields({{QStringLiteral("Usuario"), u'C', 11, 0, {}, {}},
                     {QStringLiteral("Fecha"), u'D', 8, 0, {}, {}},
                     {QStringLiteral("Hora"), u'C', 8, 0, {}, {}},
                     {QStringLiteral("Incidencia"), u'C', 200, 0, {}, {}}});
        return t;
    }();
    return table;
}

bool failed(db::Connection &db, QString *error)
{
    // The message is set only when the caller asked for it, and the function always returns false,
    // so callers can return it directly.
    if (error)
        *error = QStringLiteral("Não foi possível registrar a ocorrência: ") + db.lastError().message;
    return false;
}

} // namespace

TWStruct &incidentsTable() { return incidentsTableDeclaration(); }

bool INCIDENCIA(db::Connection &db, const QString &text, int keep, QString *error, const QString &computer,
                const QDateTime &at)
{
    if (!ensureTable(db, incidentsTable(), error))
        return false;
    // The row and the trimming are one change: a crash between them leaves neither half.
    db::Transaction tx(db, db::TxMode::Immediate);
    // BEGIN failed, for example because the database is busy; nothing has been written.
    if (!tx.ok())
        return failed(db, error);
    db::Statement insert(db, QStringLiteral("INSERT INTO Incidencia (Usuario, Fecha, Hora, Incidencia) "
                                            "VALUES (?, ?, ?, ?)"));
    const QString name = computer.isEmpty() ? QSysInfo::machineHostName() : computer;
    if (!insert.ok()
        || !insert.bindAll({name.left(11), at.date(), at.time().toString(QStringLiteral("hh:mm:ss")),
                            text.toUpper().left(200)})
        || !insert.exec())
        return failed(db, error);
    // A keep of zero or less deletes every row, the one just inserted included.
    if (keep <= 0) {
        db::Statement all(db, QStringLiteral("DELETE FROM Incidencia"));
        if (!all.ok() || !all.exec())
            return failed(db, error);
        // True when the commit succeeds; otherwise false with the error filled in.
        return tx.commit() || failed(db, error);
    }
    // The oldest rows go; the newest `keep` stay.
    db::Statement boundary(db, QStringLiteral("SELECT sr_recno FROM Incidencia ORDER BY sr_recno DESC "
                                              "LIMIT 1 OFFSET ?"));
    // With rows ordered newest first, OFFSET keep-1 finds the keep-th newest: for keep 3 and
    // sr_recno 1 to 5 it finds 3, and deleting below 3 leaves 3, 4 and 5.
    if (!boundary.ok() || !boundary.bind(1, keep - 1))
        return failed(db, error);
    const db::Statement::Step step = boundary.step();
    if (step == db::Statement::Step::Error)
        return failed(db, error);
    // No row means fewer than keep rows exist, so nothing is deleted.
    if (step == db::Statement::Step::Row) {
        const qint64 oldestKept = boundary.value(0).toLongLong();
        // Reset before the DELETE, so the SELECT is no longer reading the table while it changes.
        boundary.reset();
        db::Statement trim(db, QStringLiteral("DELETE FROM Incidencia WHERE sr_recno < ?"));
        if (!trim.ok() || !trim.bind(1, oldestKept) || !trim.exec())
            return failed(db, error);
    }
    if (!tx.commit())
        return failed(db, error);
    return true;
}

} // namespace tivra
