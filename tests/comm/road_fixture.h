#pragma once
#include "base/application.h"
#include "base/main_form.h"
#include "base/server_directory.h"
#include "comm/ftp_listing.h"
#include "data/data_source.h"
#include "exchange_main_form.h"
#include "ftp_central_peer.h"
#include "temp_install.h"

#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QVariant>

#include <memory>

namespace tivra::test {

// The main window's state as the send and statement windows see it, with its own data source.
struct RoadMain : ExchangeMainForm
{
    RoadMain() { dataSource = &ds; }
    TBQSADSDataSource ds;
};

struct AgendaItem
{
    QString code;  // the item's code in the agenda
    QString product, unit;
    double price = 0;
};

// A new installation beside the simulated central: the real local tables, the central's
// stores and current agenda, settings pointing at the central's FTP port.
class RoadInstall
{
public:
    // seedAgenda: the agendas are in the agenda table already (else a download brings them).
    explicit RoadInstall(const QStringList &centralArguments = {}, const QByteArray &extraIni = {},
                         bool seedAgenda = true);

    bool ready() const { return ready_; }
    void sql(const QString &statement, const QVariantList &values = {});
    QVariant value(const QString &query, const QVariantList &values = {});
    QList<QVariantList> rows(const QString &query, const QVariantList &values = {});

    // The items of the central's current agenda, read from its agenda file.
    QList<AgendaItem> agendaItems() const;
    // A request saved by the entry (status 0) with one item per (agenda item, quantity).
    void saveRequest(const QString &store, const QString &code, const QList<QPair<AgendaItem, int>> &items,
                     const QString &note = {});
    // Downloads the stores' statements in a session of its own; what came, in order.
    QList<FtpEntry> downloadStatements();
    static QStringList names(const QList<FtpEntry> &entries);
    // What the central received: answers.json.
    QJsonObject answers() const;

    CentralPeer peer;
    TempInstall install;
    std::unique_ptr<TApplication> app;
    RoadMain main;
    QStringList statuses;

private:
    bool ready_ = false;
};

} // namespace tivra::test
