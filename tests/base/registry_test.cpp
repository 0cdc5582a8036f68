/*
 * Covers the runtime's dynamic parts. Value is a tagged variant whose arrays are shared handles
 * and whose type answers as one letter. FunctionRegistry calls functions by name without case and
 * lets templates reach only the functions registered for them. ClassRegistry builds objects and
 * windows only under names registered for it.
 */
#include "base/class_registry.h"
#include "base/function_registry.h"
#include "base/runtime_error.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace tivra;

TEST(Value, ArraysAreSharedLikeXbase)
{
    // array(2) holds two nil elements, and b copies the handle rather than the list, so an append
    // through b makes a three long.
    Value a = Value::array(2);
    Value b = a;
    b.mutableList()->append(Value("x"));
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.at(2), Value("x"));
    EXPECT_TRUE(a.at(0).isNil());
    EXPECT_EQ(a, b);
    // Arrays compare by identity, so the same three elements in a separate list are not equal.
    EXPECT_FALSE(a == Value(ValueList{Value(), Value(), Value("x")})); // another instance

    struct Case
    {
        Value value;
        char letter;
    } cases[] = {{Value(), 'U'},     {Value(true), 'L'},         {Value(1.5), 'N'},
                 {Value("t"), 'C'},  {Value(QDate()), 'D'},      {Value::array(), 'A'},
                 {Value(ValueHash{}), 'H'}, {Value(CodeBlock([](const ValueList &) { return Value(); })), 'B'}};
    for (const Case &c : cases)
        EXPECT_EQ(c.value.typeLetter(), QLatin1Char(c.letter)) << c.letter;
    // Accessors of another type answer the empty value instead of failing.
    EXPECT_EQ(Value("12").toNumber(), 0);
    EXPECT_TRUE(Value(5).toText().isEmpty());
    EXPECT_TRUE(Value(5).list().isEmpty());
}

TEST(FunctionRegistry, CallsByNameWithoutCaseAndGuardsTemplates)
{
    FunctionRegistry &reg = FunctionRegistry::instance();
    reg.add(QStringLiteral("TestSoma"), [](const Args &a) { return Value(arg(a, 0).toNumber() + arg(a, 1).toNumber()); },
            FunctionRegistry::Reach::Templates);
    reg.add(QStringLiteral("TestApaga"), [](const Args &) { return Value(true); });

    EXPECT_EQ(reg.call(QStringLiteral("testsoma"), {Value(2), Value(3)}), Value(5));
    // The missing second argument reads as nil, whose number is 0, so the sum is just 2.
    EXPECT_EQ(reg.call(QStringLiteral("TESTSOMA"), {Value(2)}), Value(2)); // missing argument is nil
    EXPECT_EQ(reg.callFromTemplate(QStringLiteral("TestSoma"), {Value(1), Value(1)}), Value(2));
    // TestApaga was added without the Templates reach, so a template call to it fails; an unknown
    // name fails for a plain call too.
    EXPECT_THROW(reg.callFromTemplate(QStringLiteral("testapaga")), RuntimeError);
    EXPECT_THROW(reg.call(QStringLiteral("NaoExiste")), RuntimeError);
    // names() reports registered names upper-cased.
    EXPECT_TRUE(reg.names().contains(QStringLiteral("TESTAPAGA")));
}

namespace {
class Sample : public ValueObject
{
public:
    QString className() const override { return QStringLiteral("TSample"); }
};
} // namespace

TEST(ClassRegistry, CreatesOnlyWhatIsRegistered)
{
    ClassRegistry &reg = ClassRegistry::instance();
    reg.addClass(QStringLiteral("TSample"), [] { return std::make_shared<Sample>(); });
    reg.addWindow(QStringLiteral("TTestWindow"), [](QWidget *parent) { return new QWidget(parent); });

    EXPECT_EQ(reg.createObject(QStringLiteral("tsample"))->className(), QStringLiteral("TSample"));
    // A name that is not registered fails even when it is a real Qt class, so a type cannot be
    // built just by knowing its name.
    EXPECT_THROW(reg.createObject(QStringLiteral("QProcess")), RuntimeError);
    QWidget parent;
    // The factory receives the parent, which then owns the new widget and deletes it along with
    // itself.
    QWidget *w = reg.createWindow(QStringLiteral("TTESTWINDOW"), &parent);
    EXPECT_EQ(w->parentWidget(), &parent);
    EXPECT_THROW(reg.createWindow(QStringLiteral("TOutra")), RuntimeError);
}
