/*
 * Reuses TBuscaCEP's connection step and line framing for two uploads, changing only what each
 * reply code does. Envia() connects, waits in waitForEnd() and closes. The greeting triggers the
 * first send, and later sends restart the wait's clock through wait_, which is set only while
 * waitForEnd() runs. TEnviaErrosBQS sends one log per exchange: each "095" acknowledgement deletes
 * the front file and sends the next, and an empty list sends QUIT and marks the upload done.
 */
#include "comm/service_line_upload.h"

#include "base/application.h"
#include "base/cp1252.h"
#include "base/dialogs.h"
#include "base/error_secrets.h"
#include "base/main_form_functions.h"
#include "base/wait_until.h"

#include <QDateTime>
#include <QFile>

namespace tivra {

TEnviaMensagemBQS::TEnviaMensagemBQS(const QString &message, QObject *parent)
    : TBuscaCEP(QString(), parent), mensagem(message)
{
}

bool TEnviaMensagemBQS::Envia()
{
    if (!Conecta())
        return false;
    waitForEnd();
    socket_.close();
    return lProcessado;
}

void TEnviaMensagemBQS::waitForEnd()
{
    WaitUntil wait(nTimeOut);
    wait.wakeOn(&socket_, &LineSocket::lineReceived);
    wait.wakeOn(&socket_, &LineSocket::closed);
    wait_ = &wait;
    // The wait ends when the upload is done, refused or closed, or when nTimeOut passes after the
    // last clock restart.
    wait.run([this] { return lProcessado || lCancel || lClose; });
    wait_ = nullptr;
}

void TEnviaMensagemBQS::OnRead(const QString &code, const QString &)
{
    if (code == QStringLiteral("220")) {
        Conectado = true;
        SendMsg(QStringLiteral("094 ") + mensagem);
        // The greeting arrives inside Conecta()'s wait, while wait_ is still null, so there is no
        // restart here. waitForEnd() then starts its own clock.
        if (wait_)
            wait_->restartClock();
    } else if (code == QStringLiteral("094")) {
        SendMsg(QStringLiteral("QUIT"));
        // lProcessado, which Envia() answers, is set only on the server's 094 acknowledgement.
        lProcessado = true;
    } else if (code == QStringLiteral("589")) {
        lCancel = true;
        SendMsg(QStringLiteral("QUIT"));
    }
}

TEnviaErrosBQS::TEnviaErrosBQS(const QStringList &files, const QString &folder,
                               UploadProgress progress, QObject *parent)
    : TEnviaMensagemBQS(QString(), parent), aFiles(files), cPath(folder),
      progress_(std::move(progress))
{
    nTimeOut = 20000;
    // The trailing slash lets cPath + name form a path. An empty folder leaves the names relative
    // to the current folder.
    if (!cPath.isEmpty() && !cPath.endsWith(u'/'))
        cPath += u'/';
}

QString TEnviaErrosBQS::record(const QString &fileText, const QDateTime &when, const QString &cnpj,
                               const QString &systemId)
{
    QString text = maskSecrets(fileText);
    // CR LF pairs are replaced first, so each pair becomes one "<_ENTER_>" rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<_ENTER_>"));
    // A lone line end would end the command line early.
    text.replace(u'\n', QStringLiteral("<_ENTER_>"));
    text.replace(u'\r', QStringLiteral("<_ENTER_>"));
    const QChar nul(u'\0');
    return when.toString(QStringLiteral("yyyy-MM-dd")) + u'T'
           + when.toString(QStringLiteral("hh:mm:ss")) + nul + cnpj + nul + systemId + nul + text
           + nul + NOMEUSU();
}

void TEnviaErrosBQS::sendNext()
{
    if (aFiles.isEmpty()) {
        SendMsg(QStringLiteral("QUIT"));
        lProcessado = true;
        return;
    }
    const QString name = aFiles.first();
    QFile file(cPath + name);
    // An unreadable or missing file is still sent, with empty text, and is then acknowledged and
    // deleted like the others.
    const QString text = file.open(QIODevice::ReadOnly) ? cp1252::toUnicode(file.readAll()) : QString();
    // nAtual counts from 1, so the first file shows as 1 of nQtde.
    ++nAtual;
    if (progress_.setLabel)
        progress_.setLabel(QStringLiteral("Enviando %1 %2 de %3").arg(name).arg(nAtual).arg(nQtde));
    if (progress_.setProgress)
        progress_.setProgress(nAtual, nQtde);
    const TApplication *app = currentApplication();
    SendMsg(QStringLiteral("095 ")
            + record(text, QDateTime::currentDateTime(), CNPJEMPRESA(), app ? app->IDSis : QString()));
    if (wait_)
        wait_->restartClock();
}

void TEnviaErrosBQS::OnRead(const QString &code, const QString &)
{
    if (code == QStringLiteral("220")) {
        Conectado = true;
        nQtde = int(aFiles.size());
        nAtual = 0;
        if (progress_.setProgress)
            progress_.setProgress(0, nQtde);
        sendNext();
    } else if (code == QStringLiteral("095")) {
        // An acknowledgement with nothing outstanding is ignored.
        if (aFiles.isEmpty())
            return;
        // The front file is the one sendNext() just sent, so the acknowledgement removes exactly
        // that file.
        QFile::remove(cPath + aFiles.takeFirst());
        sendNext();
    } else if (code == QStringLiteral("589")) {
        lCancel = true;
        SendMsg(QStringLiteral("QUIT"));
    }
}

int ENVIAERROSBQS(const QStringList &files, const QString &folder, UploadProgress progress)
{
    TEnviaErrosBQS upload(files, folder, std::move(progress));
    upload.Envia();
    // Acknowledged files are those taken off aFiles, whether or not their deletion succeeded. An
    // empty list answers 0 after QUIT.
    return int(files.size() - upload.aFiles.size());
}

bool ENVIAMENSAGEMBQS(const QString &text)
{
    TEnviaMensagemBQS message(text);
    return message.Envia();
}

} // namespace tivra
