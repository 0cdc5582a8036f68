/*
 * Builds an installation beside a simulated central. RoadInstall starts the central peer and
 * writes settings pointing at its FTP port. It then opens the local database with every local
 * table, copies the central's member stores into lojas, and optionally seeds two agendas. Each
 * step that fails returns early and leaves ready() false, so tests stop at their first ASSERT. The
 * other helpers run SQL on the same connection, read the central's agenda archive, save requests
 * as the entry would, download statements over a real FTP session, and read what the central
 * recorded in answers.json.
 */
#include "road_fixture.h"
#include "local_tables.h"

#include "base/cp1252.h"
#include "base/pastas.h"
#include "comm/ftp_exchange.h"
#include "comm/statement_download.h"
#include "data/db/database.h"
#include "notice_dialogs.h"
#include "platform/unzip_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra::test {

RoadInstall::RoadInstall(const QStringList &centralArguments, const QByteArray &extraIni, bool seedAgenda)
    : peer(centralArguments)
{
    // If the peer did not start, nothing else is built and ready_ stays false.
    if (!peer.ready())
        return;
    // The settings are written before the application object is created over the installation
    // folder.
    install.write(QStringLiteral("tivra.ini"), "[Internet]\r\nPassive=Sim\r\nType=2\r\nFtpPort="
                                                   + QByteArray::number(peer.port) + "\r\n" + extraIni);
    app = std::make_unique<TApplication>(install.path());
    QDir(install.path()).mkpath(QStringLiteral("EXPORT"));
    QDir(install.path()).mkpath(QStringLiteral("IMPORT"));
    // The server directory comes from the central's login.xpz. Both Activate and the database
    // Connect must succeed for the setup to continue.
    main.servers = std::make_unique<TLoginXPZ>(peer.file(QStringLiteral("login.xpz")), QByteArray("TIVRAXPZKEY"));
    if (!main.servers->Activate() || !main.ds.Connect(install.file(QStringLiteral("tivra.db"))))
        return;
    main.setCentral(peer.code);
    // Collects every status text. road_test swaps this handler out for a while and then clears it.
    main.OnStatus = [this](const QString &text, bool) { statuses.append(text); };
    if (!createLocalTables(main.ds.connection()))
        return;
    // The central's member stores, as the store window registers them.
    QFile stores(peer.file(QStringLiteral("root/lojas.txt")));
    if (!stores.open(QIODevice::ReadOnly))
        return;
    // Lines are trimmed, which also drops a trailing '\r'. Only lines with exactly four
    // ';'-separated fields become stores, so blank or short lines are skipped.
    for (const QByteArray &line : stores.readAll().split('\n')) {
        const QStringList f = QString::fromUtf8(line).trimmed().split(u';');
        if (f.size() == 4)
            sql(QStringLiteral("INSERT INTO lojas (CODIGO, CNPJ, RAZAO, FANTASIA) VALUES (?1, ?2, ?3, ?4)"),
                {f.at(0), f.at(1), f.at(2), f.at(3)});
    }
    // Without seeding, the agenda table starts empty and a download must fill it. Code
    // '0000000002' is the agenda that saveRequest and agendaRows use.
    if (seedAgenda) {
        sql(QStringLiteral("INSERT INTO lista (CODIGO, DESCRI) VALUES ('0000000001', 'Pauta antiga')"));
        sql(QStringLiteral("INSERT INTO lista (CODIGO, DESCRI) VALUES ('0000000002', 'Pauta atual')"));
    }
    ready_ = true;
}

void RoadInstall::sql(const QString &statement, const QVariantList &values)
{
    db::Statement st(main.ds.connection(), statement);
    // A failure reports the statement and the connection's last error but does not stop the test.
    EXPECT_TRUE(st.ok() && st.bindAll(values) && st.exec())
        << statement.toStdString() << ": " << main.ds.connection().lastError().message.toStdString();
}

QList<QVariantList> RoadInstall::rows(const QString &query, const QVariantList &values)
{
    QList<QVariantList> out;
    db::Statement st(main.ds.connection(), query);
    // If prepare or bind fails, stepping yields no rows and an empty list comes back.
    EXPECT_TRUE(st.ok() && st.bindAll(values)) << query.toStdString();
    while (st.step() == db::Statement::Step::Row) {
        QVariantList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row.append(st.value(i));
        out.append(row);
    }
    return out;
}

QVariant RoadInstall::value(const QString &query, const QVariantList &values)
{
    const QList<QVariantList> all = rows(query, values);
    // Gives the first column of the first row, or a null QVariant when the query returns nothing.
    return all.isEmpty() ? QVariant() : all.first().value(0);
}

QList<AgendaItem> RoadInstall::agendaItems() const
{
    // The unzip folder is removed when this function returns. Any failure to unzip or open the
    // list gives an empty list.
    QTemporaryDir folder;
    TEUnZipFile unzip;
    unzip.cFileName = peer.exchange() + QStringLiteral("PAUTAS/C00000002.ZIP");
    unzip.cDirectory = folder.path();
    QList<AgendaItem> items;
    if (!unzip.Run())
        return items;
    QFile text(folder.filePath(QStringLiteral("C00000002.LST")));
    if (!text.open(QIODevice::ReadOnly))
        return items;
    // Agenda item records: code in 3-12, product key in 13-22, price in 61-77.
    for (const QByteArray &bytes : text.readAll().split('\n')) {
        const QString line = cp1252::toUnicode(bytes);
        // Only lines starting "02" are item records; every other line in the list is skipped.
        if (!line.startsWith(u"02"))
            continue;
        // The product key is split at '-' and both parts are zero-padded. For example, "123-4"
        // gives product "0000123" and unit "004".
        const QStringList key = line.mid(12, 10).trimmed().split(u'-');
        items.append({line.mid(2, 10).trimmed(), key.value(0).rightJustified(7, u'0'),
                      key.value(1).rightJustified(3, u'0'), line.mid(60, 17).trimmed().toDouble()});
    }
    return items;
}

void RoadInstall::saveRequest(const QString &store, const QString &code, const QList<QPair<AgendaItem, int>> &items,
                              const QString &note)
{
    // The total is the sum of price × quantity, rounded to cents with qRound64 before it is
    // stored.
    double total = 0;
    int seq = 0;
    // ITEMSEQ runs "001", "002" and so on. The note goes only on the first item, and that item's
    // priority is 1 only when a note was given.
    for (const auto &[item, quantity] : items) {
        total += item.price * quantity;
        sql(QStringLiteral("INSERT INTO itemsol (CCDSOL, ITEMSEQ, CCDPROD, CODUNID, QTDEPED, PRECO, STATUS, CODLPROM, "
                           "OBSER, PRIORIDADE) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, ?9)"),
            {code, QString::number(++seq).rightJustified(3, u'0'), item.product, item.unit, quantity, item.price,
             item.code, seq == 1 ? note : QString(), seq == 1 && !note.isEmpty() ? 1 : 0});
    }
    // Saved with agenda '0000000002', today's date, status 0, and NITEMS equal to the number of
    // items written.
    sql(QStringLiteral("INSERT INTO solicit (CODIGO, CCDFIC, CCDLIS, TOTAL, DATA, ORIGEM, NITEMS, STATUS) "
                       "VALUES (?1, ?2, '0000000002', ?3, ?4, 1, ?5, 0)"),
        {code, store, qRound64(total * 100) / 100.0, QDate::currentDate(), seq});
}

QList<FtpEntry> RoadInstall::downloadStatements()
{
    TFtpExchange ftp(main);
    // Notices from the exchange are shown as dialogs, so a DialogScript in the test can expect
    // them.
    ftp.notice = showAsDialog;
    EXPECT_TRUE(ftp.FTPConecta());
    TStatementDownload download(main, ftp, main.ds.connection(), PASTAIMPORTACAO());
    // Failures are recorded as EXPECTs, so the function still disconnects and returns whatever
    // list the download gathered.
    EXPECT_TRUE(download.BuscaExtrato().ok());
    ftp.FTPDesconecta();
    return download.aExtratos;
}

QStringList RoadInstall::names(const QList<FtpEntry> &entries)
{
    QStringList out;
    for (const FtpEntry &entry : entries)
        out << entry.name;
    return out;
}

QJsonObject RoadInstall::answers() const
{
    QFile file(peer.file(QStringLiteral("root/answers.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An unreadable file or invalid JSON both give an empty object.
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace tivra::test
