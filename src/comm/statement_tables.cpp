#include "comm/statement_tables.h"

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

db::Statement *StatementTables::prepared(const QString &sql)
{
    auto found = cache_.find(sql);
    if (found == cache_.end())
        found = cache_.insert(sql, std::make_shared<db::Statement>(conn_, sql));
    db::Statement *st = found->get();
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

QVariant StatementTables::stored(const QString &table, const QString &field, const QVariant &value)
{
    const TWStruct *decl = declarations().Find(table);
    const TWField *f = decl ? decl->field(field) : nullptr;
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
        const double scale = std::pow(10.0, f->decimals);
        const double rounded = std::round(value.toDouble() * scale) / scale;
        return f->decimals == 0 ? QVariant(qint64(rounded)) : QVariant(rounded);
    }
    case u'D':
        return value.toDate();
    case u'L':
        return value.toBool();
    default:
        return value.toString();
    }
}

qint64 StatementTables::find(const QString &table, const QStringList &fields, const QVariantList &values)
{
    QStringList where;
    for (qsizetype i = 0; i < fields.size(); ++i)
        where << fields.at(i) + QStringLiteral(" = ?") + QString::number(i + 1);
    db::Statement *st = prepared(QStringLiteral("SELECT sr_recno FROM ") + table + QStringLiteral(" WHERE ")
                                 + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY sr_recno LIMIT 1"));
    if (!st)
        return -1;
    for (qsizetype i = 0; i < fields.size(); ++i)
        st->bind(int(i + 1), stored(table, fields.at(i), values.at(i)));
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

QVariantMap StatementTables::declared(const QString &table, const QVariantMap &fields)
{
    const TWStruct *decl = declarations().Find(table);
    QVariantMap out;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!decl || decl->field(it.key()))
            out.insert(it.key().toUpper(), it.value());
    return out;
}

qint64 StatementTables::insert(const QString &table, const QVariantMap &all)
{
    const QVariantMap fields = declared(table, all);
    QStringList names, marks;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        names << it.key();
        marks << QStringLiteral("?") + QString::number(names.size());
    }
    db::Statement *st = prepared(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',')
                                 + QStringLiteral(") VALUES (") + marks.join(u',') + u')');
    if (!st)
        return -1;
    int i = 1;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        st->bind(i++, stored(table, it.key(), it.value()));
    if (!st->exec()) {
        fail();
        return -1;
    }
    return conn_.lastInsertRowId();
}

bool StatementTables::update(const QString &table, qint64 recno, const QVariantMap &all)
{
    const QVariantMap fields = declared(table, all);
    if (fields.isEmpty())
        return true;
    QStringList sets;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        sets << it.key() + QStringLiteral(" = ?") + QString::number(sets.size() + 1);
    db::Statement *st = prepared(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u',')
                                 + QStringLiteral(" WHERE sr_recno = ?") + QString::number(sets.size() + 1));
    if (!st)
        return false;
    int i = 1;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        st->bind(i++, stored(table, it.key(), it.value()));
    st->bind(i, recno);
    return st->exec() || fail();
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

} // namespace tivra
