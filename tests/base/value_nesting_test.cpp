#include "base/error_object.h"
#include "base/runtime_error.h"
#include "base/value_record.h"
#include "base/value_text.h"

#include "qt_print.h"

#include <QtEndian>

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// {{{ ... {} ... }}}: `depth` lists, each holding the next.
Value nested(int depth)
{
    Value v = Value::array();
    for (int i = 1; i < depth; ++i)
        v = Value(ValueList{v});
    return v;
}

// A list that holds itself.
Value selfHolding()
{
    Value a = Value::array();
    a.mutableList()->append(a);
    return a;
}

QString errorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const ProgramError &e) {
        return errorText(e.error());
    } catch (const RuntimeError &e) {
        return e.message();
    }
    return {};
}

} // namespace

// The last owner of a list nested a million deep lets it go in a loop: the stack stays as it is.
TEST(ValueNesting, AListNestedAMillionDeepIsReleased)
{
    for (int round = 0; round < 2; ++round) {
        Value a = Value::array();
        for (int i = 0; i < 1'000'000; ++i)
            a = round == 0 ? Value(ValueList{a}) : Value(ValueHash{{QStringLiteral("k"), a}});
        // A second owner of the inner part: the outer part goes now, the rest when it goes.
        Value kept = round == 0 ? a.at(0) : a.hashValue(QStringLiteral("k"));
        a = Value();
        EXPECT_EQ(kept.size(), 1);
    }
}

// Writing a list as text stops at the nesting limit and at a list inside itself, naming the
// function; up to the limit it is written whole.
TEST(ValueNesting, TextOfListsStopsAtTheLimitOrACycle)
{
    const struct
    {
        const char *name;
        std::function<QString()> write;
        const char *error; // "" when the text is written
    } cases[] = {
        {"CVALTOCHAR at the limit", [] { return CVALTOCHAR(nested(kMaxNesting)); }, ""},
        {"CVALTOCHAR past the limit", [] { return CVALTOCHAR(nested(kMaxNesting + 1)); },
         "Array aninhado demais (mais de 1000 níveis): CVALTOCHAR"},
        {"CVALTOCHAR fifty thousand deep", [] { return CVALTOCHAR(nested(50'000)); }, "Array aninhado demais"},
        {"CVALTOCHAR of a list inside itself", [] { return CVALTOCHAR(selfHolding()); },
         "Array contém a si mesmo: CVALTOCHAR"},
        {"ASX past the limit", [] { return ASX(nested(kMaxNesting + 1)); }, "Array aninhado demais (mais de 1000 níveis): ASX"},
        {"ASX of a list inside itself", [] { return ASX(Value(ValueList{Value(1), selfHolding()})); },
         "Array contém a si mesmo: ASX"},
        {"a list met twice is no cycle", [] {
             const Value b(ValueList{Value("x")});
             return CVALTOCHAR(Value(ValueList{b, b}));
         }, ""},
        {"a text past the longest", [] {
             // Thirty levels of a list held twice: a thousand million lines.
             Value a(ValueList{Value("x")});
             for (int i = 0; i < 30; ++i)
                 a = Value(ValueList{a, a});
             return CVALTOCHAR(a);
         }, "Texto longo demais"},
        {"CVALTOCHAR of an infinite number", [] { return CVALTOCHAR(Value(std::numeric_limits<double>::infinity())); },
         "Número infinito não pode ser escrito: CVALTOCHAR"},
        {"ASX of an undefined number", [] { return ASX(Value(ValueList{Value(std::nan(""))})); },
         "Número indefinido (NaN) não pode ser escrito: ASX"},
    };
    for (const auto &c : cases) {
        QString text;
        const QString error = errorOf([&] { text = c.write(); });
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << c.name << ": " << error.toStdString();
        EXPECT_EQ(error.isEmpty(), !*c.error) << c.name;
        if (!*c.error) {
            EXPECT_FALSE(text.isEmpty()) << c.name;
        }
    }
    // Each level one blank further in, as before.
    EXPECT_EQ(CVALTOCHAR(nested(3)), QStringLiteral("Elem.          1-         1 : "
                                                    " Elem.          1-         1 : \r\n\r\n"));
}

// Records of lists: a list inside itself and a record nested past the limit are refused.
TEST(ValueNesting, RecordsOfListsStopAtTheLimitOrACycle)
{
    EXPECT_TRUE(errorOf([] { ASAVE(selfHolding()); }).contains(QStringLiteral("ASAVE: array aninhado demais")));
    EXPECT_TRUE(errorOf([] { ASAVE(nested(kMaxNesting)); }).isEmpty());
    // A record of `depth` lists each holding the next, as ASAVE writes it.
    const auto record = [](int depth) {
        QByteArray r("A\x02\x00\x00\x00", 5);
        for (int i = 1; i < depth; ++i) {
            QByteArray head("A\0\0\x01\0", 5);
            qToLittleEndian<qint16>(qint16(2 + r.size()), head.data() + 1);
            r = head + r;
        }
        return r;
    };
    EXPECT_EQ(record(3), ASAVE(nested(3)));
    EXPECT_TRUE(errorOf([&] { AREAD(record(kMaxNesting)); }).isEmpty());
    EXPECT_TRUE(errorOf([&] { AREAD(record(kMaxNesting + 1)); }).contains(QStringLiteral("AREAD: array aninhado demais")));
}
