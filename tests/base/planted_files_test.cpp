// Files another local user plants under the names of the settings and of a log, in a program
// folder everyone can write with the sticky bit: never read, written through or emptied.
#include "base/ini_file.h"
#include "base/log_file.h"

#include "other_user.h"
#include "temp_install.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivra;

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

enum class Planted { LinkToAPrivateFile, Pipe, OtherUsersFile };

struct Case
{
    Planted planted;
    const char *name;
};

const Case kCases[] = {
    {Planted::LinkToAPrivateFile, "LinkToA0600FileInTheUsersHome"},
    {Planted::Pipe, "Pipe"},
    {Planted::OtherUsersFile, "AnotherUsersFile"},
};

const QByteArray kHomeFile = "senha=segredo\r\n";
const QByteArray kOthersText = "[Servidor]\r\nEndereco=10.9.9.9\r\n";

// A sticky folder open to all, a private 0600 file standing for one in the user's home, and the
// other user's plant at `name`.
class PlantedFiles : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        if (const QString why = test::OtherUser::unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(test::OtherUser::openToAll(folder.path(), true));
        home.write(QStringLiteral("segredo"), kHomeFile);
        ASSERT_EQ(::chmod(native(homeFile()).constData(), 0600), 0);
    }

    QString homeFile() const { return home.file(QStringLiteral("segredo")); }

    void plant(const QString &path)
    {
        const QByteArray at = native(path), target = native(homeFile());
        const Planted kind = GetParam().planted;
        test::OtherUser other([&] {
            if (kind == Planted::LinkToAPrivateFile)
                return ::symlink(target.constData(), at.constData()) == 0;
            if (kind == Planted::Pipe)
                return ::mkfifo(at.constData(), 0644) == 0;
            const int fd = ::open(at.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            const bool written = fd >= 0 && ::write(fd, kOthersText.constData(), kOthersText.size()) == kOthersText.size();
            return ::close(fd) == 0 && written;
        });
        ASSERT_TRUE(other.succeeded());
        ASSERT_EQ(::lstat(at.constData(), &planted_), 0);
    }

    // The plant is as it was, and so is the user's file it may point at.
    void expectUntouched(const QString &path) const
    {
        struct stat now{};
        ASSERT_EQ(::lstat(native(path).constData(), &now), 0);
        EXPECT_EQ(now.st_ino, planted_.st_ino);
        EXPECT_EQ(now.st_uid, planted_.st_uid);
        EXPECT_EQ(now.st_mode, planted_.st_mode);
        if (GetParam().planted == Planted::OtherUsersFile) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), kOthersText);
        }
        QFile secret(homeFile());
        ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
        EXPECT_EQ(secret.readAll(), kHomeFile);
        struct stat st{};
        ASSERT_EQ(::stat(native(homeFile()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }

    test::TempInstall folder, home;
    struct stat planted_{};
};

} // namespace

// The settings are read as missing, with a message naming the file and whose it is; a save, by
// a reader that had found no file or by one that came after, leaves the plant as it is.
TEST_P(PlantedFiles, SettingsAreNeitherReadNorWrittenThrough)
{
    const QString path = folder.file(QStringLiteral("tivra.ini"));
    IniFile before(path);
    ASSERT_TRUE(before.isReadable());
    plant(path);

    IniFile after(path);
    EXPECT_FALSE(after.isReadable());
    EXPECT_TRUE(after.sections().isEmpty());
    EXPECT_TRUE(after.errorString().contains(path)) << after.errorString().toStdString();
    EXPECT_TRUE(after.errorString().contains(QStringLiteral("dono nobody"))) << after.errorString().toStdString();
    after.setValue(QStringLiteral("Servidor"), QStringLiteral("Endereco"), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(after.save());

    before.setValue(QStringLiteral("Servidor"), QStringLiteral("Endereco"), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(before.save());
    EXPECT_TRUE(before.errorString().contains(path)) << before.errorString().toStdString();
    expectUntouched(path);
}

// A log entry is dropped rather than written through a link, into a pipe or into another's file.
TEST_P(PlantedFiles, LogsAreNotWrittenThrough)
{
    const QString path = folder.file(QStringLiteral("Log/erros.log"));
    ASSERT_EQ(::mkdir(native(folder.file(QStringLiteral("Log"))).constData(), 0700), 0);
    ASSERT_TRUE(test::OtherUser::openToAll(folder.file(QStringLiteral("Log")), true));
    plant(path);
    MLOGFILE(path, QStringLiteral("entrada"));
    expectUntouched(path);
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
