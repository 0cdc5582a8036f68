#pragma once
#include "comm/outcome.h"
#include "comm/reply_records.h"
#include "comm/socket_proposta.h"

// One command of the central's server: what it sends, what its reply means, and the state of
// one exchange (what came and whether it was taken). A command object is made for the
// exchange and read afterwards:
//
//   central::Gate gate(*session);
//   if (!gate.run(agenda).ok()) ...          // gate.outcome().notice: why not
//
// Commands never show anything: they report through the session (setMessage, setProgress,
// notify: the session's sink shows the notices as they come) and return an Outcome whose
// notice is the last one told, already shown.
namespace tivra::central {

// Separators of the replies: fields by NUL, records by RS (BEL in the request lists).
inline const QChar NUL(0);
inline const QChar RS(6);
inline const QChar BEL(7);
// The title of the central's own texts when they are shown.
inline const QString kCentralTitle = QStringLiteral("BQS");

class Command : public CentralReply
{
public:
    explicit Command(TSocketProposta &session) : session_(session) {}

    const Outcome &outcome() const { return outcome_; }

    // Takes the reply's payload whole (one line).
    bool take(const QString &code, const QString &payload) override;

protected:
    // Sends, waits for the whole reply (its payload in reply_) and says whether it came.
    bool send(const QString &code, const QString &payload, int timeoutSeconds);
    // The outcome of the exchange: done when `ok`; otherwise refused when the command told why,
    // the central answered or nothing went out; in doubt when no answer came.
    const Outcome &finish(bool ok);
    // Reports a notice to be shown; the last one is the outcome's.
    void tell(Notice::Kind kind, const QString &text, const QString &title = QString());
    void alert(const QString &text, const QString &title = QString());
    // Reports why the reply was not taken (an alert); false.
    bool refuse(const QString &text);

    TSocketProposta &session_;
    QString reply_;
    bool sent_ = false; // the command went out
    Notice told_;       // the last notice of this exchange

private:
    Outcome outcome_;
};

// A command whose reply is a file, announced by its header line (039, 045).
class FileCommand : public Command
{
public:
    using Command::Command;
    bool longTransfer() const override { return true; }

protected:
    // Sends and waits until the whole file came; false (and no file kept) otherwise.
    bool fetch(const QString &code, const QString &payload);
    // The file received, opened for reading, with `message` and the progress at 0 of its
    // records; false after reporting why not (`unreadable` and the reason).
    bool open(ReplyFile &file, const QString &unreadable, const QString &message);
    // An error the server sent on its own while the file was imported (`what`: "da pauta
    // recebida") stopped the import: told once, with the server's text; false.
    bool stoppedByServer(const QString &what);
};

// The field names of an import table.
QStringList fieldNames(std::initializer_list<const char *> list);

// "dd/mm/yyyy", empty for the empty date: the dates the commands send.
QString dateText(const QDate &date);

} // namespace tivra::central
