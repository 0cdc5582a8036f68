// A look-up whose key lies past the largest key its table holds is answered without asking the
// database: every row written before it must still be found.
#include "comm/statement_tables.h"

#include "road_tables.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

class StatementTablesLargest : public test::LocalTablesTest
{
};

TEST_F(StatementTablesLargest, ALookUpFindsEveryRowWrittenBeforeIt)
{
    struct Step
    {
        char what; // 'i' inserts the values, 'u' writes them over the row found last, 'f' looks them up
        QStringList values;
        bool found = false; // of 'f'
    };
    struct Case
    {
        const char *name;
        const char *table;
        QStringList fields;
        const char *seed;
        QList<Step> steps;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"), replacement = QString(QChar(0xFFFD));
    const QString seedSurrogates = QStringLiteral("INSERT INTO finarec (CCODIG) VALUES ('%1'), ('%2')").arg(emoji, replacement);
    const QByteArray surrogates = seedSurrogates.toUtf8();
    const Case cases[] = {
        {"rows inserted past the largest", "finarec", {QStringLiteral("CCODIG")}, "INSERT INTO finarec (CCODIG) VALUES ('0000001')",
         {{'f', {QStringLiteral("0000002")}, false}, {'i', {QStringLiteral("0000002")}}, {'f', {QStringLiteral("0000002")}, true},
          {'f', {QStringLiteral("0000002  ")}, true}, {'f', {QStringLiteral("0000003")}, false},
          {'f', {QStringLiteral("0000001")}, true}}},
        {"a key of two fields", "itemnfs", {QStringLiteral("CCDNF"), QStringLiteral("ITEMSEQ")}, "",
         {{'f', {QStringLiteral("000002"), QStringLiteral("001")}, false},
          {'i', {QStringLiteral("000002"), QStringLiteral("001")}},
          {'f', {QStringLiteral("000002"), QStringLiteral("001")}, true},
          {'f', {QStringLiteral("000002"), QStringLiteral("002")}, false}}},
        {"a row's key written over", "finarec", {QStringLiteral("CCODIG")}, "INSERT INTO finarec (CCODIG) VALUES ('0000005')",
         {{'f', {QStringLiteral("0000005")}, true}, {'u', {QStringLiteral("0000009")}},
          {'f', {QStringLiteral("0000009")}, true}}},
        {"texts whose order UTF-16 and UTF-8 disagree on", "finarec", {QStringLiteral("CCODIG")}, surrogates.constData(),
         {{'f', {replacement}, true}, {'f', {emoji}, true}}},
    };
    for (const Case &t : cases) {
        sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t.table)).toUtf8().constData());
        if (*t.seed)
            sql(t.seed);
        StatementTables tables(c);
        const QString table = QString::fromLatin1(t.table);
        qint64 last = 0;
        for (const Step &step : t.steps) {
            QVariantMap row;
            for (qsizetype i = 0; i < t.fields.size(); ++i)
                row.insert(t.fields.at(i), step.values.at(i));
            const std::string what = std::string(t.name) + ": " + step.what + " " + step.values.join(u'|').toStdString();
            if (step.what == 'i') {
                ASSERT_GT(tables.insert(table, row), 0) << what;
            } else if (step.what == 'u') {
                ASSERT_TRUE(tables.update(table, last, row)) << what;
            } else {
                QVariantList values;
                for (const QString &value : step.values)
                    values << value;
                const qint64 found = tables.find(table, t.fields, values);
                EXPECT_EQ(found > 0, step.found) << what;
                if (found > 0)
                    last = found;
            }
        }
    }
}

} // namespace
} // namespace tivra
