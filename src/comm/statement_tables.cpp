#include "comm/statement_tables.h"

#include "base/decimal_round.h"

#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/structure/chk_stru.h"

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

bool StatementTables::columns(const QString &table, const QVariantMap &all, QStringList &names, QVariantList &values)
{
    const bool declared = !fieldsOf(table).fields.isEmpty();
    names.reserve(all.size());
    values.reserve(all.size());
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const TWField *f = field(table, it.key());
        if (!f && declared)
            continue; // a field the table does not have
        names << (f ? f->name : it.key());
        values << stored(f, it.value());
    }
    return !names.isEmpty();
}

qint64 StatementTables::find(const QString &table, const QStringList &fields, const QVariantList &values)
{
    db::Statement *st = prepared(u"F|" + table + u'|' + fields.join(u','), [&]() -> QString {
        QStringList where;
        for (qsizetype i = 0; i < fields.size(); ++i)
            where << fields.at(i) + QStringLiteral(" = ?") + QString::number(i + 1);
        return QStringLiteral("SELECT sr_recno FROM ") + table + QStringLiteral(" WHERE ")
               + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY sr_recno LIMIT 1");
    });
    if (!st)
        return -1;
    for (qsizetype i = 0; i < fields.size(); ++i)
        st->bind(int(i + 1), stored(field(table, fields.at(i)), values.at(i)));
    switch (st->step()) {
    case db::Statement::Step::Row:
        return st->value(0).toLongLong();
    case db::Statement::Step::Done:
        return 0;
    default:
        fail();
        return -1;
    }
}

QVariant StatementTables::value(const QString &table, qint64 recno, const QString &field)
{
    db::Statement *st = prepared(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table
                                 + QStringLiteral(" WHERE sr_recno = ?1"));
    if (!st || !st->bind(1, recno) || st->step() != db::Statement::Step::Row)
        return {};
    return st->value(0);
}

bool StatementTables::sameShape(const InsertShape &shape, const QVariantMap &fields) const
{
    if (!shape.statement || shape.keys.size() != fields.size())
        return false;
    qsizetype i = 0;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it, ++i)
        if (it.key() != shape.keys.at(i))
            return false;
    return true;
}

qint64 StatementTables::insert(const QString &table, const QVariantMap &fields)
{
    InsertShape &shape = shapes_[table];
    if (sameShape(shape, fields)) {
        QVariantList values;
        values.reserve(fields.size());
        qsizetype i = 0;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it, ++i)
            if (shape.kept.at(i))
                values << stored(shape.fields.at(i), it.value());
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
    if (!columns(table, fields, names, values))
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
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const TWField *f = field(table, it.key());
        shape.keys << it.key();
        shape.fields << f;
        shape.kept << (f || !declared);
    }
    shape.statement = st;
    return conn_.lastInsertRowId();
}

bool StatementTables::update(const QString &table, qint64 recno, const QVariantMap &fields)
{
    QStringList names;
    QVariantList values;
    if (!columns(table, fields, names, values))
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
