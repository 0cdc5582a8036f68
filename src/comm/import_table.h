#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace tivra::db {
class Connection;
class Statement;
}

// One local table as the imports write it: a row is found by a tag's key (plus, optionally,
// more fields compared one by one), written in place when found and appended otherwise. The
// match fields are written only on the append. Values are stored as the table declares them
// (texts cut to width, numbers rounded); a number that does not fit is an error, not a cut.
// GUI thread only; the caller holds the transaction.
namespace tivra {

class TWStruct;

class ImportTable
{
public:
    // `keyFields`: the fields of the tag's key, in key order; `extraMatch`: fields compared
    // besides the key; `fields`: the fields written on every import of the row.
    ImportTable(db::Connection &connection, const QString &table, const QString &tag,
                const QStringList &keyFields, const QStringList &extraMatch,
                const QStringList &fields);
    ~ImportTable();

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // Finds the row of the match values (key fields first, then the extra ones) and writes
    // the values of `fields` in it, appending it when missing. False with error().
    bool put(const QVariantList &match, const QVariantList &values);
    // Record number of the row with these match values; 0 when none, -1 on error.
    qint64 find(const QVariantList &match);

    // The key text of the key fields' values, as the tag's index holds it.
    QString keyText(const QVariantList &keyValues) const;
    // The SQL expression of the tag's key, for look-ups of other statements.
    QString keySql() const { return keySql_; }

private:
    bool stored(const QString &field, const QVariant &value, QVariant &out);
    bool fail(const QString &text);

    db::Connection &conn_;
    const TWStruct *decl_ = nullptr;
    QString keySql_;
    bool bareKey_ = false;
    QStringList keyFields_, extraMatch_, fields_;
    std::unique_ptr<db::Statement> find_, insert_, update_;
    QString error_;
};

// The declaration of a local table by name, as the local catalogue gives it; null when none.
const TWStruct *localTable(const QString &name);

} // namespace tivra
