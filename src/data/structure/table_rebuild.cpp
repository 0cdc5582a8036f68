/*
 * Turns a table declaration into SQLite tables and indexes: createTable builds a new table,
 * rebuildTable copies an existing table's rows into a freshly created working copy and swaps it
 * in, and syncIndexes brings the tag indexes in line with the declaration. Each function first
 * compiles the declaration's index definitions and stops with the key error before it touches the
 * database. It then does all its writes inside one immediate transaction, so a failure at any step
 * leaves the database as it was. Results come back as TableWork, with busy set when the
 * connection's last error was a busy lock.
 */
#include "data/structure/table_rebuild.h"

#include "data/db/database.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/field_conversion.h"
#include "data/structure/table_ddl.h"
#include "data/structure/tw_struct.h"

namespace tivra {

namespace {

// Reads the error the failing statement left on the connection, so it is called right after that
// step. The message is `what` plus the driver's text, and busy lets a caller tell a held lock from
// a bad statement.
TableWork failure(db::Connection &db, const QString &what)
{
    TableWork w;
    w.busy = db.lastError().isBusy();
    w.error = what + QStringLiteral(": ") + db.lastError().message;
    return w;
}

// Stops at the first CREATE INDEX that fails; the indexes already made are undone by the caller's
// transaction, never by this loop.
bool createIndexes(db::Connection &db, const QList<ddl::IndexDefinition> &defs)
{
    for (const ddl::IndexDefinition &def : defs) {
        if (!db.execScript(def.sql))
            return false;
    }
    return true;
}

QString freeTableName(db::Connection &db, const QString &tableName)
{
    // The working copy: an underscore in place of the first letter (_temsol), numbered when taken.
    const QString base = u'_' + tableName.mid(1);
    QString name = base;
    // Numbering starts at 2, so the names tried are base, base2, base3 and so on until one is not
    // an existing table. The check runs inside the caller's transaction, so no other writer can
    // take the name between this check and the CREATE.
    for (int n = 2; stored::tableExists(db, name); ++n)
        name = base + QString::number(n);
    return name;
}

// Copies every row of `from` into `to`, converting the fields both have.
bool copyRows(db::Connection &db, const TWStruct &table, const QList<StoredField> &stored,
              const QString &from, const QString &to, QStringList *fieldErrors)
{
    // Links a stored column to the declared field it feeds. A declared field with no stored column
    // of that name gets no pair, is left out of the INSERT, and the new table fills it itself.
    struct Pair
    {
        const StoredField *old;
        const TWField *field;
    };
    QList<Pair> pairs;
    // Position 0 on both sides is the record number: the old rowid is written to sr_recno, which
    // keeps record numbers across the rebuild. After that, reads and writes stay parallel, stored
    // names on the read side and declared names on the write side.
    QStringList reads{QStringLiteral("rowid")};
    QStringList writes{QStringLiteral("sr_recno")};
    for (const TWField &f : table.aFields) {
        if (const StoredField *s = stored::find(stored, f.name)) {
            pairs.append({s, &f});
            reads << sql::quoteName(s->name);
            writes << sql::quoteName(f.name);
        }
    }
    // There is one numbered parameter per written column. For example, 3 paired fields make 4
    // writes, so the marks are ?1 to ?4.
    QStringList marks;
    for (qsizetype i = 1; i <= writes.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);

    db::Statement select(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                 .arg(reads.join(QLatin1String(", ")), sql::quoteName(from)));
    db::Statement insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(sql::quoteName(to), writes.join(QLatin1String(", ")),
                                      marks.join(QLatin1String(", "))));
    if (!select.ok() || !insert.ok())
        return false;
    db::Statement::Step step;
    // For each row, reset comes before binding. Parameter 1 is the rowid, and pair i binds to
    // parameter i+2 from select column i+1. A value whose conversion fails is still bound as
    // converted and the row is inserted; only the field's name is recorded, once.
    while ((step = select.step()) == db::Statement::Step::Row) {
        insert.reset();
        insert.bind(1, select.value(0));
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            const ConvertedValue v = convertFieldValue(pairs[i].old->type, select.value(int(i + 1)), *pairs[i].field);
            if (!v.ok && !fieldErrors->contains(pairs[i].field->name))
                fieldErrors->append(pairs[i].field->name);
            insert.bind(int(i + 2), v.value);
        }
        if (!insert.exec())
            return false;
    }
    // A loop that ends on an error instead of Done returns false, so a read that broke off cannot
    // pass as a complete copy.
    return step == db::Statement::Step::Done;
}

} // namespace

TableWork createTable(db::Connection &db, const TWStruct &table)
{
    QString keyError;
    // Compiling the keys before the transaction means a bad key expression refuses the table
    // without taking the write lock.
    const QList<ddl::IndexDefinition> defs = ddl::indexDefinitions(table, &keyError);
    if (!keyError.isEmpty())
        return {false, false, keyError, {}};
    // An immediate transaction takes the write lock at once. If another process holds it, tx.ok()
    // fails here and failure() marks the result busy.
    db::Transaction tx(db, db::TxMode::Immediate);
    if (!tx.ok())
        return failure(db, QStringLiteral("Não foi possível criar a tabela ") + table.cNameDBF);
    // The conditions short-circuit, so a failed CREATE TABLE runs no index statement. Nothing is
    // committed unless the table, every index and the commit all succeed.
    if (!db.execScript(ddl::createTableSql(table, table.tableName())) || !createIndexes(db, defs) || !tx.commit())
        return failure(db, QStringLiteral("Não foi possível criar a tabela ") + table.cNameDBF);
    return {true, false, {}, {}};
}

TableWork rebuildTable(db::Connection &db, const TWStruct &table, const QList<StoredField> &stored)
{
    QString keyError;
    const QList<ddl::IndexDefinition> defs = ddl::indexDefinitions(table, &keyError);
    if (!keyError.isEmpty())
        return {false, false, keyError, {}};
    const QString name = table.tableName();
    const QString failed = QStringLiteral("Não será possível recriar o arquivo: ") + table.cNameDBF;

    db::Transaction tx(db, db::TxMode::Immediate);
    if (!tx.ok())
        return failure(db, failed);
    // Dropping the old table also drops its indexes, which frees their "<table>_<tag>" names. That
    // is why the indexes are created only after the rename, under the final table name.
    const QString temporary = freeTableName(db, name);
    TableWork work;
    // Field conversion errors go straight into `work`. On success they come back with ok set,
    // naming the fields whose value could not be carried in some row.
    if (!db.execScript(ddl::createTableSql(table, temporary))
        || !copyRows(db, table, stored, name, temporary, &work.fieldErrors)
        || !db.execScript(QStringLiteral("DROP TABLE %1").arg(sql::quoteName(name)))
        || !db.execScript(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(sql::quoteName(temporary), sql::quoteName(name)))
        || !createIndexes(db, defs) || !tx.commit()) {
        TableWork w = failure(db, failed);
        return w; // the guard rolls everything back
    }
    work.ok = true;
    return work;
}

TableWork syncIndexes(db::Connection &db, const TWStruct &table, bool *changed,
                      const std::function<bool()> &confirm)
{
    if (changed)
        *changed = false;
    QString keyError;
    const QList<ddl::IndexDefinition> defs = ddl::indexDefinitions(table, &keyError);
    if (!keyError.isEmpty())
        return {false, false, keyError, {}};
    const QString name = table.tableName();

    // Names are matched lower-cased, so a stored index that differs from its definition only in
    // the case of its name still counts as the same one. storedNames keeps the stored spelling for
    // DROP INDEX.
    QMap<QString, QString> existing; // lower-case name -> (stored name, sql)
    QMap<QString, QString> storedNames;
    const QMap<QString, QString> found = stored::tagIndexes(db, name);
    for (auto it = found.begin(); it != found.end(); ++it) {
        existing.insert(it.key().toLower(), it.value());
        storedNames.insert(it.key().toLower(), it.key());
    }
    QStringList drops;
    QList<ddl::IndexDefinition> creates;
    for (const ddl::IndexDefinition &def : defs) {
        const QString key = def.name.toLower();
        // An index is kept only when its stored SQL is exactly the definition's text. For example,
        // a tag whose key changed from CODIGO to CODIGO+NOME keeps its name but not its SQL. It
        // therefore stays in `existing`, so it is dropped, and it is also created again.
        if (existing.value(key) == def.sql) {
            existing.remove(key);
            continue;
        }
        creates << def;
    }
    for (auto it = existing.begin(); it != existing.end(); ++it)
        drops << storedNames.value(it.key()); // stale, or about to be made again
    // When there is nothing to do, or when confirm is given and declines, the function returns ok
    // with changed left false and runs no statement. confirm is asked only when there is work to
    // do.
    if ((drops.isEmpty() && creates.isEmpty()) || (confirm && !confirm()))
        return {true, false, {}, {}};

    db::Transaction tx(db, db::TxMode::Immediate);
    if (!tx.ok())
        return failure(db, QStringLiteral("Erro no indice da Tabela: ") + table.cNameDBF);
    // Drops run before creates, because a changed index keeps its name and could not be created
    // while the old one exists.
    for (const QString &index : drops) {
        if (!db.execScript(QStringLiteral("DROP INDEX %1").arg(sql::quoteName(index))))
            return failure(db, QStringLiteral("Erro no indice da Tabela: ") + table.cNameDBF);
    }
    if (!createIndexes(db, creates) || !tx.commit())
        return failure(db, QStringLiteral("Erro no indice da Tabela: ") + table.cNameDBF);
    if (changed)
        *changed = true;
    return {true, false, {}, {}};
}

} // namespace tivra
