// The unpacker ended with kill -9 right after the renames that matter in the program folder (the
// first, a middle one, the executable's, the last of each way), then started again: the program
// folder holds every file of one version, never a mix, whether the next start is the unpacker's
// or the program's. A record of an update this user did not make is never carried out, and a
// damaged one gives way to its copy in the backup.
#include "dialog_script.h"
#include "shell/unpacker_install.h"
#include "temp_install.h"
#include "unpacker/no_follow.h"
#include "unpacker/update_install.h"
#include "zip_builder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivra;
using namespace tivra::kavrop;

namespace {

constexpr int kFiles = 40; // in the package: tivra, the file it adds, 38 files it replaces
constexpr int kAdded = 1;
constexpr int kExecutableAt = 20; // the executable's place in the package: its rename is the 21st

// The package's order: the added file first, the executable in the middle.
QList<int> packageOrder()
{
    QList<int> order;
    for (int i = 1; i < kFiles; ++i) {
        order.append(i);
        if (i == kExecutableAt)
            order.append(0);
    }
    return order;
}

QString fileName(int i)
{
    if (i == 0)
        return QStringLiteral("tivra");
    if (i == kAdded)
        return QStringLiteral("novo.dat");
    return QStringLiteral("arquivo%1.dat").arg(i, 2, 10, QLatin1Char('0'));
}

QByteArray content(int i, int version)
{
    const QByteArray head = i == 0 ? QByteArray("#!/bin/sh\n# ") : "arquivo " + QByteArray::number(i) + ' ';
    return head + "versao " + QByteArray::number(version) + "\n";
}

// Version 1 in place, version 2 in the package; `blocked` puts a folder where the package's
// file number `blocked` goes, so that the update fails there and is undone.
struct UpdateFolder
{
    explicit UpdateFolder(int blocked = -1) : blocked_(blocked)
    {
        QList<test::RawEntry> package;
        for (int i : packageOrder()) {
            if (i != kAdded && i != blocked)
                folder.write(fileName(i), content(i, 1));
            package.append({fileName(i).toUtf8(), content(i, 2), i == 0 ? 0100755u : 0100644u});
        }
        if (blocked >= 0)
            folder.write(fileName(blocked) + QStringLiteral("/dentro"), "no caminho");
        ::chmod(QFile::encodeName(folder.file(QStringLiteral("tivra"))).constData(), 0755);
        folder.write(QStringLiteral("tivra.db"), "dados");
        folder.write(QStringLiteral("tivra.ini"), "[Ajuste]\r\n");
        test::buildZip(folder.file(QStringLiteral("TIVRA.att")), package);
    }

    // Runs the real unpacker as the program starts it; `stopAfter` > 0 kills it after that rename.
    QProcess::ExitStatus kavrop(int stopAfter) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.path()); // its own single-instance lock
        if (stopAfter > 0)
            env.insert(QStringLiteral("TIVRA_KAVROP_INTERROMPE"), QString::number(stopAfter));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder.path());
        p.start(QStringLiteral(TIVRA_KAVROP),
                {QStringLiteral("TIVRA"), QLatin1Char('"') + folder.file(QStringLiteral("tivra")) + QLatin1Char('"')});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitStatus();
    }

    // The one version every file of the package is at; 0 for a mix or a damaged file.
    int version() const
    {
        QSet<int> found;
        static const QRegularExpression pattern(QStringLiteral("versao ([12])\n$"));
        for (int i = 0; i < kFiles; ++i) {
            if (i == kAdded || i == blocked_)
                continue;
            const QRegularExpressionMatch m = pattern.match(QString::fromUtf8(folder.read(fileName(i))));
            found.insert(m.hasMatch() ? m.captured(1).toInt() : 0);
        }
        if (QFileInfo::exists(folder.file(fileName(kAdded))))
            found.insert(folder.read(fileName(kAdded)) == content(kAdded, 2) ? 2 : 0);
        else
            found.insert(1);
        return found.size() == 1 ? *found.begin() : 0;
    }

    // Nothing of the update is left but a backup: no staging folder, no journal.
    QStringList leftovers() const
    {
        return QDir(folder.path()).entryList({QStringLiteral(".kavrop*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    }

    QString log() const { return QString::fromUtf8(folder.read(QStringLiteral("kavrop.log"))); }

    bool untouched() const
    {
        return folder.read(QStringLiteral("tivra.db")) == "dados" && folder.read(QStringLiteral("tivra.ini")) == "[Ajuste]\r\n";
    }

    int blocked_;
    test::TempInstall folder, temp;
};

struct KillCase
{
    const char *name;
    int blocked;        // -1: the update goes through
    int renames;        // renames of a whole run: forward, then back when it fails
    QList<int> killAt;  // the renames after which it is killed
    int expected;       // the version after the unpacker's next start
};

const KillCase kCases[] = {
    // The first, a middle one, the executable's (21st), the last.
    {"update", -1, kFiles, {1, 12, 21, kFiles}, 2},
    // 30 files in place, the 31st fails: 29 renames back (the added file is removed). Forward: the
    // first, the executable's, the last; back: the first, the executable's (20th back), the last.
    {"update undone", 30, 30 + 29, {1, 21, 30, 31, 30 + 20, 30 + 29}, 1},
};

} // namespace

TEST(KavropRecovery, KilledAtTheRenamesThatMatterTheNextStartOfTheUnpackerLeavesOneVersion)
{
    for (const KillCase &c : kCases)
        for (int n : c.killAt) {
            SCOPED_TRACE(std::string(c.name) + ", killed after rename " + std::to_string(n));
            UpdateFolder inst(c.blocked);
            ASSERT_EQ(inst.kavrop(n), QProcess::CrashExit);
            ASSERT_TRUE(updatePending(inst.folder.path(), QStringLiteral("TIVRA")));
            EXPECT_EQ(inst.kavrop(0), QProcess::NormalExit);
            EXPECT_EQ(inst.version(), c.expected);
            EXPECT_EQ(inst.leftovers(), QStringList());
            EXPECT_TRUE(inst.untouched());
        }
}

TEST(KavropRecovery, KilledAtTheRenamesThatMatterTheProgramsStartLeavesOneVersion)
{
    for (const KillCase &c : kCases)
        for (int n : c.killAt) {
            SCOPED_TRACE(std::string(c.name) + ", killed after rename " + std::to_string(n));
            UpdateFolder inst(c.blocked);
            ASSERT_EQ(inst.kavrop(n), QProcess::CrashExit);
            // Left as it was, the folder would hold a mix until the last rename.
            EXPECT_EQ(inst.version() == 0, n < c.renames);
            EXPECT_TRUE(finishInterruptedUpdate(inst.folder.path()));
            // Forward while every new file is whole, else back: a blocked update cannot finish.
            const bool undone = c.blocked >= 0;
            EXPECT_EQ(inst.version(), undone ? 1 : 2);
            EXPECT_TRUE(inst.log().contains(undone ? QStringLiteral("foi desfeita") : QStringLiteral("foi concluída")))
                << inst.log().toStdString();
            EXPECT_EQ(inst.leftovers(), QStringList());
            EXPECT_TRUE(inst.untouched());
            EXPECT_EQ(recoverUpdate(inst.folder.path(), QStringLiteral("TIVRA")), Recovered::Nothing);
        }
}

// While the unpacker works on the folder the program does not start, and touches nothing.
TEST(KavropRecovery, TheProgramDoesNotStartWhileTheUnpackerWorks)
{
    UpdateFolder inst;
    ASSERT_EQ(inst.kavrop(5), QProcess::CrashExit);
    const int before = inst.version();
    FolderLock working(inst.folder.path());
    ASSERT_TRUE(working.take(false));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("A atualização do programa está em andamento"));
    EXPECT_FALSE(finishInterruptedUpdate(inst.folder.path()));
    EXPECT_EQ(inst.version(), before);
    EXPECT_TRUE(updatePending(inst.folder.path(), QStringLiteral("TIVRA")));
    // Nor while it stages, before its journal exists.
    UpdateFolder staging;
    FolderLock unpacking(staging.folder.path());
    ASSERT_TRUE(unpacking.take(false));
    dialogs.expect(DialogKind::Stop, QStringLiteral("A atualização do programa está em andamento"));
    EXPECT_FALSE(finishInterruptedUpdate(staging.folder.path()));
}

// Started again without the package (removed meanwhile), the unpacker still finishes the update
// it left, then starts the program.
TEST(KavropRecovery, TheUnpackerFinishesAnInterruptedUpdateWithoutThePackage)
{
    UpdateFolder inst;
    ASSERT_EQ(inst.kavrop(20), QProcess::CrashExit);
    ASSERT_TRUE(QFile::remove(inst.folder.file(QStringLiteral("TIVRA.att"))));
    EXPECT_EQ(inst.kavrop(0), QProcess::NormalExit);
    EXPECT_EQ(inst.version(), 2);
    EXPECT_EQ(inst.leftovers(), QStringList());
    EXPECT_TRUE(inst.log().contains(QStringLiteral("kavrop: concluido"))) << inst.log().toStdString();
    EXPECT_FALSE(inst.log().contains(QStringLiteral("não existe"))) << inst.log().toStdString();
}

namespace {

QByteArray hashOf(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

// A staging folder and a journal planted as an earlier update's: they name the settings and the
// executable, with files of another server and another program staged whole.
struct Planted
{
    Planted()
    {
        const QString staging = inst.folder.file(QStringLiteral(".kavrop-TIVRA"));
        EXPECT_TRUE(QDir().mkdir(staging));
        const QByteArray settings = "[BancoDeDados]\r\nServidor=outro\r\n", program = "#!/bin/sh\n# de outro\n";
        inst.folder.write(QStringLiteral(".kavrop-TIVRA/tivra.ini"), settings);
        inst.folder.write(QStringLiteral(".kavrop-TIVRA/tivra"), program);
        Journal j{staging, inst.folder.file(QStringLiteral("TIVRA10-00-00.bkp")), {}, Journal::Phase::Replacing, 0};
        j.entries.append({QStringLiteral("tivra.ini"), QStringLiteral("tivra.ini"), JournalEntry::Replaced,
                          hashOf(settings), hashOf(inst.folder.read(QStringLiteral("tivra.ini")))});
        j.entries.append({QStringLiteral("tivra"), QStringLiteral("tivra"), JournalEntry::Replaced, hashOf(program),
                          hashOf(inst.folder.read(QStringLiteral("tivra")))});
        QString why;
        EXPECT_TRUE(saveJournal(journalPath(inst.folder.path(), QStringLiteral("TIVRA")), j, why)) << why.toStdString();
    }

    // Gives a file or folder (and what is in it) to the system user "nobody".
    static void giveAway(const QString &path)
    {
        const passwd *nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        for (const QString &each : QStringList{path} + QDir(path).entryList(QDir::Files | QDir::Hidden))
            ASSERT_EQ(::lchown(QFile::encodeName(each == path ? path : path + u'/' + each).constData(), nobody->pw_uid,
                               nobody->pw_gid),
                      0);
    }

    bool programUntouched() const { return inst.folder.read(QStringLiteral("tivra")) == content(0, 1); }

    UpdateFolder inst;
};

} // namespace

// A journal or a staging folder that another local user planted in a folder they can write (or a
// link in their place) is refused by the program's start and by the unpacker: nothing is moved
// into place, the program does not start on it, and the user is told what to do. One of this
// user's own never replaces the settings either.
TEST(KavropRecovery, ARecordOrStagingFolderThisUserDidNotMakeIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to another user";
    enum How { GivenAway, Link, OpenToAll };
    struct Case
    {
        const char *name;
        const char *planted;
        How how;
    } cases[] = {
        {"journal of another user", ".kavrop-TIVRA.diario", GivenAway},
        {"staging folder of another user", ".kavrop-TIVRA", GivenAway},
        {"journal a link", ".kavrop-TIVRA.diario", Link},
        {"journal others can change", ".kavrop-TIVRA.diario", OpenToAll},
    };
    for (const Case &c : cases)
        for (const bool unpacker : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (unpacker ? ", unpacker" : ", program"));
            Planted p;
            const QString planted = p.inst.folder.file(QString::fromLatin1(c.planted));
            if (c.how == Link) {
                ASSERT_TRUE(QFile::rename(planted, planted + QStringLiteral(".real")));
                ASSERT_TRUE(QFile::link(planted + QStringLiteral(".real"), planted));
            } else if (c.how == OpenToAll)
                ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0666), 0);
            else
                Planted::giveAway(planted);
            if (unpacker) {
                EXPECT_EQ(p.inst.kavrop(0), QProcess::NormalExit);
                EXPECT_TRUE(p.inst.log().contains(QStringLiteral("não foi criado pelo usuário"))) << p.inst.log().toStdString();
                EXPECT_TRUE(p.inst.log().contains(QStringLiteral("kavrop: recusado"))) << p.inst.log().toStdString();
            } else {
                test::DialogScript dialogs;
                dialogs.expect(DialogKind::Stop, QStringLiteral("não foi criado pelo usuário que abre o programa"));
                EXPECT_FALSE(finishInterruptedUpdate(p.inst.folder.path()));
            }
            EXPECT_TRUE(p.programUntouched());
            EXPECT_TRUE(p.inst.untouched());
            EXPECT_TRUE(updatePending(p.inst.folder.path(), QStringLiteral("TIVRA")));
        }
    // This user's own: the program is put in place, the settings never.
    Planted own;
    EXPECT_EQ(recoverUpdate(own.inst.folder.path(), QStringLiteral("TIVRA")), Recovered::Completed);
    EXPECT_EQ(own.inst.folder.read(QStringLiteral("tivra")), QByteArray("#!/bin/sh\n# de outro\n"));
    EXPECT_TRUE(own.inst.untouched());
    EXPECT_EQ(own.inst.leftovers(), QStringList());
}

// A journal damaged after the unpacker was killed midway: every file the update replaced comes
// back from the backup and the file it added goes, by the program's start and by the unpacker.
// With no backup to restore from, the program does not start and says to install it again.
TEST(KavropRecovery, ADamagedRecordRestoresEveryFileFromTheBackup)
{
    for (const bool unpacker : {false, true}) {
        SCOPED_TRACE(unpacker ? "unpacker" : "program");
        UpdateFolder inst;
        ASSERT_EQ(inst.kavrop(21), QProcess::CrashExit);
        ASSERT_EQ(inst.version(), 0);
        inst.folder.write(QStringLiteral(".kavrop-TIVRA.diario"), "kavrop-diario 1\npastas /etc /etc\nlixo\n");
        if (unpacker) {
            ASSERT_TRUE(QFile::remove(inst.folder.file(QStringLiteral("TIVRA.att"))));
            EXPECT_EQ(inst.kavrop(0), QProcess::NormalExit);
        } else
            EXPECT_TRUE(finishInterruptedUpdate(inst.folder.path()));
        EXPECT_EQ(inst.version(), 1);
        EXPECT_TRUE(inst.log().contains(QStringLiteral("restaurados do backup"))) << inst.log().toStdString();
        EXPECT_EQ(inst.leftovers(), QStringList());
        EXPECT_TRUE(inst.untouched());
        EXPECT_EQ(recoverUpdate(inst.folder.path(), QStringLiteral("TIVRA")), Recovered::Nothing);
    }
    UpdateFolder lost;
    ASSERT_EQ(lost.kavrop(21), QProcess::CrashExit);
    lost.folder.write(QStringLiteral(".kavrop-TIVRA.diario"), "lixo");
    for (const QString &backup : QDir(lost.folder.path()).entryList({QStringLiteral("TIVRA*.bkp")}, QDir::Dirs))
        ASSERT_TRUE(QDir(lost.folder.file(backup)).removeRecursively());
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("Instale o programa de novo"));
    EXPECT_FALSE(finishInterruptedUpdate(lost.folder.path()));
    EXPECT_EQ(lost.version(), 0); // nothing more was changed
}
