#pragma once
#include "data/db/server_dialect.h"
#include "data/db/server_fit.h"
#include "data/db/server_settings.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;
struct st_mysql_bind;
struct st_mysql_field;

namespace tivra::db {

struct Error;

// One connection to a MariaDB server through its C client. Threading: the thread that opened
// it, like the Connection that owns it.
class ServerLink
{
public:
    ServerLink();
    ~ServerLink();
    ServerLink(const ServerLink &) = delete;
    ServerLink &operator=(const ServerLink &) = delete;

    bool connect(const ServerSettings &settings, Error &error);
    st_mysql *handle() const { return mysql_; }
    const ServerSettings &settings() const { return settings_; }
    // The TLS cipher of the session; empty on a link in the clear.
    QString cipher() const;

    // One statement without parameters; its rows, if any, are read and dropped.
    bool run(const QString &nativeSql, Error &error);
    // The error of the last call on the link, the server's words kept.
    void takeError(Error &error);

    // A deadlock ends the server's transaction whole: every statement after it is refused until
    // the rollback, so nothing of the broken transaction is written on its own.
    bool transactionLost() const { return lost_; }
    void noteFailure(int code);
    // A value the server refused for its field: the transaction may only be rolled back (to a
    // savepoint at or before the refused row, or whole), and a commit is refused with the refusal.
    void noteRefusal(const Error &error);
    void forgetRefusal()
    {
        if (!refused_.isEmpty())
            lost_ = false;
        refused_.clear();
    }
    bool refusalHeld() const { return !refused_.isEmpty(); }
    void refuseLost(Error &error) const;

    // The values a statement writes judged as the database file judges them (server_fit.h):
    // false, with the refusal in `error` and the transaction refused from then on, when the file
    // refuses one; `sent` receives, by "?", what to give the server instead (invalid: as bound).
    bool judgeWritten(const QString &table, const std::vector<server::WrittenValue> &values,
                      std::vector<FieldFit> &fits, quint64 &fitsSerial, const std::vector<QVariant> &params,
                      const QList<int> &marks, std::vector<QVariant> &sent, Error &error);
    // A statement that may have changed a table's columns.
    void noteSchemaChange(const QString &nativeSql);

    qint64 insertId = 0;
    qint64 affectedRows = 0;

private:
    FieldFit columnFit(const QString &table, const QString &column);

    // One try; offersTls (when given) is set false when the server offers no TLS at all.
    bool open(bool tls, Error &error, bool *offersTls);

    st_mysql *mysql_ = nullptr;
    ServerSettings settings_;
    bool inTransaction_ = false;
    bool lost_ = false;
    QString refused_; // why lost_: a refused value rather than a deadlock
    int refusedCode_ = 0;
    QHash<QString, QHash<QString, FieldFit>> fits_; // columns by table, as last read
    quint64 schemaSerial_ = 1;                       // changes when fits_ may be out of date
};

// One prepared statement on the server. Every row of a result is fetched to the client when the
// statement runs, so other statements may run on the link while its rows are read.
class ServerStatement
{
public:
    enum class Step { Row, Done, Error };

    ServerStatement(ServerLink &link, const QString &sqliteSql, Error &error);
    ~ServerStatement();
    ServerStatement(const ServerStatement &) = delete;
    ServerStatement &operator=(const ServerStatement &) = delete;

    bool ok() const { return stmt_ != nullptr; }
    int parameterCount() const { return text_.parameterCount; }
    int parameterIndex(const QString &name) const { return text_.named.value(name, 0); }
    void bind(int index1, const QVariant &value);
    void reset();
    Step step(Error &error);
    // Rows read a few at a time from a cursor the server keeps, each value as large as it is,
    // instead of every row fetched when the statement runs: a reader that stops early (a
    // template past its memory) never holds the rest. Only a statement nothing else runs beside.
    void readRowsOnDemand() { onDemand_ = true; }

    int columnCount() const { return int(columns_.size()); }
    QString columnName(int column) const;
    QString declaredType(int column) const;
    QString originTable(int column) const;
    QString originColumn(int column) const;
    QVariant value(int column) const;
    bool isNull(int column) const;
    bool readOnly() const;

private:
    struct Column
    {
        QString name;
        QString table;
        QString origin;
        int type = 0;             // enum_field_types
        unsigned decimals = 0;
        unsigned long length = 0; // in bytes, as the server describes the column
        unsigned charset = 0;
        unsigned flags = 0;
        QByteArray buffer;
        qint64 integer = 0;
        double real = 0;
        unsigned long size = 0;
        char null = 0; // my_bool
        char error = 0;
    };
    bool execute(Error &error);
    bool bindResult(Error &error);
    bool fetchCut(Error &error); // the values a fetch cut to their buffers, read whole

    ServerLink &link_;
    ServerStatementText text_;
    QString writtenTable_; // an INSERT's or UPDATE's table, its values in written_
    std::vector<server::WrittenValue> written_;
    std::vector<FieldFit> writtenFits_;
    quint64 fitsSerial_ = 0;
    st_mysql_stmt *stmt_ = nullptr;
    std::vector<QVariant> params_;
    std::vector<Column> columns_;
    std::vector<st_mysql_bind> results_; // where fetches put a row's values
    bool executed_ = false;
    bool onDemand_ = false;
};

} // namespace tivra::db
