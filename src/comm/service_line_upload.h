#pragma once
#include "comm/service_line.h"

#include <QStringList>

class QDateTime;

#include <functional>

// Uploads over the service line: a free message ("094") and the error logs of the Feedback
// folder ("095"). A log file is deleted only after the server acknowledged it; a refusal
// ("589"), a lost connection or a time-out keeps every file not acknowledged for the next try.
namespace tivra {

class WaitUntil;

class TEnviaMensagemBQS : public TBuscaCEP
{
    Q_OBJECT
public:
    explicit TEnviaMensagemBQS(const QString &message = QString(), QObject *parent = nullptr);

    bool lProcessado = false;
    QString mensagem;
    int nTimeOut = 10000; // milliseconds after the last send

    // Connects, sends and waits; true when the server acknowledged.
    bool Envia();

protected:
    void OnRead(const QString &code, const QString &payload) override;
    // Waits, processing events, until done, refused, closed, ending, or nTimeOut after the
    // last send.
    void waitForEnd();

    WaitUntil *wait_ = nullptr;
};

// The progress display of the error form while logs go out.
struct UploadProgress
{
    std::function<void(const QString &label)> setLabel;
    std::function<void(int value, int maximum)> setProgress;
};

class TEnviaErrosBQS : public TEnviaMensagemBQS
{
    Q_OBJECT
public:
    TEnviaErrosBQS(const QStringList &files, const QString &folder, UploadProgress progress = {},
                   QObject *parent = nullptr);

    QStringList aFiles; // names in cPath, not yet acknowledged
    QString cPath;
    int nQtde = 0;
    int nAtual = 0;

    // The "095 " record of one log: date, CNPJ, system id, the text with its line ends as
    // "<_ENTER_>" (secrets masked), and the user text, separated by NUL.
    static QString record(const QString &fileText, const QDateTime &when, const QString &cnpj,
                          const QString &systemId);

protected:
    void OnRead(const QString &code, const QString &payload) override;

private:
    void sendNext();

    UploadProgress progress_;
};

// Uploads the log files (names in `folder`); answers how many were acknowledged.
int ENVIAERROSBQS(const QStringList &files, const QString &folder, UploadProgress progress = {});
bool ENVIAMENSAGEMBQS(const QString &text);

} // namespace tivra
