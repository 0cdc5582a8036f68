/*
 * Checks that each kind of dataset, whether an SQL query, a table cursor or an in-memory set,
 * emits rowsReset when it is closed, when a query is freed, or when a query is moved to a data
 * source that never connected. Afterwards the dataset is either closed or open with no rows.
 */
#include "data/table_data_set.h"
#include "data/mem_data_set.h"
#include "data/tsql_query.h"
#include "data_fixture.h"

#include <functional>
#include <memory>

using namespace tivra;

namespace {

// Every case reads the same two-row table; unconnected is never connected and so serves as the
// closed source.
class DataSetCloseTest : public test::DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE produto(sr_recno INTEGER PRIMARY KEY, descri CHAR(10));"
                            "INSERT INTO produto(descri) VALUES ('A'), ('B');"));
    }
    TBQSADSDataSource unconnected;
};

// A grid over a dataset empties only when told: closing or re-opening must say the rows are gone.
TEST_F(DataSetCloseTest, ClosingAndReopeningTellTheGrid)
{
    // Each maker builds a fresh dataset, so every case starts from its own open state.
    auto query = [this] {
        auto q = std::make_unique<TSQLQuery>(&ds);
        q->cSelect = QStringLiteral("SELECT * FROM produto");
        return std::unique_ptr<TDataSet>(std::move(q));
    };
    auto cursor = [this] { return std::unique_ptr<TDataSet>(std::make_unique<TDbfDataSet>(&ds, QStringLiteral("produto"))); };
    auto memory = [] {
        auto m = std::make_unique<TMemDataSet>();
        m->AddField(QStringLiteral("descri"), QStringLiteral("C"), 10);
        return std::unique_ptr<TDataSet>(std::move(m));
    };
    const struct
    {
        const char *what;
        std::function<std::unique_ptr<TDataSet>()> make;
        std::function<void(TDataSet &)> close;
    } cases[] = {
        {"query Close", query, [](TDataSet &d) { d.Close(); }},
        {"query Free", query, [](TDataSet &d) { static_cast<TSQLQuery &>(d).Free(); }},
        {"query moved to a closed source", query,
         [this](TDataSet &d) { static_cast<TSQLQuery &>(d).SetDataSource(&unconnected); }},
        {"cursor Close", cursor, [](TDataSet &d) { d.Close(); }},
        {"memory Close", memory, [](TDataSet &d) { d.Close(); }},
    };
    for (const auto &c : cases) {
        std::unique_ptr<TDataSet> d = c.make();
        ASSERT_TRUE(d->Open()) << c.what;
        int resets = 0;
        // The counter is connected only after Open, so it counts only what the closing step emits.
        QObject::connect(d.get(), &TDataSet::rowsReset, [&] { ++resets; });
        c.close(*d);
        EXPECT_GE(resets, 1) << c.what;
        // Each case passes whether it leaves the dataset closed or leaves it open with zero rows.
        EXPECT_TRUE(!d->IsOpen() || d->RowCount() == 0) << c.what;
    }
}

} // namespace
