/*
 * Connects to a MySQL-protocol database server and runs statements on it with SQLite-like
 * behaviour: ServerLink owns the connection, and ServerStatement prepares translated SQLite SQL on
 * that link, binds values and steps through rows. Every INSERT, UPDATE or REPLACE is first checked
 * by judgeWritten against column fits cached per table, so numbers and texts that the server would
 * convert differently are refused or replaced the way the database file would handle them. The
 * link tracks shared state: whether a transaction is open, whether it was lost to a deadlock or a
 * refused value, and a schema serial that DDL statements bump to invalidate cached fits. A
 * statement is constructed, then bound, then stepped; execution happens on the first step, and
 * reset frees its results so it can run again.
 */
#include "data/db/server_link.h"

#include "data/db/connection.h"
#include "data/db/server_fit.h"

#include <QDate>
#include <QDateTime>

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

namespace tivra::db {

namespace {

// Together with a blob column type, this character set number is what tells bytes apart from text,
// both when binding result buffers and when reporting declared types.
constexpr unsigned kBinaryCharset = 63;

// The server's own words, after what the user can do about them.
QString userText(const ServerSettings &s, int code, const QString &said)
{
    // Picks a Portuguese message by error code, filled from the settings' where(), user, database
    // and section name, with the server's own text added in parentheses. Codes that match no case
    // are tested for unreachability, and otherwise the server's text is returned unchanged.
    const QString where = s.where();
    switch (code) {
    case ER_ACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_NO_PASSWORD_ERROR:
        return QStringLiteral("O servidor de banco de dados %1 recusou o usuário \"%2\" ou a sua senha. Verifique "
                              "Usuario e Senha na seção %3 (%4).")
            .arg(where, s.user, s.origin, said);
    case ER_DBACCESS_DENIED_ERROR:
        return QStringLiteral("O usuário \"%1\" não tem acesso ao banco de dados %2. Verifique Usuario e Banco na "
                              "seção %3 ou peça acesso ao administrador do servidor (%4).")
            .arg(s.user, where, s.origin, said);
    case ER_BAD_DB_ERROR:
        return QStringLiteral("O banco de dados \"%1\" não existe no servidor %2. Verifique Banco na seção %3 (%4).")
            .arg(s.database, where, s.origin, said);
    case CR_SSL_CONNECTION_ERROR:
        return QStringLiteral("A conexão segura (TLS) com o servidor de banco de dados %1 foi recusada: %2. Verifique "
                              "Servidor e CertificadoCA na seção %3: o certificado do servidor deve ser de uma "
                              "autoridade que o arquivo CertificadoCA (ou o sistema) reconhece e trazer o nome usado "
                              "em Servidor.")
            .arg(where, said, s.origin);
    // This generic wording is what callers replace with fitRefusal's field-naming text whenever
    // that text can be built.
    case ER_WARN_DATA_OUT_OF_RANGE:
    case ER_DATA_TOO_LONG:
    case ER_TRUNCATED_WRONG_VALUE_FOR_FIELD:
        return QStringLiteral("Um valor não cabe no seu campo no banco de dados %1: nada foi gravado (%2).")
            .arg(where, said);
    // A lock timeout and a deadlock share one message, because in both cases the caller must retry
    // whatever was being written.
    case ER_LOCK_WAIT_TIMEOUT:
    case ER_LOCK_DEADLOCK:
        return QStringLiteral("Os dados estão em uso por outra estação e o servidor de banco de dados %1 desistiu de "
                              "esperar: nada do que estava sendo gravado foi guardado; tente de novo (%2).")
            .arg(where, said);
    default:
        break;
    }
    if (server::isUnreachable(code))
        return QStringLiteral("Não foi possível alcançar o servidor de banco de dados %1 (%2). Verifique a rede, se "
                              "o servidor está no ar e Servidor e Porta na seção %3; nada do que estava sendo "
                              "gravado foi guardado: tente de novo.")
            .arg(where, said, s.origin);
    return said;
}

// Keeps the raw code next to the user text, so callers can still test it with isFitError or
// compare it to ER_LOCK_DEADLOCK.
void fill(Error &error, const ServerSettings &s, int code, const char *message)
{
    error.code = code;
    error.server = true;
    error.message = userText(s, code, QString::fromUtf8(message));
}

// YEAR and BIT are counted as integers as well: they are fetched into the 64-bit integer buffer
// and reported as INTEGER.
bool isIntegerType(int t)
{
    return t == MYSQL_TYPE_TINY || t == MYSQL_TYPE_SHORT || t == MYSQL_TYPE_LONG || t == MYSQL_TYPE_LONGLONG
           || t == MYSQL_TYPE_INT24 || t == MYSQL_TYPE_YEAR || t == MYSQL_TYPE_BIT;
}

bool isBlobType(int t)
{
    return t == MYSQL_TYPE_TINY_BLOB || t == MYSQL_TYPE_BLOB || t == MYSQL_TYPE_MEDIUM_BLOB || t == MYSQL_TYPE_LONG_BLOB;
}

bool isRealType(int t)
{
    return t == MYSQL_TYPE_FLOAT || t == MYSQL_TYPE_DOUBLE;
}

} // namespace

// ---------------------------------------------------------------------------------------------

ServerLink::ServerLink() = default;

// open resets mysql_ to null after each failed attempt, so this close only ever sees a live
// handle.
ServerLink::~ServerLink()
{
    if (mysql_)
        mysql_close(mysql_);
}

// Tries up to two connections. A server whose greeting lacks TLS fails the first attempt with
// CR_SSL_CONNECTION_ERROR and sets offersTls to false. A plain connection is then tried only if
// neither ExigeTLS nor CertificadoCA is set.
bool ServerLink::connect(const ServerSettings &settings, Error &error)
{
    settings_ = settings;
    // TLS first, its certificate and name checked; a server that offers no TLS at all is met
    // in the clear, unless the settings require TLS or name the authority to check it against
    // (whoever names one expects TLS, and a link stripped of it on the way is no server of theirs).
    bool offersTls = true;
    if (open(true, error, &offersTls))
        return true;
    // The TLS attempt failed for some other reason, such as a password or the network, and open
    // has already filled error; a plain retry would only hide that.
    if (offersTls)
        return false;
    if (settings.requireTls || !settings.caFile.trimmed().isEmpty()) {
        // The message names the setting that demands TLS: ExigeTLS when requireTls is set, and
        // otherwise CertificadoCA.
        error.message = QStringLiteral("O servidor de banco de dados %1 não oferece conexão segura (TLS) e a seção %2 "
                                       "a exige (%3). Configure o TLS no servidor ou verifique Servidor e Porta.")
                            .arg(settings.where(), settings.origin,
                                 settings.requireTls ? QStringLiteral("ExigeTLS") : QStringLiteral("CertificadoCA"));
        return false;
    }
    return open(false, error, nullptr);
}

bool ServerLink::open(bool tls, Error &error, bool *offersTls)
{
    const ServerSettings &settings = settings_;
    // Each attempt starts from a fresh handle; the failure path below closes it, so a second call
    // from connect does not reuse the first one.
    mysql_ = mysql_init(nullptr);
    if (!mysql_) {
        fill(error, settings, CR_OUT_OF_MEMORY, "sem memória");
        return false;
    }
    const unsigned connectTimeout = unsigned(settings.timeoutSeconds);
    // The read and write timeouts are six times the connect timeout, so that slow queries are not
    // cut off; a 10 second setting gives 60 seconds for replies.
    const unsigned replyTimeout = unsigned(settings.timeoutSeconds) * 6;
    mysql_optionsv(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_optionsv(mysql_, MYSQL_OPT_READ_TIMEOUT, &replyTimeout);
    mysql_optionsv(mysql_, MYSQL_OPT_WRITE_TIMEOUT, &replyTimeout);
    // The session character set is utf8mb4, which is why declaredType divides text column lengths
    // by 4 bytes per character.
    mysql_optionsv(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const unsigned protocol = MYSQL_PROTOCOL_TCP; // host and port, as the settings name them
    mysql_optionsv(mysql_, MYSQL_OPT_PROTOCOL, &protocol);
    // With TLS enforced and the server certificate verified, a server without TLS or with a wrong
    // certificate makes the connect call fail instead of silently going plain.
    if (tls) {
        const my_bool yes = 1;
        mysql_optionsv(mysql_, MYSQL_OPT_SSL_ENFORCE, &yes);
        mysql_optionsv(mysql_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &yes);
        const QByteArray ca = settings.caFile.trimmed().toLocal8Bit();
        if (!ca.isEmpty()) // without a file, the system's authorities
            mysql_optionsv(mysql_, MYSQL_OPT_SSL_CA, ca.constData());
    }
    // CLIENT_FOUND_ROWS: an UPDATE counts the rows it found, as SQLite does, not only changed ones.
    if (!mysql_real_connect(mysql_, settings.host.toUtf8().constData(), settings.user.toUtf8().constData(),
                            settings.password.toUtf8().constData(), settings.database.toUtf8().constData(),
                            unsigned(settings.port), nullptr, CLIENT_FOUND_ROWS)) {
        // The server's greeting says whether it offers TLS at all.
        if (offersTls)
            *offersTls = !(mysql_errno(mysql_) == CR_SSL_CONNECTION_ERROR && mysql_->server_capabilities != 0
                           && !(mysql_->server_capabilities & CLIENT_SSL));
        // On the TLS attempt, when the server simply offers no TLS, error is left untouched so
        // that connect can write its own message. The plain attempt, which passes a null
        // offersTls, always records the error.
        if (!offersTls || *offersTls)
            takeError(error);
        mysql_close(mysql_);
        mysql_ = nullptr;
        return false;
    }
    // The session setup statements go through run, so its transaction and schema bookkeeping
    // applies to them too; the first one that fails stops the open.
    for (const QString &setting : server::sessionSetup()) {
        if (!run(setting, error))
            return false;
    }
    return true;
}

QString ServerLink::cipher() const
{
    // The client library gives no cipher name when there is no connection or it is not encrypted,
    // and that case yields an empty string.
    const char *name = mysql_ ? mysql_get_ssl_cipher(mysql_) : nullptr;
    return name ? QString::fromLatin1(name) : QString();
}

// Reads the error from the link handle, so it is right only straight after a call made on mysql_.
// The code goes to noteFailure before the message is built.
void ServerLink::takeError(Error &error)
{
    noteFailure(int(mysql_errno(mysql_)));
    fill(error, settings_, int(mysql_errno(mysql_)), mysql_error(mysql_));
}

// A deadlock inside a transaction means the server rolled the whole transaction back. Clearing
// refused_ makes every later statement get the deadlock message rather than an older refusal.
void ServerLink::noteFailure(int code)
{
    if (inTransaction_ && code == ER_LOCK_DEADLOCK) {
        lost_ = true;
        refused_.clear();
    }
}

// Only the first refusal is kept: once lost_ is set, later refusals do not overwrite refused_ or
// refusedCode_.
void ServerLink::noteRefusal(const Error &error)
{
    // The server refused one statement; the rest of the transaction must not be kept without it.
    if (inTransaction_ && !lost_) {
        lost_ = true;
        refused_ = error.message;
        refusedCode_ = error.code;
    }
}

void ServerLink::refuseLost(Error &error) const
{
    // By default the caller sees a deadlock. When the loss came from a refused value, that
    // refusal's code and message are shown instead.
    fill(error, settings_, ER_LOCK_DEADLOCK, "Deadlock found when trying to get lock; the transaction was rolled back");
    if (!refused_.isEmpty()) {
        error.code = refusedCode_;
        error.message = refused_;
    }
}

bool ServerLink::run(const QString &nativeSql, Error &error)
{
    // The whole statement text is trimmed and upper-cased, so the COMMIT and ROLLBACK tests below
    // match only a bare statement.
    const QString verb = nativeSql.trimmed().toUpper();
    const bool ends = verb == QLatin1String("COMMIT") || verb == QLatin1String("ROLLBACK");
    // Once the transaction is lost, only ROLLBACK passes. ROLLBACK TO a savepoint also passes, but
    // only when the loss was a refusal, because a deadlock already discarded every savepoint. For
    // example, after a refused INSERT, "ROLLBACK TO sp1" runs, while after a deadlock it is
    // refused.
    if (lost_ && verb != QLatin1String("ROLLBACK")
        && !(!refused_.isEmpty() && verb.startsWith(QLatin1String("ROLLBACK TO ")))) {
        refuseLost(error);
        return false;
    }
    // Only literal values can be judged here: params and marks are empty, so a "?" value maps to
    // parameter -1 and is skipped. A replacement in sent is dropped, because the text cannot be
    // rewritten.
    if (verb.startsWith(QLatin1String("INSERT")) || verb.startsWith(QLatin1String("UPDATE"))
        || verb.startsWith(QLatin1String("REPLACE"))) {
        // A statement typed with its values: judged as the file judges them.
        std::vector<server::WrittenValue> values;
        const QString table = server::writtenValues(nativeSql, values);
        std::vector<FieldFit> fits;
        quint64 serial = 0;
        std::vector<QVariant> sent;
        if (!table.isEmpty() && !judgeWritten(table, values, fits, serial, {}, {}, sent, error))
            return false;
    }
    // The cache is dropped before the statement runs, so fits are reloaded even if the DDL fails
    // part way.
    noteSchemaChange(verb);
    const QByteArray utf8 = nativeSql.toUtf8();
    if (mysql_real_query(mysql_, utf8.constData(), utf8.size()) != 0) {
        takeError(error);
        // A console statement has its values in its text, so fitRefusal is given no parameters.
        if (server::isFitError(error.code)) {
            // A statement typed in the console: its values are in the text, the field is named.
            ServerStatementText text;
            text.sql = nativeSql;
            const QString refusal = server::fitRefusal(mysql_, text, {}, QString::fromUtf8(mysql_error(mysql_)));
            if (!refusal.isEmpty())
                error.message = refusal;
            noteRefusal(error);
        }
        // A failed COMMIT or ROLLBACK still ends the local transaction state, so the next
        // statement is not refused as lost.
        if (ends) {
            inTransaction_ = lost_ = false;
            refused_.clear();
        }
        return false;
    }
    // Only the exact text START TRANSACTION opens the tracked transaction; noteFailure and
    // noteRefusal ignore failures outside one.
    if (verb == QLatin1String("START TRANSACTION"))
        inTransaction_ = true;
    else if (ends)
        inTransaction_ = lost_ = false;
    // refused_ survives while the transaction is lost, so refuseLost can keep repeating the
    // original refusal.
    if (!lost_)
        refused_.clear();
    // Any result set is drained and freed so the connection can take the next command. A null
    // result while the statement has columns means reading the rows failed.
    if (MYSQL_RES *rows = mysql_store_result(mysql_))
        mysql_free_result(rows);
    else if (mysql_field_count(mysql_) != 0) {
        takeError(error);
        return false;
    }
    // insertId keeps its earlier value when this statement generated none, because the client
    // library reports 0 in that case.
    affectedRows = qint64(mysql_affected_rows(mysql_));
    if (const qint64 id = qint64(mysql_insert_id(mysql_)))
        insertId = id;
    return true;
}

// Matches the DDL verb case-insensitively at the start of the text. Clearing fits_ and bumping
// schemaSerial_ makes every statement's cached fit vector reload at its next judgeWritten.
void ServerLink::noteSchemaChange(const QString &nativeSql)
{
    const QStringView sql = QStringView(nativeSql).trimmed();
    for (const char *verb : {"CREATE", "ALTER", "DROP", "RENAME"})
        if (sql.startsWith(QLatin1StringView(verb), Qt::CaseInsensitive)) {
            fits_.clear();
            ++schemaSerial_;
            return;
        }
}

// Fits are loaded once per lower-cased table name and kept until the next schema change. A column
// the table does not list gives a default-constructed FieldFit.
FieldFit ServerLink::columnFit(const QString &table, const QString &column)
{
    const QString name = table.toLower();
    auto it = fits_.find(name);
    if (it == fits_.end())
        it = fits_.insert(name, server::tableFits(mysql_, name));
    return it->value(column);
}

// fits runs parallel to values and belongs to the caller; it is rebuilt only when fitsSerial lags
// behind schemaSerial_. Marked values are written into sent at their "?" position.
bool ServerLink::judgeWritten(const QString &table, const std::vector<server::WrittenValue> &values,
                              std::vector<FieldFit> &fits, quint64 &fitsSerial, const std::vector<QVariant> &params,
                              const QList<int> &marks, std::vector<QVariant> &sent, Error &error)
{
    if (fitsSerial != schemaSerial_) {
        fits.clear();
        for (const server::WrittenValue &v : values)
            fits.push_back(columnFit(table, v.column));
        fitsSerial = schemaSerial_;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const server::WrittenValue &v = values[i];
        const FieldFit &fit = fits[i];
        if (fit.kind == FieldFit::Free)
            continue;
        const QVariant *value = &v.literal;
        if (v.mark >= 0) {
            // marks maps each "?" (0-based) to its 1-based parameter number. With marks {1,1,2},
            // mark 2 reads params[1]. A mark outside marks, or an unbound parameter, is left for
            // the server to judge.
            const qsizetype parameter = v.mark < marks.size() ? marks.at(v.mark) - 1 : -1;
            if (parameter < 0 || size_t(parameter) >= params.size())
                continue;
            value = &params[size_t(parameter)];
        }
        // Only a number where a text goes, or a text where a number goes, is converted otherwise.
        const int type = value->typeId();
        // Integers, dates and bytes go through as they are. Only a floating value (into any field)
        // or a text into a number field can be converted differently by the server.
        const bool number = type == QMetaType::Double || type == QMetaType::Float;
        if (!(number || (type == QMetaType::QString && fit.kind == FieldFit::Number)))
            continue;
        QVariant instead;
        QString refusal;
        // On a refusal, the cached fits are dropped and the column is read again. If its kind,
        // width and decimals are unchanged, the value is refused with a code chosen by kind.
        // Otherwise the whole judgement restarts; because fitsSerial now lags, the fits are
        // rebuilt first.
        if (!server::judgedAsFile(table, v.column, fit, *value, instead, refusal)) {
            // Another station may have widened the column meanwhile: judged again by what the
            // server holds now.
            fits_.remove(table.toLower());
            ++schemaSerial_;
            const FieldFit now = columnFit(table, v.column);
            if (now.kind == fit.kind && now.width == fit.width && now.decimals == fit.decimals) {
                error = Error{};
                error.server = true;
                error.code = fit.kind == FieldFit::Text ? ER_DATA_TOO_LONG : ER_WARN_DATA_OUT_OF_RANGE;
                error.message = refusal;
                noteRefusal(error);
                return false;
            }
            return judgeWritten(table, values, fits, fitsSerial, params, marks, sent, error);
        }
        // A replacement is possible only for a "?" value, since a literal stays in the statement
        // text. sent grows to one slot per mark, and slots with no replacement stay invalid.
        if (instead.isValid() && v.mark >= 0) {
            if (sent.size() < size_t(marks.size()))
                sent.resize(size_t(marks.size()));
            sent[size_t(v.mark)] = instead;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

ServerStatement::ServerStatement(ServerLink &link, const QString &sqliteSql, Error &error)
    : link_(link), text_(server::translate(sqliteSql))
{
    // server::translate turns the SQLite text into server SQL. A text holding several statements
    // is refused with code -1 before any handle is made, and step then reports Error.
    if (text_.multiple) {
        error = Error{};
        error.code = -1;
        error.message = QStringLiteral("Mais de um comando SQL no mesmo texto");
        return;
    }
    stmt_ = mysql_stmt_init(link.handle());
    if (!stmt_) {
        link.takeError(error);
        return;
    }
    const QByteArray utf8 = text_.sql.toUtf8();
    // A prepare failure is read from the statement handle, so fill is called directly instead of
    // takeError, and noteFailure is skipped.
    if (mysql_stmt_prepare(stmt_, utf8.constData(), utf8.size()) != 0) {
        fill(error, link.settings(), int(mysql_stmt_errno(stmt_)), mysql_stmt_error(stmt_));
        mysql_stmt_close(stmt_);
        stmt_ = nullptr;
        return;
    }
    // params_ holds one slot per numbered parameter, while text_.marks may name the same parameter
    // at several "?" positions.
    params_.resize(size_t(text_.parameterCount));
    const QStringView verb = QStringView(text_.sql).trimmed();
    if (verb.startsWith(u"INSERT", Qt::CaseInsensitive) || verb.startsWith(u"UPDATE", Qt::CaseInsensitive)
        || verb.startsWith(u"REPLACE", Qt::CaseInsensitive))
        writtenTable_ = server::writtenValues(text_.sql, written_);
    // Only statements that return rows have metadata. columns_ stays empty for the rest, which is
    // how execute and step tell the two kinds apart.
    if (MYSQL_RES *meta = mysql_stmt_result_metadata(stmt_)) {
        const unsigned n = mysql_num_fields(meta);
        const MYSQL_FIELD *fields = mysql_fetch_fields(meta);
        columns_.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            Column &c = columns_[i];
            c.name = QString::fromUtf8(fields[i].name);
            c.table = QString::fromUtf8(fields[i].org_table);
            c.origin = QString::fromUtf8(fields[i].org_name);
            c.type = fields[i].type;
            c.decimals = fields[i].decimals;
            c.length = fields[i].length;
            c.charset = fields[i].charsetnr;
            c.flags = fields[i].flags;
        }
        mysql_free_result(meta);
    }
}

ServerStatement::~ServerStatement()
{
    if (stmt_)
        mysql_stmt_close(stmt_);
}

// Indexes are 1-based as in SQLite, and an index outside the parameters is ignored.
void ServerStatement::bind(int index1, const QVariant &value)
{
    if (index1 >= 1 && size_t(index1) <= params_.size())
        params_[size_t(index1 - 1)] = value;
}

// Results are freed only after an execution, so resetting an unexecuted statement touches nothing
// on the server.
void ServerStatement::reset()
{
    if (stmt_ && executed_)
        mysql_stmt_free_result(stmt_);
    executed_ = false;
}

bool ServerStatement::execute(Error &error)
{
    // Statements in a lost transaction are refused before anything is sent, with the same message
    // run gives.
    if (link_.transactionLost()) {
        link_.refuseLost(error);
        return false;
    }
    std::vector<QVariant> sent; // by "?": what goes instead of the value bound
    if (!writtenTable_.isEmpty()
        && !link_.judgeWritten(writtenTable_, written_, writtenFits_, fitsSerial_, params_, text_.marks, sent, error))
        return false;
    link_.noteSchemaChange(text_.sql);
    const qsizetype marks = text_.marks.size();
    // These per-mark vectors hold the values that binds points into. Each is sized once before the
    // loop, so those pointers stay valid through bind and execute.
    std::vector<MYSQL_BIND> binds(static_cast<size_t>(marks));
    std::vector<QByteArray> texts(static_cast<size_t>(marks));
    std::vector<qint64> integers(static_cast<size_t>(marks));
    std::vector<double> reals(static_cast<size_t>(marks));
    std::vector<unsigned long> lengths(static_cast<size_t>(marks));
    for (qsizetype m = 0; m < marks; ++m) {
        MYSQL_BIND &b = binds[size_t(m)];
        b = MYSQL_BIND{};
        // A replacement from judgeWritten wins over the bound value; otherwise the "?" reads its
        // 1-based parameter through marks.
        const QVariant &v = size_t(m) < sent.size() && sent[size_t(m)].isValid() ? sent[size_t(m)]
                                                                                 : params_[size_t(text_.marks.at(m) - 1)];
        const int type = v.isValid() ? v.typeId() : QMetaType::UnknownType;
        switch (type) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            b.buffer_type = MYSQL_TYPE_NULL;
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // Booleans go as 0 or 1, and every integer type is widened to a signed 64-bit value.
            integers[size_t(m)] = type == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &integers[size_t(m)];
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            reals[size_t(m)] = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &reals[size_t(m)];
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            const bool isDate = type == QMetaType::QDate;
            // An invalid date or date-time is sent as NULL.
            if (isDate ? !v.toDate().isValid() : !v.toDateTime().isValid()) {
                b.buffer_type = MYSQL_TYPE_NULL; // the empty date
                break;
            }
            texts[size_t(m)] = isDate ? v.toDate().toString(Qt::ISODate).toUtf8()
                                      : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            // The formatted date text falls through and is bound as a string like any other text.
            [[fallthrough]];
        }
        default:
            if (type == QMetaType::QByteArray) {
                texts[size_t(m)] = v.toByteArray();
                b.buffer_type = MYSQL_TYPE_BLOB;
            } else {
                if (type != QMetaType::QDate && type != QMetaType::QDateTime)
                    texts[size_t(m)] = v.toString().toUtf8();
                b.buffer_type = MYSQL_TYPE_STRING;
            }
            lengths[size_t(m)] = static_cast<unsigned long>(texts[size_t(m)].size());
            b.buffer = texts[size_t(m)].data(); // never null: an empty text stays text
            b.buffer_length = lengths[size_t(m)];
            b.length = &lengths[size_t(m)];
        }
    }
    // Read on demand, rows come through a read-only server cursor that fetches 64 at a time,
    // instead of storing the whole result on the client.
    if (onDemand_ && !columns_.empty()) {
        const unsigned long cursor = CURSOR_TYPE_READ_ONLY, prefetch = 64;
        mysql_stmt_attr_set(stmt_, STMT_ATTR_CURSOR_TYPE, &cursor);
        mysql_stmt_attr_set(stmt_, STMT_ATTR_PREFETCH_ROWS, &prefetch);
    }
    // A parameter-less statement skips binding. Errors come from the statement handle, so
    // noteFailure is called here, since takeError would read the link's handle.
    if ((marks > 0 && mysql_stmt_bind_param(stmt_, binds.data())) || mysql_stmt_execute(stmt_)) {
        const int code = int(mysql_stmt_errno(stmt_));
        link_.noteFailure(code);
        fill(error, link_.settings(), code, mysql_stmt_error(stmt_));
        if (server::isFitError(code)) {
            const QString refusal =
                server::fitRefusal(link_.handle(), text_, params_, QString::fromUtf8(mysql_stmt_error(stmt_)));
            if (!refusal.isEmpty())
                error.message = refusal;
            link_.noteRefusal(error);
        }
        return false;
    }
    link_.affectedRows = qint64(mysql_stmt_affected_rows(stmt_));
    if (const qint64 id = qint64(mysql_stmt_insert_id(stmt_)))
        link_.insertId = id;
    executed_ = true;
    if (columns_.empty())
        return true;
    MYSQL_RES *meta = nullptr;
    // UPDATE_MAX_LENGTH makes the stored result report each column's widest value, which sizes the
    // buffers below exactly.
    if (!onDemand_) {
        const my_bool keepLengths = 1;
        mysql_stmt_attr_set(stmt_, STMT_ATTR_UPDATE_MAX_LENGTH, &keepLengths);
        if (mysql_stmt_store_result(stmt_)) {
            fill(error, link_.settings(), int(mysql_stmt_errno(stmt_)), mysql_stmt_error(stmt_));
            return false;
        }
        meta = mysql_stmt_result_metadata(stmt_);
    }
    // Buffers as wide as the widest value fetched, so no row is cut; read on demand, a value
    // wider than its buffer is read whole when fetched (fetchCut).
    const MYSQL_FIELD *fields = meta ? mysql_fetch_fields(meta) : nullptr;
    // On demand, text buffers start at the declared length capped at 4096 bytes; a wider value is
    // then caught by fetchCut.
    constexpr unsigned long kFirstWidth = 4096;
    results_.assign(columns_.size(), MYSQL_BIND{});
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column &c = columns_[i];
        MYSQL_BIND &b = results_[i];
        b.is_null = &c.null;
        b.error = &c.error;
        b.length = &c.size;
        if (isIntegerType(c.type)) {
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &c.integer;
            b.is_unsigned = (c.flags & UNSIGNED_FLAG) ? 1 : 0;
        } else if (isRealType(c.type)) {
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &c.real;
        } else {
            // The extra byte keeps buffer_length above any stored value's size, so fetchCut's size
            // check never flags a value that fitted.
            const unsigned long widest = fields ? fields[i].max_length : std::min(c.length, kFirstWidth);
            c.buffer.resize(qsizetype(widest) + 1);
            // Only blob columns with the binary character set are fetched as bytes; every other
            // non-number column is fetched as text.
            b.buffer_type = c.charset == kBinaryCharset && isBlobType(c.type) ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            b.buffer = c.buffer.data();
            b.buffer_length = static_cast<unsigned long>(c.buffer.size());
        }
    }
    if (meta)
        mysql_free_result(meta);
    return bindResult(error);
}

bool ServerStatement::bindResult(Error &error)
{
    if (mysql_stmt_bind_result(stmt_, results_.data())) {
        fill(error, link_.settings(), int(mysql_stmt_errno(stmt_)), mysql_stmt_error(stmt_));
        return false;
    }
    return true;
}

// For each column whose fetch reported truncation, the buffer grows to the reported full size plus
// one byte and only that column is fetched again, from offset 0. The enlarged buffers are rebound
// so later rows fit.
bool ServerStatement::fetchCut(Error &error)
{
    bool widened = false;
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column &c = columns_[i];
        MYSQL_BIND &b = results_[i];
        if (!c.error || c.null || c.size < b.buffer_length)
            continue;
        c.buffer.resize(qsizetype(c.size) + 1);
        b.buffer = c.buffer.data();
        b.buffer_length = static_cast<unsigned long>(c.buffer.size());
        if (mysql_stmt_fetch_column(stmt_, &b, unsigned(i), 0)) {
            fill(error, link_.settings(), int(mysql_stmt_errno(stmt_)), mysql_stmt_error(stmt_));
            return false;
        }
        widened = true;
    }
    return !widened || bindResult(error);
}

ServerStatement::Step ServerStatement::step(Error &error)
{
    if (!stmt_)
        return Step::Error;
    // A statement runs lazily on its first step. If that fails, reset clears executed_ so the next
    // step tries again.
    if (!executed_ && !execute(error)) {
        reset();
        return Step::Error;
    }
    // A statement without rows finishes at once and is re-armed, so the next step runs it again.
    if (columns_.empty()) {
        executed_ = false; // as SQLite: stepping again runs the statement again
        return Step::Done;
    }
    const int rc = mysql_stmt_fetch(stmt_);
    if (rc == 0)
        return Step::Row;
    // Truncation on a stored result cannot lose data, because its buffers hold the widest value
    // plus one; only on-demand reads need fetchCut.
    if (rc == MYSQL_DATA_TRUNCATED && (!onDemand_ || fetchCut(error)))
        return Step::Row;
    if (rc == MYSQL_DATA_TRUNCATED) {
        reset();
        return Step::Error;
    }
    if (rc == MYSQL_NO_DATA) {
        reset();
        return Step::Done;
    }
    fill(error, link_.settings(), int(mysql_stmt_errno(stmt_)), mysql_stmt_error(stmt_));
    reset();
    return Step::Error;
}

QString ServerStatement::columnName(int column) const
{
    return columns_.at(size_t(column)).name;
}

QString ServerStatement::originTable(int column) const
{
    return columns_.at(size_t(column)).table;
}

QString ServerStatement::originColumn(int column) const
{
    return columns_.at(size_t(column)).origin;
}

// The declared type as SQLite would report it for a table made from the declarations, so record
// sets read the same widths and kinds; "" for expressions, as SQLite gives.
QString ServerStatement::declaredType(int column) const
{
    // Columns with no origin table are expressions.
    const Column &c = columns_.at(size_t(column));
    if (c.table.isEmpty())
        return {};
    switch (c.type) {
    case MYSQL_TYPE_STRING:
        // Text lengths are in bytes, at 4 per utf8mb4 character, so CHAR(10) arrives as 40 and is
        // reported as CHAR(10). Binary columns count 1 byte each.
        return QStringLiteral("CHAR(%1)").arg(c.length / (c.charset == kBinaryCharset ? 1 : 4));
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR: // the declarations' text fields, kept without their padding
        return QStringLiteral("CHAR(%1)").arg(c.length / (c.charset == kBinaryCharset ? 1 : 4));
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_DECIMAL: {
        // The server counts sign and point in the display length.
        const unsigned long digits = c.length - (c.decimals > 0 ? 1 : 0) - ((c.flags & UNSIGNED_FLAG) ? 0 : 1);
        return QStringLiteral("NUMERIC(%1,%2)").arg(digits).arg(c.decimals);
    }
    case MYSQL_TYPE_DATE:
        return QStringLiteral("DATE");
    case MYSQL_TYPE_TINY:
        // A one-character TINYINT stands for a logical field; any other TINYINT is an integer.
        return c.length == 1 ? QStringLiteral("LOGICAL") : QStringLiteral("INTEGER");
    case MYSQL_TYPE_BLOB:
        return c.charset == kBinaryCharset ? QStringLiteral("BLOB") : QStringLiteral("TEXT");
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return QStringLiteral("REAL");
    default:
        return isIntegerType(c.type) ? QStringLiteral("INTEGER") : QString();
    }
}

QVariant ServerStatement::value(int column) const
{
    const Column &c = columns_.at(size_t(column));
    if (c.null)
        return {};
    if (isIntegerType(c.type))
        return QVariant(c.integer);
    if (isRealType(c.type))
        return QVariant(c.real);
    // The length read is capped at the buffer, so an on-demand value that was not widened yields
    // only its buffered bytes.
    const unsigned long n = std::min<unsigned long>(c.size, static_cast<unsigned long>(c.buffer.size()));
    if (c.type == MYSQL_TYPE_NEWDECIMAL || c.type == MYSQL_TYPE_DECIMAL) {
        // Numbers with decimals read as doubles, whole ones as integers, as SQLite keeps them.
        const QByteArray digits(c.buffer.constData(), qsizetype(n));
        // Decimal text such as "12.50" becomes the double 12.5, while "42" with no decimals
        // becomes an integer.
        if (c.decimals == 0)
            return QVariant(digits.toLongLong());
        return QVariant(digits.toDouble());
    }
    if (c.charset == kBinaryCharset && isBlobType(c.type))
        return QVariant(QByteArray(c.buffer.constData(), qsizetype(n)));
    // An empty value gives a null QString, which would read as NULL; the empty literal below keeps
    // it distinct.
    QString s = QString::fromUtf8(c.buffer.constData(), qsizetype(n));
    if (s.isNull())
        s = QLatin1String(""); // empty text stays apart from NULL
    return QVariant(s);
}

bool ServerStatement::isNull(int column) const
{
    return columns_.at(size_t(column)).null != 0;
}

bool ServerStatement::readOnly() const
{
    // Only the first space-separated word is checked, upper-cased, so any statement that begins
    // with one of these verbs counts as read-only.
    const QString first = text_.sql.section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper();
    return first == QLatin1String("SELECT") || first == QLatin1String("SHOW") || first == QLatin1String("WITH")
           || first == QLatin1String("DESCRIBE") || first == QLatin1String("EXPLAIN");
}

} // namespace tivra::db
