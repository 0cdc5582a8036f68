#pragma once
#include <QList>
#include <QMap>
#include <QString>

namespace tivra::db {
class Connection;
}

namespace tivra {

// A column as the database holds it, in xBase terms; type '?' for a column type the
// declarations never write.
struct StoredField
{
    QString name;
    QChar type;
    int length = 0;
    int decimals = 0;
};

// Reads the structure of a table from the schema only: never a row.
namespace stored {

StoredField fromColumnType(const QString &name, const QString &declaredType);
// The field of that name (trimmed, without case), or null.
const StoredField *find(const QList<StoredField> &fields, const QString &name);

bool tableExists(db::Connection &db, const QString &tableName);
// The table's columns in stored order, without sr_recno.
QList<StoredField> fields(db::Connection &db, const QString &tableName);
bool hasRecordNumber(db::Connection &db, const QString &tableName);
// Indexes of the table that the declarations manage: name -> CREATE INDEX text.
QMap<QString, QString> tagIndexes(db::Connection &db, const QString &tableName);

} // namespace stored
} // namespace tivra
