/*
 * Checks an InstallationRecord and writes it into the central, lojas and lojseq tables through a
 * TBQSADSDataSource. writeInstallation first validates codes and names without touching the
 * database. It then opens a transaction, refuses when centralConfigured already finds a real code,
 * replaces the central row and calls writeStore for each store, committing only when every step
 * succeeded. The check functions return an empty text when a value is fine and a message
 * otherwise; the installation file parser calls them too.
 */
#include "shell/installation/installation_record.h"

#include "base/cnpj.h"
#include "base/server_directory.h"
#include "data/data_source.h"

#include <QRegularExpression>
#include <QSet>

namespace tivra {

namespace {

// The CNPJ as stored and searched: letters and digits only, upper-case, e.g. 11.222.333/0001-81
// becomes 11222333000181.
QString bare(const QString &cnpj)
{
    QString out;
    for (const QChar c : cnpj)
        if (c.isLetterOrNumber())
            out += c.toUpper();
    return out;
}

// Non-empty, with ASCII letters and digits only.
bool alphanumeric(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]+$"));
    return pattern.match(text).hasMatch();
}

// The store's row: its record number, else the first row with its CNPJ; 0 when new.
qint64 storeRow(TBQSADSDataSource &ds, const InstalledStore &store)
{
    // With a recno the row is looked up by that number only, never by CNPJ; a result of 0 means
    // writeStore treats the store as new.
    if (store.recno)
        return ds.QueryValue(QStringLiteral("SELECT sr_recno FROM lojas WHERE sr_recno = ?1"), {store.recno}).toLongLong();
    return ds.QueryValue(QStringLiteral("SELECT sr_recno FROM lojas WHERE cnpj = ?1 ORDER BY sr_recno LIMIT 1"),
                         {bare(store.cnpj)})
        .toLongLong();
}

// For a known store the code is updated, and both names too when both are given; for a new store
// both names are required and it is inserted with its bare CNPJ. Names are stored trimmed and
// upper-case.
bool writeStore(TBQSADSDataSource &ds, const InstalledStore &store, QString &error)
{
    const QString code = store.codigo.trimmed().toUpper();
    const qint64 row = storeRow(ds, store);
    bool ok;
    if (row) {
        ok = ds.RunDirect(QStringLiteral("UPDATE lojas SET codigo = ?1 WHERE sr_recno = ?2"), true, {code, row});
        if (ok && !store.razao.trimmed().isEmpty() && !store.fantasia.trimmed().isEmpty())
            ok = ds.RunDirect(QStringLiteral("UPDATE lojas SET razao = ?1, fantasia = ?2 WHERE sr_recno = ?3"), true,
                              {store.razao.trimmed().toUpper(), store.fantasia.trimmed().toUpper(), row});
    } else if (store.razao.trimmed().isEmpty() || store.fantasia.trimmed().isEmpty()) {
        error = QStringLiteral("O associado de CNPJ ") + cnpjFormatted(bare(store.cnpj))
                + QStringLiteral(" não está cadastrado: informe a razão social e o nome de fantasia.");
        return false;
    } else {
        ok = ds.RunDirect(QStringLiteral("INSERT INTO lojas (codigo, cnpj, razao, fantasia, exhora) VALUES (?1, ?2, ?3, ?4, '')"),
                          true, {code, bare(store.cnpj), store.razao.trimmed().toUpper(), store.fantasia.trimmed().toUpper()});
    }
    // A positive sequence is kept in lojseq under the store's code, updating the lowest-numbered
    // row with that code or adding one; 0 leaves lojseq untouched.
    if (ok && store.sequen > 0) {
        const qint64 position = ds.QueryValue(QStringLiteral("SELECT sr_recno FROM lojseq WHERE codigo = ?1 "
                                                             "ORDER BY sr_recno LIMIT 1"),
                                              {code})
                                    .toLongLong();
        ok = position ? ds.RunDirect(QStringLiteral("UPDATE lojseq SET sequen = ?1 WHERE sr_recno = ?2"), true,
                                     {store.sequen, position})
                      : ds.RunDirect(QStringLiteral("INSERT INTO lojseq (codigo, sequen) VALUES (?1, ?2)"), true,
                                     {code, store.sequen});
    }
    // The data source's error is used only here; the missing-names case has already returned with
    // its own text.
    if (!ok)
        error = ds.GetError();
    return ok;
}

} // namespace

// Only the lowest-numbered central row is read, and an empty code or XXX counts as not configured.
bool centralConfigured(TBQSADSDataSource &ds)
{
    const QString code =
        ds.QueryValue(QStringLiteral("SELECT codigo FROM central ORDER BY sr_recno LIMIT 1")).toString().trimmed();
    return !code.isEmpty() && code != QLatin1String("XXX");
}

// Exactly three letters or digits after trimming, except XXX in any case: 003 and A1B pass, 03 and
// 0003 are refused.
QString centralCodeProblem(const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return QStringLiteral("Informe o código da central (3 caracteres, por exemplo 003).");
    if (c.size() != 3 || !alphanumeric(c) || c.compare(QLatin1String("XXX"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("O código da central deve ter 3 letras ou dígitos, por exemplo 003.");
    return {};
}

// One to six letters or digits after trimming, e.g. 000101.
QString storeCodeProblem(const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return QStringLiteral("Informe o código que a central deu ao associado.");
    if (c.size() > 6 || !alphanumeric(c))
        return QStringLiteral("O código do associado tem até 6 letras ou dígitos.");
    return {};
}

// With no directory there is nothing to check. Otherwise an entry is needed with software TIV and
// the same code, both compared trimmed and upper-case, and a start date that is unset or not later
// than today.
QString directoryProblem(const QString &code, const TLoginXPZ *servers, const QDate &today)
{
    if (!servers)
        return {};
    const QString wanted = code.trimmed().toUpper();
    for (const GHTSofts &soft : servers->aSofts) {
        if (soft.NomeSoft.trimmed().toUpper() == QLatin1String("TIV") && soft.Assoc.trimmed().toUpper() == wanted
            && (!soft.DataIni.isValid() || soft.DataIni <= today))
            return {};
    }
    return QStringLiteral("A central ") + wanted
           + QStringLiteral(" não consta do arquivo de servidores (login.xpz) desta instalação.\r\n"
                            "Confira o código com a sua central ou atualize o arquivo de servidores.");
}

bool writeInstallation(TBQSADSDataSource &ds, const InstallationRecord &record, QString &error)
{
    error.clear();
    if (const QString problem = centralCodeProblem(record.central); !problem.isEmpty()) {
        error = problem;
        return false;
    }
    if (record.razao.trimmed().isEmpty() || record.fantasia.trimmed().isEmpty()) {
        error = QStringLiteral("Informe a razão social e o nome de fantasia da central.");
        return false;
    }
    // Duplicate store codes are refused before the transaction begins, compared trimmed and
    // upper-case as writeStore stores them.
    QSet<QString> codes;
    for (const InstalledStore &store : record.stores) {
        if (const QString problem = storeCodeProblem(store.codigo); !problem.isEmpty()) {
            error = QStringLiteral("CNPJ ") + cnpjFormatted(bare(store.cnpj)) + QStringLiteral(": ") + problem;
            return false;
        }
        const QString code = store.codigo.trimmed().toUpper();
        if (codes.contains(code)) {
            error = QStringLiteral("O código de associado ") + code + QStringLiteral(" foi informado para mais de um associado.");
            return false;
        }
        codes.insert(code);
    }
    if (!ds.BeginTrans()) {
        error = ds.GetError();
        return false;
    }
    bool ok = true;
    // Checked inside the transaction, together with the writes; when it fails, ok stays false and
    // every later step is skipped through the && chain.
    if (centralConfigured(ds)) {
        error = QStringLiteral("A central desta instalação já está configurada.");
        ok = false;
    }
    // Existing central rows are removed so that the inserted row is the only one.
    ok = ok && ds.RunDirect(QStringLiteral("DELETE FROM central"));
    ok = ok
         && ds.RunDirect(QStringLiteral("INSERT INTO central (codigo, razao, fantasia) VALUES (?1, ?2, ?3)"), true,
                         {record.central.trimmed().toUpper(), record.razao.trimmed().toUpper(),
                          record.fantasia.trimmed().toUpper()});
    // Stores are written in order, and the first failure skips all that follow because &&
    // short-circuits.
    for (const InstalledStore &store : record.stores)
        ok = ok && writeStore(ds, store, error);
    if (ok && ds.CommitTrans())
        return true;
    // A more specific message from the checks or writeStore is kept; otherwise the data source's
    // error is used, e.g. after a failed commit.
    if (error.isEmpty())
        error = ds.GetError();
    ds.RollBackTrans();
    return false;
}

} // namespace tivra
