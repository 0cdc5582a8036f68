#pragma once
#include "data/sql/sql_result.h"
#include "data/structure/tw_struct.h"

#include <QString>
#include <QVariantList>

// A table made for one window's work and dropped when it ends: declared columns, an
// auto-increment key column and the soft-delete mark, optionally filled by a SELECT. It lives on
// the data source it is given: a TEMP table of the SQLite file, or a TEMPORARY table of the
// connection on a database server. Messages go through the data source's error sink.
// GUI thread only, like the data source.
namespace tivra {

class TBQSADSDataSource;

class TemporaryTable
{
public:
    explicit TemporaryTable(TBQSADSDataSource *dataSource, const QString &query = QString());
    ~TemporaryTable();
    TemporaryTable(const TemporaryTable &) = delete;
    TemporaryTable &operator=(const TemporaryTable &) = delete;

    // The statement that makes the table (and, when Query is set, the one that fills it), or
    // empty with `error` set.
    QStringList GetQuery(QString *error = nullptr);
    // Drops an earlier table of the same name, creates the table and fills it; answers Created.
    bool Run(const QVariantList &params = {});
    // The table's rows (or those of a statement over it).
    sql::Result Open(const QString &statement = QString(), const QVariantList &params = {}, bool *ok = nullptr);
    bool Zap();
    bool Drop();
    void End() { Drop(); }

    void setID(const QString &key);
    QString ID() const { return id_; }
    void ResetFields() { oFields.aFields.clear(), oFields.aFldNames.clear(); }

    TWStruct oFields{QString()};
    QString Name;  // lower case, letters, digits and "_"; CREATETEMP of four letters when empty
    QString Query; // fills the table: its columns are the declared ones, in their order
    QVariantList aParams;
    QString engine = QStringLiteral("HEAP");
    QString camposAdicionais; // extra column clauses, written by the program
    QString Indices;          // extra index clauses, written by the program
    bool poeRecno = true;
    bool lNotTemporary = false;
    bool Created = false;
    bool KeyADD = false;
    TBQSADSDataSource *oDataSource = nullptr;

private:
    void alert(const QString &text);
    QString id_ = QStringLiteral("ID");
};

using TTemporaryTable = TemporaryTable;

// prefix + today as YYYYMMDD + the time without colons.
QString CREATETEMP(const QString &prefix);
bool CREATETEMPORARYTABLE(const QString &name, const QString &statement, TBQSADSDataSource *dataSource,
                          bool poeRecno = true, const QString &engine = QStringLiteral("HEAP"),
                          const QString &extraColumns = QString(), const QString &key = QStringLiteral("ID"),
                          const QString &indices = QString(), bool permanent = false);
bool DROPTEMPORARYTABLE(const QString &name, TBQSADSDataSource *dataSource);

} // namespace tivra
