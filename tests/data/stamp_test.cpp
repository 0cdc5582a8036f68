// The audit stamp that record-set writes put on a row, by the fields its table carries.
#include "base/services.h"
#include "data/query_records.h"
#include "data_fixture.h"

#include "base/clock.h"
#include "base/dialogs.h"

namespace tivra::test {
namespace {

// The fixture pins the clock so that every stamp written carries a known date and time.
class StampTest : public DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // The stamp expected below is therefore 2026-03-09 and 14:05:07.
        services().tests.now = [] { return QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)); };
    }
    // The clock hook is shared, so it is cleared for the tests that follow.
    void TearDown() override { services().tests.now = nullptr; }

    // dtalter|horalter|__usuar__ of the table's only row; a field the table lacks stays empty.
    QString audit(const QString &table, const QStringList &has)
    {
        QStringList got;
        // Each table has a single row, so each query gives one value, and a field the table lacks
        // is not queried.
        for (const QString &field : {QStringLiteral("dtalter"), QStringLiteral("horalter"), QStringLiteral("__usuar__")})
            got << (has.contains(field) ? ds.QueryValue(QStringLiteral("SELECT %1 FROM %2").arg(field, table)).toString()
                                        : QString());
        // The values are joined by |, so a table with only dtalter reads like "2026-03-09||".
        return got.join(u'|');
    }
};

TEST_F(StampTest, WritesStampOnlyTablesThatCarryDtalter)
{
    // __usuar__ is expected to hold the name of the current user.
    const QString user = CNOMEUSU();
    struct Case
    {
        const char *columns;
        bool append;
        const char *callerDate; // a DTALTER the caller writes itself, or null
        // Only tables with dtalter are stamped, whether a row is edited or appended. horalter and
        // __usuar__ alone stay empty, and a DTALTER written by the caller is kept while horalter
        // is left unstamped.
        QString expected;
    } cases[] = {
        {"dtalter,horalter,__usuar__", false, nullptr, QStringLiteral("2026-03-09|14:05:07|") + user},
        {"dtalter,horalter,__usuar__", true, nullptr, QStringLiteral("2026-03-09|14:05:07|") + user},
        {"dtalter", false, nullptr, QStringLiteral("2026-03-09||")},
        {"horalter,__usuar__", false, nullptr, QStringLiteral("||")},
        {"horalter,__usuar__", true, nullptr, QStringLiteral("||")},
        {"dtalter,horalter", false, "2020-01-02", QStringLiteral("2020-01-02||")},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets its own table, s1 to s6, so no stamp carries over.
        const QString table = QStringLiteral("s%1").arg(++n);
        const QStringList has = QString::fromLatin1(c.columns).split(u',');
        QStringList defs;
        for (const QString &field : has)
            defs << (field == QStringLiteral("dtalter") ? field + QStringLiteral(" DATE")
                                                        : field + QStringLiteral(" TEXT NOT NULL DEFAULT ''"));
        exec(QStringLiteral("CREATE TABLE %1 (sr_recno INTEGER PRIMARY KEY, nome TEXT NOT NULL DEFAULT '', %2);")
                 .arg(table, defs.join(u',')));
        // Edit cases need an existing row, while append cases start empty and AddNew makes the
        // only row.
        if (!c.append)
            exec(QStringLiteral("INSERT INTO %1 (nome) VALUES ('a');").arg(table));

        TBQSADSRecords r(&ds);
        r.SetQuery(QStringLiteral("SELECT * FROM ") + table);
        ASSERT_TRUE(r.Open()) << table.toStdString();
        ASSERT_TRUE(c.append ? r.AddNew(true) : r.Edit());
        // nome is changed so that Update has a real write to stamp.
        r.FieldPut(QStringLiteral("nome"), QStringLiteral("b"));
        if (c.callerDate)
            r.FieldPut(QStringLiteral("dtalter"), QDate::fromString(QLatin1String(c.callerDate), Qt::ISODate));
        ASSERT_TRUE(r.Update()) << ds.GetError().toStdString();
        EXPECT_EQ(audit(table, has), c.expected) << c.columns << (c.append ? " appended" : " edited");
    }
}

} // namespace
} // namespace tivra::test
