/*
 * Tests convertFieldValue, which carries a value stored under one field type (C, N, D, L or M)
 * into a declared TWField and says whether it fit. The cases show the rules. Text is cut to width
 * and loses trailing blanks. A number is read from the leading part of text or memo. A date is
 * read from text only as dd/mm/yyyy. A number too wide for its target is reported as not ok.
 */
#include "data/structure/field_conversion.h"
#include "data/structure/tw_struct.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

TEST(StructureConversion, CarriesValuesIntoTheNewFieldType)
{
    struct Case
    {
        const char *what;
        QChar oldType;
        // The stored value as the old field type holds it: a date as ISO text, a logical as 0 or
        // 1.
        QVariant stored;
        // The declared field: name, type, width and, where given, decimals.
        TWField to;
        QVariant expected;
        // False only when the value cannot be written in the new field, as with 123456 into a
        // number of width 3.
        bool ok;
    } cases[] = {
        {"text cut to a narrower field", u'C', "ABCDEFGH", {"F", u'C', 5}, "ABCDE", true},
        {"cut leaves no trailing blank", u'C', "AB  CDE", {"F", u'C', 4}, "AB", true},
        {"text read as a number stops at the comma", u'C', "12,5", {"F", u'N', 12}, qint64(12), true},
        {"text with decimals rounds to the field", u'C', " -3.456xyz", {"F", u'N', 8, 2}, -3.46, true},
        {"text that is no number", u'C', "abc", {"F", u'N', 5}, qint64(0), true},
        {"number too wide for the field", u'C', "123456", {"F", u'N', 3}, 0, false},
        {"text read as a date", u'C', "25/12/2024", {"F", u'D', 8}, QDate(2024, 12, 25), true},
        {"text that is no date", u'C', "2024-12-25", {"F", u'D', 8}, QVariant(), true},
        {"text to logical", u'C', "T", {"F", u'L', 1}, 0, true},
        {"number as text of default width", u'N', qint64(12), {"F", u'C', 10}, "        12", true},
        {"number keeps its digits in a narrow field", u'N', qint64(12345), {"F", u'C', 6}, "12345", true},
        {"number too long for the text", u'N', qint64(1234567), {"F", u'C', 5}, "", false},
        {"number to a wider number", u'N', 1234.5, {"F", u'N', 10, 2}, 1234.5, true},
        {"number to fewer decimals", u'N', 2.345, {"F", u'N', 5, 1}, 2.3, true},
        {"date as text", u'D', "2024-03-01", {"F", u'C', 10}, "01/03/2024", true},
        {"empty date as text", u'D', QVariant(), {"F", u'C', 10}, "", true},
        {"date to number", u'D', "2024-03-01", {"F", u'N', 8}, 0, true},
        {"logical as text", u'L', 1, {"F", u'C', 3}, ".T.", true},
        {"logical as number", u'L', 0, {"F", u'N', 1}, qint64(0), true},
        {"logical as memo", u'L', 1, {"F", u'M', 10}, ".T.", true},
        {"memo trimmed into text", u'M', "  long note  ", {"F", u'C', 6}, "long n", true},
        {"memo read as a number", u'M', "7 boxes", {"F", u'N', 3}, qint64(7), true},
        {"memo to date", u'M', "01/01/2020", {"F", u'D', 8}, QVariant(), true},
    };
    for (const Case &c : cases) {
        // For example, qint64(12) into a text field of width 10 is right-aligned as eight blanks
        // then 12, and " -3.456xyz" into N 8,2 reads as -3.456 and rounds to -3.46.
        const ConvertedValue v = convertFieldValue(c.oldType, c.stored, c.to);
        EXPECT_EQ(v.ok, c.ok) << c.what;
        // Doubles are compared within rounding; other values as text, so qint64(12) and a text 12
        // would both pass.
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.value.toDouble(), c.expected.toDouble()) << c.what;
        else
            EXPECT_EQ(v.value.toString(), c.expected.toString()) << c.what;
        // Null is checked apart from the text, because a null value and an empty text both read as
        // an empty string. "text that is no date" must give null, while "number too long for the
        // text" gives "".
        EXPECT_EQ(v.value.isNull(), c.expected.isNull()) << c.what;
    }
}

} // namespace
