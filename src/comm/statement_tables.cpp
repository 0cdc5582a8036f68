#include "comm/statement_tables.h"

#include "base/decimal_round.h"

#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/structure/chk_stru.h"
#include "data/structure/table_ddl.h"
#include "data/structure/tw_struct.h"

#include <QDate>

#include <cmath>

namespace tivra {

namespace {

const TChkStru &declarations()
{
    static const TChkStru *all = [] {
        auto *checker = new TChkStru;
        declareLocalTables(*checker);
        return checker;
    }();
    return *all;
}

} // namespace

void TableRow::set(const QString &name, const QVariant &value)
{
    const qsizetype at = names.indexOf(name);
    if (at >= 0) {
        values[at] = value;
        return;
    }
    names << name;
    values << value;
}

QVariant TableRow::value(const QString &name) const
{
    const qsizetype at = names.indexOf(name);
    return at >= 0 ? values.at(at) : QVariant();
}

TableRow StatementTables::rowOf(const QVariantMap &fields)
{
    TableRow row;
    row.names = fields.keys();
    row.values = fields.values();
    return row;
}

StatementTables::StatementTables(db::Connection &connection) : conn_(connection) {}
StatementTables::~StatementTables() = default;

db::Statement *StatementTables::prepared(const QString &key, const std::function<QString()> &sql)
{
    auto found = cache_.find(key);
    if (found == cache_.end())
        found = cache_.emplace(key, std::make_shared<db::Statement>(conn_, sql ? sql() : key)).first;
    db::Statement *st = found->second.get();
    if (!st->ok()) {
        fail();
        return nullptr;
    }
    st->reset();
    return st;
}

bool StatementTables::fail()
{
    error_ = conn_.lastError().message;
    return false;
}

const StatementTables::Declared &StatementTables::fieldsOf(const QString &table)
{
    if (lastFields_ && table == lastTable_)
        return *lastFields_;
    auto found = fields_.find(table);
    if (found == fields_.end()) {
        auto declared = std::make_shared<Declared>();
        if (const TWStruct *decl = declarations().Find(table))
            for (TWField f : decl->aFields) {
                f.name = f.name.toUpper();
                declared->fields.append(f);
            }
        for (const TWField &f : std::as_const(declared->fields))
            declared->byName.emplace(f.name, &f); // the first of a name, as a scan finds it
        found = fields_.insert(table, declared);
    }
    lastTable_ = table;
    lastFields_ = found.value().get();
    return *lastFields_;
}

const TWField *StatementTables::field(const QString &table, const QString &name)
{
    const Declared &declared = fieldsOf(table);
    auto found = declared.byName.find(name);
    if (found == declared.byName.end())
        found = declared.byName.find(name.toUpper());
    return found == declared.byName.end() ? nullptr : found->second;
}

QVariant StatementTables::stored(const TWField *f, const QVariant &value)
{
    if (!f)
        return value;
    switch (f->type.unicode()) {
    case u'C': {
        if (value.typeId() == QMetaType::QString) { // most texts already fit: kept as they are
            const QString &given = *static_cast<const QString *>(value.constData());
            if (given.size() <= f->length && (given.isEmpty() || given.back() != u' '))
                return value;
        }
        QString text = value.toString().left(f->length);
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    }
    case u'N': {
        const double rounded = roundHalfAway(value.toDouble(), f->decimals);
        // Beyond the largest integer (or no number at all) a value stays a double.
        return f->decimals == 0 && std::fabs(rounded) < 9.2e18 ? QVariant(qint64(rounded)) : QVariant(rounded);
    }
    case u'D':
        return value.toDate();
    case u'L':
        return value.toBool();
    default:
        return value.toString();
    }
}

bool StatementTables::columns(const QString &table, const TableRow &row, QStringList &names, QVariantList &values)
{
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
    // Each kind of look-up keeps its statement and declared fields: a line costs no key text,
    // no field look-up by name.
    FindShape *shape = nullptr;
    for (FindShape &known : finds_)
        if (known.table == table && known.fields == fields) {
            shape = &known;
            break;
        }
    if (!shape) {
        QStringList where;
        FindShape made{table, fields, {}, nullptr};
        for (qsizetype i = 0; i < fields.size(); ++i) {
            where << fields.at(i) + QStringLiteral(" = ?") + QString::number(i + 1);
            made.declared << field(table, fields.at(i));
        }
        const TWStruct *decl = declarations().Find(table);
        const QString sql = QStringLiteral("SELECT sr_recno FROM ") + table + QStringLiteral(" WHERE ")
                            + (decl ? ddl::keyLookUpSql(*decl, fields) : QString()) + where.join(QStringLiteral(" AND "))
                            + QStringLiteral(" ORDER BY sr_recno LIMIT 1");
        made.statement = prepared(sql);
        if (!made.statement)
            return -1;
        finds_.push_back(std::move(made));
        shape = &finds_.back();
    }
    db::Statement *st = shape->statement;
    st->reset();
    for (qsizetype i = 0; i < fields.size(); ++i)
        st->bind(int(i + 1), stored(shape->declared.at(i), values.at(i)));
    switch (st->step()) {
    case db::Statement::Step::Row: {
        const qint64 recno = st->value(0).toLongLong();
        st->reset(); // no read left open between lines
        return recno;
    }
    case db::Statement::Step::Done:
        return 0;
    default:
        fail();
        return -1;
    }
}

QVariant StatementTables::value(const QString &table, qint64 recno, const QString &field)
{
    return values(table, recno, QStringList{field}).value(0);
}

QVariantList StatementTables::values(const QString &table, qint64 recno, const QStringList &fields)
{
    // Each kind of read keeps its statement, found without building its text again.
    db::Statement *st = nullptr;
    for (const ReadShape &known : reads_)
        if (known.table == table && known.fields == fields) {
            st = known.statement;
            break;
        }
    if (!st) {
        st = prepared(QStringLiteral("SELECT ") + fields.join(u',') + QStringLiteral(" FROM ") + table
                      + QStringLiteral(" WHERE sr_recno = ?1"));
        if (!st)
            return {};
        reads_.push_back({table, fields, st});
    }
    st->reset();
    QVariantList out;
    if (!st->bind(1, recno) || st->step() != db::Statement::Step::Row)
        return out;
    out.reserve(fields.size());
    for (int i = 0; i < int(fields.size()); ++i)
        out << st->value(i);
    st->reset(); // no read left open between lines
    return out;
}

bool StatementTables::sameShape(const InsertShape &shape, const QStringList &names)
{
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
    InsertShape &shape = shapes_[table];
    if (sameShape(shape, row.names)) {
        QVariantList values;
        values.reserve(row.values.size());
        for (qsizetype i = 0; i < row.values.size(); ++i)
            if (shape.kept.at(i))
                values << stored(shape.fields.at(i), row.values.at(i));
        db::Statement *st = shape.statement;
        st->reset();
        if (!st->bindAll(values) || !st->exec()) {
            fail();
            return -1;
        }
        return conn_.lastInsertRowId();
    }
    shape = {};
    QStringList names;
    QVariantList values;
    if (!columns(table, row, names, values))
        return -1;
    db::Statement *st = prepared(u"I|" + table + u'|' + names.join(u','), [&]() -> QString {
        QStringList marks;
        for (qsizetype i = 1; i <= names.size(); ++i)
            marks << QStringLiteral("?") + QString::number(i);
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',')
               + QStringLiteral(") VALUES (") + marks.join(u',') + u')';
    });
    if (!st || !st->bindAll(values) || !st->exec()) {
        fail();
        return -1;
    }
    const bool declared = !fieldsOf(table).fields.isEmpty();
    shape.keys = row.names;
    for (const QString &name : row.names) {
        const TWField *f = field(table, name);
        shape.fields << f;
        shape.kept << (f || !declared);
    }
    shape.statement = st;
    return conn_.lastInsertRowId();
}

bool StatementTables::update(const QString &table, qint64 recno, const QVariantMap &fields)
{
    return updateRow(table, recno, rowOf(fields));
}

bool StatementTables::updateRow(const QString &table, qint64 recno, const TableRow &row)
{
    QStringList names;
    QVariantList values;
    if (!columns(table, row, names, values))
        return true;
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] += QStringLiteral(" = ?") + QString::number(i + 1);
    values << recno;
    db::Statement *st = prepared(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + names.join(u',')
                                 + QStringLiteral(" WHERE sr_recno = ?") + QString::number(values.size()));
    return (st && st->bindAll(values) && st->exec()) || fail();
}

bool StatementTables::remove(const QString &table, qint64 recno)
{
    db::Statement *st = prepared(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE sr_recno = ?1"));
    return st && st->bind(1, recno) && (st->exec() || fail());
}

bool StatementTables::run(const QString &sql, const QVariantList &values)
{
    db::Statement *st = prepared(sql);
    return st && st->bindAll(values) && (st->exec() || fail());
}

bool StatementTables::select(const QString &sql, const QVariantList &values, QList<QVariantList> &rows, int limit)
{
    rows.clear();
    db::Statement *st = prepared(sql);
    if (!st || !st->bindAll(values))
        return false;
    db::Statement::Step step = db::Statement::Step::Row;
    while ((limit < 0 || rows.size() < limit) && (step = st->step()) == db::Statement::Step::Row) {
        QVariantList row;
        for (int i = 0; i < st->columnCount(); ++i)
            row.append(st->value(i));
        rows.append(row);
    }
    st->reset(); // no read left open between lines
    return step != db::Statement::Step::Error || fail();
}

} // namespace tivra
