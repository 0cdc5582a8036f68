// A statement finds our request by its code and its total compared to the cent: the stored total
// and the statement's text round to the same cents however the double holds them.
#include "comm/statement_import.h"

#include "base/cp1252.h"
#include "road_tables.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tivra {
namespace {

class StatementTotals : public test::LocalTablesTest
{
protected:
    void SetUp() override
    {
        LocalTablesTest::SetUp();
        sql("INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'Loja Um')");
    }

    // A "01" record of central request 500001 for our request abcd000001.
    bool importTotal(const QString &total)
    {
        QString record = QStringLiteral("01500001" "09/03/2026" "0000000002" "1" "abcd000001");
        record = record.leftJustified(57, u' ') + QStringLiteral("  2  1") + total.rightJustified(19);
        QFile file(install.file(QStringLiteral("000101.TXT")));
        file.open(QIODevice::WriteOnly);
        file.write(cp1252::fromUnicode(record));
        file.close();
        TStatementImport importer(c, install.path());
        return importer.importText(file.fileName(), QStringLiteral("000101"), QDate(2026, 3, 10),
                                   QStringLiteral("10:31:00"));
    }
};

TEST_F(StatementTotals, StoredTotalsMatchTheStatementToTheCent)
{
    struct Case
    {
        const char *stored;    // as the table holds it
        const char *statement; // as the central writes it
        bool ours;
    } cases[] = {
        {"1.005", "1.01", true},
        {"0.285", "0.29", true},
        {"-1.005", "-1.01", true},
        {"999990009000.0001", "999990009000.00", true},
        {"1.005", "1.00", false},
        {"25", "25.01", false},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.stored);
        sql("DELETE FROM solicit");
        db::Statement seed(c, QStringLiteral("INSERT INTO solicit (CODIGO, CCDFIC, TOTAL, STATUS, DATA) "
                                             "VALUES ('abcd000001', '000101', ?1, 1, '2026-03-09')"));
        seed.bind(1, QString::fromLatin1(t.stored).toDouble());
        ASSERT_TRUE(seed.exec());
        ASSERT_TRUE(importTotal(QString::fromLatin1(t.statement)));
        EXPECT_EQ(value("SELECT count(*) FROM solicit"), t.ours ? QStringLiteral("1") : QStringLiteral("2"));
        EXPECT_EQ(value("SELECT CCDTIV FROM solicit WHERE CODIGO = 'abcd000001'"),
                  t.ours ? QStringLiteral("500001") : QString());
    }
}

} // namespace
} // namespace tivra
