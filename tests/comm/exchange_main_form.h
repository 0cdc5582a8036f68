#pragma once
#include "base/feature_switches.h"
#include "base/server_directory.h"
#include "ftp_central_peer.h"
#include "stub_main_form.h"
#include "temp_install.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <memory>

namespace tivra::test {

// The main window's state as the exchange, download, send and statement windows see it: the
// installation's settings, a server directory, a status bar of its own and an optional data source.
// Its central's switches are the program's own (setCentral), as the main window sets them.
class ExchangeMainForm : public StubMainForm
{
public:
    QWidget *window() override { return shownWindow; }
    TBQSADSDataSource *ADS() override { return dataSource; }
    TLoginXPZ *oServers() override { return servers.get(); }
    QProgressBar *Progresso() override { return &bar; }
    QLabel *oLabel8() override { return &label; }
    QWidget *oBevel8() override { return &bevel; }
    void LoadEdital() override { ++noticeLoads; }
    void checkConfiguracoes() override { applyFeatureSwitches(*this, false); }

    // The central's code with the switches the program gives it.
    void setCentral(const QString &code)
    {
        cID = code;
        checkConfiguracoes();
    }

    // Points a fresh installation at the simulated central: its FTP port in the settings, its
    // server directory, the central's code. Answers whether the directory could be read.
    bool attach(const CentralPeer &peer, const TempInstall &install, std::unique_ptr<TApplication> &app)
    {
        install.write(QStringLiteral("tivra.ini"),
                      "[Internet]\r\nPassive=Sim\r\nType=2\r\nFtpPort=" + QByteArray::number(peer.port) + "\r\n");
        app = std::make_unique<TApplication>(install.path());
        servers = std::make_unique<TLoginXPZ>(peer.file(QStringLiteral("login.xpz")), QByteArray("TIVRAXPZKEY"));
        setCentral(peer.code);
        return servers->Activate();
    }

    std::unique_ptr<TLoginXPZ> servers;
    TBQSADSDataSource *dataSource = nullptr;
    QProgressBar bar;
    QLabel label;
    QWidget bevel;
    QWidget *shownWindow = &bevel;
    int noticeLoads = 0;
};

} // namespace tivra::test
