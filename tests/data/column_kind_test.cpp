#include "data/sql/sql_result.h"

#include <QDate>

#include <gtest/gtest.h>

namespace tivra::sql {
namespace {

// A column's kind is its one-letter type, matched exactly: a longer type or another case is
// none of them, and what is read, written and left empty follows the kind.
TEST(ColumnKind, TheOneLetterTypeDecidesHowValuesAreReadAndWritten)
{
    struct Case
    {
        const char *type;
        bool character, text, numeric;
        QVariant empty;     // what a NULL reads as
        QVariant loaded;    // what the stored text "7" reads as
        QVariant written;   // what the value "7  " is stored as
    };
    const QVariant seven = QStringLiteral("7");
    const Case cases[] = {
        {"C", true, true, false, QStringLiteral("   "), QStringLiteral("7  "), QStringLiteral("7")},
        {"V", true, true, false, QStringLiteral("   "), QStringLiteral("7  "), QStringLiteral("7")},
        {"Q", true, true, false, QStringLiteral("   "), QStringLiteral("7  "), QStringLiteral("7")},
        {"M", false, true, false, QStringLiteral(""), seven, QStringLiteral("7  ")},
        {"N", false, false, true, 0.0, 7.0, qint64(7)},
        {"B", false, false, true, 0.0, 7.0, 7.0},
        {"I", false, false, true, qint64(0), qint64(7), qint64(7)},
        {"L", false, false, false, false, true, 1},
        {"D", false, false, false, QDate(), QDate(), QVariant(QDate())},
        // Not one of the letters: values pass as they are.
        {"CHAR", false, false, false, QVariant(), seven, QStringLiteral("7  ")},
        {"c", false, false, false, QVariant(), seven, QStringLiteral("7  ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Column column;
        column.type = QString::fromLatin1(c.type);
        column.length = 3;
        EXPECT_EQ(column.isCharacter(), c.character);
        EXPECT_EQ(column.isText(), c.text);
        EXPECT_EQ(column.isNumeric(), c.numeric);
        EXPECT_EQ(emptyValue(column), c.empty);
        EXPECT_EQ(loadValue(column, seven), c.loaded);
        QVariant out;
        QString why;
        ASSERT_TRUE(storedValue(column, QStringLiteral("7  "), out, why)) << why.toStdString();
        EXPECT_EQ(out, c.written);
    }
}

} // namespace
} // namespace tivra::sql
