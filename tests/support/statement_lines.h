/*
 * Builds import lines in the central's fixed-column layout so tests can feed them to either
 * backend. statementLine lays each field over a growing string at its 1-based column, and the
 * record helpers (01 requests, 02 items, 03 events, 06 invoices, 10 receivables) fix every column
 * but the few a test varies. everyRecordType pairs seed INSERT statements with a line set touching
 * every record type, ending with the 16 deletion lines and one 17 line. The seed statements are
 * meant to run before the lines are imported, since many lines name the seeded rows.
 */
#pragma once
// Statement lines as the central writes them, built by column, for the tests of the statement
// import on either backend.
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace tivra::test {

// Reads the literal as UTF-8, so accented texts such as AÇÚCAR or FEIJÃO keep their letters.
inline QString s(const char *text) { return QString::fromUtf8(text); }

// A statement line: each text placed at its first column (from 1), blanks between.
inline QString statementLine(std::initializer_list<std::pair<int, QString>> fields)
{
    QString out;
    for (const auto &[column, text] : fields) {
        // Pads with blanks only when the line is still short of the column; e.g. "01" with a field
        // at column 9 becomes "01" plus six blanks.
        if (out.size() < column - 1)
            out = out.leftJustified(column - 1, u' ');
        // Overwrites instead of inserting: the text replaces as many characters as it has and
        // anything after them stays, so fields go in list order and a later one can cover an
        // earlier one; e.g. "01ABC" with "X" at column 3 gives "01XBC".
        out = out.left(column - 1) + text + out.mid(column - 1 + text.size());
    }
    return out;
}

// The total is right-justified in 19 columns from column 64, so "25.00" becomes 14 blanks then
// "25.00", ending at column 82; date, count fields and column widths never change.
inline QString request01(const char *ccdtiv, const char *code, const char *total, const char *origin = "1")
{
    return statementLine({{1, s("01")}, {3, s(ccdtiv)}, {9, s("09/03/2026")}, {19, s("0000000002")}, {29, s(origin)},
                          {30, s(code)}, {58, s("  2")}, {61, s("  1")}, {64, s(total).rightJustified(19)}});
}

// The status number goes at column 54 and the reference right after it at 55.
inline QString item02(const char *ccdtiv, const char *seq, int status, const char *reference)
{
    return statementLine({{1, s("02")}, {3, s(ccdtiv)}, {9, s(seq)}, {12, s("123-5")}, {22, s("        10")},
                          {32, s("               2.5")}, {51, s(" 30")}, {54, QString::number(status)}, {55, s(reference)}});
}

// The type is placed as given, so callers pass three characters such as "AV " to fill columns 3 to
// 5 before the number at column 6.
inline QString event03(const char *type, const char *code, const char *ccdsol, const char *ccdisol, const char *tipoEnt = "0")
{
    return statementLine({{1, s("03")}, {3, s(type)}, {6, s("         5")}, {16, s(code)}, {45, s(ccdsol)}, {51, s(ccdisol)},
                          {70, s("10/03/2026")}, {80, s("10:00:00")}, {88, s(tipoEnt)}});
}

// The total is right-justified in 17 columns from column 229 and the pick-up date starts at 246;
// the unnamed columns between stay blank.
inline QString invoice06(const char *code, const char *total, const char *pickUp)
{
    return statementLine({{1, s("06")}, {3, s(code)}, {9, s("000101")}, {15, s("10/03/2026")}, {25, s("5102")},
                          {29, s("NF 123")}, {49, s("10/03/2026")}, {229, s(total).rightJustified(17)}, {246, s(pickUp)},
                          {256, s("              1.5")}});
}

inline QString receivable10(const char *code, const char *amount, const char *paid, const char *bill)
{
    // The bill part is built as its own 38-column line (due date, amount in 10 columns, number,
    // bank) and then placed from column 34, so its own column 1 lands on column 34 of the whole
    // line.
    const QString billLine = statementLine({{1, s("20/03/2026")}, {11, s(amount).rightJustified(10)},
                                            {21, s("000000000012345")}, {36, s("001")}});
    return statementLine({{1, s("10")}, {3, s("10/03/2026")}, {13, s(amount).rightJustified(19)}, {32, s(paid)},
                          {33, s("N")}, {34, billLine}, {75, s("Fatura")}, {129, s(code)}, {151, s(bill)}});
}

// Every record type, new and already known (rows to update, deletions, a second pass that finds
// what the first added), with blank codes, accents, short lines and dates: the rows to seed the
// tables with, then the lines.
struct EveryRecordType
{
    QStringList seed;
    QStringList lines;
};

inline EveryRecordType everyRecordType()
{
    EveryRecordType out;
    out.seed = {
        s("INSERT INTO solicit (CODIGO, CCDTIV, TOTAL, DATA) VALUES ('abcd000001', '', 25, '2006-05-02'), "
          "('abcd000002', '400001', 10, '2026-01-05')"),
        s("INSERT INTO itemsol (CCDSOL, ITEMSEQ, TVSITEM, CCDTIV, CCDITIV, STATUS) VALUES ('abcd000001', '001', '0001', '', '', 1), "
          "('abcd000002', '001', '0001', '400001', '001', 1), ('abcd000002', '002', '0001', '400001', '002', 1)"),
        s("INSERT INTO itemana (CODIGO, CCDSOL, CCDISOL, TIPO_REG) VALUES ('0000900', '400001', '001', 'AV'), "
          "('0000901', '400001', '002', 'VE')"),
        s("INSERT INTO nfsaida (CODIGO) VALUES ('000700'), ('000701')"),
        s("INSERT INTO itemnfs (CCDNF, ITEMSEQ) VALUES ('000700', '001'), ('000701', '001')"),
        s("INSERT INTO finarec (CCODIG, NVALOR) VALUES ('0000001', 5), ('0000002', 6)"),
        s("INSERT INTO agrupnos (CODIGO) VALUES ('BOL0000009')"),
        s("INSERT INTO tbnosso (CCDAGRUP, CCDAREC) VALUES ('BOL0000009', '0000001')"),
        s("INSERT INTO bolsa (CCODIG, NVALOR) VALUES ('0000001', 3), ('0000002', 4)"),
        s("INSERT INTO produto (CCDPROD, CODUNID, DESCR) VALUES ('0000123', '005', 'VELHO'), ('0000002', '001', 'OUTRO')"),
    };
    // The mix covers requests with and without a local code, a blank item sequence, zero and odd
    // totals, items of known and unknown requests, and a bare "02500001" line far shorter than the
    // layout.
    out.lines = {
        event03("AV ", "0000001", "500001", "001"), event03("PA ", "0000002", "500001", "001", "2"),
        request01("500001", "", "25.00", "3"), item02("500001", "001", 1, "0010001"),
        item02("500001", "002", 3, "0020001"), event03("VE ", "0000003", "500001", "002"),
        request01("", "abcd000001", "25.00"), item02("", "", 2, "0000001"),
        request01("400001", "", "10.00"), item02("400001", "002", 4, ""),
        event03("EN ", "0000004", "400001", "002"), request01("500002", "", "0.00"), item02("500002", "001", 1, ""),
        request01("500003", "zzzz000009", "12.34", "1"), item02("500003", "001", 2, "0010001"),
        invoice06("000777", "25.00", "12/03/2026"), invoice06("000700", "9.00", "13/03/2026"),
        statementLine({{1, s("04")}, {3, s("000777")}, {9, s("123-5")}, {19, s("        10")}, {68, s("001")}}),
        statementLine({{1, s("04")}, {3, s("000777")}, {9, s("124-5")}, {19, s("        10")}, {68, s("02")}}),
        statementLine({{1, s("04")}, {3, s("000777")}, {9, s("125-5")}, {19, s("         3")}}),
        receivable10("0000011", "25.00", "N", "BOL0000001"), receivable10("0000012", "5.00", "S", "BOL0000001"),
        receivable10("0000001", "7.50", "S", "BOL0000009"), receivable10("0000013", "1.00", "N", ""),
        statementLine({{1, s("15")}, {3, s("0000099")}, {24, s("10/03/2026")}, {34, s("      25.00")}}),
        statementLine({{1, s("15")}, {3, s("0000002")}, {24, s("11/03/2026")}, {34, s("      -2.50")}}),
        statementLine({{1, s("19")}, {3, s("0000123")}, {10, s("005")}, {13, s("ARROZ TIPO 1")}}),
        statementLine({{1, s("19")}, {3, s("0000321")}, {10, s("001")}, {13, s("AÇÚCAR")}, {113, s("0007")},
                       {117, s("             12")}}),
        statementLine({{1, s("50")}, {3, s("124-5")}, {27, s("FEIJÃO")}, {107, s("             12")}, {142, s("0003")}}),
        statementLine({{1, s("50")}, {3, s("1245")}, {27, s("SEM TRAÇO")}}),
        s("02500001"),
    };
    // Each deletion line is "16", a table tag padded to ten characters, then the row's key;
    // composite keys run their parts together, e.g. "000701001" is invoice 000701, item 001, and
    // the last tag is one no other line uses.
    for (const char *deletion : {"AREC      0000002", "BOLSA     0000002", "NFS       000701", "INFS      000701001",
                                 "IANA      0000901", "ITEMSOL   400001001", "SOL       400001", "XYZ       1"})
        out.lines << s("16") + s(deletion);
    // Appended after every deletion, naming the seeded itemana row 0000900.
    out.lines << s("17ITEMANA   0000900");
    return out;
}

} // namespace tivra::test
