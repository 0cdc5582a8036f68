/*
 * Builds the installation the finance tests share. It starts an application at the install folder,
 * opens a data source on its database with the real local tables, and creates a stub main window
 * that hands that data source and settings to the finance windows. It then seeds stores, brands,
 * products, invoices with items, receivables and one request. The constructor registers the data
 * source and main form where the windows look for them, and the destructor unhooks both. sql and
 * value work on the same connection the windows read.
 */
#include "finance_fixture.h"
#include "local_tables.h"

#include "base/services.h"
#include "finance/finance_sql.h"
#include "finance/finance_windows.h"

#include <gtest/gtest.h>

namespace tivra::test {

FinanceInstall::FinanceInstall()
{
    app = std::make_unique<TApplication>(install.path());
    // The database has to be open before the tables are created and the seed rows inserted below.
    ds.Connect(install.file(QStringLiteral("tivra.db")));
    EXPECT_TRUE(createLocalTables(ds.connection()));
    main = std::make_unique<FinanceMain>(ds, install.file(QStringLiteral("Tivra.ini")));
    app->oMainForm = main.get();
    // As the main window does while it is open.
    services().mainDataSource = &ds;
    registerFinanceWindows();
    // Invoice 000010 carries two receivable instalments, 647.88 + 647.87 = 1295.75, which equals
    // its total. Its third item names product 0009999, which has no product row. Its first item
    // links through itemana (invoice code plus item sequence, 000010 + 001) to item 007 of request
    // SOL0000001. Store 000002 has a null date and an empty time, and no invoices.
    sql({
        "INSERT INTO lojas (codigo, fantasia, exdata, exhora) VALUES ('000001', 'LOJA UM', '2026-12-10', '08:15:00'), "
        "('000002', 'LOJA DOIS', NULL, '')",
        "INSERT INTO marcas (codigo, descri) VALUES ('0001', 'TIO JOAO'), ('0002', 'CAMIL')",
        "INSERT INTO produto (ccdprod, codunid, descr, ccdmarca, qtde) VALUES "
        "('0000001', '001', 'ARROZ 5KG', '0001', 10), ('0000002', '001', 'FEIJAO 1KG', '0002', 0), "
        "('0000003', '001', 'ARROZ 1KG', '0001', 6)",
        "INSERT INTO nfsaida (codigo, docum, dtemi, ccdfic, ccdcfop, vlrtotal, chavenfe, data) VALUES "
        "('000010', '1234', '2026-12-01', '000001', '5102', 1295.75, "
        "'35260612345678000195550010000012341102030403', '2026-12-01'), "
        "('000011', '1240', '2026-12-05', '000001', '5405', 80, '', '2026-12-05')",
        "INSERT INTO itemnfs (ccdnf, itemseq, ccdprod, codunid, qtde, preco, verba, recup, ccdcfop) VALUES "
        "('000010', '001', '0000001', '001', 10, 120.5, 0.5, 0, '5102'), "
        "('000010', '002', '0000003', '001', 2, 3, 4, 0, '5102'), "
        "('000010', '003', '0009999', '001', 1, 9.9, 0, 0, '5102'), "
        "('000011', '001', '0000002', '001', 16, 5, 0, 0, '5405')",
        "INSERT INTO finarec (ccodig, ddtdoc, nvalor, cdocum, cdescr, ccdfic, csitpg, csitap, codmov) VALUES "
        "('0000100', '2027-01-01', 647.88, '1234/1', 'NF 1234 PARC 1', '000001', '', '', 'X000010'), "
        "('0000101', '2027-02-01', 647.87, '1234/2', 'NF 1234 PARC 2', '000001', '', '', 'X000010')",
        "INSERT INTO itemana (codigo, ccdnfs, ccdsol, ccdisol) VALUES ('A1', '000010001', 'TIV001', '007')",
        "INSERT INTO solicit (codigo, ccdtiv, data) VALUES ('SOL0000001', 'TIV001', '2026-11-20')",
        "INSERT INTO itemsol (ccdsol, ccdtiv, ccditiv, qtdeped, preco) VALUES ('SOL0000001', 'TIV001', '007', 12, 119.9)",
    });
}

FinanceInstall::~FinanceInstall()
{
    // Members are destroyed after this body, in the order main then ds, so both registrations are
    // cleared first. This keeps later code from reaching a destroyed data source or form.
    services().mainDataSource = nullptr;
    app->oMainForm = nullptr;
}

void FinanceInstall::sql(const QStringList &statements)
{
    // A failing statement does not stop the rest, and its text goes into the failure message.
    for (const QString &statement : statements)
        EXPECT_TRUE(finance_sql::run(ds.connection(), statement)) << statement.toStdString();
}

QVariant FinanceInstall::value(const QString &query, const QVariantList &params)
{
    return finance_sql::value(ds.connection(), query, params);
}

} // namespace tivra::test
