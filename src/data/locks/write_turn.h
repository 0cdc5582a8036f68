#pragma once
#include "data/db/transaction.h"
#include "data/locks/lock_retry.h"

#include <QString>

#include <optional>

// A long job's turn to write (a statement import): one transaction for the whole job, taken
// only when no other station's job of the same kind is under way, and waited for as a held
// lock is. On SQLite the turn is the database's write lock (BEGIN IMMEDIATE); on a server, where
// writers meet only in the rows they touch, it is also a named lock of the job, so two jobs
// that look rows up and then add them follow one another instead of adding the same rows.
// GUI thread only.
namespace tivra {

// The job of every import that adds rows another station's import may add too (statements,
// agendas, product lists): they follow one another.
extern const QString kImportJob;
// Waiting for it: tries a second apart, then the question.
LockRetry importTurnWaits();

class WriteTurn
{
public:
    WriteTurn(db::Connection &connection, const QString &job);
    ~WriteTurn(); // anything uncommitted rolls back; the turn is given up
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

    // Waits by the policy; false when the user gave up (busy()) or on an error.
    bool begin(const LockRetry &policy);
    bool busy() const { return busy_; }
    // Commits, waiting for readers as for a lock.
    bool commit();

private:
    bool tryOnce();
    void giveUpName();

    db::Connection &conn_;
    QString name_;
    bool named_ = false;
    bool busy_ = false;
    std::optional<db::Transaction> tx_;
};

} // namespace tivra
