/*
 * Writes imported rows into one local table through three statements prepared once: a look-up by
 * the match fields, an insert of all fields and, when there are fields to write, an update by
 * record number. `put` stores the match values, finds the row and updates it or appends it; `add`
 * appends directly. Where the tag needs a padded key, that key text is built once per set of match
 * values and bound as an extra parameter. After `soleWriter`, the largest key is tracked so keys
 * beyond it skip the look-up. Any failure sets `error_`, and nothing clears it, so every later
 * call fails.
 */
#include "comm/import_table.h"

#include <algorithm>

#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/sql/sql_result.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/chk_stru.h"
#include "data/structure/key_expression.h"
#include "data/structure/table_ddl.h"
#include "data/structure/tw_struct.h"

namespace tivra {

const TWStruct *localTable(const QString &name)
{
    // Built on the first call and kept for the process; later calls only search it.
    static const auto catalogue = [] {
        auto chk = std::make_unique<TChkStru>();
        declareLocalTables(*chk);
        return chk;
    }();
    return catalogue->Find(name);
}

namespace {

// SQLite orders texts by their UTF-8 bytes, which is the order of their UTF-16 units when they
// hold no surrogates.
bool plain(const QString &text)
{
    // QString::compare orders by UTF-16 units, so a key with a surrogate could order differently
    // from SQLite; such keys are kept out of the largest-key shortcut.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

// Example: names A, B with suffix " = ?" and separator ", " give A = ?, B = ? with each name
// quoted.
QString quotedList(const QStringList &names, const QString &suffix, const QString &separator)
{
    QStringList parts;
    for (const QString &n : names)
        parts << sql::quoteName(n) + suffix;
    return parts.join(separator);
}

} // namespace

ImportTable::ImportTable(db::Connection &connection, const QString &table, const QString &tag,
                         const QStringList &keyFields, const QStringList &extraMatch,
                         const QStringList &fields)
    : conn_(connection), keyFields_(keyFields), extraMatch_(extraMatch), fields_(fields)
{
    decl_ = localTable(table);
    if (!decl_) {
        fail(QStringLiteral("Tabela %1 não declarada").arg(table));
        return;
    }
    const QString name = sql::quoteName(decl_->tableName());
    // The key's fields compared one by one; where the table keeps no index on them, beside the
    // key's own expression of the same values, which the tag's index serves.
    bool tagged = false;
    // Every tag with this name is checked and compiled; if several match, the last one sets
    // `keySql_`.
    for (const TWTag &t : decl_->tags()) {
        if (t.name != tag)
            continue;
        const CompiledKey key = compileKeyExpression(t.key, *decl_);
        if (!key.ok) {
            fail(key.error);
            return;
        }
        // Only the count of the key's text fields is compared with `keyFields`, not their names or
        // order.
        if (key.textFields.size() != keyFields_.size()) {
            fail(QStringLiteral("A ordem %1 de %2 não é feita dos campos %3").arg(tag, table, keyFields_.join(u'+')));
            return;
        }
        tagged = true;
        keySql_ = key.sql;
    }
    if (!tagged) {
        fail(QStringLiteral("Tabela %1 sem a ordem %2").arg(table, tag));
        return;
    }

    for (const QString &f : keyFields_ + extraMatch_)
        matchSlots_ << slot(decl_, f);
    // The key's padded text is made here and bound whole, rather than padded by SQL per look-up.
    if (!ddl::keyLookUpSql(*decl_, keyFields_).isEmpty()) {
        // The padded key's parameter comes right after the match parameters: two key fields plus
        // one extra field give " = ?4 AND ".
        keyMatch_ = keySql_ + QStringLiteral(" = ?%1 AND ").arg(matchSlots_.size() + 1);
        paddedKey_ = true;
    }
    for (const QString &f : fields_)
        fieldSlots_ << slot(decl_, f);

    // When several rows match, the lowest record number is returned.
    find_ = std::make_unique<db::Statement>(
        conn_, QStringLiteral("SELECT sr_recno FROM ") + name + QStringLiteral(" WHERE ") + matchWhere()
                   + QStringLiteral(" ORDER BY sr_recno LIMIT 1"));

    // Column order is key fields, extra fields, written fields; `write` binds in that same order.
    const QStringList all = keyFields_ + extraMatch_ + fields_;
    QStringList marks;
    for (qsizetype i = 0; i < all.size(); ++i)
        marks << QStringLiteral("?");
    insert_ = std::make_unique<db::Statement>(
        conn_, QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (")
                   + quotedList(all, QString(), QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                   + marks.join(QStringLiteral(", ")) + QStringLiteral(")"));
    // With no fields to write there is no update statement, and `put` leaves a found row
    // untouched.
    if (!fields_.isEmpty())
        update_ = std::make_unique<db::Statement>(
            conn_, QStringLiteral("UPDATE ") + name + QStringLiteral(" SET ")
                       + quotedList(fields_, QStringLiteral(" = ?"), QStringLiteral(", "))
                       + QStringLiteral(" WHERE sr_recno = ?"));
    if (!find_->ok() || !insert_->ok() || (update_ && !update_->ok()))
        fail(conn_.lastError().message);
}

void ImportTable::soleWriter()
{
    // The shortcut depends on `keySql_` being compared with a padded key, so it is only set up
    // where that key is used.
    if (!ok() || !paddedKey_)
        return;
    // The largest key there is, from the end of the tag's index.
    db::Statement last(conn_, QStringLiteral("SELECT ") + keySql_ + QStringLiteral(" FROM ")
                                  + sql::quoteName(decl_->tableName()) + QStringLiteral(" ORDER BY ") + keySql_
                                  + QStringLiteral(" DESC LIMIT 1"));
    // An empty table makes the largest key known and empty, so any non-empty plain key lies past
    // it; an error leaves it unknown and look-ups continue.
    switch (last.step()) {
    case db::Statement::Step::Row:
        largestKey_ = last.value(0).toString();
        largestKnown_ = plain(largestKey_);
        break;
    case db::Statement::Step::Done:
        largestKnown_ = true;
        break;
    case db::Statement::Step::Error:
        break;
    }
}

ImportTable::~ImportTable() = default;

bool ImportTable::fail(const QString &text)
{
    // Always returns false, so callers can `return fail(...)`.
    error_ = text;
    return false;
}

ImportTable::Slot ImportTable::slot(const TWStruct *decl, const QString &name)
{
    Slot out;
    out.name = name;
    // A field the table lacks keeps a null `field`; the error comes only when `stored` is asked
    // for it.
    out.field = decl->field(name);
    if (out.field) {
        out.column.name = out.field->name;
        out.column.table = decl->tableName();
        out.column.type = QString(out.field->type);
        out.column.length = out.field->length;
        out.column.decimals = out.field->decimals;
    }
    return out;
}

bool ImportTable::stored(const Slot &slot, const QVariant &value, QVariant &out)
{
    if (!slot.field)
        return fail(QStringLiteral("Campo %1 inexistente na tabela %2").arg(slot.name, decl_->tableName()));
    QString why;
    // A central's text longer than its field is cut to it; any other value is stored as it is.
    const bool cut = slot.column.isCharacter() && slot.column.length > 0 && value.typeId() == QMetaType::QString
                     && static_cast<const QString *>(value.constData())->size() > slot.column.length;
    if (!sql::storedValue(slot.column, cut ? QVariant(value.toString().left(slot.column.length)) : value, out, why))
        return fail(why);
    return true;
}

QString ImportTable::matchWhere() const
{
    QStringList parts;
    const QStringList all = keyFields_ + extraMatch_;
    // Fields A and B give "A = ?1 AND B = ?2" with names quoted, led by `keyMatch_` when present.
    for (qsizetype i = 0; i < all.size(); ++i)
        parts << sql::quoteName(all.at(i)) + QStringLiteral(" = ?%1").arg(i + 1);
    return keyMatch_ + parts.join(QLatin1String(" AND "));
}

bool ImportTable::storeMatch(const QVariantList &match)
{
    // New match values make any earlier padded key text invalid.
    keyPadded_ = false;
    // Missing entries in `match` read as invalid QVariants, and `stored` converts them like any
    // value.
    matchStored_.resize(matchSlots_.size());
    for (qsizetype i = 0; i < matchSlots_.size(); ++i) {
        if (!stored(matchSlots_.at(i), match.value(i), matchStored_[i]))
            return false;
    }
    return true;
}

void ImportTable::padKey()
{
    if (keyPadded_)
        return;
    // What the key's expression gives for the stored values: each key field cut or padded to
    // its width.
    paddedKeyText_.resize(0);
    // Uses the stored values, not the raw ones, and each key column's declared length.
    for (qsizetype i = 0; i < keyFields_.size(); ++i)
        ddl::appendPadded(paddedKeyText_, matchStored_.at(i).toString(), matchSlots_.at(i).column.length);
    keyPadded_ = true;
}

void ImportTable::bindStored(db::Statement &st)
{
    for (qsizetype i = 0; i < matchStored_.size(); ++i)
        st.bind(int(i + 1), matchStored_.at(i));
    if (!paddedKey_)
        return;
    padKey();
    // Bound at the parameter number `keyMatch_` names, one past the match values.
    st.bind(int(matchStored_.size() + 1), paddedKeyText_);
}

bool ImportTable::pastLargestKey()
{
    if (!largestKnown_)
        return false;
    padKey();
    // Only strictly greater counts; a key equal to the largest still goes through the look-up.
    return plain(paddedKeyText_) && paddedKeyText_.compare(largestKey_) > 0;
}

void ImportTable::appended()
{
    if (!largestKnown_)
        return;
    padKey();
    // A key containing a surrogate leaves the order uncertain, so the shortcut is off for the rest
    // of this object's life.
    if (!plain(paddedKeyText_))
        largestKnown_ = false;
    else if (paddedKeyText_.compare(largestKey_) > 0)
        largestKey_ = paddedKeyText_;
}

bool ImportTable::bindMatch(db::Statement &st, const QVariantList &match)
{
    if (!storeMatch(match))
        return false;
    bindStored(st);
    return true;
}

qint64 ImportTable::find(const QVariantList &match)
{
    // Answers -1 once an error has been recorded, without touching the database.
    if (!ok() || !storeMatch(match))
        return -1;
    return findStored();
}

qint64 ImportTable::findStored()
{
    find_->reset();
    bindStored(*find_);
    switch (find_->step()) {
    case db::Statement::Step::Row: {
        const qint64 recno = find_->value(0).toLongLong();
        // Reset right after the row, so the statement is not left mid-step between imports.
        find_->reset();
        return recno;
    }
    case db::Statement::Step::Done:
        return 0;
    case db::Statement::Step::Error:
        break;
    }
    fail(conn_.lastError().message);
    return -1;
}

bool ImportTable::put(const QVariantList &match, const QVariantList &values)
{
    // The match values are stored once, for the look-up and the append alike.
    if (!ok() || !storeMatch(match))
        return false;
    // A key past the largest skips the SELECT and appends.
    const qint64 recno = pastLargestKey() ? 0 : findStored();
    if (recno < 0)
        return false;
    // Found, but there are no fields to write, so the row is left as it is.
    if (recno > 0 && !update_)
        return true;
    return write(recno, values);
}

bool ImportTable::add(const QVariantList &match, const QVariantList &values)
{
    // Does not check the largest key, but `write` still records the appended key.
    return ok() && storeMatch(match) && write(0, values);
}

bool ImportTable::write(qint64 recno, const QVariantList &values)
{
    db::Statement &st = recno > 0 ? *update_ : *insert_;
    st.reset();
    int index = 1;
    // Only an insert carries the match values; an update sets only `fields_`.
    if (recno == 0) {
        for (const QVariant &value : std::as_const(matchStored_))
            st.bind(index++, value);
    }
    QVariant value;
    for (qsizetype i = 0; i < fieldSlots_.size(); ++i) {
        if (!stored(fieldSlots_.at(i), values.value(i), value))
            return false;
        st.bind(index++, value);
    }
    // The record number fills the final `sr_recno = ?` of the update.
    if (recno > 0)
        st.bind(index, recno);
    if (!st.exec())
        return fail(conn_.lastError().message);
    // Keeps `largestKey_` current, so a list in key order keeps skipping look-ups.
    if (recno == 0)
        appended();
    return true;
}

} // namespace tivra
