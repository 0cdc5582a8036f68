#include "admin/t_fm_check_atualizacao.h"
#include "admin/t_live_update.h"
#include "base/services.h"
#include "caption_cuts.h"
#include "child_test.h"
#include "fit_faults.h"
#include "settle.h"
#include "update_peer.h"
#include "zip_builder.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace tivra;

// The update notice with the news of a release, optional and mandatory, and the live update while
// it takes a package from the simulated update server, on a 1366×768 screen; prints what does not
// fit and, on its output, the windows it measured; the exit code is the number of faults.
TEST(WindowFitChild, OpensTheUpdateWindows)
{
    TIVRA_CHILD_ONLY();
    int faults = 0;
    QStringList examined;
    // The notice's caption is the program's own one-word name for its updates, and the live
    // update has no title bar: only their contents are measured.
    const auto measure = [&](QWidget &window, const QString &name) {
        examined << name;
        for (const QString &cut : test::fitFaults(window, name)) {
            if (cut.startsWith(name + QStringLiteral(": título \""))
                || (name == QStringLiteral("TLiveUpdate") && cut.startsWith(name + QStringLiteral(": título"))))
                continue;
            std::fprintf(stderr, "%s\n", qPrintable(cut));
            ++faults;
        }
    };
    const QString news = QStringLiteral(
        "9.4.2.0\r\n15/12/2026 18:30 - Pedidos\r\nO acompanhamento das solicitações permite enviar de novo, sob "
        "qualquer filtro, uma solicitação cujo envio falhou.\r\n14/12/2026 09:10 - Notas fiscais\r\nA DANFE de uma nota "
        "recebida pelo extrato é impressa assim que a associação envia a chave da NF-e.\r\n");
    for (const bool mandatory : {false, true}) {
        TFmCheckAtualizacao notice(news, mandatory);
        notice.show();
        test::settle();
        measure(notice, mandatory ? QStringLiteral("TFmCheckAtualizacao obrigatória") : QStringLiteral("TFmCheckAtualizacao"));
    }

    test::UpdatePeer peer;
    if (!peer.started()) {
        std::fprintf(stderr, "servidor de atualizações não iniciou\n");
        std::exit(1);
    }
    QByteArray program;
    for (int i = 0; i < 60000; ++i)
        program += QByteArray::number(i * 7919 % 100003) + ' ';
    test::TempInstall folder;
    if (!test::buildZip(folder.file(QStringLiteral("p.zip")), {{"tivra", program, 0100755}, {"LEIAME.TXT", "novidades\r\n"}}))
        std::exit(1);
    peer.install.write(QStringLiteral("kavrop"), "descompactador");
    for (const char *entry : {"v1/", "v2/"})
        peer.publish(QString::fromLatin1(entry) + QStringLiteral("atualiza/TIVRA/TIVRA.att"), folder.read(QStringLiteral("p.zip")));
    services().updateServer = {};
    {
        TLiveUpdate window;
        window.launcher = [](const QString &, const QStringList &, const QString &) { return true; };
        bool measured = false;
        QObject::connect(window.oProgresso, &QProgressBar::valueChanged, &window, [&](int value) {
            if (value > 0 && !measured) {
                measured = true;
                measure(window, QStringLiteral("TLiveUpdate"));
            }
        });
        window.show();
        while (window.isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!measured || !window.Atualizou) {
            std::fprintf(stderr, "TLiveUpdate: não baixou o pacote (%s)\n", qPrintable(window.status()));
            ++faults;
        }
    }
    std::printf("medidas a 1366×768: %s\n", qPrintable(examined.join(u' ')));
    std::exit(faults);
}

TEST(WindowFit, UpdateWindowsShowTheirTextsWholeOnAnOrdinaryScreen)
{
    test::expectFitOnOrdinaryScreen(QStringLiteral("WindowFitChild.OpensTheUpdateWindows"));
}
