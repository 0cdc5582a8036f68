/*
 * Builds a throwaway installation for the request tests and gives the tests one open connection to
 * it. The constructor makes an application on the temporary install path, connects the data source
 * to its tivra.db, creates the local tables and seeds them with stores, agendas, brands, products,
 * agenda items and one pre-approved definition. sql, value and rows all go through requests_sql on
 * that same connection, so what one writes the others read at once.
 */
#include "request_fixture.h"
#include "local_tables.h"

#include "requests/request_sql.h"

#include <gtest/gtest.h>

namespace tivra::test {

RequestInstall::RequestInstall()
{
    app = std::make_unique<TApplication>(install.path());
    ds.Connect(install.file(QStringLiteral("tivra.db")));
    // The seed inserts below need these tables, and a failure here is reported but the constructor
    // goes on.
    EXPECT_TRUE(createLocalTables(ds.connection()));
    // PAUTA00 closes earlier than PAUTA01, leaving PAUTA01 as the agenda that holds items. I3's
    // product has stock 0, and only I1 has a defcnd row (D1, 24 units at 12.5 for store 000001).
    sql({
        "INSERT INTO lojas (codigo, fantasia) VALUES ('000001', 'LOJA UM'), ('000002', 'LOJA DOIS')",
        "INSERT INTO lojseq (codigo, sequen) VALUES ('000001', 2), ('000002', 1)",
        "INSERT INTO lista (codigo, descri, datafim, horafim) VALUES ('PAUTA00', 'Antiga', '2026-11-01', '18:00')",
        "INSERT INTO lista (codigo, descri, datafim, horafim) VALUES ('PAUTA01', 'Pauta de dezembro', '2026-12-20', '18:00')",
        "INSERT INTO marcas (codigo, descri) VALUES ('0001', 'TIO JOAO'), ('0002', 'CAMIL')",
        "INSERT INTO produto (ccdprod, codunid, descr, ccdmarca, qtde, peso, sku) VALUES "
        "('0000001', '001', 'ARROZ 5KG', '0001', 10, 5, '789001'), "
        "('0000002', '001', 'FEIJAO 1KG', '0002', 5, 1, '789002'), "
        "('0000003', '001', 'OLEO 900ML', '0002', 0, 0.9, '789003')",
        "INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, descri, ccdmarca, numdias, preco, precovar, classif) VALUES "
        "('PAUTA01', 'I1', '0000001', '001', '1-1', 'ARROZ 5KG', '0001', '28', 10, 12, 0), "
        "('PAUTA01', 'I2', '0000002', '001', '2-1', 'FEIJAO 1KG', '0002', '28', 5.5, 6, 1), "
        "('PAUTA01', 'I3', '0000003', '001', '3-1', 'OLEO 900ML', '0002', '14', 7.25, 8, 0)",
        "INSERT INTO defcnd (codigo, ccdfic, ccdlis, codlprom, qtde, partic, status) VALUES "
        "('D1', '000001', 'PAUTA01', 'I1', 24, 12.5, 0)",
    });
}

void RequestInstall::sql(const QStringList &statements)
{
    // The check is EXPECT rather than ASSERT, so a failing statement marks the test failed with
    // its text and the later statements still run.
    for (const QString &statement : statements)
        EXPECT_TRUE(requests_sql::run(ds.connection(), statement)) << statement.toStdString();
}

QVariant RequestInstall::value(const QString &query, const QVariantList &params)
{
    // params are bound in order to the query's placeholders, and both helpers default them to
    // empty.
    return requests_sql::value(ds.connection(), query, params);
}

QList<QVariantList> RequestInstall::rows(const QString &query, const QVariantList &params)
{
    return requests_sql::rows(ds.connection(), query, params);
}

} // namespace tivra::test
