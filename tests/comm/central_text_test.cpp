// What a central sends is written into the local tables by one writer (ImportTable) on every
// route of its server's replies and of its list and agenda files: a text longer than its field
// is cut to the field, the rest of the reply stored; a number its field cannot hold still
// refuses the reply, by name.
#include "comm/import_table.h"

#include "qt_print.h"
#include "road_tables.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Fixture for the test below; c, sql() and value() used there are not declared in this file and so
// come through test::LocalTablesTest.
class CentralText : public test::LocalTablesTest
{
};

// Repeats text until there are at least size characters, then cuts to exactly size. For example,
// repeated("ab", 5) gives "ababa", and a size of zero gives an empty string.
QString repeated(const QString &text, int size)
{
    QString out;
    while (out.size() < size)
        out += text;
    return out.left(size);
}

TEST_F(CentralText, TextsLongerThanTheirFieldAreCutAndNumbersThatDoNotFitAreRefused)
{
    // The phrase is 15 characters long, so 120 is eight whole copies ending in a space. Cuts at
    // other widths can end on a space, which is why the expected values pass through trimmed().
    const QString sugar = repeated(QStringLiteral("AÇÚCAR CRISTAL "), 120);
    // One case per route: the table, its key columns and their values (match), the fields written
    // and their values, and one query whose single answer is compared.
    struct Case
    {
        const char *route;
        const char *table;
        QStringList key, fields;
        QVariantList match, values;
        const char *check;
        QString expected; // the check's answer, or the refusal
        // When set, put() must fail, and expected is compared with error() instead of with the
        // query's answer.
        bool refused = false;
    };
    // The expected values show each field's width. Produto.DESCR keeps 100 characters,
    // Lista.DESCRI 50 and ItemLST.NUMDIAS 3 ("0300" to "030"). In itemsol the key column TVSITEM
    // keeps 4 ("000123" to "0001", so "001"+"0001" gives "0010001") and CCDITIV keeps 3. In
    // itemAna, CCDANA keeps 7 and CDOCUM's "DOCUMENTO 1234" becomes "DOCUMENTO" once trimmed. The
    // 200-character OBSER is checked by its stored length against a 160-character cut.
    const Case cases[] = {
        {"046 and the product lists: a product's description", "Produto", {"CCDPROD", "CODUNID"}, {"DESCR", "CCDMARCA"},
         {"0000012", "001"}, {sugar, "0007"}, "SELECT DESCR || '|' || CCDMARCA FROM produto",
         sugar.left(100).trimmed() + QStringLiteral("|0007")},
        {"039 and the agenda file: the agenda's name", "Lista", {"CODIGO"}, {"DESCRI"}, {"0000000002"}, {sugar},
         "SELECT DESCRI FROM lista", sugar.left(50).trimmed()},
        {"039 and the agenda file: an item's texts", "ItemLST", {"CODIGO"}, {"DESCRID", "OBSER", "DESCRI", "NUMDIAS"},
         {"0000000011"}, {sugar, repeated(sugar, 200), sugar, "0300"},
         "SELECT DESCRID || '|' || length(OBSER) || '|' || DESCRI || '|' || NUMDIAS FROM itemlst",
         sugar.left(35).trimmed() + u'|' + QString::number(repeated(sugar, 160).trimmed().size()) + u'|'
             + sugar.left(80).trimmed() + QStringLiteral("|030")},
        {"039 and the agenda file: a supplier's condition", "bCndFor", {"CODIGO"}, {"PRAZO", "OBSER"}, {"00002"},
         {sugar, sugar}, "SELECT PRAZO || '|' || OBSER FROM bcndfor",
         sugar.left(30).trimmed() + u'|' + sugar.left(100).trimmed()},
        {"039 and the agenda file: a quotation class", "cotClas", {"CODIGO"}, {"DESCRI"}, {"000001"}, {sugar},
         "SELECT DESCRI FROM cotclas", sugar.left(60).trimmed()},
        {"043: a brand", "Marcas", {"CODIGO"}, {"DESCRI"}, {"0007"}, {sugar}, "SELECT DESCRI FROM marcas",
         sugar.left(61).trimmed()},
        {"057: an item typed at the central, its reference longer than ours", "itemsol", {"CCDSOL", "ITEMSEQ", "TVSITEM"},
         {"CCDTIV", "CCDITIV"}, {"abcd000001", "001", "000123"}, {"500001", "0001"},
         "SELECT ITEMSEQ || TVSITEM || '|' || CCDTIV || CCDITIV FROM itemsol", QStringLiteral("0010001|500001000")},
        {"057: an analysis event", "itemAna", {"CODIGO"}, {"TIPO_REG", "CCDANA", "CDOCUM"}, {"1000001"},
         {"AVX", "12345678", "DOCUMENTO 1234"}, "SELECT TIPO_REG || '|' || CCDANA || '|' || CDOCUM FROM itemana",
         QStringLiteral("AVX|1234567|DOCUMENTO")},
        {"a whole text of its field's width, accents and all", "Produto", {"CCDPROD", "CODUNID"}, {"DESCR"},
         {"0000012", "001"}, {sugar.left(100)}, "SELECT DESCR FROM produto", sugar.left(100).trimmed()},
        {"046: a pack quantity that does not fit", "Produto", {"CCDPROD", "CODUNID"}, {"DESCR", "QTDE"},
         {"0000012", "001"}, {sugar, 1e16}, "SELECT count(*) FROM produto",
         QStringLiteral("O valor 10000000000000000 não cabe no campo QTDE (N 15) da tabela produto: nada foi gravado."),
         true},
    };
    // Every case starts from empty tables, so the count check sees only the row this case wrote.
    for (const Case &t : cases) {
        for (const char *table : {"produto", "lista", "itemlst", "bcndfor", "cotclas", "marcas", "itemsol", "itemana"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)).toUtf8().constData());
        // Both passes run in one immediate transaction, which is committed even after a refusal.
        db::Transaction tx(c, db::TxMode::Immediate);
        // ok() and error() report whether the writer could be set up for this table and these
        // columns before any put().
        ImportTable table(c, QString::fromLatin1(t.table), QStringLiteral("001"), t.key, {}, t.fields);
        ASSERT_TRUE(table.ok()) << t.route << ": " << table.error().toStdString();
        // Written twice: appended, then found by its key (cut as it was stored) and written in place.
        for (int pass = 0; pass < 2; ++pass) {
            // put() takes the key values and field values in the order of t.key and t.fields.
            const bool put = table.put(t.match, t.values);
            EXPECT_EQ(put, !t.refused) << t.route;
            if (t.refused) {
                EXPECT_EQ(table.error(), t.expected) << t.route;
                // A refused reply ends the case after its first put; no second write is tried.
                break;
            }
        }
        ASSERT_TRUE(tx.commit());
        if (!t.refused) {
            // Exactly one row must remain. The second pass has to find the first row by its cut
            // key and overwrite it rather than append.
            EXPECT_EQ(value(t.check), t.expected) << t.route;
            EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t.table)).toUtf8().constData()),
                      QStringLiteral("1"))
                << t.route;
        }
    }
}

} // namespace
} // namespace tivra
