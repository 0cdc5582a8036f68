#pragma once
#include "platform/own_file.h"

#include <QLocalServer>
#include <QObject>

#include <functional>
#include <memory>

// One running program per program folder: a second start asks the first to come to the front
// and ends. Another folder is another installation and runs on its own.
namespace tivra {

class SingleInstance : public QObject
{
public:
    explicit SingleInstance(const QString &programFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one that runs the folder. Otherwise the running one has
    // been asked to come to the front, or problem() tells why the folder cannot be claimed.
    bool claim();
    // After a failed claim, when no running program holds the folder: why it cannot be claimed
    // (the lock file is another user's, created first in a program folder others can write: the
    // folder's permissions are named).
    QString problem() const { return lock_ ? lock_->problem() : QString(); }
    // Called in the running process when another start asked for it.
    std::function<void()> onRaise;

    // The lock file's and the local server's name for a folder (user and folder bound); both
    // live in the user's runtime folder, or the program folder when there is none.
    static QString keyFor(const QString &programFolder);
    QString lockFile() const { return folder_ + QLatin1Char('/') + key_ + QStringLiteral(".lock"); }

private:
    void acceptRaise();
    QString key_, folder_;
    std::unique_ptr<OwnLockFile> lock_;
    QLocalServer server_;
};

} // namespace tivra
