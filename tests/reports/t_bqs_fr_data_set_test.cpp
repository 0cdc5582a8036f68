/*
 * Checks TBqsFrDataSet, the binding that TBqsFastReport::AddQuery puts around a dataset under a
 * name. The tests cover calculated fields, filtering while the binding is linked, and the script
 * data functions that find a binding by its name. The fixture builds a four-row memory dataset and
 * leaves it on row 3. TearDown cleans the shared report instance, so each test starts with no
 * bindings left over from the one before.
 */
#include "reports/t_bqs_fr_data_set.h"

#include "base/function_registry.h"
#include "data/mem_data_set.h"
#include "dialog_script.h"
#include "reports/report_functions.h"
#include "reports/t_bqs_fast_report.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

class FrDataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before any test, so that FunctionRegistry can resolve the data function names
        // called in DataFunctionsWorkOnTheBindingByName.
        registerReportFunctions();
        itens.AddField(QStringLiteral("PRODUTO"), QStringLiteral("C"), 10);
        itens.AddField(QStringLiteral("QTDE"), QStringLiteral("N"), 5);
        ASSERT_TRUE(itens.Open());
        // Field indexes are 1-based (1 is PRODUTO, 2 is QTDE), so the rows are P1..P4 with QTDE
        // 10, 20, 30 and 40.
        for (int i = 1; i <= 4; ++i) {
            itens.AddNew();
            itens.FieldPut(1, QStringLiteral("P%1").arg(i));
            itens.FieldPut(2, double(i * 10));
            itens.Update();
        }
        // Row 3 (P3, 30) is the position that UnLink must restore in the linking test.
        itens.GoRow(3);
    }
    // The report is a single shared instance, so without Clean the "Itens" binding would carry
    // over into the next test.
    void TearDown() override { TBqsFastReport::instance().Clean(); }

    TMemDataSet itens;
};

TEST_F(FrDataSetTest, ACalculatedFieldHidesARealFieldAndTextsAreTrimmed)
{
    TBqsFastReport &report = TBqsFastReport::instance();
    TBqsFrDataSet *b = report.AddQuery(QStringLiteral("Itens"), &itens);
    // The calculated field has the same name as the real QTDE field and doubles it: on the first
    // row, 10 * 2 gives 20. That the lowercase "qtde" returns 20 shows that the calculated field
    // wins and that names are matched regardless of case.
    b->AddCalcField(QStringLiteral("QTDE"), [](TBqsFrDataSet &self) {
        return Value(self.oDataSet()->FieldGet(2).toDouble() * 2);
    });
    b->first();
    EXPECT_EQ(b->value(QStringLiteral("qtde")), Value(20.0));
    // PRODUTO is declared 10 characters wide, yet the value comes back as "P1" without padding,
    // and an unknown field gives an empty text.
    EXPECT_EQ(b->value(QStringLiteral("PRODUTO")), Value(QStringLiteral("P1")));
    EXPECT_EQ(b->value(QStringLiteral("NADA")), Value(QString()));
    EXPECT_EQ(b->fieldNames(), (QStringList{QStringLiteral("PRODUTO"), QStringLiteral("QTDE"), QStringLiteral("QTDE")}));
}

TEST_F(FrDataSetTest, LinkingFiltersWhileLentAndGivesTheRowAndSignalsBack)
{
    TBqsFastReport &report = TBqsFastReport::instance();
    TBqsFrDataSet *b = report.AddQuery(QStringLiteral("Itens"), &itens);
    // Of P1..P4 (10..40), P1 fails QTDE >= 20 and P4 fails the second test, which leaves P2 and
    // P3.
    b->Filter(QStringLiteral("QTDE >= 20 .AND. PRODUTO != 'P4'"));
    // Counts every currentChanged emitted by the dataset itself while the binding walks it.
    QSignalSpy moves(&itens, &TDataSet::currentChanged);
    b->Link();
    QStringList seen;
    for (b->first(); !b->eof(); b->next())
        seen << b->value(QStringLiteral("PRODUTO")).toText();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(moves.count(), 0); // windows showing the dataset stayed still
    // UnLink must put the dataset back on row 3 and leave its signals unblocked.
    b->UnLink();
    EXPECT_EQ(itens.RowNo(), 3);
    EXPECT_FALSE(itens.signalsBlocked());
}

TEST_F(FrDataSetTest, DataFunctionsWorkOnTheBindingByName)
{
    TBqsFastReport &report = TBqsFastReport::instance();
    TBqsFrDataSet *b = report.AddQuery(QStringLiteral("Itens"), &itens);
    b->first();
    auto &f = FunctionRegistry::instance();
    // The binding name is given in lowercase here. The FIELDAREA value of 30 that follows shows
    // the seek moved to P3.
    EXPECT_TRUE(f.call(QStringLiteral("CSEEK"), {Value(QStringLiteral("itens")), Value(QStringLiteral("P3")),
                                                 Value(QStringLiteral("PRODUTO"))})
                    .toBool());
    EXPECT_EQ(f.call(QStringLiteral("FIELDAREA"), {Value(QStringLiteral("Itens")), Value(QStringLiteral("QTDE"))}),
              Value(30.0));
    EXPECT_FALSE(f.call(QStringLiteral("FRSEEK"), {Value(QStringLiteral("Itens")), Value(QStringLiteral("PRODUTO")),
                                                   Value(QStringLiteral("X"))})
                     .toBool());
    // A skip of one from there lands on P4, after the FRSEEK for "X" returned false.
    f.call(QStringLiteral("FRSKIP"), {Value(QStringLiteral("Itens")), Value(1)});
    EXPECT_EQ(f.call(QStringLiteral("FIELDAREA"), {Value(QStringLiteral("Itens")), Value(QStringLiteral("PRODUTO"))}),
              Value(QStringLiteral("P4")));

    // Asking for a binding name that is not registered must show exactly this info dialog and
    // return false.
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Outra FRDataSet não localizado"));
    EXPECT_FALSE(f.call(QStringLiteral("FRBOF"), {Value(QStringLiteral("Outra"))}).toBool());
}

} // namespace
