#pragma once
#include <QString>

// What the follow-up windows change in a saved request. Each is one transaction that acts only
// on the status it allows, checked inside the statement that writes.
namespace tivra {

namespace db {
class Connection;
}

enum class DeleteOutcome {
    Deleted,
    NotUnsent, // sent, implanted or gone: nothing touched
    InFlight,  // its order file may be at the central: kept until the next send settles it
    Failed,
};
// Deletes an unsent request (status 0) with its items.
DeleteOutcome deleteUnsentRequest(db::Connection &c, const QString &code);
// What to tell the user of an outcome; empty when there is nothing to say.
QString deleteOutcomeMessage(DeleteOutcome outcome);

// Puts a sent request (status 1) back to unsent, so the next send takes it again. False when the
// request is not at status 1 or the write failed.
bool markForResend(db::Connection &c, const QString &code);

// Deletes every unsent request (status 0, an empty status counting as 0) with its items, of
// every agenda; how many went, -1 on failure (then nothing went). Requests whose order file may
// be at the central stay.
int deleteAllUnsent(db::Connection &c);

} // namespace tivra
