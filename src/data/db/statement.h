#pragma once
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace tivra::db {

class Connection;
class ServerStatement;

// One prepared statement. Threading: GUI thread only, like its Connection.
//
// Values cross as QVariant:
//   bind:  invalid QVariant or null QDate -> NULL; QString (also empty) -> text, never NULL;
//          bool -> 0/1; integers -> INTEGER; double -> REAL; QDate -> 'YYYY-MM-DD';
//          QDateTime -> 'YYYY-MM-DD HH:MM:SS'; QByteArray -> BLOB.
//   read:  NULL -> invalid QVariant; TEXT -> QString (empty, not null); INTEGER -> qint64;
//          REAL -> double; BLOB -> QByteArray.
class Statement
{
public:
    enum class Step { Row, Done, Error };

    // Prepares exactly one statement; text after it other than blanks and comments is refused.
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept;


    bool ok() const { return stmt_ != nullptr || server_ != nullptr; }
    QString sql() const { return sql_; }
    sqlite3_stmt *handle() const { return stmt_; } // null on a server connection

    int parameterCount() const;
    bool bind(int index1, const QVariant &value); // 1-based, as SQLite counts
    bool bind(const QString &name, const QVariant &value); // ":name"
    bool bindAll(const QVariantList &values);
    // A text bound without a QString of its own, as bind() binds a QString.
    bool bindText(int index1, QStringView text);
    // UTF-8 bound where it lies: SQLite reads it there when the statement is stepped next, so
    // the caller keeps it unchanged until then and binds the parameter again before any later
    // step. On a server, a text of its own, as bindText() binds it.
    bool bindTextInPlace(int index1, QByteArrayView utf8);
    // UTF-8 copied into the parameter's own buffer, as bindText() keeps a text.
    bool bindUtf8(int index1, QByteArrayView utf8);
    // A number as an INTEGER (`whole`, in range of one) or a REAL, as bind() binds them.
    bool bindNumber(int index1, double value, bool whole);
    void reset(); // to run again; bindings are kept
    // Every parameter back to NULL: nothing bound in place stays pointed at.
    void clearBindings();
    // The caller checks every value it binds against its column's width, by the one rule of
    // field_fit.h, before it steps: the file's own check of each row is left out for it.
    void setWidthsChecked(bool checked) { widthsChecked_ = checked; }
    // On a server, rows read as they are asked for rather than all when the statement runs
    // (ServerStatement::readRowsOnDemand); SQLite always reads so.
    void readRowsOnDemand();

    Step step();
    // Steps to the end, for statements without rows; false on error.
    bool exec();

    int columnCount() const;
    QString columnName(int column) const;
    QString declaredType(int column) const; // "" for expressions
    QString originTable(int column) const;  // "" for expressions and views
    QString originColumn(int column) const;
    int columnStorage(int column) const;    // SQLITE_INTEGER, ... of the current row (SQLite only)
    QVariant value(int column) const;
    bool isNull(int column) const;
    bool readOnly() const; // a statement that changes nothing (SELECT, most PRAGMAs)

private:
    // Texts and dates bound to a parameter are kept here, one buffer per parameter, so SQLite
    // reads them in place instead of copying each into memory of its own; a buffer changes only
    // when its parameter is bound again. False: a value of another kind, bound by copy.
    bool bindKept(int index1, const QVariant &value, int &rc);
    static void keepText(std::string &kept, QStringView text);
    Step serverStep();

    Connection *conn_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
    std::unique_ptr<ServerStatement> server_; // on a server connection, in place of stmt_
    QString sql_;
    std::vector<std::string> kept_;
    bool writes_ = false;        // may change the file: its rows are checked for width
    bool changesSchema_ = false; // CREATE, DROP, ALTER
    bool widthsChecked_ = false; // see setWidthsChecked()
};

// Binds a value to one parameter of a raw statement; shared with code that steps sqlite3 itself.
int bindValue(sqlite3_stmt *stmt, int index1, const QVariant &value);
QVariant columnValue(sqlite3_stmt *stmt, int column);

} // namespace tivra::db
