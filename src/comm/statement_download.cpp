/*
 * For each store in the lojas table, lists the FTP "BD/" folder for that store's statement files,
 * checks the store's stamp to decide whether the first listed file is wanted, and downloads wanted
 * files into the import folder. Each downloaded entry is appended to aExtratos. Any failed
 * transfer sets Erro, which turns the run into Refused, though later stores are still tried. The
 * run's start time goes into the main form's Extrato fields first.
 */
#include "comm/statement_download.h"

#include "base/clock.h"
#include "base/main_form.h"
#include "comm/ftp_exchange.h"
#include "data/db/database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra {

namespace {

// Date and time to the minute, as one comparable text.
QString minuteStamp(const QDate &date, const QString &time)
{
    // Keeping only hh:mm means "09:07:30" and "09:07:59" compare equal, so a file newer only by
    // seconds does not count as newer.
    return date.toString(Qt::ISODate) + u' ' + time.left(5);
}

struct StoreStamp
{
    QString code;
    QDate exData;
    QString exHora;
};

QList<StoreStamp> stores(db::Connection &c)
{
    QList<StoreStamp> out;
    // Ordered by CODIGO then sr_recno, so a duplicated store code gets its own pass for each row.
    db::Statement st(c, QStringLiteral("SELECT CODIGO, EXDATA, EXHORA FROM lojas ORDER BY CODIGO, sr_recno"));
    while (st.step() == db::Statement::Step::Row)
        out.append({st.value(0).toString(), QDate::fromString(st.value(1).toString(), Qt::ISODate), st.value(2).toString()});
    return out;
}

} // namespace

bool statementWanted(const FtpEntry &entry, const QDate &exData, const QString &exHora, bool ctrlHeld)
{
    // A store with no valid ISO stamp in EXDATA always takes its file.
    if (!exData.isValid())
        return true;
    return minuteStamp(entry.date, entry.time) > minuteStamp(exData, exHora) || entry.date < QDate(2006, 2, 1)
           || ctrlHeld;
}

TStatementDownload::TStatementDownload(MainForm &main, TFtpExchange &ftp, db::Connection &connection,
                                       QString importFolder)
    : main_(main), ftp_(ftp), conn_(connection), importFolder_(std::move(importFolder))
{
}

bool TStatementDownload::fetch(const FtpEntry &entry, const QString &statusText)
{
    ftp_.Status(statusText + QFileInfo(entry.name).completeBaseName());
    const QString local = QDir(importFolder_).filePath(entry.name);
    // Removing the old copy first keeps an earlier download from being mistaken for this one.
    QFile::remove(local);
    if (!ftp_.FTPGetFile(QStringLiteral("BD/") + entry.name, local, entry.size)) {
        Erro = true;
        return false;
    }
    aExtratos.append(entry);
    return true;
}

Outcome TStatementDownload::BuscaExtrato()
{
    const QDateTime start = clock::now();
    main_.Extrato.Hora = start.time().toString(QStringLiteral("hh:mm:ss"));
    main_.Extrato.Data = start.date();
    const QList<StoreStamp> all = stores(conn_);
    if (all.isEmpty()) {
        return Outcome::refused(Notice::Kind::Alert, QStringLiteral("Não tem nenhum associado cadastrado"));
    }
    for (const StoreStamp &store : all) {
        const bool stamped = store.exData.isValid();
        QList<FtpEntry> listed = ftp_.FTPLIST(QStringLiteral("BD/") + store.code + (stamped ? QStringLiteral("_2.*") : QStringLiteral(".*")));
        const bool fallback = listed.isEmpty();
        if (fallback)
            listed = ftp_.FTPLIST(QStringLiteral("BD/") + store.code + QStringLiteral("*.*"));
        if (listed.isEmpty())
            continue;
        const bool ctrl = ctrlHeld && ctrlHeld();
        if (!statementWanted(listed.first(), store.exData, store.exHora, ctrl))
            continue;
        // Only an unstamped store whose file came from the exact listing and arrived goes on to
        // its "_2" file.
        if (!fetch(listed.first(), QStringLiteral("Buscando extrato para ")) || stamped || fallback)
            continue;
        const QList<FtpEntry> second = ftp_.FTPLIST(QStringLiteral("BD/") + store.code + QStringLiteral("_2.*"));
        if (!second.isEmpty())
            fetch(second.first(), QStringLiteral("Buscando segundo extrato para "));
    }
    // Erro is never reset here, so a later call on the same object stays refused after a failure.
    return Erro ? Outcome{Outcome::Kind::Refused, {}} : Outcome::done();
}

} // namespace tivra
