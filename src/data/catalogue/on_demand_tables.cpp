/*
 * Keeps the list of tables the program makes on first use and gives each one a function that
 * creates it on SQLite or on the server. Two of them are built from raw DDL here. The others go
 * through ensureTable with their declaration, or through ensureInstallationVersion. onDemandTables
 * builds its list once, on the first call. Every ensure function answers true only when its table
 * exists afterwards.
 */
#include "data/catalogue/on_demand_tables.h"

#include "data/db/database.h"
#include "data/incidents.h"
#include "data/notice_board.h"
#include "data/structure/first_use_table.h"
#include "data/structure/installation_version.h"

namespace tivra {

namespace {

// Prepares and runs one statement and answers false if either step fails, so callers can chain
// several with &&.
bool runTableDdl(db::Connection &db, const QString &sql)
{
    db::Statement st(db, sql);
    return st.ok() && st.exec();
}

bool ensureDeclaredOnDemand(db::Connection &db, TWStruct &table)
{
    return ensureTable(db, table, nullptr);
}

bool ensureIncidents(db::Connection &db) { return ensureDeclaredOnDemand(db, incidentsTable()); }
bool ensureMessages(db::Connection &db) { return ensureDeclaredOnDemand(db, messagesTable()); }
bool ensureVersion(db::Connection &db) { return ensureInstallationVersion(db, nullptr); }

} // namespace

// The index is created only when the table statement succeeds. Both statements use IF NOT EXISTS,
// so calling this again on an existing table changes nothing.
bool ensureOrdersInFlightTable(db::Connection &db)
{
    // Widths given: a database server keys no text column of unbounded length.
    return runTableDdl(db, QStringLiteral("CREATE TABLE IF NOT EXISTS pedenvio (arquivo VARCHAR(255) NOT NULL, "
                                  "ccdsol VARCHAR(60) NOT NULL, ccdfic VARCHAR(60) NOT NULL, "
                                  "PRIMARY KEY (arquivo, ccdsol))"))
           && runTableDdl(db, QStringLiteral("CREATE INDEX IF NOT EXISTS pedenvio_ccdsol ON pedenvio (ccdsol)"));
}

bool ensureRequestColumnsTable(db::Connection &db)
{
    // On SQLite, an INTEGER PRIMARY KEY column already numbers its rows, so nothing more is
    // needed.
    if (!db.isServer())
        return runTableDdl(db, QStringLiteral("CREATE TABLE IF NOT EXISTS tmpsolcol (sr_recno INTEGER PRIMARY KEY, "
                                      "coluna INTEGER NOT NULL, ccdfic TEXT NOT NULL)"));
    // SQLite numbers an INTEGER PRIMARY KEY by itself; the server only an AUTO_INCREMENT column.
    if (!runTableDdl(db, QStringLiteral("CREATE TABLE IF NOT EXISTS tmpsolcol (sr_recno BIGINT NOT NULL AUTO_INCREMENT "
                                "PRIMARY KEY, coluna INTEGER NOT NULL, ccdfic TEXT NOT NULL)")))
        return false;
    // CREATE TABLE IF NOT EXISTS leaves an existing server table as it is, so information_schema
    // is asked whether sr_recno carries auto_increment. A count of 0 leads to the ALTER below.
    db::Statement st(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                                        "DATABASE() AND table_name = 'tmpsolcol' AND column_name = 'sr_recno' AND "
                                        "extra LIKE '%auto_increment%'"));
    // If the query fails to prepare or yields no row, the answer is false and no ALTER is tried.
    if (!st.ok() || st.step() != db::Statement::Step::Row)
        return false;
    return st.value(0).toLongLong() > 0
           || runTableDdl(db, QStringLiteral("ALTER TABLE tmpsolcol MODIFY sr_recno BIGINT NOT NULL AUTO_INCREMENT"));
}

const QList<OnDemandTable> &onDemandTables()
{
    // A function-local static, so it is built once, on the first call. The incidents and messages
    // names are their declared names lowered, which keeps every name in lower case.
    static const QList<OnDemandTable> tables{
        {QStringLiteral("pedenvio"), ensureOrdersInFlightTable, nullptr},
        {QStringLiteral("tmpsolcol"), ensureRequestColumnsTable, nullptr},
        {incidentsTable().tableName().toLower(), ensureIncidents, &incidentsTable()},
        {messagesTable().tableName().toLower(), ensureMessages, &messagesTable()},
        {QStringLiteral("versaobd"), ensureVersion, &versionTable()},
    };
    return tables;
}

} // namespace tivra
