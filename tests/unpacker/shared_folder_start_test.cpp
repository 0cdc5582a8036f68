// The program's start in a program folder another local user can write (open to all, or open to
// all with the sticky bit): whatever they plant first where the program looks for a file by name
// (the marker, the journal, the settings, the database, the locks folder, a data folder) ends the
// start with a message that names the folder, without a window, without waiting, and with nothing
// of the installation changed or emptied. The second user is a child process that became "nobody"
// (root only); the program is the real one with a user stand-in (drive/), run as a process the
// test waits on with a time limit.
#include "data/db/database.h"
#include "data/structure/start_check.h"
#include "other_user.h"
#include "temp_install.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivra;

namespace {

// An installation of this user's: the program, its settings and a database with a store, and a
// private file in the user's home.
struct PlantedInstallation
{
    PlantedInstallation()
    {
        QFile::copy(QStringLiteral(TIVRA_UPDATE_DRIVE), folder.file(QStringLiteral("tivra")));
        QFile::setPermissions(folder.file(QStringLiteral("tivra")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        folder.write(QStringLiteral("tivra.ini"), "[Ajuste]\r\nVersao=28\r\n");
        db::Connection db;
        ok = db.open(database())
             && db.execScript(QStringLiteral("CREATE TABLE lojas (sr_recno INTEGER PRIMARY KEY, codigo TEXT, fantasia TEXT);"
                                             "INSERT INTO lojas (codigo, fantasia) VALUES ('000101', 'Mercado Um');"));
        db.close();
        home.write(QStringLiteral("segredo"), "só do usuário");
        ok = ok && ::chmod(native(home.file(QStringLiteral("segredo"))).constData(), 0600) == 0;
        kept = {{folder.file(QStringLiteral("tivra.ini")), {}}, {database(), {}}, {home.file(QStringLiteral("segredo")), {}}};
        for (auto &[path, bytes] : kept)
            bytes = read(path);
    }

    QString database() const { return folder.file(QStringLiteral("tivra.db")); }
    static QByteArray native(const QString &path) { return QFile::encodeName(path); }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
    }

    // Starts the program and waits for its end: false when it has not ended within a minute (it
    // is killed then).
    bool start()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder.path());
        program.start(folder.file(QStringLiteral("tivra")), {});
        if (program.waitForFinished(60000))
            return true;
        program.kill();
        program.waitForFinished();
        return false;
    }
    QString log() const { return QString::fromUtf8(folder.read(QStringLiteral("drive.log"))); }

    test::TempInstall folder, home, runtime;
    std::vector<std::pair<QString, QByteArray>> kept;
    bool ok = false;
};

// After a fork: a file made by the other user, with `content`, open to everyone.
bool plantTheirs(const QByteArray &path, const QByteArray &content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size() && ::fchmod(fd, 0666) == 0;
    return ::close(fd) == 0 && written;
}

} // namespace

TEST(SharedFolderStart, WhatAnotherUserPlantsEndsTheStartNamingTheFolderAndChangesNothing)
{
    if (const QString why = test::OtherUser::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    enum Plant { LinkToDatabase, LinkToHome, Pipe, OwnCopy, OwnFolder };
    struct Case
    {
        const char *name;
        const char *place; // in the program folder; "*" stands for the database's name
        Plant plant;
        bool oursRemoved; // ours renamed away first, as the other user can where the folder is open
    } cases[] = {
        {"marker linked to the database", "*-HOST.aberto", LinkToDatabase, false},
        {"marker linked to a file in the user's home", "*-HOST.aberto", LinkToHome, false},
        {"marker as a pipe", "*-HOST.aberto", Pipe, false},
        {"journal as a pipe", "*-journal", Pipe, false},
        {"hot journal made from a copy of the database", "*-journal", OwnCopy, false},
        {"settings of theirs", "tivra.ini", OwnCopy, true},
        {"database of theirs", "tivra.db", OwnCopy, true},
        {"locks folder of theirs", "*.locks", OwnFolder, false},
        {"data folder of theirs", "DADOS", OwnFolder, false},
    };
    for (const bool sticky : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sticky ? " (sticky folder)" : " (folder open to all)"));
            PlantedInstallation inst;
            ASSERT_TRUE(inst.ok);
            QString name = QString::fromLatin1(c.place);
            name.replace(QStringLiteral("*-HOST.aberto"), QFileInfo(backup::useMarkerPath(inst.database())).fileName());
            name.replace(u'*', QStringLiteral("tivra.db"));
            const QString place = inst.folder.file(name);
            const QByteArray target = PlantedInstallation::native(place);
            const QByteArray database = PlantedInstallation::native(inst.database());
            const QByteArray home = PlantedInstallation::native(inst.home.file(QStringLiteral("segredo")));
            const QByteArray copy = inst.read(inst.database());
            if (c.oursRemoved) {
                ASSERT_EQ(::rename(target.constData(), QByteArray(target + ".antigo").constData()), 0);
                for (auto &[path, bytes] : inst.kept)
                    if (path == place)
                        path += QStringLiteral(".antigo");
            }
            ASSERT_TRUE(test::OtherUser::openToAll(inst.folder.path(), sticky));
            test::OtherUser other([&] {
                switch (c.plant) {
                case LinkToDatabase: return ::symlink(database.constData(), target.constData()) == 0;
                case LinkToHome: return ::symlink(home.constData(), target.constData()) == 0;
                case Pipe: return ::mkfifo(target.constData(), 0666) == 0;
                case OwnCopy: return plantTheirs(target, copy);
                case OwnFolder: return ::mkdir(target.constData(), 0777) == 0;
                }
                return false;
            });
            ASSERT_TRUE(other.succeeded());
            struct stat planted{};
            ASSERT_EQ(::lstat(target.constData(), &planted), 0);

            ASSERT_TRUE(inst.start()) << "the start hung";
            const QString log = inst.log();
            EXPECT_TRUE(log.contains(QStringLiteral("caixa O programa não foi iniciado.")) && log.contains(inst.folder.path()))
                << log.toStdString();
            if (!sticky) {
                EXPECT_TRUE(log.contains(QStringLiteral("chmod go-w ") + inst.folder.path())) << log.toStdString();
            } else {
                EXPECT_TRUE(log.contains(place)) << log.toStdString();
            }
            EXPECT_FALSE(log.contains(QStringLiteral("janela "))) << log.toStdString();
            for (const auto &[path, bytes] : inst.kept)
                EXPECT_EQ(inst.read(path), bytes) << path.toStdString();
            struct stat after{};
            ASSERT_EQ(::lstat(target.constData(), &after), 0); // left as planted, for the user to see
            EXPECT_EQ(after.st_ino, planted.st_ino);
            EXPECT_EQ(after.st_uid, planted.st_uid);
        }
    }
}

// The same installation in a folder of the user's own, open to others only to read: it starts,
// and its database, made readable by all by an earlier version, is made the user's alone.
TEST(SharedFolderStart, AFolderOfTheUsersOwnStarts)
{
    PlantedInstallation inst;
    ASSERT_TRUE(inst.ok);
    ASSERT_EQ(::chmod(PlantedInstallation::native(inst.folder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(PlantedInstallation::native(inst.database()).constData(), 0644), 0);
    ASSERT_TRUE(inst.start()) << "the start hung";
    const QString log = inst.log();
    EXPECT_FALSE(log.contains(QStringLiteral("não foi iniciado"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("janela "))) << log.toStdString();
    struct stat st{};
    ASSERT_EQ(::stat(PlantedInstallation::native(inst.database()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}
