#include "data/catalogue/key_match.h"

#include "data/catalogue/local_catalogue.h"
#include "data/db/connection.h"
#include "data/structure/chk_stru.h"
#include "data/structure/key_expression.h"
#include "data/structure/tw_struct.h"

#include <QHash>

namespace tivra {

namespace {

bool beginsWith(const QStringList &key, const QStringList &fields)
{
    if (fields.size() > key.size())
        return false;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (key.at(i).compare(fields.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

QString condition(const QString &table, const QStringList &fields, const QStringList &values, const QString &alias)
{
    const TWStruct *decl = localDeclaration(table);
    if (!decl || fields.isEmpty() || fields.size() != values.size())
        return {};
    CompiledKey best;
    for (const TWTag &tag : decl->tags()) {
        const CompiledKey key = compileKeyExpression(tag.key, *decl);
        if (!key.ok)
            continue;
        if (key.bareColumn && fields.size() == 1 && key.sql.compare(u'"' + fields.first() + u'"', Qt::CaseInsensitive) == 0)
            return {}; // the field's own index
        if (beginsWith(key.textFields, fields) && (!best.ok || key.textFields.size() < best.textFields.size()))
            best = key;
    }
    if (!best.ok)
        return {};
    QString column = best.sql;
    if (!alias.isEmpty()) {
        for (const QString &f : best.textFields)
            column.replace(u'"' + f + u'"', alias + QStringLiteral(".\"") + f + u'"');
    }
    QStringList padded;
    for (qsizetype i = 0; i < fields.size(); ++i)
        padded << QStringLiteral("PADR(%1, %2)").arg(values.at(i)).arg(decl->field(fields.at(i))->length);
    const QString value = padded.join(QLatin1String(" || "));
    if (fields.size() == best.textFields.size())
        return column + QStringLiteral(" = ") + value + QStringLiteral(" AND ");
    // Every key beginning with the value lies between it and it followed by the last character.
    // Without statistics SQLite takes a stretch of an index for a large share of the table and
    // would rather read the whole table in record order: each bound tells it the stretch is short.
    return QStringLiteral("likelihood(%1 >= %2, 0.001) AND likelihood(%1 < %2 || char(1114111), 0.001) AND ").arg(column, value);
}

} // namespace

const TWStruct *localDeclaration(const QString &table)
{
    static const TChkStru *all = [] {
        auto *checker = new TChkStru;
        declareLocalTables(*checker);
        return checker;
    }();
    return all->Find(table);
}

QString keyMatch(const db::Connection &c, const QString &table, const QStringList &fields, const QStringList &values,
                 const QString &alias)
{
    return keyMatch(c.isServer(), table, fields, values, alias);
}

QString keyMatch(bool server, const QString &table, const QStringList &fields, const QStringList &values,
                 const QString &alias)
{
    if (server)
        return {};
    // Statements are made over and over (a look-up per line, a query per typed key): each
    // condition is worked out from the declaration once.
    thread_local QHash<QString, QString> made;
    const QString id = QStringList{table, fields.join(u','), values.join(u','), alias}.join(u'|');
    const auto known = made.constFind(id);
    if (known != made.constEnd())
        return *known;
    return made[id] = condition(table, fields, values, alias);
}

} // namespace tivra
