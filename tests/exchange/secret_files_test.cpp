#include "base/application.h"
#include "base/application_internet.h"
#include "base/ini_file.h"
#include "base/server_directory.h"
#include "dialog_script.h"
#include "exchange/server_directory_refresh.h"
#include "loopback_http.h"
#include "temp_install.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace tivra;

namespace {

constexpr mode_t kEveryone = 0644;

QByteArray directoryFixture()
{
    QFile f(QStringLiteral(TIVRA_FIXTURES "/login/directory.xpz"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mode bits of a file in octal, "missing" when there is none.
std::string modeOf(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    return QString::number(st.st_mode & 07777, 8).toStdString();
}

// Runs with no umask, so that nothing but the program's own choice keeps a file private.
class NoUmask
{
public:
    NoUmask() : old_(::umask(0)) {}
    ~NoUmask() { ::umask(old_); }
    NoUmask(const NoUmask &) = delete;
    NoUmask &operator=(const NoUmask &) = delete;

private:
    mode_t old_;
};

struct Installation
{
    test::TempInstall install;
    std::unique_ptr<TApplication> app;
    test::LoopbackHttp site;
};

struct ModeCase
{
    const char *name;
    const char *existing; // present before the step, readable by everyone; nullptr: none
    std::function<void(Installation &)> write;
    QStringList owned;    // what must be owner-only after it
};

void refreshDirectory(Installation &inst)
{
    inst.app->oIni->setValue(QStringLiteral("Empresa"), QStringLiteral("Site"), inst.site.base());
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Servidor não encontrado")); // the fixture names one it lacks
    dialogs.expect(DialogKind::Info, QStringLiteral("atualizado com êxito"));
    EXPECT_TRUE(AtualizaXPZ(*inst.app));
}

} // namespace

// The settings (e-mail and proxy passwords) and the server directory (FTP passwords) are
// owner-only once written, whether new or readable by everyone before.
TEST(SecretFiles, AreOwnerOnlyAfterEveryWrite)
{
    const QString ini = QStringLiteral("tivra.ini"), xpz = QStringLiteral("login.xpz"),
                  old = QStringLiteral("login.old");
    const ModeCase cases[] = {
        {"settings created at start", nullptr,
         [](Installation &inst) { inst.app->WriteIni(QStringLiteral("Ajuste"), QStringLiteral("Versao"), Value(28)); },
         {ini}},
        {"settings saved with a password", "tivra.ini",
         [](Installation &inst) {
             inst.app->oIni->setValue(QStringLiteral("Email"), QStringLiteral("Senha"), QStringLiteral("segredo"));
             EXPECT_TRUE(inst.app->oIni->save());
         },
         {ini}},
        {"internet settings saved", "tivra.ini",
         [](Installation &inst) {
             IniFile settings(inst.app->NameINI());
             inst.app->InternetCFG.Save(settings);
         },
         {ini}},
        {"directory downloaded first", nullptr, refreshDirectory, {xpz}},
        {"directory downloaded over one readable by all", "login.xpz", refreshDirectory, {xpz, old}},
        {"directory saved by hand, loaded at start", "login.xpz", [](Installation &inst) { loadServerDirectory(*inst.app); },
         {xpz}},
        {"directory kept as backup", "login.xpz", [](Installation &) { FAZBACKUPLOGIN(); }, {old}},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const NoUmask noUmask;
        Installation inst;
        inst.site.serve("/login.xpz", {200, directoryFixture()});
        if (c.existing) {
            const QString name = QString::fromLatin1(c.existing);
            // A directory of one server and its system, which reads without questions.
            const QByteArray oneServer = directoryFixture().left(400) + directoryFixture().mid(1200, 400);
            inst.install.write(name, name == xpz ? oneServer : QByteArray("[Ajuste]\r\n"));
            ASSERT_EQ(::chmod(QFile::encodeName(inst.install.file(name)).constData(), kEveryone), 0);
        }
        inst.app = std::make_unique<TApplication>(inst.install.path());
        c.write(inst);
        for (const QString &name : c.owned)
            EXPECT_EQ(modeOf(inst.install.file(name)), "600") << name.toStdString();
        // Nothing is left beside them.
        EXPECT_EQ(QDir(inst.install.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}
