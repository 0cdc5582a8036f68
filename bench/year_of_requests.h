#pragma once
#include <QString>

namespace tivra::bench {

// One store's requests over a year (`requests` of them, four items each) on 2,000 products of
// 300 brands, as SQL for cachedDatabase; `itemStatus` is the SQL of an item's status, by its
// number `i` from 0.
inline QString yearOfRequestsSql(int requests, const QString &itemStatus)
{
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)"
               " INSERT INTO marcas (codigo, descri) SELECT printf('%04d', i), 'MARCA ' || i FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
               " INSERT INTO produto (ccdprod, codunid, descr, ccdmarca, qtde, peso)"
               " SELECT printf('%07d', i), '001', 'PRODUTO ' || i, printf('%04d', i % 300), 12, 1 FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
               " INSERT INTO solicit (codigo, ccdfic, ccdlis, total, data, ccdtiv, nitems, status, origem, situacao)"
               " SELECT printf('S%09d', i), '000001', printf('PAUTA%03d', i % 50), i % 900,"
               " date('2025-01-01', '+' || (i % 365) || ' days'), printf('%06d', 100000 + i), 4, i % 3, 1, i % 11 = 0 FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 * 4 - 1)"
               " INSERT INTO itemsol (ccdsol, itemseq, tvsitem, ccdtiv, ccditiv, ccdprod, codunid, qtdeped, preco, status)"
               " SELECT printf('S%09d', 1 + i / 4), printf('%03d', 1 + i % 4), '', printf('%06d', 100001 + i / 4),"
               " printf('%03d', 1 + i % 4), printf('%07d', 1 + i % 2000), '001', 1, 10, %2 FROM n")
        .arg(requests)
        .arg(itemStatus);
}

} // namespace tivra::bench
