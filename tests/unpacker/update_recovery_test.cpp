// The unpacker ended with kill -9 right after each rename it makes in the program folder, then
// started again: the program folder holds every file of one version, never a mix, whether the
// next start is the unpacker's or the program's.
#include "dialog_script.h"
#include "shell/unpacker_install.h"
#include "temp_install.h"
#include "unpacker/update_install.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tivra;
using namespace tivra::kavrop;

namespace {

constexpr int kFiles = 40; // in the package: tivra, the file it adds, 38 files it replaces
constexpr int kAdded = 1;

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
        for (int i = 0; i < kFiles; ++i) {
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
        env.insert(QStringLiteral("TMPDIR"), temp.path()); // its own single-instance lock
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
    int blocked;  // -1: the update goes through
    int renames;  // renames of a whole run: forward, then back when it fails
    int expected; // the version after the unpacker's next start
};

const KillCase kCases[] = {
    {"update", -1, kFiles, 2},
    // 30 files in place, the 31st fails: 29 renames back (the added file is removed).
    {"update undone", 30, 30 + 29, 1},
};

} // namespace

TEST(KavropRecovery, KilledAtEveryRenameTheNextStartOfTheUnpackerLeavesOneVersion)
{
    for (const KillCase &c : kCases)
        for (int n = 1; n <= c.renames; ++n) {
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

TEST(KavropRecovery, KilledAtEveryRenameTheProgramsStartLeavesOneVersion)
{
    for (const KillCase &c : kCases)
        for (int n = 1; n <= c.renames; ++n) {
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
