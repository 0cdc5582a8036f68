#pragma once
#include <QLocalServer>
#include <QLockFile>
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
    // been asked to come to the front.
    bool claim();
    // Called in the running process when another start asked for it.
    std::function<void()> onRaise;

    // The lock file's and the local server's name for a folder (user and folder bound); both
    // live in the user's runtime folder, or the program folder when there is none.
    static QString keyFor(const QString &programFolder);
    QString lockFile() const { return folder_ + QLatin1Char('/') + key_ + QStringLiteral(".lock"); }

private:
    void acceptRaise();
    QString key_, folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

} // namespace tivra
