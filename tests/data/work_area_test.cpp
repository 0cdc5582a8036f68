/*
 * Checks that closing all work areas shuts both a table cursor and a query's area and clears the
 * selection. The table cursor's pending field edit is written before it closes, after which the
 * table can be dropped. SetUp seeds produto with two rows.
 */
#include "data/table_data_set.h"
#include "data/work_area.h"
#include "data_fixture.h"

using namespace tivra;

namespace {

class WorkAreaTest : public test::DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE produto(sr_recno INTEGER PRIMARY KEY, descri CHAR(10));"
                            "INSERT INTO produto(descri) VALUES ('A'), ('B');"));
    }
};

// Before a wipe every work area goes: table cursors close (writing an edit in course), query
// cursors are dropped, and the tables can then be dropped.
TEST_F(WorkAreaTest, CloseAllClosesEveryAreaAndItsDataSet)
{
    TDbfDataSet cursor(&ds, QStringLiteral("produto"));
    ASSERT_TRUE(cursor.Open());
    // This edit has not been written yet. The read at the end finds EDITADO in row 1 only if
    // closeAll wrote it.
    ASSERT_TRUE(cursor.FieldPut(cursor.FieldPos(QStringLiteral("descri")), QStringLiteral("EDITADO")));
    QString alias;
    ASSERT_TRUE(ds.ExecuteQuery(QStringLiteral("SELECT * FROM produto"), &alias));
    AliasRegistry &areas = ds.workAreas();
    areas.select(QStringLiteral("PRODUTO"));
    ASSERT_EQ(areas.count(), 2);

    // closeAll returns how many areas it closed: the table cursor and the query's area. Once
    // nothing is open, it returns 0.
    EXPECT_EQ(areas.closeAll(), 2);
    EXPECT_EQ(areas.count(), 0);
    EXPECT_FALSE(areas.isOpen(QStringLiteral("PRODUTO")));
    EXPECT_FALSE(areas.isOpen(alias));
    EXPECT_TRUE(areas.selected().isEmpty());
    EXPECT_FALSE(cursor.IsOpen());
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT descri FROM produto WHERE sr_recno = 1")).toString().trimmed(),
              QStringLiteral("EDITADO"));
    // The drop is checked so that no area left open still uses the table.
    EXPECT_TRUE(ds.connection().execScript(QStringLiteral("DROP TABLE produto"))) << ds.GetError().toStdString();
    EXPECT_EQ(areas.closeAll(), 0);
}

} // namespace
