#pragma once
// The request entry's volume: two stores and an open agenda of 200,000 items over as many
// products (TIVRA_BENCH_ITEMS=<n> makes n), made once under the data folder.
#include "bench_support.h"
#include "requests/t_solicitacao.h"
#include "ui/grid/t_db_browse.h"

#include <QTest>

namespace tivra::bench {

// TIVRA_BENCH_ITEMS changes the size of the agenda.
inline int items()
{
    const int n = qEnvironmentVariableIntValue("TIVRA_BENCH_ITEMS");
    return n > 0 ? n : 200000;
}

// A description near the end of the description order.
inline const QByteArray &farDescription()
{
    static const QByteArray text = "PRODUTO " + QByteArray::number(items() - 10).rightJustified(6, '0');
    return text;
}

// Two stores, an open agenda of 200,000 items over as many products, a tenth of them
// pre-approved for the first store. Descriptions are out of code order.
inline QString agendaDatabase()
{
    return bench::cachedDatabase(
        QStringLiteral("agenda-%1").arg(items()),
        QStringLiteral(
            "INSERT INTO lojas (codigo, fantasia) VALUES ('000001', 'LOJA UM'), ('000002', 'LOJA DOIS');"
            "INSERT INTO lojseq (codigo, sequen) VALUES ('000001', 2), ('000002', 1);"
            "INSERT INTO lista (codigo, descri, datafim, horafim) VALUES ('PAUTA01', 'Pauta grande', '2099-12-20', '18:00');"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)"
            " INSERT INTO marcas (codigo, descri) SELECT printf('%04d', i), 'MARCA ' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO produto (ccdprod, codunid, descr, ccdmarca, qtde, peso, sku)"
            " SELECT printf('%07d', i), '001', printf('PRODUTO %06d', (i * 7919) % %1), printf('%04d', i % 300), 12, 1,"
            " printf('789%010d', i) FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, descri, ccdmarca, numdias, preco, precovar, classif)"
            " SELECT 'PAUTA01', printf('I%07d', i), printf('%07d', i), '001', i || '-1', printf('PRODUTO %06d', (i * 7919) % %1),"
            " printf('%04d', i % 300), '28', 10 + i % 50, 12 + i % 50, i % 3 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 10 FROM n WHERE i < %1)"
            " INSERT INTO defcnd (codigo, ccdfic, ccdlis, codlprom, qtde, partic, status)"
            " SELECT printf('D%07d', i), '000001', 'PAUTA01', printf('I%07d', i), 24, 12.5, 0 FROM n")
            .arg(items()));
}

inline TDBBrowse *itemGrid(TSolicitacao &w) { return w.findChild<TDBBrowse *>(QStringLiteral("oBrwItems")); }

// Types the description into the item grid's description column, as a user does.
inline QString typeDescription(TSolicitacao &w, const QString &text)
{
    TDBBrowse *grid = itemGrid(w);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    QTest::keyClicks(grid, text);
    return grid->browseModel()->cellText(grid->currentIndex().row(), 2).trimmed();
}

} // namespace tivra::bench
