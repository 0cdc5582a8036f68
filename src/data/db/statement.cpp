/*
 * Runs one SQL statement for a Connection. It prepares either a SQLite statement or, when the
 * connection has a ServerLink, a ServerStatement. Every method tries the SQLite statement first,
 * then the server one, and answers with an empty or error result when there is neither. bind and
 * the bindText/bindUtf8/bindNumber variants put values in. Texts and dates go into per-parameter
 * buffers in kept_ that SQLite reads in place, and other values are copied. On writes, step
 * consults the connection's FitGuard, whose refusal turns the step into an error held by the
 * connection. Failures are reported through the connection's setError or setErrorFromHandle.
 */
#include "data/db/statement.h"

#include "data/db/connection.h"
#include "data/db/fit_guard.h"
#include "data/db/server_fit.h"
#include "data/db/server_link.h"

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

namespace tivra::db {

// Each failure records its error on the connection and returns, leaving neither a SQLite nor a
// server statement held.
Statement::Statement(Connection &connection, const QString &sql) : conn_(&connection), sql_(sql)
{
    if (!connection.isOpen()) {
        connection.setError(SQLITE_MISUSE, QStringLiteral("Banco de dados não está aberto"));
        return;
    }
    if (ServerLink *link = connection.server()) {
        Error error = connection.lastError();
        // The ServerStatement fills `error` when it fails; that error is then passed on to the
        // connection.
        auto st = std::make_unique<ServerStatement>(*link, sql, error);
        if (st->ok())
            server_ = std::move(st);
        else
            connection.setError(error);
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    // The byte length is passed, so the text need not be zero-terminated, and tail points past the
    // first statement.
    const int rc = sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()),
                                      &stmt_, &tail);
    if (rc != SQLITE_OK) {
        connection.setErrorFromHandle(rc);
        stmt_ = nullptr;
        return;
    }
    // SQLite reports success with no statement for text that is empty or only blanks and comments.
    if (!stmt_) {
        connection.setError(SQLITE_MISUSE, QStringLiteral("Comando SQL vazio"));
        return;
    }
    // A second statement would silently never run: refuse it. Preparing the rest tells a
    // comment or blanks (no statement) from real SQL.
    if (tail && *tail) {
        sqlite3_stmt *extra = nullptr;
        const int rc2 = sqlite3_prepare_v2(connection.handle(), tail, -1, &extra, nullptr);
        // A rest that fails to prepare also counts as more SQL: "SELECT 1; junk" is refused whole
        // rather than running its first part.
        const bool hasMore = rc2 != SQLITE_OK || extra != nullptr;
        sqlite3_finalize(extra);
        if (hasMore) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            connection.setError(SQLITE_MISUSE,
                                QStringLiteral("Mais de um comando SQL no mesmo texto"));
            return;
        }
    }
    // writes_ decides whether step goes through the FitGuard; changesSchema_ decides whether a
    // finished step tells the guard that columns may have changed.
    writes_ = !sqlite3_stmt_readonly(stmt_);
    changesSchema_ = writes_ && FitGuard::changesSchema(sqlite3_sql(stmt_));
    // A buffer for every parameter, made once: a buffer SQLite reads in place never moves.
    kept_.resize(size_t(sqlite3_bind_parameter_count(stmt_)));
}

Statement::~Statement()
{
    // Runs while stmt_ is still a live handle, before the finalize.
    keepScans(stmt_);
    sqlite3_finalize(stmt_);
}

// The moved-from object's stmt_ is nulled so that its destructor does not finalize the handle now
// owned here.
Statement::Statement(Statement &&other) noexcept
    : conn_(other.conn_), stmt_(other.stmt_), server_(std::move(other.server_)), sql_(std::move(other.sql_)),
      kept_(std::move(other.kept_)), writes_(other.writes_), changesSchema_(other.changesSchema_),
      widthsChecked_(other.widthsChecked_)
{
    other.stmt_ = nullptr;
}

int Statement::parameterCount() const
{
    // 0 when neither statement was prepared.
    return stmt_ ? sqlite3_bind_parameter_count(stmt_) : server_ ? server_->parameterCount() : 0;
}

namespace {

// Writes exactly `width` digits right to left, padded with zeros: 7 with width 2 gives "07".
// Higher digits are dropped, so 12345 with width 4 gives "2345".
void writeDigits(char *to, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        to[i] = char('0' + value % 10);
}

} // namespace

// Every text and blob is bound SQLITE_TRANSIENT, so SQLite copies it and the QVariant's buffers
// may go away right after the call. An invalid QVariant binds NULL.
int bindValue(sqlite3_stmt *stmt, int index1, const QVariant &value)
{
    if (!value.isValid())
        return sqlite3_bind_null(stmt, index1);
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return sqlite3_bind_null(stmt, index1);
    case QMetaType::Bool:
        // A bool is stored as the integer 0 or 1.
        return sqlite3_bind_int(stmt, index1, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(stmt, index1, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index1, value.toDouble());
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid()) // the empty date
            return sqlite3_bind_null(stmt, index1);
        // Inside years 1..9999 the ten bytes are built without a QString. A date outside that
        // range falls back to Qt's ISO text.
        if (d.year() >= 1 && d.year() <= 9999) { // "yyyy-MM-dd", as Qt::ISODate writes it
            char iso[10];
            writeDigits(iso, d.year(), 4);
            iso[4] = '-';
            writeDigits(iso + 5, d.month(), 2);
            iso[7] = '-';
            writeDigits(iso + 8, d.day(), 2);
            return sqlite3_bind_text(stmt, index1, iso, 10, SQLITE_TRANSIENT);
        }
        const QByteArray iso = d.toString(Qt::ISODate).toUtf8();
        return sqlite3_bind_text(stmt, index1, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return sqlite3_bind_null(stmt, index1);
        // Written without a time zone or milliseconds.
        const QByteArray text = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return sqlite3_bind_text(stmt, index1, text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT);
    }
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        return sqlite3_bind_blob(stmt, index1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        // Most texts are short and plain ASCII: copied as they are, without a UTF-8 buffer of
        // their own (SQLite copies them anyway).
        const QString &s = *static_cast<const QString *>(value.constData());
        char ascii[128];
        // Up to 128 characters are tried. The first character at 0x80 or above stops the loop, so
        // "Ação" stops at n = 1 and falls through to the UTF-8 conversion.
        if (s.size() <= qsizetype(sizeof ascii)) {
            const QChar *from = s.constData();
            qsizetype n = 0;
            for (; n < s.size() && from[n].unicode() < 0x80; ++n)
                ascii[n] = char(from[n].unicode());
            if (n == s.size())
                return sqlite3_bind_text(stmt, index1, ascii, int(n), SQLITE_TRANSIENT);
        }
        const QByteArray text = s.toUtf8();
        return sqlite3_bind_text(stmt, index1, text.isNull() ? "" : text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT);
    }
    default: {
        // Text, also when empty: SQLite takes a null pointer as NULL, so never pass one.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, index1, text.isNull() ? "" : text.constData(),
                                 int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// Handles only QString and in-range QDate values on a valid index. It returns false for everything
// else, and bind then uses bindValue. A date that is invalid or out of range also returns false,
// and bindValue binds it as NULL or as Qt's text. The buffer is bound SQLITE_STATIC, so it must
// stay unchanged until this index is bound again; kept_ was sized once, so the strings never move.
bool Statement::bindKept(int index1, const QVariant &value, int &rc)
{
    const int type = value.typeId();
    if ((type != QMetaType::QString && type != QMetaType::QDate) || index1 < 1 || size_t(index1) > kept_.size())
        return false;
    std::string &text = kept_[size_t(index1 - 1)];
    if (type == QMetaType::QDate) {
        const QDate d = *static_cast<const QDate *>(value.constData());
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
            return false;
        text.resize(10);
        char *iso = text.data();
        writeDigits(iso, d.year(), 4);
        iso[4] = '-';
        writeDigits(iso + 5, d.month(), 2);
        iso[7] = '-';
        writeDigits(iso + 8, d.day(), 2);
    } else {
        keepText(text, *static_cast<const QString *>(value.constData()));
    }
    // Never a null pointer: SQLite would bind NULL for an empty text.
    rc = sqlite3_bind_text(stmt_, index1, text.c_str(), int(text.size()), SQLITE_STATIC);
    return true;
}

// ORs every UTF-16 unit while copying its low byte. For "abc" the OR stays below 0x80 and the copy
// stands. A unit such as 0xE9 ("é") pushes it to 0x80 or more, and the whole text is redone as
// UTF-8.
void Statement::keepText(std::string &kept, QStringView text)
{
    // Plain ASCII, the usual text, is written over the buffer's last text as it is read.
    const qsizetype n = text.size();
    kept.resize(size_t(n));
    const char16_t *from = text.utf16();
    char *to = kept.data();
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i) {
        any |= from[i];
        to[i] = char(from[i]);
    }
    if (any >= 0x80) {
        const QByteArray utf8 = text.toUtf8();
        kept.assign(utf8.constData(), size_t(utf8.size()));
    }
}

// A whole value is cut toward zero by the cast: 3.9 binds 3, and -3.9 binds -3.
bool Statement::bindNumber(int index1, double value, bool whole)
{
    if (!stmt_)
        return bind(index1, whole ? QVariant(qint64(value)) : QVariant(value));
    const int rc = whole ? sqlite3_bind_int64(stmt_, index1, qint64(value)) : sqlite3_bind_double(stmt_, index1, value);
    if (rc != SQLITE_OK) {
        conn_->setErrorFromHandle(rc);
        return false;
    }
    return true;
}

bool Statement::bindText(int index1, QStringView text)
{
    // For a SQLite index out of range, bind goes on to bindValue, whose SQLITE_RANGE ends up as
    // the connection's error.
    if (!stmt_ || index1 < 1 || size_t(index1) > kept_.size())
        return bind(index1, text.toString()); // a server's value, or the range error as bind() gives it
    std::string &kept = kept_[size_t(index1 - 1)];
    keepText(kept, text);
    const int rc = sqlite3_bind_text(stmt_, index1, kept.c_str(), int(kept.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) {
        conn_->setErrorFromHandle(rc);
        return false;
    }
    return true;
}

// The caller's bytes are bound SQLITE_STATIC: they must stay alive and unchanged until the
// parameter is rebound, cleared or the statement is finalized.
bool Statement::bindTextInPlace(int index1, QByteArrayView utf8)
{
    if (!stmt_)
        return bind(index1, QString::fromUtf8(utf8));
    // Never a null pointer: SQLite would bind NULL for an empty text.
    const int rc = sqlite3_bind_text(stmt_, index1, utf8.isEmpty() ? "" : utf8.data(), int(utf8.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) {
        conn_->setErrorFromHandle(rc);
        return false;
    }
    return true;
}

// Copies the bytes into this parameter's kept buffer first, so the caller's bytes may go away once
// it returns.
bool Statement::bindUtf8(int index1, QByteArrayView utf8)
{
    if (!stmt_ || index1 < 1 || size_t(index1) > kept_.size())
        return bind(index1, QString::fromUtf8(utf8)); // a server's value, or the range error as bind() gives it
    std::string &kept = kept_[size_t(index1 - 1)];
    kept.assign(utf8.data(), size_t(utf8.size()));
    return bindTextInPlace(index1, QByteArrayView(kept.data(), qsizetype(kept.size())));
}

bool Statement::bind(int index1, const QVariant &value)
{
    if (!stmt_) {
        if (!server_)
            return false;
        // The range is checked here because ServerStatement::bind reports nothing back.
        if (index1 < 1 || index1 > server_->parameterCount()) {
            conn_->setError(SQLITE_RANGE, QStringLiteral("Parâmetro inexistente: %1").arg(index1));
            return false;
        }
        server_->bind(index1, value);
        return true;
    }
    int rc = SQLITE_OK;
    if (!bindKept(index1, value, rc))
        rc = bindValue(stmt_, index1, value);
    if (rc != SQLITE_OK) {
        conn_->setErrorFromHandle(rc);
        return false;
    }
    return true;
}

bool Statement::bind(const QString &name, const QVariant &value)
{
    if (!ok())
        return false;
    // For SQLite the name carries its prefix character, as in ":id". An unknown name gives index
    // 0.
    const int index = stmt_ ? sqlite3_bind_parameter_index(stmt_, name.toUtf8().constData())
                            : server_->parameterIndex(name);
    if (index == 0) {
        conn_->setError(SQLITE_RANGE, QStringLiteral("Parâmetro inexistente: ") + name);
        return false;
    }
    return bind(index, value);
}

bool Statement::bindAll(const QVariantList &values)
{
    if (!ok())
        return false;
    // The count must match exactly: a statement with 3 parameters given 2 values fails before
    // anything is bound.
    if (values.size() != parameterCount()) {
        conn_->setError(SQLITE_RANGE, QStringLiteral("O comando espera %1 parâmetro(s), recebeu %2")
                                          .arg(parameterCount())
                                          .arg(values.size()));
        return false;
    }
    // Stops at the first failed bind; the parameters bound before it stay bound.
    for (int i = 0; i < values.size(); ++i) {
        if (!bind(i + 1, values.at(i)))
            return false;
    }
    return true;
}

void Statement::reset()
{
    if (stmt_)
        sqlite3_reset(stmt_);
    else if (server_)
        server_->reset();
}

void Statement::readRowsOnDemand()
{
    if (server_)
        server_->readRowsOnDemand();
}

void Statement::clearBindings()
{
    // Only the SQLite statement is cleared; the kept_ buffers keep their text.
    if (stmt_)
        sqlite3_clear_bindings(stmt_);
}

// A fit refusal from the server is also recorded with refuseWrite before the error is set, as on
// the SQLite path.
Statement::Step Statement::serverStep()
{
    if (!server_)
        return Step::Error;
    Error error;
    const ServerStatement::Step s = server_->step(error);
    if (s == ServerStatement::Step::Error) {
        if (server::isFitError(error.code))
            conn_->refuseWrite(error.message);
        conn_->setError(error);
        return Step::Error;
    }
    return s == ServerStatement::Step::Row ? Step::Row : Step::Done;
}

Statement::Step Statement::step()
{
    if (!stmt_)
        return serverStep();
    // Only writing statements involve the guard; reads run untouched.
    FitGuard *fits = writes_ ? conn_->fitGuard() : nullptr;
    // While the connection holds a refused value, every later write fails without running.
    if (fits && conn_->refusedWhileHeld())
        return Step::Error;
    if (fits)
        fits->beforeWrite();
    if (fits && widthsChecked_)
        fits->pause();
    const int rc = sqlite3_step(stmt_);
    if (fits && widthsChecked_)
        fits->resume();
    if (fits) {
        QString refused;
        // A refusal wins over whatever sqlite3_step returned: the statement is reset and the
        // refusal is recorded on the connection.
        if (fits->takeRefusal(refused)) {
            sqlite3_reset(stmt_);
            conn_->refuseWrite(refused);
            return Step::Error;
        }
        // The guard hears of a schema change only after a schema-changing write finishes with
        // DONE; a failed one leaves it as it was.
        if (changesSchema_ && rc == SQLITE_DONE)
            fits->schemaChanged();
    }
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    if (rc == SQLITE_CONSTRAINT_COMMITHOOK && conn_->fitGuard()) {
        // A COMMIT of a transaction holding a refused value: rolled back instead.
        conn_->refuseWrite(conn_->lastRefusal());
        sqlite3_reset(stmt_);
        return Step::Error;
    }
    conn_->setErrorFromHandle(rc);
    sqlite3_reset(stmt_); // leaves no read lock behind
    return Step::Error;
}

// Reads and drops every row; true only when the statement ends with Done, false on any error.
bool Statement::exec()
{
    Step s;
    while ((s = step()) == Step::Row) {
    }
    return s == Step::Done;
}

int Statement::columnCount() const
{
    return stmt_ ? sqlite3_column_count(stmt_) : server_ ? server_->columnCount() : 0;
}

static QString fromUtf8OrEmpty(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QString Statement::columnName(int column) const
{
    if (!stmt_)
        return server_ ? server_->columnName(column) : QString();
    return fromUtf8OrEmpty(sqlite3_column_name(stmt_, column));
}

QString Statement::declaredType(int column) const
{
    if (!stmt_)
        return server_ ? server_->declaredType(column) : QString();
    return fromUtf8OrEmpty(sqlite3_column_decltype(stmt_, column));
}

QString Statement::originTable(int column) const
{
    if (!stmt_)
        return server_ ? server_->originTable(column) : QString();
    return fromUtf8OrEmpty(sqlite3_column_table_name(stmt_, column));
}

QString Statement::originColumn(int column) const
{
    if (!stmt_)
        return server_ ? server_->originColumn(column) : QString();
    return fromUtf8OrEmpty(sqlite3_column_origin_name(stmt_, column));
}

int Statement::columnStorage(int column) const
{
    // A server statement, or none, reports SQLITE_NULL for every column.
    if (!stmt_)
        return SQLITE_NULL;
    return sqlite3_column_type(stmt_, column);
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    // A NULL, or any storage class not listed, gives an invalid QVariant.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        const int n = sqlite3_column_bytes(stmt, column);
        QString s = QString::fromUtf8(p, n);
        if (s.isNull())
            s = QLatin1String(""); // empty text stays apart from NULL
        return QVariant(s);
    }
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        // A zero-length blob gives an empty QByteArray.
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant();
    }
}

QVariant Statement::value(int column) const
{
    return stmt_ ? columnValue(stmt_, column) : server_ ? server_->value(column) : QVariant();
}

bool Statement::isNull(int column) const
{
    // Without any statement every column reads as null.
    if (!stmt_)
        return !server_ || server_->isNull(column);
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

bool Statement::readOnly() const
{
    return stmt_ ? sqlite3_stmt_readonly(stmt_) != 0 : server_ && server_->readOnly();
}

} // namespace tivra::db
