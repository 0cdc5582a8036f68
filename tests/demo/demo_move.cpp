// For `TIVRA_DEMO_DB=server tools/run`: the demo installation's file, completed as the program's
// start-up completes it, moved to the throw-away server by the program's own move; the settings
// file then names the server.
//   tivra_demo_move <program folder> <host> <port> <database> <user>   (password in TIVRA_DEMO_SENHA)
#include "base/ini_file.h"
#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/structure/chk_stru.h"
#include "data/structure/installation_move.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    using namespace tivra;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "tivra_demo_move <program folder> <host> <port> <database> <user>\n");
        return 2;
    }
    const QDir folder(args.at(1));
    const QString file = folder.filePath(QStringLiteral("tivra.db"));
    {
        db::Connection c;
        if (!c.open(file)) {
            std::fprintf(stderr, "tivra_demo_move: %s\n", qPrintable(c.lastError().message));
            return 1;
        }
        TChkStru chk(folder.path());
        declareLocalTables(chk);
        chk.alert = [](const QString &text, const QString &) { std::fprintf(stderr, "tivra_demo_move: %s\n", qPrintable(text)); };
        if (!chk.CHKSTT(c))
            return 1;
    }
    db::ServerSettings server;
    server.host = args.at(2);
    server.port = args.at(3).toInt();
    server.database = args.at(4);
    server.user = args.at(5);
    server.password = qEnvironmentVariable("TIVRA_DEMO_SENHA");
    IniFile ini(folder.filePath(QStringLiteral("tivra.ini")));
    const InstallationMove moved = moveToServer(file, ini, server);
    std::fprintf(moved.ok ? stdout : stderr, "tivra_demo_move: %s\n", qPrintable(moved.message));
    return moved.ok ? 0 : 1;
}
