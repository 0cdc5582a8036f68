#pragma once
#include "central_layout.h"
#include "data/db/database.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace tivra::test {

// A fresh local database with every declared table, in a folder of its own that also serves as
// the import folder.
class ImportDatabase
{
public:
    ImportDatabase();

    QString folder() const { return dir_.path(); }
    // Copies a file of the central's exchange folder ("PAUTAS/C00000002.ZIP") here.
    QString copy(const QString &exchangePath) const;
    // Unpacks a list or agenda of the exchange folder here; the .LST path.
    QString unpacked(const QString &exchangePath) const;
    void addStore(const QString &code);
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    qint64 count(const QString &table, const QString &where = {}, const QVariantList &values = {});
    // Rows of every table an import writes, to show that a failed import changed nothing.
    QString fingerprint();

    db::Connection db;

private:
    QTemporaryDir dir_;
};

} // namespace tivra::test
