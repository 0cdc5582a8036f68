#pragma once
#include "server_fixture.h"

#include "base/wait_until.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tivra::test {

// An installation of central 001 beside the simulated central with its stock server; the
// settings point at the stock server's port with the salt it checks, the brands of the product
// list are known, and the installation is the program's main window.
class StockInstall : public ServerInstall
{
public:
    explicit StockInstall(const QStringList &centralArguments = {})
        : ServerInstall(QStringList{QStringLiteral("--stock-port"), QStringLiteral("0")} + centralArguments)
    {
        if (!ready())
            return;
        setSetting(QStringLiteral("Porta30"), QString::number(peer.stockPort));
        setSetting(QStringLiteral("ChaveEstoque"), QString::fromLatin1(CentralPeer::stockSalt));
        for (int brand = 1; brand <= 20; ++brand)
            sql(QStringLiteral("INSERT INTO Marcas (CODIGO, DESCRI) VALUES (?1, ?2)"),
                {QStringLiteral("%1").arg(brand, 4, 10, QLatin1Char('0')), QStringLiteral("MARCA %1").arg(brand)});
        app->oMainForm = &main;
    }
    ~StockInstall() { app->oMainForm = nullptr; }

    // What the stock server received, in order: code and payload (the login: its store).
    QList<QPair<QString, QString>> stockCommands() const
    {
        QList<QPair<QString, QString>> out;
        QFile in(peer.file(QStringLiteral("root/commands.json")));
        if (!in.open(QIODevice::ReadOnly))
            return out;
        for (const QJsonValue c : QJsonDocument::fromJson(in.readAll()).array())
            if (c[QLatin1String("server")].toString() == QLatin1String("estoque"))
                out.append({c[QLatin1String("code")].toString(),
                            c[QLatin1String("code")].toString() == QLatin1String("004")
                                ? c[QLatin1String("store")].toString()
                                : c[QLatin1String("payload")].toString()});
        return out;
    }
    QStringList stockCodes() const
    {
        QStringList out;
        for (const auto &c : stockCommands())
            out << c.first;
        return out;
    }
    // Waits for the server to record that a connection said QUIT (it records it on arrival).
    bool quitArrived(int count = 1) const
    {
        WaitUntil(10000).run([&] { return stockCodes().count(QStringLiteral("QUIT")) >= count; });
        return stockCodes().count(QStringLiteral("QUIT")) >= count;
    }
};

} // namespace tivra::test
