/*
 * Lays a table declaration out on the server, or brings an existing server table back in line with
 * it. keyIndexes turns the declared tags into the generated key columns and indexes the server
 * needs. createTableSql builds one CREATE TABLE from them. alterClauses reads the live columns and
 * indexes from information_schema, compares them with the declaration and lists the ALTER clauses
 * that differ. TChkStru::checkServerTable chooses between creating and altering, alters only while
 * no other station holds the table, and runs the table's version actions once the table matches.
 */
#include "data/structure/server_structure.h"

#include "data/db/database.h"
#include "data/db/server_dialect.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/chk_stru.h"
#include "data/structure/held_table.h"
#include "data/structure/key_expression.h"
#include "data/structure/table_ddl.h"
#include "data/structure/tw_struct.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QMap>

#include <algorithm>

namespace tivra {

namespace server_ddl {

namespace {

// These are compared against the lower-cased column names that serverColumns returns, so they must
// stay lower case.
const QString kRecno = QStringLiteral("sr_recno");
const QString kDeleted = QStringLiteral("sr_deleted");

// Gives the column type for a declared field. sameField must accept exactly what this writes, or
// every start would find a difference and rebuild the table.
QString fieldType(const TWField &f)
{
    switch (f.type.unicode()) {
    case u'C':
        return QStringLiteral("VARCHAR(%1)").arg(f.length);
    // When the declared length is smaller than decimals + 1, the precision is raised to decimals +
    // 1. For example, length 2 with 2 decimals gives DECIMAL(3,2).
    case u'N':
        // Exact decimals: sums of money compare equal on both backends.
        return QStringLiteral("DECIMAL(%1,%2)").arg(std::max(f.length, f.decimals + 1)).arg(f.decimals);
    case u'D':
        return QStringLiteral("DATE");
    case u'L':
        return QStringLiteral("TINYINT(1)");
    default:
        // Memos and any unlisted type letter become LONGTEXT; for these, sameField accepts any
        // server type that ends in "text".
        return QStringLiteral("LONGTEXT");
    }
}

// Builds the full column clause: the quoted name in lower case, the type, the null rule, and the
// field's description as the column comment, cut to 1024 characters.
QString fieldClause(const TWField &f)
{
    QString rule;
    switch (f.type.unicode()) {
    case u'C':
    case u'M':
        rule = QStringLiteral(" NOT NULL DEFAULT ''");
        break;
    case u'N':
    case u'L':
        rule = QStringLiteral(" NOT NULL DEFAULT 0");
        break;
    // Dates, and any type letter not listed above, fall through to here and are nullable.
    default:
        rule = QStringLiteral(" NULL"); // the empty date
    }
    return sql::quoteName(f.name.toLower()) + u' ' + fieldType(f) + rule + QStringLiteral(" COMMENT ")
           + sql::quoteText(f.describe().left(1024));
}

// One index a table's tags need on the server.
struct KeyIndex
{
    QString name;      // <table>_<tag>, or <table>_<tag>_cols for the fields of a key
    QString column;    // the bare column, or the generated column holding the key
    QString generated; // the generated column's clause; empty for a bare column
    QString keySource; // the key as declared, kept as the generated column's comment
    QStringList fields; // a key's text fields one by one, for the index on the fields

    // Gives the columns in the order the index lists them before sr_recno. alterClauses appends
    // ",sr_recno" to this and compares it with the server's comma-joined index columns. For
    // example, fields {cod, loja} give "cod,loja,sr_recno".
    QString indexed() const { return fields.isEmpty() ? column : fields.join(u','); }
};

// Chooses the generated key column's type from the compiled key's type letter. A text key is at
// least VARCHAR(1) even when its width is 0, and every unlisted type becomes DECIMAL(30,10).
QString keyColumnType(const CompiledKey &key)
{
    switch (key.type.unicode()) {
    case u'C':
        return QStringLiteral("VARCHAR(%1)").arg(std::max(1, key.width));
    case u'D':
        return QStringLiteral("DATE");
    case u'L':
        return QStringLiteral("TINYINT(1)");
    default:
        return QStringLiteral("DECIMAL(30,10)");
    }
}

// Builds one KeyIndex per definition from ddl::indexDefinitions, then appends the look-up indexes
// on fields. On an invalid key, indexDefinitions fills error and returns nothing, so the list
// comes back empty and callers must check error rather than the list.
QList<KeyIndex> keyIndexes(const TWStruct &table, QString *error)
{
    QList<KeyIndex> out;
    const QList<ddl::IndexDefinition> defs = ddl::indexDefinitions(table, error);
    for (const ddl::IndexDefinition &d : defs) {
        KeyIndex k;
        k.name = d.name.toLower();
        const TWTag *tag = nullptr;
        const QList<TWTag> tags = table.tags();
        // If several tags carry the same name, the last one found supplies the declared key text.
        for (const TWTag &t : tags)
            if (t.name == d.tags.first())
                tag = &t;
        // Keeps the declared key, with whitespace collapsed, for the column comment. When no tag
        // matches, it falls back to the compiled key SQL.
        k.keySource = tag ? tag->key.simplified() : d.key.sql;
        if (d.key.bareColumn) {
            // A single-column key indexes the column itself. The quotes are removed and the name
            // lowered so it matches the names information_schema yields.
            k.column = d.key.sql.trimmed().remove(u'"').toLower();
        } else {
            // The column name carries 8 hex digits of a SHA-1 over the key SQL and the column
            // type. A key whose expression or type changes therefore gets a different column name,
            // so alterClauses adds the new column and drops the old sr_k column that no key uses.
            const QByteArray digest =
                QCryptographicHash::hash((d.key.sql + u'|' + keyColumnType(d.key)).toUtf8(), QCryptographicHash::Sha1)
                    .toHex()
                    .left(8);
            k.column = QStringLiteral("sr_k%1_%2").arg(d.tags.first().toLower(), QString::fromLatin1(digest));
            // The column is VIRTUAL, computed from the row when read, and its index holds the key
            // values. The declared key is kept as its comment, cut to 1024 characters.
            k.generated = sql::quoteName(k.column) + u' ' + keyColumnType(d.key) + QStringLiteral(" AS (")
                          + db::server::generatedExpression(d.key.sql) + QStringLiteral(") VIRTUAL COMMENT ")
                          + sql::quoteText(k.keySource.left(1024));
        }
        out << k;
    }
    // The server's optimizer does not see a key's expression in a statement as the generated
    // column holding it, so statements comparing a key's fields one by one (joins, look-ups) need
    // an index on the fields: one per set of fields that no longer set begins with.
    const auto beginsWith = [](const QStringList &longer, const QStringList &shorter) {
        // Returns true when shorter is a prefix of longer; two equal lists also count.
        return longer.size() >= shorter.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
    };
    QList<KeyIndex> lookUps;
    for (const ddl::IndexDefinition &d : defs) {
        // Keys on a bare column already have their column index, and a key with no text fields has
        // nothing to compare field by field.
        if (d.key.bareColumn || d.key.textFields.isEmpty())
            continue;
        QStringList fields;
        for (const QString &f : d.key.textFields)
            fields << f.toLower();
        // Looks for another definition whose fields strictly extend these. An index on that longer
        // list also serves look-ups on this prefix.
        const auto longer = [&](const ddl::IndexDefinition &o) {
            QStringList other;
            for (const QString &f : o.key.textFields)
                other << f.toLower();
            return other.size() > fields.size() && beginsWith(other, fields);
        };
        // For example, keys on [cod] and [cod, loja] give one _cols index, for [cod, loja]. Two
        // keys with equal fields also give one, because the second finds the first in lookUps.
        if (std::any_of(defs.begin(), defs.end(), longer)
            || std::any_of(lookUps.begin(), lookUps.end(), [&](const KeyIndex &k) { return beginsWith(k.fields, fields); }))
            continue;
        KeyIndex k;
        // isTagIndexName accepts the _cols suffix after the tag digits, so alterClauses drops
        // these indexes like any other once no key needs them.
        k.name = d.name.toLower() + QStringLiteral("_cols");
        k.fields = fields;
        lookUps << k;
    }
    // Key indexes come first, then look-up indexes, and both createTableSql and alterClauses keep
    // that order.
    return out + lookUps;
}

// Every index ends in sr_recno, so rows with equal keys are ordered by record number.
QString indexClause(const KeyIndex &k)
{
    QStringList columns;
    for (const QString &c : k.fields.isEmpty() ? QStringList{k.column} : k.fields)
        columns << sql::quoteName(c);
    return QStringLiteral("INDEX %1 (%2, sr_recno)").arg(sql::quoteName(k.name), columns.join(QLatin1String(", ")));
}

// Describes one column as information_schema.columns reports it, reduced to what sameField and
// alterClauses compare.
struct ServerColumn
{
    QString type; // data type, lower case
    int length = 0;
    int decimals = 0;
    bool generated = false;
};

// Returns the table's columns in the current schema, keyed by lower-cased name. If the statement
// fails to prepare or bind, the map is empty, and alterClauses reads that as a table with no
// columns.
QMap<QString, ServerColumn> serverColumns(db::Connection &db, const QString &table)
{
    QMap<QString, ServerColumn> out;
    db::Statement st(db, QStringLiteral("SELECT LOWER(column_name), LOWER(data_type), character_maximum_length, "
                                        "numeric_precision, numeric_scale, extra FROM information_schema.columns "
                                        "WHERE table_schema = DATABASE() AND table_name = LOWER(?1)"));
    if (!st.ok() || !st.bind(1, table))
        return out;
    while (st.step() == db::Statement::Step::Row) {
        ServerColumn c;
        c.type = st.value(1).toString();
        const bool text = c.type.contains(QLatin1String("char"));
        // Text columns report their size in character_maximum_length and numbers in
        // numeric_precision. For other types the null value converts to 0.
        c.length = text ? st.value(2).toInt() : st.value(3).toInt();
        c.decimals = st.value(4).toInt();
        // Generated columns are told apart by the word GENERATED in the extra column, in any case.
        // alterClauses only ever drops columns flagged this way.
        c.generated = st.value(5).toString().contains(QLatin1String("GENERATED"), Qt::CaseInsensitive);
        out.insert(st.value(0).toString(), c);
    }
    return out;
}

// Checks whether the server column already has the type fieldType would write; false makes
// alterClauses emit a CHANGE clause. Precision is checked against the same max(length, decimals +
// 1), so a field with length 2 and 2 decimals matches DECIMAL(3,2).
bool sameField(const TWField &f, const ServerColumn &c)
{
    switch (f.type.unicode()) {
    case u'C':
        return c.type == QLatin1String("varchar") && c.length == f.length;
    case u'N':
        return c.type == QLatin1String("decimal") && c.length == std::max(f.length, f.decimals + 1)
               && c.decimals == f.decimals;
    case u'D':
        return c.type == QLatin1String("date");
    case u'L':
        return c.type == QLatin1String("tinyint");
    default:
        return c.type.endsWith(QLatin1String("text"));
    }
}

// Index name -> its columns joined by ",".
QMap<QString, QString> serverIndexes(db::Connection &db, const QString &table)
{
    QMap<QString, QString> out;
    db::Statement st(db, QStringLiteral("SELECT LOWER(index_name), LOWER(column_name) FROM information_schema.statistics "
                                        "WHERE table_schema = DATABASE() AND table_name = LOWER(?1) "
                                        "ORDER BY index_name, seq_in_index"));
    if (!st.ok() || !st.bind(1, table))
        return out;
    while (st.step() == db::Statement::Step::Row) {
        // operator[] creates the entry on the index's first row. Rows arrive ordered by
        // seq_in_index, so the joined string keeps the index's column order.
        QString &columns = out[st.value(0).toString()];
        columns += (columns.isEmpty() ? QString() : QStringLiteral(",")) + st.value(1).toString();
    }
    return out;
}

} // namespace

// Returns nothing when any tag's key fails to compile, and writes the reason to error when a
// pointer is given. The local why lets a caller pass no pointer and still have the failure
// detected.
QString createTableSql(const TWStruct &table, QString *error)
{
    QString why;
    const QList<KeyIndex> keys = keyIndexes(table, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return {};
    }
    // Column order is sr_recno, the declared fields in order, sr_deleted, then the generated key
    // columns; those must come before the indexes that name them.
    QStringList clauses{QStringLiteral("sr_recno BIGINT(15) NOT NULL AUTO_INCREMENT COMMENT 'Número do registro'")};
    for (const TWField &f : table.aFields)
        clauses << fieldClause(f);
    clauses << QStringLiteral("sr_deleted CHAR(1) NOT NULL DEFAULT '' COMMENT 'Registro apagado'");
    for (const KeyIndex &k : keys)
        if (!k.generated.isEmpty())
            clauses << k.generated;
    clauses << QStringLiteral("PRIMARY KEY (sr_recno)");
    for (const KeyIndex &k : keys)
        clauses << indexClause(k);
    // The table comment is the title, or the DBF name when the title is empty, cut to 2048
    // characters.
    return QStringLiteral("CREATE TABLE %1 (%2) COMMENT=%3 ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin")
        .arg(sql::quoteName(table.tableName().toLower()), clauses.join(QLatin1String(", ")),
             sql::quoteText((table.cTitle.isEmpty() ? table.cNameDBF : table.cTitle).left(2048)));
}

// Builds clauses in this order: sr_recno, fields, sr_deleted, indexes, then removals.
// fieldsChanged is written on every path that reaches the server. Stored columns that are not
// declared are never dropped; only generated sr_k columns are.
QStringList alterClauses(db::Connection &db, const TWStruct &table, bool *fieldsChanged, QString *error)
{
    QStringList clauses;
    *fieldsChanged = false;
    const QList<KeyIndex> keys = keyIndexes(table, error);
    // An invalid key stops before the server is read, and the caller gets the error with an empty
    // list.
    if (error && !error->isEmpty())
        return {};
    const QMap<QString, ServerColumn> columns = serverColumns(db, table.tableName());
    const QMap<QString, QString> indexes = serverIndexes(db, table.tableName());
    // An sr_recno added to an existing table becomes its first column and its primary key within
    // the same statement.
    if (!columns.contains(kRecno)) {
        clauses << QStringLiteral("ADD COLUMN sr_recno BIGINT(15) NOT NULL AUTO_INCREMENT FIRST")
                << QStringLiteral("ADD PRIMARY KEY (sr_recno)");
        *fieldsChanged = true;
    }
    for (const TWField &f : table.aFields) {
        const auto c = columns.constFind(f.name.toLower());
        if (c == columns.constEnd()) {
            clauses << QStringLiteral("ADD COLUMN ") + fieldClause(f);
            *fieldsChanged = true;
        } else if (!sameField(f, *c)) {
            // CHANGE keeps the column's name and rewrites its definition from fieldClause, comment
            // included.
            clauses << QStringLiteral("CHANGE %1 %2").arg(sql::quoteName(f.name.toLower()), fieldClause(f));
            *fieldsChanged = true;
        }
    }
    if (!columns.contains(kDeleted)) {
        clauses << QStringLiteral("ADD COLUMN sr_deleted CHAR(1) NOT NULL DEFAULT '' COMMENT 'Registro apagado'");
        *fieldsChanged = true;
    }
    QStringList wantedColumns;
    for (const KeyIndex &k : keys) {
        wantedColumns << k.column;
        // For a generated key, wanted is "sr_k<tag>_<digest>,sr_recno"; for a look-up index, it is
        // its fields followed by sr_recno.
        const QString wanted = k.indexed() + QStringLiteral(",sr_recno");
        const auto have = indexes.constFind(k.name);
        if (have != indexes.constEnd() && *have == wanted)
            continue;
        // An index that has the right name but different columns is dropped and added again in the
        // same statement.
        if (have != indexes.constEnd())
            clauses << QStringLiteral("DROP INDEX ") + sql::quoteName(k.name);
        // The column name encodes the key's expression and type, so an existing column of that
        // name is already right and only its index is missing.
        if (!k.generated.isEmpty() && !columns.contains(k.column))
            clauses << QStringLiteral("ADD COLUMN ") + k.generated;
        clauses << QStringLiteral("ADD ") + indexClause(k);
    }
    // Tag indexes and key columns no declared key uses any more.
    for (auto it = indexes.constBegin(); it != indexes.constEnd(); ++it) {
        // An index that no key wants is dropped only when it is named like a tag index
        // (table_digits, with an optional _cols). PRIMARY and any other indexes stay.
        const bool declared = std::any_of(keys.begin(), keys.end(), [&](const KeyIndex &k) { return k.name == it.key(); });
        if (!declared && ddl::isTagIndexName(it.key(), table.tableName()))
            clauses << QStringLiteral("DROP INDEX ") + sql::quoteName(it.key());
    }
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) {
        // Only generated columns starting with sr_k that no current key names are dropped, so
        // stored data is never removed here.
        if (it->generated && it.key().startsWith(QLatin1String("sr_k")) && !wantedColumns.contains(it.key()))
            clauses << QStringLiteral("DROP COLUMN ") + sql::quoteName(it.key());
    }
    return clauses;
}

} // namespace server_ddl

// Creates a missing table outright; otherwise runs the clauses from alterClauses as one ALTER
// TABLE. Version actions run only once the table matches, either already or after a successful
// ALTER. Every Skipped outcome leaves them for a later start.
TChkStru::Outcome TChkStru::checkServerTable(db::Connection &db, TWStruct &table)
{
    const QString name = table.tableName().toLower();
    QString error;
    if (!db.hasTable(name)) {
        const QString create = server_ddl::createTableSql(table, &error);
        // An empty create means a key failed to compile. The message uses error when it is filled,
        // otherwise the server's last error.
        if (create.isEmpty() || !db.execScript(create)) {
            report(QStringLiteral("Erro ao executar criação de tabela.\r\n\r\n%1\r\n%2")
                       .arg(table.cNameDBF, error.isEmpty() ? db.lastError().message : error),
                   QStringLiteral("ATENÇÃO"));
            return Outcome::Skipped;
        }
        return Outcome::Created;
    }
    bool fieldsChanged = false;
    const QStringList clauses = server_ddl::alterClauses(db, table, &fieldsChanged, &error);
    if (!error.isEmpty()) {
        report(error, QStringLiteral("BQS"));
        return Outcome::Skipped;
    }
    if (clauses.isEmpty()) {
        table.runVersionActions(VersaoAnt);
        return Outcome::Unchanged;
    }
    // A table another station holds (open, or a record of it) keeps its shape until the next start.
    const std::unique_ptr<TableLocks> hold = holdAlone(db, name);
    // Without a lone hold nothing is altered. The user is warned only when fields would change;
    // differences in indexes alone wait silently for a later start.
    if (!hold) {
        if (fieldsChanged)
            report(heldText(table), QStringLiteral("Jor-Avisa"));
        return Outcome::Skipped;
    }
    // One statement: the server applies all of it or none of it. It waits for a session that
    // still uses the table only so long, not the server's day.
    if (!db.execScript(QStringLiteral("ALTER TABLE %1 WAIT %2 %3")
                           .arg(sql::quoteName(name))
                           .arg(kAlterWaitSeconds)
                           .arg(clauses.join(QLatin1String(", "))))) {
        // A busy error means another session kept the table past the wait, so it gets the same
        // message as a held table.
        report(db.lastError().isBusy() ? heldText(table)
                                       : QStringLiteral("Erro: Alterando estrutura %1\r\n\r\n%2")
                                             .arg(table.cNameDBF, db.lastError().message),
               QStringLiteral("Jor-Avisa"));
        return Outcome::Skipped;
    }
    table.runVersionActions(VersaoAnt);
    // The result is Rebuilt when any stored field was added or changed, and IndexesRebuilt when
    // only indexes and key columns differed.
    return fieldsChanged ? Outcome::Rebuilt : Outcome::IndexesRebuilt;
}

} // namespace tivra
