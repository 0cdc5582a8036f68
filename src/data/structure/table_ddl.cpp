/*
 * Writes the SQLite schema for a declaration and knows how tag indexes are named. Each tag's key
 * compiles through compileKeyExpression, and indexDefinitions turns the tags into CREATE INDEX
 * statements. keyOfFields and keyLookUpSql find a tag whose key is exactly the given fields, so a
 * look-up can compare against the indexed expression. isTagIndexName recognises both the names
 * indexDefinitions produces and the _cols look-up names.
 */
#include "data/structure/table_ddl.h"

#include "data/sql/sql_tokens.h"
#include "data/structure/tw_struct.h"

#include <algorithm>


namespace tivra::ddl {

// Writes only declared types that stored::fromColumnType reads back: CHAR(n), NUMERIC(n,d), DATE,
// LOGICAL and TEXT.
QString columnType(const TWField &field)
{
    switch (field.type.unicode()) {
    case u'C':
        return QStringLiteral("CHAR(%1)").arg(field.length);
    case u'N':
        return QStringLiteral("NUMERIC(%1,%2)").arg(field.length).arg(field.decimals);
    case u'D':
        return QStringLiteral("DATE");
    case u'L':
        return QStringLiteral("LOGICAL");
    default:
        return QStringLiteral("TEXT"); // a memo: TEXT affinity keeps "123" as text
    }
}

static QString columnDefinition(const TWField &field)
{
    QString constraints;
    switch (field.type.unicode()) {
    case u'C':
        // COLLATE RTRIM makes comparisons ignore trailing spaces, so a padded value equals its
        // trimmed form.
        constraints = QStringLiteral(" NOT NULL DEFAULT '' COLLATE RTRIM");
        break;
    case u'N':
    case u'L':
        constraints = QStringLiteral(" NOT NULL DEFAULT 0");
        break;
    case u'D':
        break; // NULL is the empty date
    default:
        constraints = QStringLiteral(" NOT NULL DEFAULT ''");
    }
    return sql::quoteName(field.name) + u' ' + columnType(field) + constraints;
}

QString createTableSql(const TWStruct &table, const QString &tableName)
{
    // INTEGER PRIMARY KEY makes sr_recno the rowid alias, so SQLite numbers new rows itself. The
    // table name is used as given, not lowered.
    QStringList columns{QStringLiteral("sr_recno INTEGER PRIMARY KEY")};
    for (const TWField &f : table.aFields)
        columns << columnDefinition(f);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(sql::quoteName(tableName), columns.join(QLatin1String(", ")));
}

namespace {

const QLatin1StringView kLookUpSuffix("_cols");

} // namespace

// Produces one definition per distinct compiled key. The first tag that fails to compile stops
// everything: it writes error and the result is an empty list.
QList<IndexDefinition> indexDefinitions(const TWStruct &table, QString *error)
{
    QList<IndexDefinition> out;
    const QString tableName = table.tableName();
    for (const TWTag &tag : table.tags()) {
        const CompiledKey key = compileKeyExpression(tag.key, table);
        if (!key.ok) {
            if (error)
                *error = QStringLiteral("Chave inválida na tag %1 de %2 (\"%3\"): %4")
                             .arg(tag.name, table.cNameDBF, tag.key, key.error);
            return {};
        }
        // Tags whose keys compile to the same SQL share one index, named after the first of them;
        // later tags only join its tags list.
        auto same = std::find_if(out.begin(), out.end(), [&](const IndexDefinition &d) {
            return d.key.sql == key.sql;
        });
        if (same != out.end()) {
            same->tags << tag.name;
            continue;
        }
        IndexDefinition def;
        def.name = tableName + u'_' + tag.name;
        // sr_recno closes every index, so rows with equal keys keep record order.
        def.sql = QStringLiteral("CREATE INDEX %1 ON %2 (%3, sr_recno)").arg(sql::quoteName(def.name), sql::quoteName(tableName), key.sql);
        def.key = key;
        def.tags << tag.name;
        out << def;
    }
    return out;
}

// Finds the first tag whose compiled key is exactly these text fields, with the same count and
// order, compared without case. It fills keySql and each field's declared length. Fewer than two
// fields never match.
bool keyOfFields(const TWStruct &table, const QStringList &fields, QString &keySql, QList<int> &widths)
{
    if (fields.size() < 2)
        return false;
    for (const TWTag &tag : table.tags()) {
        const CompiledKey key = compileKeyExpression(tag.key, table);
        if (!key.ok || key.textFields.size() != fields.size()
            || !std::equal(fields.begin(), fields.end(), key.textFields.begin(),
                           [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }))
            continue;
        keySql = key.sql;
        widths.clear();
        for (const QString &name : fields)
            widths << table.field(name)->length;
        return true;
    }
    return false;
}

void appendPadded(QString &key, QStringView text, qsizetype width)
{
    // Grown once and written in place: keys are made several times a line.
    const qsizetype at = key.size(), n = qMin(text.size(), width);
    // The key grows by width and the text is copied in, cut to width if longer, then padded with
    // spaces. For example, key "AB" with text "xyz" and width 5 becomes "ABxyz  ".
    key.resize(at + width);
    QChar *to = key.data() + at;
    std::copy_n(text.data(), n, to);
    std::fill(to + n, to + width, QChar(u' '));
}

QString keyLookUpSql(const TWStruct &table, const QStringList &fields)
{
    QString keySql;
    QList<int> widths;
    if (!keyOfFields(table, fields, keySql, widths))
        return {};
    QStringList padded;
    // Each parameter is padded to its field's width so the joined text equals the stored key.
    // Widths 5 and 2 give "<key> = PADR(?1, 5) || PADR(?2, 2) AND ", ending in AND for a further
    // condition. The result is empty when no tag matches.
    for (qsizetype i = 0; i < widths.size(); ++i)
        padded << QStringLiteral("PADR(?%1, %2)").arg(i + 1).arg(widths.at(i));
    return keySql + QStringLiteral(" = ") + padded.join(QLatin1String(" || ")) + QStringLiteral(" AND ");
}

// Accepts "<table>_<digits>" with an optional "_cols", with prefix and suffix matched without
// case. For table "cli", "cli_3" and "CLI_3_COLS" pass, while "cli_x" and "cli__cols" do not.
bool isTagIndexName(const QString &indexName, const QString &tableName)
{
    const QString prefix = tableName + u'_';
    qsizetype end = indexName.size();
    if (indexName.endsWith(kLookUpSuffix, Qt::CaseInsensitive))
        end -= kLookUpSuffix.size();
    if (!indexName.startsWith(prefix, Qt::CaseInsensitive) || end <= prefix.size())
        return false;
    for (qsizetype i = prefix.size(); i < end; ++i) {
        if (!indexName.at(i).isDigit())
            return false;
    }
    return true;
}

} // namespace tivra::ddl
