#pragma once
#include "data/locks/lock_retry.h"

#include <QString>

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
    QString errorText() const { return error_; }

    // How the exclusive open is waited for: 30 tries one second apart, then give up.
    LockRetry retry{30, 1000, 1, {}, {}};

private:
    QString takeLocked();

    db::Connection &conn_;
    QString error_;
};

// The highest number the local request codes carry in their last six characters; 0 when none.
qint64 highestRequestNumber(db::Connection &connection);

} // namespace tivra
