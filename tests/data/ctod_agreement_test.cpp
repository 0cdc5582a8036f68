// CTOD reads a text the same way in a template (the expression evaluator) and in SQL: two-digit
// years in the window from 1920, four-digit years as written, anything else the empty date.
#include "data/db/database.h"
#include "data/db/stored_date.h"
#include "temp_install.h"
#include "xbase/expression.h"
#include "xbase/expression_context.h"

#include <QDate>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// A template's context: only the text to read, as the variable T.
class TextContext : public xbase::ExpressionContext
{
public:
    explicit TextContext(const QString &text) : text_(text) {}
    bool hasVariable(const QString &name) const override { return name == u"T"; }
    Value variable(const QString &) const override { return Value(text_); }
    bool templatesOnly() const override { return true; }

private:
    QString text_;
};

QDate templateCtod(const QString &text)
{
    TextContext context(text);
    const Value v = xbase::Expression::compile(QStringLiteral("CTOD(T)"), context).eval(context);
    return v.toDate();
}

QDate sqlCtod(db::Connection &c, const QString &text)
{
    db::Statement st(c, QStringLiteral("SELECT CTOD(?)"));
    EXPECT_TRUE(st.ok() && st.bindAll({text}));
    EXPECT_EQ(st.step(), db::Statement::Step::Row);
    return storedDate(st.value(0));
}

TEST(Ctod, TemplatesAndSqlReadTheSameDate)
{
    test::TempInstall dir;
    db::Connection c;
    ASSERT_TRUE(c.open(dir.file(QStringLiteral("tivra.db"))));
    const struct
    {
        const char *text;
        QDate expected;
    } cases[] = {
        {"01/01/20", {1920, 1, 1}},
        {"31/12/19", {2019, 12, 31}},
        {"31/12/99", {1999, 12, 31}},
        {"01/01/00", {2000, 1, 1}},
        {"29/02/00", {2000, 2, 29}}, // 2000 is a leap year; 1900 was not
        {"15/06/21", {1921, 6, 15}},
        {"5/3/26", {1926, 3, 5}},
        {"15/06/2019", {2019, 6, 15}},
        {"01/01/1919", {1919, 1, 1}},
        {"31/12/2099", {2099, 12, 31}},
        {" 05/03/2026 ", {2026, 3, 5}},
        {"", {}},
        {"  /  /    ", {}},
        {"  /  /  ", {}},
        {"31/02/2024", {}},
        {"32/01/24", {}},
        {"01/13/2024", {}},
        {"ontem", {}},
        {"12/2024", {}},
    };
    for (const auto &k : cases) {
        const QString text = QString::fromUtf8(k.text);
        EXPECT_EQ(templateCtod(text), k.expected) << k.text;
        EXPECT_EQ(sqlCtod(c, text), k.expected) << k.text;
    }
}

} // namespace
} // namespace tivra
