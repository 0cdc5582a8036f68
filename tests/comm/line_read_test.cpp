/*
 * Checks TLineRead, a fixed-column layout over one text line. Fields are added in order with a
 * width and a type letter, and each field takes the columns after the previous one, so
 * requestLayout's widths add up to the 40 that LenBuffer reports. The tests set a line from bytes
 * or text, read fields by name as text, date, number or logical, write them with put, and copy
 * saved fields into a record through FieldPos and FieldPut. A change to one width moves every
 * later column that the expected strings spell out.
 */
#include "base/runtime_error.h"
#include "comm/line_read.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// A request record of the statement: columns 1-2 type, 3-12 code, 13-22 date, 23-34 total,
// 35 flag; NOTA is kept apart; QTDE follows the last column in the line (36-40).
TLineRead requestLayout()
{
    TLineRead r;
    r.Add(QStringLiteral("TIPO"), 2);
    r.Add(QStringLiteral("CODIGO  "), 10);
    // The third argument is the type letter: D date, N number, L logical, C text. Names are
    // matched without case or surrounding blanks, so "data" and "CODIGO  " are found later as DATA
    // and codigo.
    r.Add(QStringLiteral("data"), 10, u'D');
    // The last argument gives TOTAL two decimal places, which is why 1234.5 is written as 1234.50
    // in the writing test.
    r.Add(QStringLiteral("TOTAL"), 12, u'N', true, true, 2);
    // Passing false here keeps ATIVO out of what SaveTO copies, as the last test expects.
    r.Add(QStringLiteral("ATIVO"), 1, u'L', false);
    // Width 0 gives NOTA no columns, so its value is held apart from the line and survives setting
    // a new line.
    r.Add(QStringLiteral("NOTA"), 0, u'C', true, false);
    // QTDE adds 5 columns to the 35 before it, which makes LenBuffer 40.
    r.Add(QStringLiteral("QTDE"), 5, u'N');
    return r;
}

// Acts as the record that SaveTO writes into. FieldPos is 1-based and gives 0 for a name it lacks
// (indexOf's -1 plus 1). FieldPut needs a position from 1 to names.size(), so fields the record
// lacks must never reach it.
struct FakeRecord
{
    QStringList names;
    QHash<QString, QVariant> values;
    int FieldPos(const QString &name) const { return int(names.indexOf(name)) + 1; }
    void FieldPut(int position, const QVariant &v) { values.insert(names.at(position - 1), v); }
};

} // namespace

TEST(LineRead, ReadsTypedFieldsFromFullAndShortLines)
{
    struct Case
    {
        const char *why;
        QByteArray line;
        QString codigo;
        QDate data;
        double total;
        bool ativo;
        double qtde;
        const char *badField = nullptr; // the field numberFault() names
    };
    // A line may end early: fields whose columns it never reaches read as empty text, an invalid
    // date and 0, and raise no number fault. Blank columns inside the line read the same way.
    // Under the default '.' sign, "1,5" in QTDE reads as 0.
    const Case cases[] = {
        {"full line", "01abcd00001214/06/2026      1234.5T   12\r\n", QStringLiteral("abcd000012"),
         QDate(2026, 6, 14), 1234.5, true, 12},
        {"line feed only, negative total", "01abcd00001201/01/2025      -10.25F00007\n",
         QStringLiteral("abcd000012"), QDate(2025, 1, 1), -10.25, false, 7},
        {"ends inside the date", "01ab  00001214/0", QStringLiteral("ab  000012"), QDate(), 0,
         false, 0},
        {"ends inside the code", "01abc", QStringLiteral("abc"), QDate(), 0, false, 0},
        {"empty date and blanks", "01abcd000012                          ",
         QStringLiteral("abcd000012"), QDate(), 0, false, 0},
        {"text after a number makes it no number", "01abcd00001214/06/2026  12.5kg    T   3 ",
         QStringLiteral("abcd000012"), QDate(2026, 6, 14), 0, true, 3, "TOTAL"},
        {"an exponent is no number", "01abcd00001214/06/2026        1e30T   3 ",
         QStringLiteral("abcd000012"), QDate(2026, 6, 14), 0, true, 3, "TOTAL"},
        {"nor is a comma where the point belongs", "01abcd00001214/06/2026         1,5T 1,5",
         QStringLiteral("abcd000012"), QDate(2026, 6, 14), 0, true, 0, "TOTAL"},
        {"a sign at the very end", "01abcd00001214/06/2026         1.5T  -",
         QStringLiteral("abcd000012"), QDate(2026, 6, 14), 1.5, true, 0, "QTDE"},
    };
    TLineRead r = requestLayout();
    EXPECT_EQ(r.LenBuffer(), 40);
    // One reader serves every case, so a short line also checks that the values of the longer line
    // before it do not carry over. A bad field only has to appear somewhere in the fault text.
    for (const Case &c : cases) {
        r.setBufferBytes(c.line);
        EXPECT_EQ(r.text(QStringLiteral("codigo")), c.codigo) << c.why;
        EXPECT_EQ(r.date(QStringLiteral("DATA")), c.data) << c.why;
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Total")), c.total) << c.why;
        EXPECT_EQ(r.logical(QStringLiteral("ativo")), c.ativo) << c.why;
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("QTDE")), c.qtde) << c.why;
        if (c.badField)
            EXPECT_TRUE(r.numberFault().contains(QString::fromLatin1(c.badField))) << c.why;
        else
            EXPECT_EQ(r.numberFault(), QString()) << c.why;
    }
}

TEST(LineRead, NamesMatchWithoutCaseAndBlanks)
{
    TLineRead r = requestLayout();
    // Positions are 1-based in the order of Add, so CODIGO, the second field added, is 2.
    EXPECT_EQ(r.FieldPos(QStringLiteral("Codigo")), 2);
    EXPECT_EQ(r.FieldPos(QStringLiteral("  cOdIgO ")), 2);
    // A prefix of a name does not match, and 0 means no field.
    EXPECT_EQ(r.FieldPos(QStringLiteral("CODIG")), 0);
    // FieldGet(0) gives an empty string, while get and put with an unknown name throw.
    EXPECT_EQ(r.FieldGet(0), QVariant(QString()));
    EXPECT_THROW(r.get(QStringLiteral("inexistente")), RuntimeError);
    EXPECT_THROW(r.put(QStringLiteral("inexistente"), 1), RuntimeError);
}

TEST(LineRead, FieldsOutsideTheLineKeepTheirValue)
{
    TLineRead r = requestLayout();
    EXPECT_EQ(r.text(QStringLiteral("NOTA")), QString());
    // NOTA has width 0, so put keeps this text without touching the line.
    ASSERT_TRUE(r.put(QStringLiteral("nota"), QStringLiteral("entregar cedo, texto mais longo que zero")));
    r.setBufferBytes("01abcd00001214/06/2026");
    // A shorter line is kept as it is, without being padded to LenBuffer.
    r.setBufferBytes("02");
    EXPECT_EQ(r.text(QStringLiteral("NOTA")), QStringLiteral("entregar cedo, texto mais longo que zero"));
    EXPECT_EQ(r.Buffer(), QStringLiteral("02"));
}

TEST(LineRead, WritesExactWidthsAndRefusesWhatDoesNotFit)
{
    struct Case
    {
        const char *why;
        TLineRead::DateForm dateForm;
        QChar decimalSign;
        const char *field;
        QVariant value;
        bool fits;
        QString line;
    };
    const QString blank(40, u' ');
    // Builds an expected line: the 40 blanks with text placed from a 1-based column. For example,
    // at(23, ...) covers TOTAL's columns 23 to 34.
    const auto at = [&blank](int column, const QString &text) {
        return QString(blank).replace(column - 1, text.size(), text);
    };
    // Text and numbers are right-aligned in their width. A value that does not fit leaves the line
    // blank, sets error() and makes put return false. Numbers are rounded to the field's places,
    // so -7.125 becomes -7,13 under a comma sign, and 1e10 at two places needs 14 characters
    // against TOTAL's 12.
    const Case cases[] = {
        {"text right-aligned", {}, u'.', "CODIGO", QStringLiteral("abc"), true, at(3, QStringLiteral("       abc"))},
        {"text of the exact width", {}, u'.', "CODIGO", QStringLiteral("abcd000012"), true, at(3, QStringLiteral("abcd000012"))},
        {"text one too long", {}, u'.', "CODIGO", QStringLiteral("abcd0000123"), false, blank},
        {"number with its places", {}, u'.', "TOTAL", 1234.5, true, at(23, QStringLiteral("     1234.50"))},
        {"number with a comma", {}, u',', "TOTAL", -7.125, true, at(23, QStringLiteral("       -7,13"))},
        {"number too wide", {}, u'.', "TOTAL", 1e10, false, blank},
        {"whole number", {}, u'.', "QTDE", 99999, true, at(36, QStringLiteral("99999"))},
        {"whole number too wide", {}, u'.', "QTDE", 100000, false, blank},
        {"date day first", {}, u'.', "DATA", QDate(2026, 6, 4), true, at(13, QStringLiteral("04/06/2026"))},
        {"date year first", TLineRead::DateForm::YearMonthDay, u'.', "DATA", QDate(2026, 6, 4), true,
         at(13, QStringLiteral("  20260604"))},
        {"empty date", {}, u'.', "DATA", QDate(), true, at(13, QStringLiteral("  /  /    "))},
        {"logical", {}, u'.', "ATIVO", true, true, at(35, QStringLiteral("T"))},
    };
    for (const Case &c : cases) {
        TLineRead r = requestLayout();
        // An empty {} DateForm is the enum's zero value, and the day-first cases expect it to
        // write 04/06/2026.
        r.dateForm = c.dateForm;
        r.decimalSign = c.decimalSign;
        r.setBuffer(blank);
        EXPECT_EQ(r.put(QString::fromLatin1(c.field), c.value), c.fits) << c.why;
        EXPECT_EQ(r.Buffer(), c.line) << c.why << ": [" << r.Buffer().toStdString() << "]";
        EXPECT_EQ(r.error().isEmpty(), c.fits) << c.why;
        if (c.fits) {
            // Strings come back with their alignment blanks, hence trimmed(). Numbers are compared
            // within 0.005 because -7.125 was stored rounded.
            const QVariant back = r.get(QString::fromLatin1(c.field));
            if (c.value.typeId() == QMetaType::QString)
                EXPECT_EQ(back.toString().trimmed(), c.value.toString()) << c.why;
            else
                EXPECT_NEAR(back.toDouble(), c.value.toDouble(), 0.005) << c.why;
        }
    }
}

TEST(LineRead, WritingPastAShortLinePadsItAndKeepsWindows1252Columns)
{
    TLineRead r = requestLayout();
    r.setBufferBytes("01a\xe7\xe3o");  // "ação": one column per letter
    EXPECT_EQ(r.text(QStringLiteral("CODIGO")), QStringLiteral("ação"));
    // QTDE lies past the 6-character line, so put pads it with blanks: 6 + 29 + 5 = 40 columns.
    ASSERT_TRUE(r.put(QStringLiteral("QTDE"), 3));
    EXPECT_EQ(r.Buffer().size(), 40);
    // bufferBytes writes one byte per column, in the same Windows-1252 bytes that were read.
    EXPECT_EQ(r.bufferBytes(), QByteArray("01a\xe7\xe3o") + QByteArray(29, ' ') + "    3");
}

// A plain ASCII line's bytes stay the same characters as its text, however it was set or
// written; a line with any other character is not ASCII from then on.
TEST(LineRead, APlainLinesBytesFollowItsText)
{
    // Whenever ascii() holds, asciiBytes must equal the Latin-1 bytes of the text.
    const auto same = [](const TLineRead &r) { return r.ascii() && r.asciiBytes() == r.Buffer().toLatin1(); };
    TLineRead r = requestLayout();
    r.setBufferBytes("01abcd\r\n");
    EXPECT_TRUE(same(r));
    ASSERT_TRUE(r.put(QStringLiteral("QTDE"), 3)); // past the short line's end
    EXPECT_TRUE(same(r));
    ASSERT_TRUE(r.put(QStringLiteral("CODIGO"), QStringLiteral("xy")));
    EXPECT_TRUE(same(r));
    r.setBuffer(QStringLiteral("01efgh"));
    EXPECT_TRUE(same(r));
    // One non-ASCII letter clears ascii(), and the flag stays cleared until a plain line is set
    // again.
    ASSERT_TRUE(r.put(QStringLiteral("CODIGO"), QStringLiteral("ação")));
    EXPECT_FALSE(r.ascii());
    r.setBufferBytes("01a\xe7\xe3o");
    EXPECT_FALSE(r.ascii());
    r.setBufferBytes("01ijkl");
    EXPECT_TRUE(same(r));
    EXPECT_EQ(r.Buffer(), QStringLiteral("01ijkl"));
}

TEST(LineRead, SaveToCopiesOnlySavedFieldsTheRecordHas)
{
    TLineRead r = requestLayout();
    r.setBufferBytes("01abcd00001214/06/2026      1234.5T   12");
    r.put(QStringLiteral("NOTA"), QStringLiteral("obs"));
    // The record has OUTRO, which the layout lacks, and has no TIPO, DATA or QTDE. Only CODIGO,
    // TOTAL and NOTA are copied, and ATIVO is left out by its Add flag rather than by the record.
    FakeRecord record{{QStringLiteral("CODIGO"), QStringLiteral("TOTAL"), QStringLiteral("ATIVO"),
                       QStringLiteral("NOTA"), QStringLiteral("OUTRO")},
                      {}};
    r.SaveTO(record);
    EXPECT_EQ(record.values.value(QStringLiteral("CODIGO")), QVariant(QStringLiteral("abcd000012")));
    EXPECT_EQ(record.values.value(QStringLiteral("TOTAL")), QVariant(1234.5));
    EXPECT_EQ(record.values.value(QStringLiteral("NOTA")), QVariant(QStringLiteral("obs")));
    EXPECT_FALSE(record.values.contains(QStringLiteral("ATIVO")));  // not saved
    EXPECT_EQ(record.values.size(), 3);
}
