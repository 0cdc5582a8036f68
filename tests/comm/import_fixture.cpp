/*
 * Implements the fixture. The constructor opens a database file inside the fixture's own temporary
 * folder and creates the local tables there. The helpers then copy or unpack the central's
 * exchange files into that same folder, add stores, and read back single values, counts, or a text
 * image of every table an import writes. unpacked() copies first and then unpacks the copy, so the
 * archive and the .LST it yields sit side by side in the folder.
 */
#include "import_fixture.h"
#include "local_tables.h"

#include "comm/import_unpack.h"

#include <QDir>
#include <QFile>

namespace tivra::test {

ImportDatabase::ImportDatabase()
{
    db.open(dir_.filePath(QStringLiteral("tivra.db")));
    EXPECT_TRUE(createLocalTables(db));
}

QString ImportDatabase::copy(const QString &exchangePath) const
{
    const QString target = dir_.filePath(QFileInfo(exchangePath).fileName());
    // QFile::copy does not overwrite an existing target, so the old file is removed first; a
    // second copy of the same name then replaces it instead of silently keeping the first.
    QFile::remove(target);
    QFile::copy(centralLayout() + exchangePath, target);
    return target;
}

QString ImportDatabase::unpacked(const QString &exchangePath) const
{
    return unpackList(copy(exchangePath), folder());
}

void ImportDatabase::addStore(const QString &code)
{
    db::Statement st(db, QStringLiteral("INSERT INTO lojas (CODIGO, RAZAO) VALUES (?, ?)"));
    st.bindAll({code, QString(QStringLiteral("Loja ") + code)});
    st.exec();
}

QVariant ImportDatabase::scalar(const QString &sql, const QVariantList &values)
{
    db::Statement st(db, sql);
    st.bindAll(values);
    // A statement that yields no row, such as an INSERT or UPDATE run through here, gives a null
    // QVariant, which count() turns into 0.
    return st.step() == db::Statement::Step::Row ? st.value(0) : QVariant();
}

qint64 ImportDatabase::count(const QString &table, const QString &where, const QVariantList &values)
{
    // The where text is pasted into the SQL as it stands; only the values are bound.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                      + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                  values)
        .toLongLong();
}

QString ImportDatabase::fingerprint()
{
    QString text;
    for (const char *table : {"Produto", "Marcas", "Lista", "ItemLST", "DefCnd", "bCndFor", "cotClas"}) {
        // Ordering by sr_recno gives the same text for the same rows on every call, so two
        // fingerprints compare equal exactly when the rows do.
        db::Statement st(db, QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table) + QStringLiteral(" ORDER BY sr_recno"));
        while (st.step() == db::Statement::Step::Row)
            for (int c = 0; c < st.columnCount(); ++c)
                text += st.value(c).toString() + u'|';
        // Every table ends with a newline, so an empty table still adds its own line and tables
        // cannot run together.
        text += u'\n';
    }
    return text;
}

} // namespace tivra::test
