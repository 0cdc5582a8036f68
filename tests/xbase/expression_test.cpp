/*
 * Checks the xbase expression language through Expression::compile and eval against
 * ExpressionContext subclasses that supply field slots, row values, variables and whether only
 * template functions may be called. RowContext holds one row and a few variables. show and the
 * error path turn every result into one "type:value" or "!position:message" string, so each table
 * row states its whole outcome. The tables cover operators, functions, errors, and hostile input
 * that must be refused within limits. The last tests check that filters answer rows by their
 * current values and that the limits still allow large ordinary expressions.
 */
#include "xbase/expression.h"
#include "xbase/expression_error.h"

#include "base/function_registry.h"
#include "base/xbase_format.h"
#include "case_name.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::xbase;

namespace {

// One row of a dataset and a few variables, as a table filter or a template sees them.
class RowContext : public ExpressionContext
{
public:
    RowContext()
    {
        // NOME carries two trailing spaces, so the table can show how =, == and the -
        // concatenation treat them. CFILTRO and CERRADO are macro texts, one whole and one cut
        // short. CEU names itself, and CIDA and CVOLTA name each other.
        names_ = {QStringLiteral("NOME"), QStringLiteral("QTDE"), QStringLiteral("PRECO"),
                  QStringLiteral("DATA"), QStringLiteral("ATIVO")};
        row_ = {Value(QStringLiteral("Maria  ")), Value(12), Value(2.5, 2), Value(QDate(2026, 3, 10)),
                Value(true)};
        variables_.insert(QStringLiteral("CFILTRO"), Value(QStringLiteral("QTDE > 10")));
        variables_.insert(QStringLiteral("CERRADO"), Value(QStringLiteral("QTDE >")));
        variables_.insert(QStringLiteral("NPAGINA"), Value(3));
        variables_.insert(QStringLiteral("CEU"), Value(QStringLiteral("&CEU")));
        variables_.insert(QStringLiteral("CIDA"), Value(QStringLiteral("1 + &CVOLTA")));
        variables_.insert(QStringLiteral("CVOLTA"), Value(QStringLiteral("&CIDA")));
    }
    // Only an empty alias or DADOS finds a column, so OUTRA->QTDE fails. indexOf gives -1 for an
    // unknown name.
    int fieldSlot(const QString &alias, const QString &name) const override
    {
        if (!alias.isEmpty() && alias != u"DADOS")
            return -1;
        return int(names_.indexOf(name));
    }
    Value field(int slot) const override { return row_.at(slot); }
    bool hasVariable(const QString &name) const override { return variables_.contains(name); }
    Value variable(const QString &name) const override { return variables_.value(name); }
    // Reports the public flag, which the table test sets per case before compiling.
    bool templatesOnly() const override { return templates; }

    bool templates = false;

private:
    QStringList names_;
    ValueList row_;
    QHash<QString, Value> variables_;
};

// Each parameterized case calls this, and the static flag keeps the process-wide registry from
// getting the same names twice. XTESTSOMA and XTESTARGS are registered with Reach::Templates and
// XTESTFECHA without it. With templates set, "1 + XTESTFECHA()" is refused at position 5 while
// XTESTSOMA(1, 2) still gives 3.
void registerTestFunctions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto &r = FunctionRegistry::instance();
    r.add(QStringLiteral("XTESTSOMA"), [](const Args &a) { return Value(argNumber(a, 0) + argNumber(a, 1)); },
          FunctionRegistry::Reach::Templates);
    r.add(QStringLiteral("XTESTARGS"), [](const Args &a) { return Value(int(a.size())); },
          FunctionRegistry::Reach::Templates);
    r.add(QStringLiteral("XTESTFECHA"), [](const Args &) { return Value(true); });
}

// The value as "type letter:text", so one column of the table shows both.
std::string show(const Value &v)
{
    QString out = QString(v.typeLetter()) + u':';
    switch (v.type()) {
    case Value::Type::Logical:
        out += v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
        break;
    // numberToText prints no needless zeros, so 2.5 shows as "2.5" and 30 as "30".
    case Value::Type::Number:
        out += numberToText(v.toNumber());
        break;
    case Value::Type::Date:
        out += v.toDate().toString(Qt::ISODate);
        break;
    default:
        out += v.toText();
    }
    return out.toStdString();
}

struct Case
{
    const char *expression;
    const char *expected; // "type:value", or "!position:message" for an error
    bool templates = false;
};

// Positions count characters from 1: "1 +" fails at 4, one past its end. "2 ** 3 ** 2" gives 64,
// so powers group from the left, (2**3)**2, and not 2**9 = 512. "-2 ^ 2" gives 4, so the sign
// binds tighter than the power. With NOME "Maria  ", NOME = 'Mar' holds as a prefix while == and
// 'Mar' = NOME do not. QTDE * PRECO is 12 * 2.5 = 30.
const Case kCases[] = {
    // precedence
    {"1 + 2 * 3", "N:7"},
    {"(1 + 2) * 3", "N:9"},
    {"2 ** 3 ** 2", "N:64"},
    {"-2 ^ 2", "N:4"},
    {"10 - 4 - 3", "N:3"},
    {"7 % 4 + 1", "N:4"},
    {".T. .OR. .F. .AND. .F.", "L:.T."},
    {".NOT. .F. .AND. .F.", "L:.F."},
    {"!ATIVO .OR. QTDE > 10", "L:.T."},
    {"1 + 2 = 3 .AND. 'a' < 'b'", "L:.T."},
    // numbers
    {"10 / 4", "N:2.5"},
    {"10 / 0", "N:0"},
    {"QTDE * PRECO", "N:30"},
    {"ROUND(2.675, 2)", "N:2.68"},
    {"INT(-7.9)", "N:-7"},
    // texts
    {"'ab' + \"cd\" + [ef]", "C:abcdef"},
    {"NOME - '!'", "C:Maria!  "},
    {"'Maria' $ NOME", "L:.T."},
    {"NOME = 'Mar'", "L:.T."},
    {"NOME == 'Mar'", "L:.F."},
    {"'Mar' = NOME", "L:.F."},
    {"NOME = ''", "L:.T."},
    {"NOME != 'Jo'", "L:.T."},
    {"UPPER(ALLTRIM(NOME)) + '|'", "C:MARIA|"},
    {"SUBSTR('abcdef', 2, 3)", "C:bcd"},
    {"STR(QTDE, 5)", "C:   12"},
    {"STR(3.14159, 6, 2)", "C:  3.14"},
    {"STRZERO(42, 6)", "C:000042"},
    {"VAL('12,5') + 1", "N:13"},
    {"LEN(NOME)", "N:7"},
    // dates
    {"DATA + 30", "D:2026-04-09"},
    {"DATA - CTOD('01/03/2026')", "N:9"},
    {"DTOS(DATA)", "C:20260310"},
    {"DATA > CTOD('09/03/26')", "L:.T."},
    {"YEAR(DATA) * 100 + MONTH(DATA)", "N:202603"},
    {"EMPTY(CTOD(''))", "L:.T."},
    // logical
    {"ATIVO", "L:.T."},
    {"ATIVO == .T.", "L:.T."},
    {".F. < .T.", "L:.T."},
    // IIF takes only its branch: the other would divide text
    {"IIF(QTDE > 10, 'muito', 'x' / 2)", "C:muito"},
    {"IF(EMPTY(NOME), 1, 2)", "N:2"},
    // fields by alias, variables, macros
    {"DADOS->QTDE + M->NPAGINA", "N:15"},
    {"&CFILTRO .AND. ATIVO", "L:.T."},
    // functions by name
    {"XTESTSOMA(QTDE, 3)", "N:15"},
    {"XTESTSOMA(1, 2)", "N:3", true},
    {"xtestsoma(1,2)", "N:3"},
    {"XTESTARGS(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20)", "N:20"},
    {"XTESTFECHA()", "L:.T."},
    // errors, with their position
    {"1 +", "!4:Expressão incompleta"},
    {"QTDE > 'a'", "!6:Tipos incompatíveis em comparação N/C"},
    {"NOME + 1", "!6:Tipos incompatíveis em + C/N"},
    {"(1 + 2", "!7:Esperado ), encontrado o fim da expressão"},
    {"'aberto", "!1:Texto sem fim: falta '"},
    {"QTDE @ 2", "!6:Símbolo inesperado: @"},
    {"1 2", "!3:Símbolo inesperado: 2"},
    {"CAMPOX + 1", "!1:Campo ou variável não encontrado: CAMPOX"},
    {"OUTRA->QTDE", "!8:Campo não encontrado: OUTRA->QTDE"},
    {"NAOEXISTE(1)", "!1:Função não definida: NAOEXISTE"},
    {"1 + XTESTFECHA()", "!5:Função não permitida em modelos: XTESTFECHA", true},
    {"XTESTARGS(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21)", "!1:Mais de 20 argumentos em XTESTARGS"},
    {"QTDE .AND. ATIVO", "!1:Valor lógico esperado, encontrado N"},
    {"IIF(1, 2)", "!1:IIF pede 3 argumentos"},
    {"&CERRADO", "!1:Na macro &CERRADO: Expressão incompleta"},
};

class ExpressionCases : public testing::TestWithParam<Case>
{
};

TEST_P(ExpressionCases, EvaluatesOrPointsAtTheFault)
{
    registerTestFunctions();
    const Case &c = GetParam();
    RowContext context;
    // Set before compile, so the template rule holds in both compiling and evaluating.
    context.templates = c.templates;
    std::string got;
    // An error thrown by compile or by eval becomes "!position:message", so both phases fit one
    // expected column.
    try {
        const Expression e = Expression::compile(QString::fromUtf8(c.expression), context);
        got = show(e.eval(context));
    } catch (const ExpressionError &e) {
        got = '!' + std::to_string(e.position()) + ':' + e.text().toStdString();
    }
    EXPECT_EQ(got, c.expected) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(Table, ExpressionCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) {
                             // Built from the index and the expression text, because raw
                             // expressions hold characters a test name cannot.
                             return test::caseName(info.index, info.param.expression);
                         });

// Compiled once, evaluated per row: the same compiled filter answers each row by its values.
class CountingRow : public ExpressionContext
{
public:
    // Only N resolves, to slot 0, and the alias is ignored. field returns the current n, so
    // changing n between calls changes the answer without compiling again.
    int fieldSlot(const QString &, const QString &name) const override { return name == u"N" ? 0 : -1; }
    Value field(int) const override { return Value(n); }
    int n = 0;
};

TEST(Expression, CompiledOnceAnswersEachRow)
{
    CountingRow row;
    const Expression e = Expression::compile(QStringLiteral("N % 3 = 0 .AND. N > 0"), row);
    int matches = 0;
    for (row.n = 0; row.n < 30; ++row.n)
        matches += e.test(row) ? 1 : 0;
    // For n from 0 to 29, the multiples of 3 above 0 are 3, 6 and so on up to 27, which makes 9. N
    // > 0 drops 0.
    EXPECT_EQ(matches, 9);
}

TEST(Expression, EmptyTextIsNoFilter)
{
    CountingRow row;
    // Text of only spaces compiles to an empty expression, and test then accepts every row.
    const Expression e = Expression::compile(QStringLiteral("   "), row);
    EXPECT_TRUE(e.isEmpty());
    EXPECT_TRUE(e.test(row));
}

// Expressions arrive inside templates from outside: none of these may exhaust the stack or the
// memory; each is refused with its message and the position of the fault.
struct Hostile
{
    const char *name;
    QString expression;
    const char *expected; // "!position:message"
};

QString repeated(const char *part, int times)
{
    // Builds inputs tens of thousands of characters long without spelling them out.
    return QString::fromLatin1(part).repeated(times);
}

// In the bracket and minus rows, position 201 is the 201st opening sign, the first past 200
// levels. ".NOT. " is 6 characters, so the 201st starts at 200 * 6 + 1 = 1201. In "1+1+...",
// position 2000 is the 1000th "+". In "SPACE(1048576) + NOME" the "+" is at 16, and 1048576 + 7 =
// 1048583. STRTRAN turns a million spaces into "ab" each, which makes 2000000 characters.
const Hostile kHostile[] = {
    {"TwentyThousandBrackets", repeated("(", 20000) + u'1' + repeated(")", 20000),
     "!201:Expressão aninhada demais (mais de 200 níveis)"},
    {"TwentyThousandMinusSigns", repeated("-", 20000) + u'1', "!201:Expressão aninhada demais (mais de 200 níveis)"},
    {"TwentyThousandNots", repeated(".NOT. ", 20000) + QStringLiteral(".T."),
     "!1201:Expressão aninhada demais (mais de 200 níveis)"},
    // A flat sum is no nesting, but its path through the tree is bounded all the same.
    {"EightyThousandTerms", u'1' + repeated("+1", 79999), "!2000:Expressão longa demais (mais de 1000 operações encadeadas)"},
    {"EightyThousandArguments", QStringLiteral("MAX(") + repeated("1,", 79999) + QStringLiteral("1)"),
     "!1:Mais de 20 argumentos em MAX"},
    {"SelfReferringMacro", QStringLiteral("&CEU"),
     "!1:Macro aninhada demais ou que se refere a si mesma: &CEU"},
    {"MacrosReferringToEachOther", QStringLiteral("&CIDA"),
     "!1:Macro aninhada demais ou que se refere a si mesma: &CIDA"},
    {"SpaceOfTwoBillion", QStringLiteral("SPACE(2000000000)"),
     "!1:Texto longo demais: 2000000000 caracteres (o limite é 1048576)"},
    {"ReplicateOverTheLimit", QStringLiteral("REPLICATE('ab', 600000)"),
     "!1:Texto longo demais: 1200000 caracteres (o limite é 1048576)"},
    {"PadOverTheLimit", QStringLiteral("PADL(NOME, 2000000000)"),
     "!1:Texto longo demais: 2000000000 caracteres (o limite é 1048576)"},
    {"StrTranGrowingOverTheLimit", QStringLiteral("STRTRAN(SPACE(1000000), ' ', 'ab')"),
     "!1:Texto longo demais: 2000000 caracteres (o limite é 1048576)"},
    {"ConcatenationOverTheLimit", QStringLiteral("SPACE(1048576) + NOME"),
     "!16:Texto longo demais: 1048583 caracteres (o limite é 1048576)"},
    {"StrWidthOutOfRange", QStringLiteral("STR(QTDE, 10 ^ 117)"), "!1:Número fora do limite: 1e+117"},
    {"StrWidthOverTheLimit", QStringLiteral("STR(QTDE, 2000000000)"),
     "!1:Texto longo demais: 2000000000 caracteres (o limite é 1048576)"},
    {"StrZeroWidthNegativeOutOfRange", QStringLiteral("STRZERO(QTDE, 0 - 10 ^ 20)"), "!1:Número fora do limite: -1e+20"},
    {"ChrOutOfRange", QStringLiteral("CHR(QTDE * 10 ^ 12)"), "!1:Erro de argumento: CHR"},
    {"ChrBeyondTheCharacters", QStringLiteral("CHR(QTDE * 10000)"), "!1:Erro de argumento: CHR"},
    {"SubstrNotANumber", QStringLiteral("SUBSTR(NOME, 0 ^ -1 - 0 ^ -1)"), "!1:Número fora do limite: nan"},
    {"DatePlusOutOfRange", QStringLiteral("DATA + 10 ^ 300"), "!6:Número fora do limite: 1e+300"},
    {"DateMinusOutOfRange", QStringLiteral("DATA - 10 ^ 300"), "!6:Número fora do limite: 1e+300"},
};

class HostileExpressions : public testing::TestWithParam<Hostile>
{
};

TEST_P(HostileExpressions, AreRefusedWithTheirMessage)
{
    const Hostile &c = GetParam();
    RowContext context;
    std::string got;
    try {
        const Expression e = Expression::compile(c.expression, context);
        // A long text that evaluated without error is cut to 40 characters, so the failure message
        // stays short.
        got = show(e.eval(context)).substr(0, 40);
    } catch (const ExpressionError &e) {
        got = '!' + std::to_string(e.position()) + ':' + e.text().toStdString();
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileExpressions, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<Hostile> &info) { return std::string(info.param.name); });

// The limits leave room for what the program's own expressions do.
TEST(Expression, DeepButReasonableNestingAndLongTextsStillWork)
{
    RowContext context;
    // 150 levels of nesting is under the 200 limit, and 199 "+" is under the 1000 operations.
    const QString nested = repeated("(", 150) + u'1' + repeated(")", 150);
    EXPECT_EQ(show(Expression::compile(nested, context).eval(context)), "N:1");
    const QString sum = u'1' + repeated("+1", 199);
    EXPECT_EQ(show(Expression::compile(sum, context).eval(context)), "N:200");
    // A text of exactly 1048576 characters is the limit itself and is still allowed.
    EXPECT_EQ(show(Expression::compile(QStringLiteral("LEN(SPACE(1048576))"), context).eval(context)), "N:1048576");
}

} // namespace
