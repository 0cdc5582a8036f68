/*
 * Tests the byte records that ASAVE writes and AREAD reads back: exact bytes for one element,
 * round trips of nested lists with decimals, dates and nil, reading damaged or empty records, and
 * refusing an oversized text. OREAD only builds objects whose class name has been registered with
 * ClassRegistry; any other name throws.
 */
#include "base/class_registry.h"
#include "base/runtime_error.h"
#include "base/value_record.h"

#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(ValueRecord, OneTextElementHasTheDocumentedBytes)
{
    const QByteArray record = ASAVE(Value(ValueList{Value("ab")}));
    EXPECT_EQ(record, QByteArray("A\x07\x00\x01\x00" "C\x02\x00" "ab", 10));
    const Value back = AREAD(record);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.at(0), Value("ab"));
}

TEST(ValueRecord, NestedListsRoundTrip)
{
    const Value inner(ValueList{Value(QDate(2024, 3, 5)), Value(false), Value("ação")});
    // The element built as Value(12.5, 2) must keep its decimal count through the round trip. The
    // empty date must come back as an empty date, not as nil.
    const Value list(ValueList{Value(12.5, 2), inner, Value(true), Value(), Value(QDate())});
    const Value back = AREAD(ASAVE(list));
    ASSERT_EQ(back.size(), 5);
    EXPECT_EQ(back.at(0).toNumber(), 12.5);
    EXPECT_EQ(back.at(0).decimals(), 2);
    ASSERT_EQ(back.at(1).size(), 3);
    EXPECT_EQ(back.at(1).at(0), Value(QDate(2024, 3, 5)));
    EXPECT_EQ(back.at(1).at(1), Value(false));
    EXPECT_EQ(back.at(1).at(2), Value("ação"));
    EXPECT_EQ(back.at(2), Value(true));
    EXPECT_TRUE(back.at(3).isNil());
    EXPECT_EQ(back.at(4), Value(QDate()));
}

TEST(ValueRecord, DamagedAndOversizedRecords)
{
    const QByteArray record = ASAVE(Value(ValueList{Value("abc"), Value("def")}));
    // A short record is still read as far as it goes: two elements come back, and the first is
    // intact.
    const Value cut = AREAD(record.left(record.size() - 4)); // the second element is cut short
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut.at(0), Value("abc"));
    // An empty record gives an empty list instead of throwing.
    EXPECT_TRUE(AREAD(QByteArray()).list().isEmpty());
    // Text this long cannot be written as one element, so ASAVE throws instead of writing a
    // record.
    EXPECT_THROW(ASAVE(Value(ValueList{Value(QString(40000, QLatin1Char('x')))})), RuntimeError);
}

namespace {
// A minimal object that saves and loads its bytes unchanged, so the test can see exactly what
// OREAD passed to load.
class Note : public ValueObject
{
public:
    QString className() const override { return QStringLiteral("TNote"); }
    QByteArray save() const override { return text; }
    void load(const QByteArray &data) override { text = data; }
    QByteArray text;
};
} // namespace

TEST(ValueRecord, ObjectsOnlyOfRegisteredClasses)
{
    // The class must be registered before OREAD runs. The factory makes a new Note on each call.
    ClassRegistry::instance().addClass(QStringLiteral("TNote"), [] { return std::make_shared<Note>(); });
    const Value object = OREAD(QByteArray("\x05\x00TNOTEol\xe1", 10));
    ASSERT_TRUE(object.isObject());
    EXPECT_EQ(std::static_pointer_cast<Note>(object.toObject())->text, QByteArray("ol\xe1"));
    // A name that is not in the registry throws RuntimeError, and no object is built.
    EXPECT_THROW(OREAD(QByteArray("\x08\x00QProcess", 10)), RuntimeError);
}
