/*
 * Tests TMemDataSet, an in-memory row set whose fields, each with a type, width and optional
 * default, are declared before Open. Rows are added with AddNew, FieldPut and Update, and the
 * tests cover cursor moves, Locate by predicate or by expression, and Delete, which moves a row
 * into the separate oDeleted set. The fixture fills three rows with codes A, B and C and leaves
 * every other field at its default.
 */
#include "data/mem_data_set.h"
#include "xbase/expression_error.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

class MemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m.AddField(QStringLiteral("codigo"), QStringLiteral("C"), 4);
        // The last argument is the default, so every new row starts with qtd 1.0.
        m.AddField(QStringLiteral("qtd"), QStringLiteral("N"), 5, 0, 1.0);
        m.AddField(QStringLiteral("data"), QStringLiteral("D"), 8);
        ASSERT_TRUE(m.Open());
        for (const char *code : {"A", "B", "C"}) {
            m.AddNew();
            m.FieldPut(1, QString::fromLatin1(code));
            m.Update();
        }
    }
    // Reads column 1 by row index from 1 to RowCount, leaving the cursor where it is.
    QStringList codes(TMemDataSet &d)
    {
        QStringList out;
        for (int r = 1; r <= d.RowCount(); ++r)
            out << d.RowValue(r, 1).toString();
        return out;
    }
    TMemDataSet m;
};

TEST_F(MemTest, NewRowsTakeDefaultsAndEditsArePostedOnMove)
{
    EXPECT_EQ(codes(m), (QStringList{"A", "B", "C"}));
    m.GoTop();
    EXPECT_EQ(m.FieldGet(QStringLiteral("qtd")), QVariant(1.0));
    EXPECT_EQ(m.FieldGet(QStringLiteral("data")), QVariant(QDate()));
    // There is no Update: moving with Skip posts the edit, as RowValue shows.
    m.FieldPut(2, 7.0);
    m.Skip();
    EXPECT_EQ(m.RowValue(1, 2), QVariant(7.0));
    // From row 2 only two moves are possible, to row 3 and past the end, so Skip returns 2 and
    // sets Eof.
    EXPECT_EQ(m.Skip(5), 2);
    EXPECT_TRUE(m.Eof());
    EXPECT_TRUE(m.Locate([](const TMemDataSet &d) { return d.FieldGet(1) == QStringLiteral("B"); }));
    EXPECT_EQ(m.RecNo(), 2);
    // With true the search continues after the current row; no later B exists, so it fails and the
    // cursor stays on row 2.
    EXPECT_FALSE(m.Locate([](const TMemDataSet &d) { return d.FieldGet(1) == QStringLiteral("B"); }, true));
    EXPECT_EQ(m.RecNo(), 2);
}

TEST_F(MemTest, LocateTakesAnExpressionOverTheFields)
{
    m.GoRow(3);
    m.FieldPut(2, 5.0);
    // Row 3 now has qtd 5, so it is the only row where qtd > 1.
    m.Update();
    EXPECT_TRUE(m.Locate(QStringLiteral("qtd > 1 .AND. codigo = 'C'")));
    EXPECT_EQ(m.RecNo(), 3);
    // $ tests for a substring: A is found first, then the continued search finds B.
    EXPECT_TRUE(m.Locate(QStringLiteral("CODIGO $ 'AB'")));
    EXPECT_EQ(m.RecNo(), 1);
    EXPECT_TRUE(m.Locate(QStringLiteral("CODIGO $ 'AB'"), true));
    EXPECT_EQ(m.RecNo(), 2);
    // A malformed expression throws instead of returning false.
    EXPECT_THROW(m.Locate(QStringLiteral("qtd >")), xbase::ExpressionError);
}

TEST_F(MemTest, DeleteKeepsTheRowAsideButZapDoesNot)
{
    m.GoRow(2);
    ASSERT_TRUE(m.Delete());
    EXPECT_EQ(codes(m), (QStringList{"A", "C"}));
    ASSERT_TRUE(m.oDeleted());
    EXPECT_EQ(codes(*m.oDeleted()), QStringList{"B"});
    // Zap empties the deleted set as well, leaving both Bof and Eof true.
    m.Zap();
    EXPECT_EQ(m.RowCount(), 0);
    EXPECT_EQ(m.oDeleted()->RowCount(), 0);
    EXPECT_TRUE(m.Eof() && m.Bof());
}

} // namespace
