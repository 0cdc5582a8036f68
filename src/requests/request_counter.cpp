/*
 * Hands out the next request number, and other counters, from the first row of ponteiro. An
 * exclusive open of that table and an immediate transaction are taken together. SOLPONTEIRO and
 * CRIAPONT both go through underLock, which takes the lock with retries, runs one take function
 * and commits only when that function produced a non-empty value; otherwise it records an error
 * text for errorText. takeLocked never goes below the highest number already in solicit, and both
 * take functions create the row when the table is empty. The two are also registered as named
 * functions, which alert the user on failure.
 */
#include "requests/request_counter.h"

#include "base/dialogs.h"
#include "base/error_alert.h"
#include "base/function_registry.h"
#include "data/data_source.h"
#include "data/db/database.h"
#include "data/sql_helpers.h"
#include "data/value_variant.h"
#include "data/locks/table_locks.h"

#include "data/sql/sql_result.h"

#include <QRegularExpression>

#include <optional>

namespace tivra {

namespace {

const QString kCannotTake = QStringLiteral(
    "Não foi possível obter o número da solicitação: o arquivo de ponteiros está em uso por "
    "outra estação.\r\nTente gravar novamente em alguns instantes.");
// Ten nines, the largest number that the ten-digit form from tenDigits can hold.
constexpr qint64 kLargestNumber = 9999999999LL;

bool isTextValue(const QVariant &v) { return v.typeId() == QMetaType::QString; }

// Pads with zeros to ten digits: 42 becomes 0000000042.
QString tenDigits(qint64 number) { return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0')); }

} // namespace

RequestCounter::RequestCounter(db::Connection &connection) : conn_(connection) {}

qint64 highestRequestNumber(db::Connection &connection)
{
    // Only the last six characters of each trimmed code are read as a number, so 0000000042 counts
    // as 42. An empty table gives NULL, which reads as 0.
    db::Statement st(connection, QStringLiteral("SELECT MAX(CAST(substr(rtrim(codigo), -6) AS INTEGER)) "
                                                "FROM solicit"));
    if (!st.ok() || st.step() != db::Statement::Step::Row)
        return 0;
    return st.value(0).toLongLong();
}

QString RequestCounter::SOLPONTEIRO()
{
    return underLock([this] { return QVariant(takeLocked()); }).toString();
}

QVariant RequestCounter::CRIAPONT(const QString &name, const QVariant &forced)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z0-9_]+$"));
    const QString field = QStringLiteral("CCD") + name.trimmed().toUpper();
    // The upper-cased name goes into the SQL as part of a column name, so anything but letters,
    // digits and underscores is refused before any statement is built.
    if (!plain.match(name.trimmed().toUpper()).hasMatch()) {
        error_ = QStringLiteral("Erro na função ponteiro");
        return {};
    }
    return underLock([&] { return takeCounter(field, forced); });
}

QVariant RequestCounter::underLock(const std::function<QVariant()> &take)
{
    // Cleared first, so that errorText reports only this call.
    error_.clear();
    TableLocks locks(conn_, QStringLiteral("Ponteiro"));
    std::optional<db::Transaction> tx;
    // The exclusive open and a write transaction are taken together: the open keeps other
    // stations off the counter, the transaction makes them read what we commit.
    const bool taken = retryLock(retry, [&] {
        if (!locks.openExclusive())
            return false;
        tx.emplace(conn_, db::TxMode::Immediate);
        if (tx->ok())
            return true;
        tx.reset();
        locks.releaseOpen();
        return false;
    });
    // When the lock cannot be had after the retries, nothing has been read or written.
    if (!taken) {
        error_ = kCannotTake;
        return {};
    }
    const QVariant value = take();
    // An invalid value or an empty string means the take failed. An error text set by the take is
    // kept; only without one is the connection's last error added.
    const bool empty = !value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    if (empty || !tx->commit()) {
        if (error_.isEmpty())
            error_ = QStringLiteral("Erro na função ponteiro\r\n") + conn_.lastError().message;
        // The transaction is dropped before the open is released, so no uncommitted write outlives
        // the lock.
        tx.reset();
        locks.releaseOpen();
        return {};
    }
    locks.releaseOpen();
    return value;
}

QVariant RequestCounter::takeCounter(const QString &field, const QVariant &forced)
{
    qint64 recno = 0;
    QVariant stored;
    sql::Column column;
    {
        db::Statement read(conn_, QStringLiteral("SELECT sr_recno, ") + field
                                      + QStringLiteral(" FROM ponteiro ORDER BY sr_recno LIMIT 1")
                                      + (conn_.isServer() ? QStringLiteral(" FOR UPDATE") : QString()));
        if (!read.ok()) {
            // No such counter in the table.
            error_ = QStringLiteral("Erro na função ponteiro");
            return {};
        }
        column = sql::describeColumn(field, read.declaredType(1));
        if (read.step() == db::Statement::Step::Row) {
            recno = read.value(0).toLongLong();
            stored = read.value(1);
        }
    }
    // An empty table gets its row here, with an empty ccdsol, and the counter is then written into
    // that row.
    if (recno == 0) {
        db::Statement add(conn_, QStringLiteral("INSERT INTO ponteiro (ccdsol) VALUES ('')"));
        if (!add.exec())
            return {};
        recno = conn_.lastInsertRowId();
    }
    // The counter is treated as text when the column is declared as character, or when a text
    // value is stored in a column of unknown width.
    const bool text = column.isCharacter() || (isTextValue(stored) && column.length == 0);
    // A forced value is used as given; otherwise the stored value plus one is used, so a stored
    // 0041 gives 42. Empty or non-numeric stored text reads as 0 and gives 1.
    const double number = forced.isValid() ? forced.toString().trimmed().toDouble()
                                            : stored.toString().trimmed().toDouble() + 1;
    QVariant next;
    if (text) {
        // A forced text keeps its own digits. A number is written without decimals, so 42.0
        // becomes 42.
        const QString digits = forced.isValid() && forced.typeId() == QMetaType::QString
                                   ? forced.toString().trimmed()
                                   : QString::number(qint64(number));
        // A counter holds digits only, and no more than its width: anything else is refused,
        // never cut.
        static const QRegularExpression onlyDigits(QStringLiteral("^[0-9]+$"));
        if (!onlyDigits.match(digits).hasMatch() || (column.length > 0 && digits.size() > column.length)) {
            error_ = QStringLiteral("O valor ") + digits + QStringLiteral(" não cabe no ponteiro ") + field;
            return {};
        }
        // Padded on the left to the column's width: 42 in a column of width 6 becomes 000042.
        next = column.length > 0 ? digits.rightJustified(column.length, u'0') : digits;
    } else {
        next = number;
    }
    db::Statement write(conn_, QStringLiteral("UPDATE ponteiro SET ") + field + QStringLiteral(" = ?1 WHERE sr_recno = ?2"));
    if (!write.bind(1, next) || !write.bind(2, recno) || !write.exec())
        return {};
    return next;
}

QString RequestCounter::takeLocked()
{
    qint64 recno = 0;
    qint64 stored = 0;
    {
        // On a server the row stays locked until the transaction ends: a station saving a request
        // in a transaction of its own lets go of the exclusive open before it commits.
        db::Statement read(conn_, QStringLiteral("SELECT sr_recno, ccdsol FROM ponteiro ORDER BY sr_recno LIMIT 1")
                                      + (conn_.isServer() ? QStringLiteral(" FOR UPDATE") : QString()));
        if (!read.ok())
            return {};
        if (read.step() == db::Statement::Step::Row) {
            recno = read.value(0).toLongLong();
            stored = read.value(1).toString().trimmed().toLongLong();
        }
    }
    if (recno == 0) {
        db::Statement add(conn_, QStringLiteral("INSERT INTO ponteiro (ccdsol) VALUES ('')"));
        if (!add.exec())
            return {};
        recno = conn_.lastInsertRowId();
    }
    // Never a number the local requests already carry, also when the counter was restored
    // from an old copy.
    const qint64 next = qMax(stored, highestRequestNumber(conn_)) + 1;
    // A number longer than ten digits is refused, not written. The message shows both the stored
    // value and the highest local number.
    if (next > kLargestNumber) {
        error_ = QStringLiteral("Não é possível gravar a solicitação o Arquivo de Ponteiros está apontando "
                                "para um número inválido\r\nPonteiro: ")
                 + QString::number(stored).rightJustified(10) + QStringLiteral("\r\nInterno: ")
                 + QString::number(highestRequestNumber(conn_));
        return {};
    }
    db::Statement write(conn_, QStringLiteral("UPDATE ponteiro SET ccdsol = ?1 WHERE sr_recno = ?2"));
    // The same ten-digit text is stored and returned.
    if (!write.bind(1, tenDigits(next)) || !write.bind(2, recno) || !write.exec())
        return {};
    return tenDigits(next);
}

void registerRequestCounterFunctions(FunctionRegistry &registry)
{
    registry.add(QStringLiteral("SOLPONTEIRO"), [](const Args &) {
        TBQSADSDataSource *ds = MDATASOURCE();
        if (!ds)
            return Value(QString());
        RequestCounter counter(ds->connection());
        const QString number = counter.SOLPONTEIRO();
        // An empty number means the counter could not be taken, and the user is told why.
        if (number.isEmpty())
            MsgAlert(counter.errorText(), CNOMEUSU());
        return Value(number);
    });
    // CRIAPONT(name, forced): 0 when the counter cannot be had.
    registry.add(QStringLiteral("CRIAPONT"), [](const Args &a) {
        TBQSADSDataSource *ds = MDATASOURCE();
        if (!ds)
            return Value(0);
        RequestCounter counter(ds->connection());
        // A nil second argument means no forced value, so the stored counter plus one is used.
        const bool forcing = !arg(a, 1).isNil();
        const QVariant value = counter.CRIAPONT(argText(a, 0), forcing ? toVariant(arg(a, 1)) : QVariant());
        if (!value.isValid()) {
            ERROALERT(counter.errorText(), 518, QStringLiteral("FUN"));
            return Value(0);
        }
        if (forcing)
            ERROALERT(QStringLiteral("O arquivo de ponteiros criou um novo ponteiro para PONT_"));
        return toValue(value);
    });
}

} // namespace tivra
