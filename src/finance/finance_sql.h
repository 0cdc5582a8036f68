#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The finance windows' reads and their one write, always with bound values.
namespace tivra {
namespace db {
class Connection;
}

namespace finance_sql {

QList<QVariantList> rows(db::Connection &c, const QString &sql, const QVariantList &params = {}, bool *ok = nullptr);
QVariant value(db::Connection &c, const QString &sql, const QVariantList &params = {});
bool run(db::Connection &c, const QString &sql, const QVariantList &params = {});
// A LIKE pattern finding the text anywhere, its own % and _ taken literally (ESCAPE '\').
QString containsPattern(const QString &text);

struct Store
{
    QString code;
    QString name;
};
// Every store in the order they were registered.
QList<Store> stores(db::Connection &c);

} // namespace finance_sql
} // namespace tivra
