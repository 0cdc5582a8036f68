/*
 * Gives a job its turn to write. On a server, the turn starts with a named lock of the job taken
 * with GET_LOCK, then an immediate transaction; elsewhere it is only the transaction. named_ and
 * tx_ record what is held. begin retries tryOnce by the policy while it reports busy. The named
 * lock is given back when no turn was taken, after a successful commit, or in the destructor.
 */
#include "data/locks/write_turn.h"

#include "data/db/statement.h"

#include <QCryptographicHash>

namespace tivra {

const QString kImportJob = QStringLiteral("importacao");

LockRetry importTurnWaits()
{
    LockRetry policy;
    policy.question = QStringLiteral("O banco de dados está em uso por outra estação (importação).\r\nTenta novamente?");
    policy.title = QStringLiteral("Importação");
    return policy;
}

WriteTurn::WriteTurn(db::Connection &connection, const QString &job) : conn_(connection)
{
    // A lock's name has at most 64 characters: the database and job go in as a digest. On a
    // server the database as the server names it, however each station names the server.
    const QByteArray who = (connection.databaseIdentity() + QStringLiteral("/job:") + job).toUtf8();
    // 20 hex characters of the SHA-1 digest follow the prefix, giving a 26-character name.
    name_ = QStringLiteral("tivra:")
            + QString::fromLatin1(QCryptographicHash::hash(who, QCryptographicHash::Sha1).toHex().left(20));
}

WriteTurn::~WriteTurn()
{
    // The transaction ends first, then the named lock goes, so the lock is never released while
    // the job's transaction is still open.
    tx_.reset();
    giveUpName();
}

void WriteTurn::giveUpName()
{
    if (!named_)
        return;
    named_ = false;
    db::Statement st(conn_, QStringLiteral("SELECT RELEASE_LOCK(?1)"));
    if (st.ok() && st.bind(1, name_))
        st.exec();
}

bool WriteTurn::tryOnce()
{
    busy_ = false;
    // A retry after a busy transaction keeps the named lock already taken instead of asking again.
    if (conn_.isServer() && !named_) {
        db::Statement st(conn_, QStringLiteral("SELECT GET_LOCK(?1, 0)"));
        if (!st.ok() || !st.bind(1, name_) || st.step() != db::Statement::Step::Row)
            return false;
        // GET_LOCK with a zero timeout answers 1 only when taken; any other answer marks the turn
        // busy and ends this try.
        named_ = st.value(0).toLongLong() == 1;
        if (!named_) {
            busy_ = true;
            return false;
        }
    }
    tx_.emplace(conn_, db::TxMode::Immediate);
    if (tx_->ok())
        return true;
    tx_.reset();
    busy_ = conn_.lastError().isBusy();
    return false;
}

bool WriteTurn::begin(const LockRetry &policy)
{
    bool taken = false;
    retryLock(policy, [&] {
        taken = tryOnce();
        // Retrying stops once the turn is taken or on an error that is not busy.
        return taken || !busy_;
    });
    if (!taken)
        giveUpName();
    return taken;
}

bool WriteTurn::commit()
{
    if (!tx_)
        return false;
    bool done = false;
    retryLock(LockRetry{}, [&] {
        done = tx_->commit();
        return done || !conn_.lastError().isBusy();
    });
    if (done) {
        tx_.reset();
        giveUpName();
    }
    return done;
}

} // namespace tivra
