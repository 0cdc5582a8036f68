#pragma once
#include "data/db/database.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tivra::test {

// A member's database after years of use, filled in a few seconds by SQL alone: 100k products,
// an agenda "PAUTA99" of 20k items with pre-approved quantities for stores 000001 and 000002,
// 5k requests of 50k items (all sent, none of them on that agenda), 20k analysis events, 2k
// invoices of 20k items, 5k receivables with their bank bills and movements. Codes are far from
// those the tests' own lines use. Only for test programs that link the data library.
inline void fillRealisticVolume(db::Connection &c)
{
    const char *statements[] = {
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO produto (CCDPROD, CODUNID, DESCR, CCDMARCA, QTDE, PESO, SKU) "
        "SELECT printf('%07d', 8000000 + i / 2), printf('%03d', 1 + i % 2), 'PRODUTO ' || i, "
        "printf('%04d', 5001 + i % 300), 12, 1, printf('78%011d', i) FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO marcas (CODIGO, DESCRI) SELECT printf('%04d', 5000 + i), 'MARCA ' || i FROM n",
        "INSERT INTO lista (CODIGO, DESCRI, DATAFIM, HORAFIM) VALUES ('PAUTA99', 'Pauta grande', '2099-12-31', '18:00')",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO itemlst (CCDLIS, CODIGO, CCDPROD, CODUNID, CODUC, DESCRI, CCDMARCA, NUMDIAS, PRECO, PRECOVAR, "
        "CCDPRA, CLASSIF) SELECT 'PAUTA99', printf('V%09d', i), printf('%07d', 8000000 + i / 2), "
        "printf('%03d', 1 + i % 2), printf('%d-%d', i, 1 + i % 2), 'PRODUTO ' || i, printf('%04d', 5001 + i % 300), "
        "'28', 10 + i % 50, 11, '', i % 3 FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO defcnd (CODIGO, CCDFIC, CCDLIS, CODLPROM, QTDE, PARTIC, STATUS) "
        "SELECT printf('Q%09d', i), printf('%06d', 1 + i % 2), 'PAUTA99', printf('V%09d', i), 6, 1, 0 "
        "FROM n WHERE i % 7 = 0",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO solicit (CODIGO, CCDFIC, CCDLIS, TOTAL, DATA, CCDTIV, NITEMS, STATUS, ORIGEM) "
        "SELECT printf('H%09d', i), printf('%06d', 1 + i % 2), printf('OLD%04d', i % 40), 100, '2025-01-01', "
        "printf('%06d', 100000 + i), 10, 2, 1 FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999) "
        "INSERT INTO itemsol (CCDSOL, ITEMSEQ, TVSITEM, CCDTIV, CCDITIV, CCDPROD, CODUNID, CODLPROM, QTDEPED, PRECO, "
        "STATUS) SELECT printf('H%09d', 1 + i / 10), printf('%03d', 1 + i % 10), '', printf('%06d', 100001 + i / 10), "
        "printf('%03d', 1 + i % 10), printf('%07d', 8000000 + i % 50000), printf('%03d', 1 + i % 2), "
        "printf('X%09d', i), 1, 10, 2 FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
        "INSERT INTO itemana (CODIGO, CCDSOL, CCDISOL, TIPO_REG) "
        "SELECT printf('%07d', 2000000 + i), printf('%06d', 100001 + i / 10), printf('%03d', 1 + i % 10), 'AV' FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO nfsaida (CODIGO, CCDFIC, DOCUM) SELECT printf('%06d', 300000 + i), '000001', 'NF ' || i FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
        "INSERT INTO itemnfs (CCDNF, ITEMSEQ, CCDPROD, CODUNID) SELECT printf('%06d', 300001 + i / 10), "
        "printf('%03d', 1 + i % 10), printf('%07d', 8000000 + i), '001' FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO finarec (CCODIG) SELECT printf('%07d', 4000000 + i) FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO agrupnos (CODIGO) SELECT printf('B%09d', i) FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO tbnosso (CCDAGRUP, CCDAREC) SELECT printf('B%09d', i), printf('%07d', 4000000 + i) FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO bolsa (CCODIG) SELECT printf('%07d', 4000000 + i) FROM n",
    };
    ASSERT_TRUE(c.begin(db::TxMode::Immediate));
    for (const char *sql : statements)
        ASSERT_TRUE(c.execScript(QString::fromUtf8(sql))) << sql << "\n" << c.lastError().message.toStdString();
    ASSERT_TRUE(c.commit());
}

// Every statement that scanned a table or built an automatic index since the connection's last
// reset, but those whose SQL contains one of `allowed` (statements meant to read a whole table).
inline std::string unexpectedScans(const db::Connection &c, const QStringList &allowed = {})
{
    std::string out;
    for (const db::StatementScans &s : c.scans()) {
        const bool meant = std::any_of(allowed.cbegin(), allowed.cend(),
                                       [&](const QString &a) { return s.sql.contains(a, Qt::CaseInsensitive); });
        if (!meant)
            out += std::to_string(s.fullScanSteps) + " rows scanned, " + std::to_string(s.autoIndexRows)
                   + " rows auto-indexed: " + s.sql.toStdString() + "\n";
    }
    return out;
}

} // namespace tivra::test
