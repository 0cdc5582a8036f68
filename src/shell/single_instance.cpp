#include "shell/single_instance.h"

#include "platform/runtime_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace tivra {

namespace {
const QByteArray kRaise = QByteArrayLiteral("RAISE\n");
}

SingleInstance::SingleInstance(const QString &programFolder, QObject *parent)
    : QObject(parent), key_(keyFor(programFolder)), folder_(privateRuntimeFolder(programFolder))
{
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptRaise);
}

SingleInstance::~SingleInstance() { server_.close(); }

QString SingleInstance::keyFor(const QString &programFolder)
{
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    const QByteArray id = qgetenv("USER") + '\n' + folder.toUtf8();
    return QStringLiteral("tivra-")
           + QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16));
}

bool SingleInstance::claim()
{
    // Both in the user's runtime folder, where nobody else can make them first; else in the
    // program folder, where a lock file another user made is refused by name.
    const QString socketName = folder_ + QLatin1Char('/') + key_;
    lock_ = std::make_unique<OwnLockFile>(socketName + QStringLiteral(".lock"));
    if (lock_->take(false)) {
        // A server left by a process that died would refuse the name.
        QLocalServer::removeServer(socketName);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(socketName);
        return true;
    }
    if (!lock_->busy())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (socket.waitForConnected(2000)) {
        socket.write(kRaise);
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }
    return false;
}

void SingleInstance::acceptRaise()
{
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kRaise.trimmed()) && onRaise)
                onRaise();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace tivra
