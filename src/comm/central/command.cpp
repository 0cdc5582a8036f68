/*
 * Base of the central's commands. send works out whether the command could go out, then hands the
 * command to the session, which returns payloads through take. finish turns the exchange into an
 * Outcome, preferring the last notice told. tell stores that notice and passes it to the session
 * at once. FileCommand adds receiving a file, opening it with progress, and the report for a
 * server-stopped import.
 */
#include "comm/central/command.h"

namespace tivra::central {

bool Command::take(const QString &, const QString &payload)
{
    // Returning true takes this one payload as the whole reply. Campaigns instead returns false
    // until "FIM".
    reply_ = payload;
    return true;
}

bool Command::send(const QString &code, const QString &payload, int timeoutSeconds)
{
    // The previous exchange's notice is cleared so finish cannot report it again.
    told_ = {};
    // sent_ is worked out from the session state before sending. It is true only with a socket, an
    // open session and a live connection.
    sent_ = session_.nSocket != 0 && !session_.lClose && session_.lConectado;
    return session_.send(*this, code, payload, timeoutSeconds);
}

const Outcome &Command::finish(bool ok)
{
    // The outcome is chosen in this order: done; refused with the command's own notice; refused
    // with msgResult when nothing went out or the central answered without an error; otherwise in
    // doubt.
    if (ok)
        outcome_ = Outcome::done();
    else if (!told_.text.isEmpty())
        outcome_ = {Outcome::Kind::Refused, told_};
    else if (!sent_ || (session_.Processado && !session_.lError))
        outcome_ = Outcome::refused(Notice::Kind::Alert, session_.msgResult);
    else
        outcome_ = Outcome::inDoubt(Notice::Kind::Alert, session_.msgResult);
    return outcome_;
}

bool FileCommand::fetch(const QString &code, const QString &payload)
{
    // Success needs both a reply and a received file. Otherwise any partial file is dropped.
    if (send(code, payload, 0) && session_.receivedFile())
        return true;
    session_.dropFile();
    return false;
}

bool FileCommand::open(ReplyFile &file, const QString &unreadable, const QString &message)
{
    if (!file.open())
        return refuse(unreadable + file.errorString());
    session_.setMessage(message);
    session_.setProgress(0, file.total());
    return true;
}

bool FileCommand::stoppedByServer(const QString &what)
{
    // The server's own alert would say less, and later: this notice carries its text.
    session_.dropAlerts();
    QString text = QStringLiteral("A importação ") + what
                   + QStringLiteral(" foi interrompida por um erro do servidor da central; nada foi gravado.");
    if (!session_.msgResult.trimmed().isEmpty())
        text += QStringLiteral("\r\n") + session_.msgResult.trimmed();
    return refuse(text);
}

void Command::tell(Notice::Kind kind, const QString &text, const QString &title)
{
    told_ = {kind, text, title};
    session_.notify(told_);
}

void Command::alert(const QString &text, const QString &title) { tell(Notice::Kind::Alert, text, title); }

bool Command::refuse(const QString &text)
{
    alert(text);
    return false;
}

QStringList fieldNames(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

QString dateText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace tivra::central
