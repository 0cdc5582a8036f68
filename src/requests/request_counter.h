#pragma once
#include "data/locks/lock_retry.h"

#include <QString>
#include <QVariant>

#include <functional>

// The counter that numbers new purchase requests: one row of Ponteiro with the last number
// issued (CCDSOL, ten digits). It is taken under the exclusive open of that table, so two
// stations saving at the same moment never get one number, and it is checked against the
// highest number the local requests already use. GUI thread only.
namespace tivra {

namespace db {
class Connection;
}

class RequestCounter
{
public:
    explicit RequestCounter(db::Connection &connection);

    // The next request number as ten digits, or an empty text when none can be had (then
    // errorText() says why). Inside an open transaction the counter moves with it; otherwise
    // it is committed at once.
    QString SOLPONTEIRO();
    // The next value of the counter "CCD" + name (a text counter zero-filled to its width), or
    // the forced value when one is given; invalid when it cannot be had (errorText() says why).
    // Taken under the same exclusive open as the request numbers.
    QVariant CRIAPONT(const QString &name, const QVariant &forced = {});
    QString errorText() const { return error_; }

    // How the exclusive open is waited for: 30 tries one second apart, then give up.
    LockRetry retry{30, 1000, 1, {}, {}};

private:
    // Runs `take` under the exclusive open and a write transaction; its answer stands when it is
    // valid and the transaction committed.
    QVariant underLock(const std::function<QVariant()> &take);
    QString takeLocked();
    QVariant takeCounter(const QString &field, const QVariant &forced);

    db::Connection &conn_;
    QString error_;
};

class FunctionRegistry;
// SOLPONTEIRO and CRIAPONT by name, on the main data source; a refusal is told to the user.
void registerRequestCounterFunctions(FunctionRegistry &registry);

// The highest number the local request codes carry in their last six characters; 0 when none.
qint64 highestRequestNumber(db::Connection &connection);

} // namespace tivra
