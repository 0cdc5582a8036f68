/*
 * Serves a statement import's row look-ups, reads and writes against one db::Connection, preparing
 * each statement once and finding it again by its shape. Values are first brought to their
 * declared field's type, length and places by stored(), and on the file an insert is checked
 * against each column's width before it runs. A table named in keep() also holds, for a block of
 * lines, the rows readAhead() read and the record numbers under each key, kept current by the
 * inserts, updates and deletes made here, so a look-up can be answered without the database. For
 * text keys on the file, the largest key is tracked so that a key above it is answered as absent
 * without a query. Failures leave the connection's message in error_ and return -1, false or
 * nullptr.
 */
#include "comm/statement_tables.h"

#include "base/decimal_round.h"

#include "data/catalogue/key_match.h"
#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/structure/chk_stru.h"
#include "data/structure/key_expression.h"
#include "data/structure/table_ddl.h"
#include "data/structure/tw_struct.h"

#include <QDate>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tivra {

namespace {

// The checker is made once and never deleted, so the TWStruct and TWField entries found through it
// stay valid for the whole run.
const TChkStru &declarations()
{
    static const TChkStru *all = [] {
        auto *checker = new TChkStru;
        declareLocalTables(*checker);
        return checker;
    }();
    return *all;
}

// Texts with no surrogate compare by their UTF-16 units as SQLite compares their UTF-8 bytes.
bool hasSurrogate(QStringView text)
{
    // A key holding a surrogate is left out of the largest-key shortcut.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

// Names are compared many times a line, most often with copies of the same text: those are
// told equal without comparing their characters. A copy shares its characters, which therefore
// cannot change or be freed while it lives: the same characters are the same text.
bool StatementTables::sameName(const QString &a, const QString &b)
{
    // Case counts here: "codigo" and "CODIGO" are different names.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

namespace {

template <typename List>
bool identical(const List &a, const List &b)
{
    // Only lists sharing one data block, such as copies of the same list, pass. Equal lists built
    // apart fail here and are found by the second loop of shapeOf().
    return a.constData() == b.constData() && a.size() == b.size();
}

// The shape of this table and fields: first among those holding copies of these very lists, as
// the import's constant lists are, then by comparing them.
template <typename Shape>
Shape *shapeOf(std::vector<Shape> &shapes, const QString &table, const QStringList &fields)
{
    for (Shape &known : shapes)
        if (identical(known.fields, fields) && identical(known.table, table))
            return &known;
    for (Shape &known : shapes)
        if (known.table == table && known.fields == fields)
            return &known;
    return nullptr;
}

} // namespace

namespace {

// Appends a text without its trailing blanks, after a separator unless it is the first.
void appendKeyPart(QString &key, QStringView text, bool first)
{
    // Example: key "12", text "AB  " and first false give "12", the separator, then "AB". An
    // all-blank part still adds its separator, so the number of parts is kept.
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    // Grown once and written in place: keys are made several times a line.
    const qsizetype at = key.size();
    key.resize(at + text.size() + (first ? 0 : 1));
    QChar *to = key.data() + at;
    if (!first)
        *to++ = StatementTables::kKeySeparator;
    std::copy(text.begin(), text.end(), to);
}

} // namespace

void TableRow::set(const QString &name, const QVariant &value)
{
    // An existing name has its value replaced; a new name is appended, so names and values stay
    // the same length.
    const qsizetype at = names.indexOf(name);
    if (at >= 0) {
        values[at] = value;
        return;
    }
    names << name;
    values << value;
}

TableRow StatementTables::rowOf(const QVariantMap &fields)
{
    TableRow row;
    // QMap gives keys and values in the same key order, so name i matches value i.
    row.names = fields.keys();
    row.values = fields.values();
    return row;
}

StatementTables::StatementTables(db::Connection &connection) : conn_(connection) {}
StatementTables::~StatementTables() = default;

db::Statement *StatementTables::prepared(const QString &key, const std::function<QString()> &sql)
{
    // The texts of our own look-ups are long and asked line after line: a copy of the very text
    // asked is found without hashing it.
    db::Statement *st = nullptr;
    // Up to 32 texts are remembered by their data pointer. A key built anew on each call misses
    // here and goes through cache_, which hashes it.
    for (const auto &[text, known] : byText_)
        if (text.constData() == key.constData() && text.size() == key.size()) {
            st = known;
            break;
        }
    if (!st) {
        auto found = cache_.find(key);
        // The statement is compiled from sql() when one is given, so a key such as
        // "I|table|columns" can name it; without sql, the key is the SQL itself.
        if (found == cache_.end())
            found = cache_.emplace(key, std::make_shared<db::Statement>(conn_, sql ? sql() : key)).first;
        st = found->second.get();
        if (byText_.size() < 32)
            byText_.emplace_back(found->first, st);
    }
    if (!st->ok()) {
        fail();
        return nullptr;
    }
    // Reset before it is handed out, so the caller starts with no pending step.
    st->reset();
    return st;
}

bool StatementTables::fail()
{
    // Returns false, so callers can end with return fail() or chain it after ||.
    error_ = conn_.lastError().message;
    return false;
}

qint64 StatementTables::stepInsert(db::Statement &st)
{
    if (!st.exec()) {
        fail();
        return -1;
    }
    // The connection's last inserted row id is returned as the new row's record number; the result
    // is -1 when the statement fails.
    return conn_.lastInsertRowId();
}

const StatementTables::Declared &StatementTables::fieldsOf(const QString &table)
{
    // A one-entry memo: consecutive calls for the same table skip the hash.
    if (lastFields_ && sameName(table, lastTable_))
        return *lastFields_;
    auto found = fields_.find(table);
    if (found == fields_.end()) {
        auto declared = std::make_shared<Declared>();
        if (const TWStruct *decl = declarations().Find(table))
            for (TWField f : decl->aFields) {
                // Names are upper-cased once here, which is why field() falls back to an
                // upper-case name.
                f.name = f.name.toUpper();
                declared->fields.append(f);
            }
        // emplace leaves an existing entry in place, so of two fields with one name the first
        // wins. The pointers point into declared->fields, which is not changed after this loop.
        for (const TWField &f : std::as_const(declared->fields))
            declared->byName.emplace(f.name, &f); // the first of a name, as a scan finds it
        found = fields_.insert(table, declared);
    }
    lastTable_ = table;
    // Points into the Declared held by fields_ through a shared pointer, so it stays valid while
    // fields_ keeps that entry.
    lastFields_ = found.value().get();
    return *lastFields_;
}

const TWField *StatementTables::field(const QString &table, const QString &name)
{
    const Declared &declared = fieldsOf(table);
    // The exact name is tried first, then its upper-case form, so "codigo" finds CODIGO.
    auto found = declared.byName.find(name);
    if (found == declared.byName.end())
        found = declared.byName.find(name.toUpper());
    return found == declared.byName.end() ? nullptr : found->second;
}

QStringView StatementTables::storedText(const TWField *f, QStringView text)
{
    // Example: with length 6, "AB CD   X" is cut to "AB CD " and then to "AB CD". The view points
    // into the caller's text, which must outlive it.
    text = text.left(f->length);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

QVariant StatementTables::stored(const TWField *f, const QVariant &value)
{
    if (!f)
        return value;
    switch (f->type.unicode()) {
    case u'C': {
        // A text already within its length and without trailing blanks is returned as the same
        // variant, unchanged.
        if (value.typeId() == QMetaType::QString) { // most texts already fit: kept as they are
            const QString &given = *static_cast<const QString *>(value.constData());
            if (given.size() <= f->length && (given.isEmpty() || given.back() != u' '))
                return value;
        }
        return storedText(f, value.toString()).toString();
    }
    case u'N':
        return storedNumber(f, value.toDouble());
    case u'D':
        // A value that cannot convert becomes an invalid QDate.
        return value.toDate();
    case u'L':
        return value.toBool();
    default:
        return value.toString();
    }
}

QVariant StatementTables::storedNumber(const TWField *f, double value)
{
    bool whole = false;
    const double rounded = storedNumber(f, value, whole);
    // A whole result is returned as a qint64, so it is bound as an integer rather than as a real.
    return whole ? QVariant(qint64(rounded)) : QVariant(rounded);
}

double StatementTables::storedNumber(const TWField *f, double value, bool &whole)
{
    const double rounded = roundHalfAway(value, f->decimals);
    // Beyond the largest integer (or no number at all) a value stays a double.
    whole = f->decimals == 0 && std::fabs(rounded) < 9.2e18;
    return rounded;
}

bool StatementTables::columns(const QString &table, const TableRow &row, QStringList &names, QVariantList &values)
{
    // An undeclared table passes every name through as given; a declared one drops the names it
    // lacks. Returns false when no name is left, and then nothing is written.
    const bool declared = !fieldsOf(table).fields.isEmpty();
    names.reserve(row.names.size());
    values.reserve(row.names.size());
    for (qsizetype i = 0; i < row.names.size(); ++i) {
        const TWField *f = field(table, row.names.at(i));
        if (!f && declared)
            continue; // a field the table does not have
        names << (f ? f->name : row.names.at(i));
        values << stored(f, row.values.at(i));
    }
    return !names.isEmpty();
}

qint64 StatementTables::find(const QString &table, const QStringList &fields, const QVariantList &values)
{
    // Texts, the usual key, are looked up as views of themselves.
    QVarLengthArray<QStringView, 4> texts;
    for (const QVariant &value : values)
        if (value.typeId() == QMetaType::QString)
            texts.append(*static_cast<const QString *>(value.constData()));
    // The text path runs only when every value is a QString and the counts match; it works with
    // views of the values rather than copies.
    if (texts.size() == values.size() && values.size() == fields.size())
        return findText(table, fields, texts);
    return findValues(table, fields, values);
}

qint64 StatementTables::findText(const QString &table, const QStringList &fields, std::span<const QStringView> texts)
{
    const TextSite *site = textSite(table, fields);
    if (!site)
        return -1;
    // The text path needs every declared field to be text. Otherwise, or when the counts differ,
    // the texts go through findValues() as variants.
    if (!site->texts || texts.size() != size_t(fields.size())) {
        QVariantList values;
        for (const QStringView text : texts)
            values << text.toString();
        return findValues(table, fields, values);
    }
    const QList<const TWField *> &declared = site->declared;
    // The site holds indexes rather than pointers, because kept_ and its look-ups can grow and
    // move; they are turned into pointers on each call.
    KeptLookUp *l = site->keptTable < 0 ? nullptr : &kept_[size_t(site->keptTable)].lookUps[size_t(site->keptLookUp)];
    FindShape *shape = &finds_[size_t(site->shape)];
    // Made in buffers kept from one look-up to the next.
    QString &key = findKey_;
    // The kept key is made only when the table is kept. Each text is cut to its declared length
    // before appendKeyPart() trims its blanks, as keyOf() does.
    if (l) {
        emptyForReuse(key);
        for (size_t i = 0; i < texts.size(); ++i)
            appendKeyPart(key, texts[i].left(declared.at(qsizetype(i))->length), i == 0);
    }
    // Without a kept look-up, or for a key not read ahead, the call goes on to the database.
    if (const std::optional<qint64> known = keptAnswer(l, key))
        return *known;
    QVarLengthArray<QStringView, 4> asStored;
    QString &padded = findPadded_; // the key as PADR(field, width) || ... makes it
    padded.resize(0);
    for (size_t i = 0; i < texts.size(); ++i) {
        asStored.append(storedText(declared.at(qsizetype(i)), texts[i]));
        // The padded key is built only when the look-up goes by a key expression; answer() then
        // binds it as the last parameter.
        if (!shape->keyWidths.isEmpty())
            ddl::appendPadded(padded, asStored.back(), shape->keyWidths.at(qsizetype(i)));
    }
    // The largest-key shortcut compares the padded key, or on a one-field look-up the stored text
    // of that field alone.
    return answer(*shape, shape->keyWidths.isEmpty() ? asStored.front() : QStringView(padded), l, key,
                  [&](db::Statement &st) {
                      for (qsizetype i = 0; i < asStored.size(); ++i)
                          st.bindText(int(i + 1), asStored.at(i));
                  });
}

std::optional<qint64> StatementTables::keptAnswer(const KeptLookUp *keptLookUp, const QString &key)
{
    if (!keptLookUp)
        return std::nullopt;
    const auto found = keptLookUp->byKey.find(key);
    if (found == keptLookUp->byKey.end())
        return std::nullopt;
    // An empty list means the key has no row, answered as 0. Otherwise the front is returned,
    // which is the smallest record number because the lists are kept sorted, the same row the
    // query's ORDER BY sr_recno would give.
    return found->second.empty() ? 0 : found->second.front();
}

StatementTables::Past StatementTables::pastLargest(FindShape &shape, QStringView key)
{
    // NotTracked and Unusable give No, so the database is asked. Unknown reads max() once and then
    // becomes Known or Unusable.
    if (shape.largestState == FindShape::Largest::NotTracked)
        return Past::No;
    if (shape.largestState == FindShape::Largest::Unknown && !readLargest(shape))
        return Past::Error;
    // Example: with largest "000120", key "000121" is past it and is answered without a query,
    // while "000119" is asked. When the table has no rows, any key is past.
    return shape.largestState == FindShape::Largest::Known && !hasSurrogate(key)
                   && (!shape.anyRow || key > QStringView(shape.largest))
               ? Past::Yes
               : Past::No;
}

qint64 StatementTables::answer(FindShape &shape, QStringView stored, KeptLookUp *keptLookUp, const QString &key,
                               const std::function<void(db::Statement &st)> &bindValues)
{
    // Recording an empty list for a key with no row lets the next look-up of it answer 0 at once,
    // and keepUnderKey() adds any rows inserted under that key later.
    const auto noRow = [&] {
        if (keptLookUp) // no row has the key: the rows written under it from now on are all it has
            keptLookUp->byKey.emplace(key, std::vector<qint64>{});
        return 0;
    };
    switch (pastLargest(shape, stored)) {
    case Past::Error:
        return -1;
    case Past::Yes:
        return noRow();
    case Past::No:
        break;
    }
    db::Statement *st = shape.statement;
    st->reset();
    bindValues(*st);
    // The padded key takes the parameter after the fields, ?n+1, as findShape() numbered it.
    if (!shape.keyWidths.isEmpty())
        st->bindText(int(shape.fields.size() + 1), findPadded_);
    switch (st->step()) {
    case db::Statement::Step::Row: {
        const qint64 recno = st->value(0).toLongLong();
        st->reset(); // no read left open between lines
        return recno;
    }
    case db::Statement::Step::Done:
        return noRow();
    default:
        fail();
        return -1;
    }
}

const StatementTables::TextSite *StatementTables::textSite(const QString &table, const QStringList &fields)
{
    // A site is found only through the very lists it was made from, with matching pointers and
    // sizes. The site keeps copies of table and fields, so their data stays alive and its address
    // cannot be reused by another list.
    for (size_t i = 0; i < textSiteKeys_.size(); ++i) {
        const TextSiteKey &known = textSiteKeys_[i];
        if (known.fields == fields.constData() && known.table == table.constData() && known.fieldCount == fields.size()
            && known.tableSize == table.size())
            return &textSites_[i];
    }
    TextSite made{table, fields};
    made.declared = declaredOf(table, fields);
    made.texts = std::all_of(made.declared.cbegin(), made.declared.cend(),
                             [](const TWField *f) { return f && f->type == u'C'; });
    const FindShape *shape = findShape(table, fields);
    // With no shape the site is not stored, so a later call tries again.
    if (!shape)
        return nullptr;
    made.shape = int(shape - finds_.data());
    // The site gets a kept look-up only when the table is kept with a look-up on exactly these
    // fields.
    if (KeptTable *k = kept(table))
        if (const KeptLookUp *l = lookUp(*k, fields)) {
            made.keptTable = int(k - kept_.data());
            made.keptLookUp = int(l - k->lookUps.data());
        }
    textSites_.push_back(std::move(made));
    const TextSite &site = textSites_.back();
    textSiteKeys_.push_back({site.fields.constData(), site.table.constData(), site.fields.size(), site.table.size()});
    return &site;
}

StatementTables::FindShape *StatementTables::findShape(const QString &table, const QStringList &fields)
{
    // Each kind of look-up keeps its statement and declared fields: a line costs no key text,
    // no field look-up by name.
    if (FindShape *known = shapeOf(finds_, table, fields))
        return known;
    FindShape made{table, fields, {}, nullptr, {}};
    // The hash lets raiseLargest() skip the look-ups of other tables without comparing names.
    made.tableHash = NameHash{}(table);
    for (const QString &name : fields)
        made.declared << field(table, name);
    const TWStruct *decl = declarations().Find(table);
    QString keySql, where;
    // On the file, when the table's key covers these fields, the look-up goes by the key
    // expression and by each field. For fields A and B the condition is "<key> = ?3 AND A = ?1 AND
    // B = ?2". On a server, or without such a key, lookUpSql() makes the condition.
    if (!conn_.isServer() && decl && ddl::keyOfFields(*decl, fields, keySql, made.keyWidths)) {
        where = keySql + QStringLiteral(" = ?") + QString::number(fields.size() + 1);
        for (qsizetype i = 0; i < fields.size(); ++i)
            where += QStringLiteral(" AND ") + fields.at(i) + QStringLiteral(" = ?") + QString::number(i + 1);
    } else {
        where = lookUpSql(table, fields, 1);
    }
    // Returns the lowest record number first, the same row keptAnswer() gives from a sorted list.
    const QString sql = QStringLiteral("SELECT sr_recno FROM ") + table + QStringLiteral(" WHERE ") + where
                        + QStringLiteral(" ORDER BY sr_recno LIMIT 1");
    made.statement = prepared(sql);
    if (!made.statement)
        return nullptr;
    const bool texts = std::all_of(made.declared.cbegin(), made.declared.cend(),
                                   [](const TWField *f) { return f && f->type == u'C'; });
    // The largest key is tracked only on the file, only when every field is text, and only for a
    // single field or a key expression.
    if (!conn_.isServer() && texts && (fields.size() == 1 || !made.keyWidths.isEmpty())) {
        made.largestState = FindShape::Largest::Unknown;
        // Example: a single field CODIGO gives "SELECT max(CODIGO) FROM table"; with a key
        // expression, max() takes the whole padded key.
        made.largestSql = QStringLiteral("SELECT max(") + (made.keyWidths.isEmpty() ? fields.first() : keySql)
                          + QStringLiteral(") FROM ") + table;
    }
    finds_.push_back(std::move(made));
    return &finds_.back();
}

std::optional<StatementTables::KeyStart> StatementTables::largestKeyStart(const QString &table, const QStringList &fields)
{
    // Read apart from the look-up's own largest key, which each row inserted would then raise.
    const FindShape *shape = findShape(table, fields);
    // Returns nothing without a key expression or when the read fails. With no rows, max() is null
    // and the start is empty.
    QList<QVariantList> rows;
    if (!shape || shape->keyWidths.isEmpty() || shape->largestSql.isEmpty() || !select(shape->largestSql, {}, rows, 1))
        return std::nullopt;
    const int width = shape->keyWidths.first();
    // Only the first part of the key, cut to its width, is returned.
    const QString largest = rows.value(0).value(0).toString().left(width);
    if (hasSurrogate(largest))
        return std::nullopt;
    return KeyStart{largest, width};
}

qint64 StatementTables::findValues(const QString &table, const QStringList &fields, const QVariantList &values)
{
    KeptTable *k = kept(table);
    KeptLookUp *l = k ? lookUp(*k, fields) : nullptr;
    // The key text is made only for a kept look-up.
    const QString key = l ? keyOf(table, fields, values) : QString();
    if (const std::optional<qint64> known = keptAnswer(l, key))
        return *known;
    FindShape *shape = findShape(table, fields);
    if (!shape)
        return -1;
    QVarLengthArray<QVariant, 4> asStored;
    QString &padded = findPadded_; // the key as PADR(field, width) || ... makes it
    padded.resize(0);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Each value is brought to its field's stored form before it is bound and padded.
        asStored.append(stored(shape->declared.at(i), values.at(i)));
        if (!shape->keyWidths.isEmpty())
            ddl::appendPadded(padded, asStored.back().toString(), shape->keyWidths.at(i));
    }
    // One-field look-ups compare this text with the largest key.
    const QString first = asStored.front().toString();
    return answer(*shape, shape->keyWidths.isEmpty() ? QStringView(first) : QStringView(padded), l, key,
                  [&](db::Statement &st) {
                      for (qsizetype i = 0; i < asStored.size(); ++i)
                          st.bind(int(i + 1), asStored.at(i));
                  });
}

QVariant StatementTables::value(const QString &table, qint64 recno, const QString &field)
{
    // A kept row answers without a list of names or values.
    const KeptTable *k = nullptr;
    // A kept row with the field known answers without the database; otherwise a one-field read is
    // made.
    if (const KeptRow *row = keptRow(table, recno, k))
        if (const QVariant *known = keptField(*k, *row, field))
            return *known;
    // Gives a null QVariant when no row has this record number.
    return values(table, recno, QStringList{field}).value(0);
}

const StatementTables::KeptRow *StatementTables::keptRow(const QString &table, qint64 recno, const KeptTable *&k)
{
    k = kept(table);
    if (!k)
        return nullptr;
    const auto row = k->rows.find(recno);
    return row == k->rows.end() ? nullptr : &row->second;
}

const QVariant *StatementTables::keptField(const KeptTable &k, const KeptRow &row, const QString &field)
{
    // Searches from the last field back. A field that is kept but not yet known for this row, with
    // its bit clear, gives nullptr.
    qsizetype at = k.fields.size();
    while (--at >= 0 && !sameName(k.fields.at(at), field)) {
    }
    return at >= 0 && (row.known & (quint64(1) << at)) ? &row.values.at(at) : nullptr;
}

QVariantList StatementTables::values(const QString &table, qint64 recno, const QStringList &fields)
{
    QVariantList out;
    const KeptTable *k = nullptr;
    if (const KeptRow *row = keptRow(table, recno, k)) {
        out.reserve(fields.size());
        for (const QString &name : fields) {
            const QVariant *known = keptField(*k, *row, name);
            // A single unknown field sends the whole read to the database, not just that field.
            if (!known)
                break;
            out << *known;
        }
        if (out.size() == fields.size())
            return out;
    }
    // Each kind of read keeps its statement, found without building its text again.
    db::Statement *st = nullptr;
    if (const ReadShape *known = shapeOf(reads_, table, fields))
        st = known->statement;
    if (!st) {
        st = prepared(QStringLiteral("SELECT ") + fields.join(u',') + QStringLiteral(" FROM ") + table
                      + QStringLiteral(" WHERE sr_recno = ?1"));
        if (!st)
            return {};
        // The statement is remembered with its table and field list, so shapeOf() finds it next
        // time.
        reads_.push_back({table, fields, st});
    }
    st->reset();
    out.clear();
    // Returns an empty list when the bind fails or no row has this record number.
    if (!st->bind(1, recno) || st->step() != db::Statement::Step::Row)
        return out;
    for (int i = 0; i < int(fields.size()); ++i)
        out << st->value(i);
    st->reset(); // no read left open between lines
    return out;
}

bool StatementTables::sameShape(const InsertShape &shape, const QStringList &names)
{
    // A shape without a statement, as makeInsertShape() leaves one that failed, never matches.
    if (!shape.statement || shape.keys.size() != names.size())
        return false;
    if (shape.keys.constData() == names.constData())
        return true; // the same list of names as the last row's
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i) != shape.keys.at(i))
            return false;
    return true;
}

qint64 StatementTables::insert(const QString &table, const QVariantMap &fields)
{
    return insertRow(table, rowOf(fields));
}

qint64 StatementTables::insertRow(const QString &table, const TableRow &row)
{
    // One insert shape per table: a row with other names rebuilds it, and prepared() finds the
    // statement of a name list already seen by its "I|..." text, so alternating lists are not
    // compiled again.
    InsertShape &shape = shapes_[table];
    if (!sameShape(shape, row.names) && !makeInsertShape(table, row.names, shape))
        return -1;
    // Each value bound as it is made, and kept for the rows kept and for what the row does to
    // the largest keys.
    QVarLengthArray<QVariant, 16> bound(row.values.size());
    db::Statement *st = shape.statement;
    st->reset();
    int column = 0;
    for (qsizetype i = 0; i < row.values.size(); ++i) {
        // Entries for fields left out stay null and are not bound.
        if (!shape.kept.at(i))
            continue;
        bound[i] = stored(shape.fields.at(i), row.values.at(i));
        const QVariant &value = bound[i];
        // A value that does not fit returns -1 with fits()' message in error_; nothing has run
        // yet.
        if (!fits(shape, i, value))
            return -1;
        if (!st->bind(++column, value)) {
            fail();
            return -1;
        }
    }
    const qint64 recno = stepInsert(*st);
    if (recno < 0)
        return -1;
    if (kept(table)) {
        // When every name was written, bound lines up with shape.columns as it is.
        if (column == bound.size()) {
            keepWritten(table, recno, shape.columns, bound, true);
        } else { // the values of the columns written, in their order
            QVarLengthArray<QVariant, 16> written;
            for (qsizetype i = 0; i < bound.size(); ++i)
                if (shape.kept.at(i))
                    written.append(bound[i]);
            keepWritten(table, recno, shape.columns, written, true);
        }
    }
    // Texts are passed as views of the bound values, not copied.
    raiseLargest(table, shape, [&](qsizetype i, QString &scratch) -> QStringView {
        if (bound[i].typeId() == QMetaType::QString)
            return *static_cast<const QString *>(bound[i].constData());
        scratch = bound[i].toString();
        return scratch;
    });
    return recno;
}

bool StatementTables::makeInsertShape(const QString &table, const QStringList &names, InsertShape &shape)
{
    // Cleared first, so a failure leaves a shape without a statement, which sameShape() rejects.
    shape = {};
    const bool declared = !fieldsOf(table).fields.isEmpty();
    QStringList columns;
    for (const QString &name : names) {
        const TWField *f = field(table, name);
        shape.fields << f;
        // For an undeclared table, every name is kept and written as given.
        shape.kept << (f || !declared); // a field the table does not have is left out
        if (f || !declared)
            columns << (f ? f->name : name);
    }
    if (columns.isEmpty())
        return false;
    // The "I|table|columns" key names the statement, and its SQL is made only on a cache miss.
    // Example: columns A and B give "INSERT INTO t (A,B) VALUES (?1,?2)".
    db::Statement *st = prepared(u"I|" + table + u'|' + columns.join(u','), [&]() -> QString {
        QStringList marks;
        for (qsizetype i = 1; i <= columns.size(); ++i)
            marks << QStringLiteral("?") + QString::number(i);
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',')
               + QStringLiteral(") VALUES (") + marks.join(u',') + u')';
    });
    if (!st) {
        shape = {};
        return false;
    }
    shape.keys = names;
    shape.columns = columns;
    shape.statement = st;
    // A new serial tells raiseLargest() to work out again where this insert has each key field.
    shape.serial = ++insertSerials_;
    // Widths are checked only on the file and for a declared table. fits gets one entry per name,
    // in name order, so fits[i] pairs with fields[i].
    if (!conn_.isServer() && declared) {
        shape.table = table;
        for (const TWField *f : std::as_const(shape.fields)) {
            db::FieldFit fit;
            if (f && f->type == u'N') {
                fit = db::FieldFit::number(f->length, f->decimals);
            } else if (f && f->type == u'C') {
                fit.kind = db::FieldFit::Text;
                fit.width = f->length;
                fit.windows1252 = true;
            } else if (f && f->type == u'M') {
                fit = db::FieldFit::memo();
            }
            shape.fits.push_back(fit);
        }
    }
    st->setWidthsChecked(!shape.fits.empty());
    return true;
}

bool StatementTables::fits(const InsertShape &shape, qsizetype i, const QVariant &value)
{
    // Without fits, every value passes.
    if (shape.fits.empty())
        return true;
    const db::FieldFit &fit = shape.fits[size_t(i)];
    const int type = value.typeId();
    bool ok = true;
    // The usual values are told apart by their type; a null of any kind fits.
    if (fit.kind == db::FieldFit::Number && type == QMetaType::LongLong)
        ok = fit.fitsInteger(*static_cast<const qint64 *>(value.constData()));
    else if (fit.kind == db::FieldFit::Number && type == QMetaType::Double)
        ok = fit.fitsNumber(*static_cast<const double *>(value.constData()));
    else if (fit.kind == db::FieldFit::Text && type == QMetaType::QString)
        ok = fit.fitsText(*static_cast<const QString *>(value.constData())); // a null text is empty
    else if (fit.kind == db::FieldFit::Free || value.isNull())
        return true;
    else if (fit.kind == db::FieldFit::Number)
        ok = fit.fitsNumber(value.toDouble());
    else if (fit.kind == db::FieldFit::Text)
        ok = fit.fitsText(value.toString());
    // The message names the table, the field and the refused value, and is left in error_ for the
    // caller.
    if (!ok)
        error_ = db::fieldRefusal(shape.table, shape.fields.at(i)->name, fit, db::refusedValueText(fit, value));
    return ok;
}

bool StatementTables::fitsNumber(const InsertShape &shape, qsizetype i, double value)
{
    // The common case is settled by fitsNumber() on the double alone; only a refusal goes through
    // fits(), which also writes the message.
    if (shape.fits.empty() || shape.fits[size_t(i)].fitsNumber(value))
        return true;
    return fits(shape, i, value);
}

bool StatementTables::update(const QString &table, qint64 recno, const QVariantMap &fields)
{
    return updateRow(table, recno, rowOf(fields));
}

bool StatementTables::updateRow(const QString &table, qint64 recno, const TableRow &row)
{
    QStringList names;
    QVariantList values;
    // A row with nothing to write counts as done.
    if (!columns(table, row, names, values))
        return true;
    // The record number is the last parameter, ?n+1 in updateSql().
    values << recno;
    db::Statement *st = prepared(updateSql(table, names));
    if (!st || !st->bindAll(values) || !st->exec())
        return fail();
    // On the file, no change means the values were already there or no row had this record number,
    // so the kept rows and largest keys stay as they are.
    if (!conn_.isServer() && conn_.changes() == 0)
        return true; // the row already held these values
    keepWritten(table, recno, names, values, false);
    // An update can move a key, so any look-up over a changed column reads its largest again.
    largestChanged(table, names);
    return true;
}

// On the file a row that already holds the values is left as it is: SQLite would write it and
// every index on these columns again (a statement imported again sends the same products).
// Compared byte for byte, so a change of letter case or of trailing blanks is still written.
const QString &StatementTables::updateSql(const QString &table, const QStringList &names)
{
    // Found again by its names and table; each new combination adds an entry.
    for (const UpdateShape &u : updates_)
        if (u.names == names && sameName(u.table, table))
            return u.sql;
    QStringList sets = names, same = names;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString parameter = QStringLiteral("?") + QString::number(i + 1);
        sets[i] += QStringLiteral(" = ") + parameter;
        // IS makes two NULLs compare equal, so a NULL written again as NULL counts as unchanged.
        // Example: A and B give "UPDATE t SET A = ?1,B = ?2 WHERE sr_recno = ?3 AND NOT (A IS ?1
        // COLLATE BINARY AND B IS ?2 COLLATE BINARY)".
        same[i] += QStringLiteral(" IS ") + parameter + QStringLiteral(" COLLATE BINARY");
    }
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u',')
                  + QStringLiteral(" WHERE sr_recno = ?") + QString::number(names.size() + 1);
    if (!conn_.isServer())
        sql += QStringLiteral(" AND NOT (") + same.join(QStringLiteral(" AND ")) + u')';
    updates_.push_back({table, names, sql});
    return updates_.back().sql;
}

bool StatementTables::remove(const QString &table, qint64 recno)
{
    db::Statement *st = prepared(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE sr_recno = ?1"));
    // When st is null, prepared() has already recorded the error; either way the result is false.
    if (!st || !st->bind(1, recno) || !st->exec())
        return st && fail();
    keepRemoved(table, recno);
    return true;
}

bool StatementTables::run(const QString &sql, const QVariantList &values)
{
    // Kept rows, key lists and known largest keys are all dropped before the statement runs.
    forget(); // it may change anything
    db::Statement *st = prepared(sql);
    // A failing exec records its message through fail(), which returns false.
    return st && st->bindAll(values) && (st->exec() || fail());
}

bool StatementTables::select(const QString &sql, const QVariantList &values, QList<QVariantList> &rows, int limit)
{
    rows.clear();
    db::Statement *st = prepared(sql);
    if (!st || !st->bindAll(values))
        return false;
    db::Statement::Step step = db::Statement::Step::Row;
    // A negative limit reads every row; with a limit, the loop stops before asking for another
    // step.
    while ((limit < 0 || rows.size() < limit) && (step = st->step()) == db::Statement::Step::Row) {
        QVariantList row;
        for (int i = 0; i < st->columnCount(); ++i)
            row.append(st->value(i));
        rows.append(row);
    }
    st->reset(); // no read left open between lines
    // Done, or stopping at the limit, counts as success.
    return step != db::Statement::Step::Error || fail();
}

// ---- rows kept for a block of lines ----------------------------------------------------------

// "<key> = PADR(?a, w) || ... AND F1 = ?a AND F2 = ?b ...": the key's index serves it (or the
// fields' own on a server), its parameters numbered from `first`.
QString StatementTables::lookUpSql(const QString &table, const QStringList &fields, int first)
{
    const TWStruct *decl = declarations().Find(table);
    // Without a declaration the key part is empty, and only the fields are compared.
    QString where = decl ? ddl::keyLookUpSql(*decl, fields) : QString();
    for (qsizetype i = 0; i < fields.size(); ++i)
        where += (i ? QStringLiteral(" AND ") : QString()) + fields.at(i) + QStringLiteral(" = ?") + QString::number(i + 1);
    if (first == 1)
        return where;
    QString out;
    out.reserve(where.size() + 16);
    // Renumbers each parameter by first - 1: with first 3, "?1" becomes "?3" and "?12" becomes
    // "?14".
    for (qsizetype i = 0; i < where.size(); ++i) {
        out += where.at(i);
        if (where.at(i) != u'?')
            continue;
        qsizetype end = i + 1;
        while (end < where.size() && where.at(end).isDigit())
            ++end;
        out += QString::number(where.mid(i + 1, end - i - 1).toInt() + first - 1);
        i = end - 1;
    }
    return out;
}

QString StatementTables::keyPrefixSql(const QString &table, const QStringList &fields)
{
    QStringList values;
    for (qsizetype i = 0; i < fields.size(); ++i)
        values << QStringLiteral("?%1").arg(i + 1);
    // The fields take the parameters ?1 to ?n, in order, for keyMatch().
    return keyMatch(conn_, table, fields, values);
}

StatementTables::KeptTable *StatementTables::kept(const QString &table)
{
    // A copy of the very table name is found by pointer before names are compared.
    for (KeptTable &k : kept_)
        if (identical(k.table, table))
            return &k;
    for (KeptTable &k : kept_)
        if (k.table == table)
            return &k;
    return nullptr;
}

StatementTables::KeptLookUp *StatementTables::lookUp(KeptTable &table, const QStringList &fields)
{
    for (KeptLookUp &l : table.lookUps)
        if (identical(l.fields, fields))
            return &l;
    for (KeptLookUp &l : table.lookUps)
        if (l.fields == fields)
            return &l;
    return nullptr;
}

const QList<const TWField *> &StatementTables::declaredOf(const QString &table, const QStringList &fields)
{
    // Cached by table and fields, so a key needs no field() look-ups after its first use.
    if (const KeyShape *known = shapeOf(keyShapes_, table, fields))
        return known->declared;
    KeyShape made{table, fields, {}};
    for (const QString &name : fields)
        made.declared << field(table, name);
    keyShapes_.push_back(std::move(made));
    return keyShapes_.back().declared;
}

// Texts compare without their trailing blanks (the columns' collation on both backends): a key
// is its fields' stored texts so trimmed, joined.
QString StatementTables::keyOf(const QString &table, const QStringList &fields, const QVariantList &values)
{
    const QList<const TWField *> &declared = declaredOf(table, fields);
    QString key;
    key.reserve(32);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TWField *f = declared.at(i);
        static const QVariant none;
        // A value missing from the list counts as null. A declared text is cut to its length in
        // place; any other value goes through stored() and its text form.
        const QVariant &value = i < values.size() ? values.at(i) : none;
        if (f && f->type == u'C' && value.typeId() == QMetaType::QString) // the usual key: cut in place
            appendKeyPart(key, QStringView(*static_cast<const QString *>(value.constData())).left(f->length), i == 0);
        else
            appendKeyPart(key, stored(f, value).toString(), i == 0);
    }
    return key;
}

void StatementTables::appendKeyText(QString &key, QStringView text, int width)
{
    // Always the first part, so no separator comes before it.
    appendKeyPart(key, text.left(width), true);
}

void StatementTables::appendKey(QString &key, const QString &table, const QStringList &fields,
                                std::initializer_list<QStringView> texts)
{
    const QList<const TWField *> &declared = declaredOf(table, fields);
    qsizetype i = 0;
    for (const QStringView text : texts) {
        // value(i) gives nullptr past the declared list, and stored() then leaves the text as
        // given.
        const TWField *f = declared.value(i);
        if (f && f->type == u'C')
            appendKeyPart(key, text.left(f->length), i == 0);
        else
            appendKeyPart(key, stored(f, text.toString()).toString(), i == 0);
        ++i;
    }
}

QString StatementTables::keyOf(const KeptRow &row, const KeptLookUp &lookUp, bool &known)
{
    QString key;
    key.reserve(32);
    appendKeyOf(key, row, lookUp, known);
    return key;
}

void StatementTables::appendKeyOf(QString &key, const KeptRow &row, const KeptLookUp &lookUp, bool &known)
{
    known = true;
    for (qsizetype i = 0; i < lookUp.at.size(); ++i) {
        const int at = lookUp.at.at(i);
        // The key is known only when every one of its fields has its bit set. An unknown field
        // still adds the empty text of its null value.
        known = known && (row.known & (quint64(1) << at));
        const QVariant &value = row.values.at(at);
        if (value.typeId() == QMetaType::QString)
            appendKeyPart(key, *static_cast<const QString *>(value.constData()), i == 0);
        else
            appendKeyPart(key, value.toString(), i == 0);
    }
}

void StatementTables::keep(const QString &table, const QList<QStringList> &lookUps, const QStringList &read)
{
    KeptTable made;
    made.table = table;
    // Each field is listed once, under its declared name. add() returns the field's place, which
    // l.at records.
    const auto add = [&](const QString &name) {
        const TWField *f = field(table, name);
        const QString declared = f ? f->name : name;
        if (!made.fields.contains(declared))
            made.fields << declared;
        return int(made.fields.indexOf(declared));
    };
    for (const QStringList &fields : lookUps) {
        KeptLookUp l;
        l.fields = fields;
        for (const QString &name : fields)
            l.at << add(name);
        made.lookUps.push_back(std::move(l));
    }
    for (const QString &name : read)
        add(name);
    // known is a 64-bit mask with one bit per kept field.
    Q_ASSERT(made.fields.size() <= 64);
    textSites_.clear(); // they hold the places of the look-ups kept
    textSiteKeys_.clear();
    // Keeping a table again replaces its look-ups and drops the rows and keys held before.
    if (KeptTable *known = kept(table))
        *known = std::move(made);
    else
        kept_.push_back(std::move(made));
}

bool StatementTables::readLargest(FindShape &shape)
{
    db::Statement *st = prepared(shape.largestSql);
    if (!st)
        return false;
    const db::Statement::Step step = st->step();
    if (step == db::Statement::Step::Error)
        return fail();
    // Done, with no row, counts as no rows.
    const QVariant largest = step == db::Statement::Step::Row ? st->value(0) : QVariant();
    st->reset();
    shape.largest = QString();
    shape.anyRow = !largest.isNull(); // max() of no rows is NULL
    if (shape.anyRow) {
        if (largest.typeId() != QMetaType::QString) {
            shape.largestState = FindShape::Largest::Unusable; // not a text: asked each time
            return true;
        }
        QStringView text = *static_cast<const QString *>(largest.constData());
        // A key expression is compared padded, as it is stored; a single field is compared without
        // its trailing blanks.
        if (shape.keyWidths.isEmpty()) // a field compares without its trailing blanks
            while (!text.isEmpty() && text.back() == u' ')
                text.chop(1);
        shape.largest = text.toString();
    }
    // A largest key with surrogates cannot be compared in SQLite's order, so the look-up keeps
    // asking the database.
    shape.largestState = hasSurrogate(shape.largest) ? FindShape::Largest::Unusable : FindShape::Largest::Known;
    return true;
}

void StatementTables::raiseLargest(const QString &table, const InsertShape &insert, TextsOf storedText)
{
    QString scratch;
    const size_t tableHash = NameHash{}(table);
    for (FindShape &f : finds_) {
        // Only tracked look-ups of this table with a known largest key are raised.
        if (f.largestState != FindShape::Largest::Known || f.tableHash != tableHash || !sameName(f.table, table))
            continue;
        if (f.insertSerial != insert.serial) { // where the insert has each field of the key
            f.insertAt.clear();
            // Matches by TWField pointer, since both lists come from field(); -1 where the insert
            // lacks the field.
            for (const TWField *d : std::as_const(f.declared))
                f.insertAt << int(insert.fields.indexOf(d));
            f.insertSerial = insert.serial;
        }
        if (f.insertAt.contains(-1)) { // a row without the key's fields: the database has its key
            f.largestState = FindShape::Largest::Unknown;
            continue;
        }
        // A stored text has no trailing blanks: the value of a one-field look-up as its column
        // compares it, or a part of a key as PADR pads it. Made in a buffer kept from row to row:
        // the keys of new rows mostly grow, and then the buffer and the largest change places.
        QString &key = largestKey_;
        key.resize(0);
        for (qsizetype i = 0; i < f.insertAt.size(); ++i) {
            // Each part is the text the insert stored for that field, padded to its key width when
            // the look-up goes by a key expression.
            const QStringView text = storedText(f.insertAt.at(i), scratch);
            if (f.keyWidths.isEmpty())
                key.append(text);
            else
                ddl::appendPadded(key, text, f.keyWidths.at(i));
        }
        if (hasSurrogate(key))
            f.largestState = FindShape::Largest::Unusable;
        else if (!f.anyRow || key > f.largest) {
            // A new key above the largest becomes the largest, and so does the first row of an
            // empty table; a smaller key leaves the largest as it was.
            std::swap(f.largest, key);
            f.anyRow = true;
        }
    }
}

void StatementTables::largestChanged(const QString &table, const QStringList &columns)
{
    for (FindShape &f : finds_) {
        if (f.largestState == FindShape::Largest::NotTracked || !sameName(f.table, table))
            continue;
        // Any changed key column makes its look-up read the largest again before the next look-up.
        for (const TWField *d : std::as_const(f.declared))
            if (columns.contains(d->name))
                f.largestState = FindShape::Largest::Unknown;
    }
}

void StatementTables::forget()
{
    // Tracked look-ups read their largest again; kept look-ups keep their fields but forget every
    // row and key.
    for (FindShape &f : finds_)
        if (f.largestState != FindShape::Largest::NotTracked)
            f.largestState = FindShape::Largest::Unknown;
    for (KeptTable &k : kept_) {
        k.rows.clear();
        for (KeptLookUp &l : k.lookUps)
            l.byKey.clear();
    }
}

bool StatementTables::readAhead(const QString &table, const QStringList &fields, const QList<QVariantList> &keys)
{
    KeptTable *k = kept(table);
    KeptLookUp *l = k ? lookUp(*k, fields) : nullptr;
    // Without a kept look-up on these fields nothing is read ahead, and that is not an error.
    if (!l)
        return true;
    // The keys not known yet, each once.
    QList<QVariantList> asked;
    std::unordered_map<QString, bool, NameHash> askedKeys;
    for (const QVariantList &values : keys) {
        const QString key = keyOf(table, fields, values);
        // Keys already answered, and repeats within keys, are skipped.
        if (l->byKey.count(key) || !askedKeys.emplace(key, true).second)
            continue;
        asked << values;
    }
    const qsizetype n = fields.size();
    std::unordered_map<QString, std::vector<qint64>, NameHash> found;
    // The rows a statement answers, kept; false when one has a key not asked (the database
    // matched it to a key of ours, so our keys are not its: it is asked each time).
    const auto collect = [&](db::Statement *st, bool &foreign) {
        db::Statement::Step step;
        while ((step = st->step()) == db::Statement::Step::Row) {
            KeptRow row;
            // Every kept field is read, so every bit is set. A shift by 64 is undefined in C++,
            // hence the separate case.
            row.known = k->fields.size() == 64 ? ~quint64(0) : (quint64(1) << k->fields.size()) - 1;
            // Column 0 is sr_recno, so kept field i is column i + 1.
            for (int i = 0; i < int(k->fields.size()); ++i)
                row.values << st->value(i + 1);
            const qint64 recno = st->value(0).toLongLong();
            bool known = false;
            const QString key = keyOf(row, *l, known);
            // This row is not kept and no key gets a list, so later look-ups go to the database;
            // rows kept before it stay.
            if (!askedKeys.count(key)) {
                foreign = true;
                break;
            }
            found[key].push_back(recno);
            // A row kept before is replaced with the values just read.
            k->rows[recno] = std::move(row);
        }
        st->reset();
        return step != db::Statement::Step::Error || fail();
    };
    bool foreign = false;
    if (!conn_.isServer()) {
        // SQLite keeps no index on the fields: each key is read by its key's own condition, by
        // a statement found once for the look-up (a request's items are read ahead line by line).
        db::Statement *st = l->readOne;
        // Compiled once per look-up and kept in l->readOne; each asked key is then bound and
        // stepped in turn.
        if (st)
            st->reset();
        else
            st = l->readOne = prepared(u"R|" + table + u'|' + fields.join(u','), [&]() -> QString {
                QStringList terms;
                for (qsizetype i = 0; i < n; ++i)
                    terms << fields.at(i) + QStringLiteral(" = ?") + QString::number(i + 1);
                return QStringLiteral("SELECT sr_recno, ") + k->fields.join(u',') + QStringLiteral(" FROM ") + table
                       + QStringLiteral(" WHERE ") + keyPrefixSql(table, fields) + terms.join(QStringLiteral(" AND "));
            });
        if (!st)
            return false;
        for (const QVariantList &values : std::as_const(asked)) {
            for (qsizetype i = 0; i < n; ++i)
                st->bind(int(i + 1), stored(field(table, fields.at(i)), values.at(i)));
            if (!collect(st, foreign))
                return false;
            if (foreign)
                return true;
        }
    }
    // On a server: up to 512 keys a statement, in groups of 8, 64 or 512 keys, the last one
    // filled up with its own last key, so three statements serve every group. The server's index
    // on the fields serves the list.
    for (qsizetype from = 0, group = 0; conn_.isServer() && from < asked.size(); from += group) {
        const qsizetype left = asked.size() - from;
        // Example: 70 keys make one group of 512, its last 442 places repeating the 70th key; 600
        // keys make a group of 512 and another of 512 for the remaining 88. Repeated keys in IN
        // add no rows.
        group = left <= 8 ? 8 : left <= 64 ? 64 : 512;
        // The group size is part of the statement's key, so at most three statements serve each
        // look-up.
        db::Statement *st = prepared(u"R|" + table + u'|' + fields.join(u',') + u'|' + QString::number(group), [&]() -> QString {
            QStringList terms;
            for (qsizetype g = 0; g < group; ++g) {
                QStringList marks;
                for (qsizetype i = 0; i < n; ++i)
                    marks << u'?' + QString::number(g * n + i + 1);
                terms << (n > 1 ? u'(' + marks.join(u',') + u')' : marks.first());
            }
            const QString columns = n > 1 ? u'(' + fields.join(u',') + u')' : fields.first();
            return QStringLiteral("SELECT sr_recno, ") + k->fields.join(u',') + QStringLiteral(" FROM ") + table
                   + QStringLiteral(" WHERE ") + columns + QStringLiteral(" IN (") + terms.join(u',') + u')';
        });
        if (!st)
            return false;
        for (qsizetype g = 0; g < group; ++g) {
            const QVariantList &values = asked.at(std::min(from + g, asked.size() - 1));
            for (qsizetype i = 0; i < n; ++i)
                st->bind(int(g * n + i + 1), stored(field(table, fields.at(i)), values.at(i)));
        }
        if (!collect(st, foreign))
            return false;
        if (foreign)
            return true;
    }
    // Every asked key gets a list, empty when it has no row, so keptAnswer() can answer 0 for it.
    // Each list is sorted so that its front is the smallest record number.
    for (const auto &entry : askedKeys) {
        std::vector<qint64> &recnos = l->byKey[entry.first];
        const auto rows = found.find(entry.first);
        if (rows != found.end()) {
            recnos = std::move(rows->second);
            std::sort(recnos.begin(), recnos.end());
        }
    }
    return true;
}

bool StatementTables::keptRows(const QString &table, const QStringList &fields, const QVariantList &values,
                              const QStringList &read, QList<QVariantList> &rows)
{
    rows.clear();
    KeptTable *k = kept(table);
    KeptLookUp *l = k ? lookUp(*k, fields) : nullptr;
    // Returns false when the table or look-up is not kept or the key was not read ahead; the
    // caller must then ask the database.
    return l && keptRowsOf(table, *k, *l, keyOf(table, fields, values), read, rows);
}

bool StatementTables::keptRowsOfTexts(const QString &table, const QStringList &fields,
                                      std::initializer_list<QStringView> texts, const QStringList &read,
                                      QList<QVariantList> &rows)
{
    rows.clear();
    KeptTable *k = kept(table);
    KeptLookUp *l = k ? lookUp(*k, fields) : nullptr;
    if (!l)
        return false;
    // keptKey_ is reused from call to call.
    QString &key = keptKey_;
    key.resize(0);
    appendKey(key, table, fields, texts);
    return keptRowsOf(table, *k, *l, key, read, rows);
}

bool StatementTables::keptRowsOf(const QString &table, const KeptTable &k, const KeptLookUp &l, const QString &key,
                                 const QStringList &read, QList<QVariantList> &rows)
{
    const auto found = l.byKey.find(key);
    if (found == l.byKey.end())
        return false;
    // Each field read found once among those kept, not once a row.
    QVarLengthArray<qsizetype, 8> at;
    for (const QString &name : read) {
        qsizetype place = k.fields.size();
        while (--place >= 0 && !sameName(k.fields.at(place), name)) {
        }
        // Gives -1 for a field that is not kept.
        at.append(place);
    }
    rows.reserve(qsizetype(found->second.size()));
    for (const qint64 recno : found->second) {
        QVariantList row;
        row.reserve(read.size() + 1);
        row << recno;
        const auto kept = k.rows.find(recno);
        for (qsizetype i = 0; kept != k.rows.end() && i < at.size(); ++i) {
            // Stops at the first field that is not kept, or not known for this row.
            if (at[i] < 0 || !(kept->second.known & (quint64(1) << at[i])))
                break;
            row << kept->second.values.at(at[i]);
        }
        // Any gap sends the whole row to the database. A row that cannot be read there empties the
        // result and gives false.
        if (row.size() != read.size() + 1) { // not all kept: read as stored
            const QVariantList stored = this->values(table, recno, read);
            if (stored.size() != read.size()) {
                rows.clear();
                return false;
            }
            row = QVariantList{recno} + stored;
        }
        rows << std::move(row);
    }
    return true;
}

void StatementTables::keepWritten(const QString &table, qint64 recno, const QStringList &columns,
                                  std::span<const QVariant> values, bool inserted)
{
    KeptTable *k = kept(table);
    if (!k)
        return;
    const auto known = k->rows.find(recno);
    KeptRow *row = known == k->rows.end() ? nullptr : &known->second;
    // The keys the row had, when it was kept.
    std::vector<std::pair<QString, bool>> before;
    // Needed to take the record number off the list it was under before the write.
    for (const KeptLookUp &l : k->lookUps) {
        if (!row)
            break;
        bool whole = false;
        before.emplace_back(keyOf(*row, l, whole), false);
        before.back().second = whole;
    }
    if (!row && inserted) {
        // An inserted row not yet kept is made with a null value for each kept field and no bit
        // known.
        row = &k->rows[recno];
        row->values.resize(k->fields.size());
    }
    const QList<int> &writtenAt = this->writtenAt(*k, columns);
    quint64 changed = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const qsizetype at = writtenAt.at(i);
        if (at < 0)
            continue;
        // Changed bits are set even for a row not kept, so its look-ups learn that they were
        // touched.
        changed |= quint64(1) << at;
        if (!row)
            continue;
        const QVariant &value = values[size_t(i)];
        // A date never written reads back as no value at all.
        if (value.typeId() == QMetaType::QDate && !value.toDate().isValid())
            row->values[at] = QVariant();
        else
            row->values[at] = value;
        row->known |= quint64(1) << at;
    }
    for (size_t i = 0; i < k->lookUps.size(); ++i) {
        KeptLookUp &l = k->lookUps[i];
        bool touched = inserted;
        for (const int at : std::as_const(l.at))
            touched = touched || (changed & (quint64(1) << at));
        if (!touched)
            continue;
        // An update whose old key is not wholly known cannot tell which list held the row, so the
        // whole look-up is dropped and asked of the database again.
        if (!inserted && (before.empty() || !before[i].second)) {
            l.byKey.clear(); // where the row was is not known: nothing of this look-up is
            continue;
        }
        if (!inserted) {
            // The record number leaves its old key's list before keepUnderKey() adds it under the
            // new key.
            const auto old = l.byKey.find(before[i].first);
            if (old != l.byKey.end())
                old->second.erase(std::remove(old->second.begin(), old->second.end(), recno), old->second.end());
        }
        keepUnderKey(l, *row, recno);
    }
}

void StatementTables::keepInserted(KeptTable &k, qint64 recno, KeptRow &&row)
{
    // The row is put under each look-up's key, or that look-up is dropped when the key is not
    // whole.
    const KeptRow &kept = k.rows.emplace(recno, std::move(row)).first->second;
    for (KeptLookUp &l : k.lookUps)
        keepUnderKey(l, kept, recno);
}

void StatementTables::keepUnderKey(KeptLookUp &l, const KeptRow &row, qint64 recno)
{
    bool whole = false;
    QString &key = keptKey_;
    emptyForReuse(key);
    appendKeyOf(key, row, l, whole);
    if (!whole) { // a key not wholly kept: the look-up asks the database again
        l.byKey.clear();
        return;
    }
    // Only a key already asked is known: its rows stay in record order.
    const auto now = l.byKey.find(key);
    // lower_bound keeps the list sorted: 5 inserted into {3, 8} gives {3, 5, 8}.
    if (now != l.byKey.end())
        now->second.insert(std::lower_bound(now->second.begin(), now->second.end(), recno), recno);
}

const QList<int> &StatementTables::writtenAt(KeptTable &k, const QStringList &columns)
{
    for (const auto &[names, at] : k.written)
        if (identical(names, columns))
            return at;
    for (const auto &[names, at] : k.written)
        if (names == columns)
            return at;
    if (k.written.size() >= 16) // an update names the fields it changes: a few kinds a file
        k.written.erase(k.written.begin());
    QList<int> at;
    // Gives -1 for a column the table does not keep, which keepWritten() skips.
    for (const QString &column : columns)
        at << int(k.fields.indexOf(column));
    // The list is held, so another list never takes its place in memory.
    k.written.emplace_back(columns, std::move(at));
    return k.written.back().second;
}

void StatementTables::keepRemoved(const QString &table, qint64 recno)
{
    KeptTable *k = kept(table);
    if (!k)
        return;
    // The record number is taken out of every list of every look-up.
    k->rows.erase(recno);
    for (KeptLookUp &l : k->lookUps)
        for (auto &[key, recnos] : l.byKey)
            recnos.erase(std::remove(recnos.begin(), recnos.end(), recno), recnos.end());
}

} // namespace tivra
