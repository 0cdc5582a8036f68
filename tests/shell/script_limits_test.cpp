#include "base/diagnostics.h"
#include "base/function_registry.h"
#include "case_name.h"
#include "dialog_script.h"
#include "shell/program_registrations.h"
#include "value_shown.h"
#include "xbase/script.h"
#include "xbase/script_runner.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::xbase;

// Scripts that once ended the program: each now ends in its own error, which names the cause,
// and the program (this test) goes on. Run as the program runs a script file (RUNFSCRIPT) and
// through the runner, which keeps the error's text and line.
namespace script_limits {

struct LimitCase
{
    const char *name;
    const char *source;
    const char *error; // a part of the error text
    int line;
};

std::ostream &operator<<(std::ostream &os, const LimitCase &c)
{
    return os << c.name;
}

// The source as a script file in `dir`, with the CR LF line ends files have; its name, or ""
// when it could not be written.
QString writeScript(const QTemporaryDir &dir, const char *source)
{
    QFile file(dir.filePath(QStringLiteral("script.prg")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QByteArray(source).replace("\n", "\r\n"));
    return file.fileName();
}

class ScriptLimits : public ::testing::TestWithParam<LimitCase>
{
protected:
    static void SetUpTestSuite() { registerProgramFunctions(); }
};

TEST_P(ScriptLimits, EndInTheScriptsOwnError)
{
    const LimitCase &c = GetParam();
    // The file is written first: each route passes its name, so a script can run itself.
    QTemporaryDir dir;
    const QString fileName = writeScript(dir, c.source);
    ASSERT_FALSE(fileName.isEmpty());
    const ValueList args{Value(fileName)};

    ScriptRunner runner;
    const ScriptOutcome out = runner.run(QString::fromUtf8(c.source), QStringLiteral("f"), args);
    ASSERT_FALSE(out.ok) << test::shown(out.result).toStdString();
    EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.error))) << out.error.toStdString();
    EXPECT_EQ(out.line, c.line) << out.error.toStdString();

    // As a TScript the program made.
    Script script;
    ASSERT_TRUE(script.compile(QString::fromUtf8(c.source))) << script.cError.toStdString();
    const Value result = script.run(QStringLiteral("f"), args);
    EXPECT_TRUE(script.cError.contains(QString::fromUtf8(c.error))) << script.cError.toStdString();
    EXPECT_EQ(script.nLine, c.line) << script.cError.toStdString();
    EXPECT_TRUE(result.isNil()) << test::shown(result).toStdString();

    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Aconteceu um erro inesperado no Script"));
    const Value fileResult =
        FunctionRegistry::instance().call(QStringLiteral("RUNFSCRIPT"), {Value(fileName), Value(fileName)});
    EXPECT_TRUE(fileResult.isNil()) << test::shown(fileResult).toStdString();
}

// x := x * 10 four hundred times is infinite; x - x is undefined.
#define INFINITE "LOCAL x := 1\nFOR i := 1 TO 400\nx := x * 10\nNEXT\n"

// LOCAL m[1, 1, ..., 1] of a hundred thousand dimensions.
const std::string kManyDimensions = "FUNCTION f()\nLOCAL m[" + [] {
    std::string ones;
    for (int i = 0; i < 99999; ++i)
        ones += "1,";
    return ones;
}() + "1]\nRETURN m\n";

const LimitCase kLimits[] = {
    {"TRANSFORM of an infinite number", "FUNCTION f()\n" INFINITE "RETURN TRANSFORM(x, '999.99')\n",
     "Número infinito não pode ser escrito: TRANSFORM", 6},
    {"TRANSFORM of VAL of a 400-digit text", "FUNCTION f()\nRETURN TRANSFORM(VAL(REPLICATE('9', 400)), '@E 999,999.99')\n",
     "Número infinito não pode ser escrito: TRANSFORM", 2},
    {"TRANSFORM of an undefined number", "FUNCTION f()\n" INFINITE "RETURN TRANSFORM(x - x, '999.99')\n",
     "Número indefinido (NaN) não pode ser escrito: TRANSFORM", 6},
    {"STR of an infinite number", "FUNCTION f()\n" INFINITE "RETURN STR(-x, 10, 2)\n",
     "Número infinito não pode ser escrito: STR", 6},
    {"STRZERO of an undefined number", "FUNCTION f()\n" INFINITE "RETURN STRZERO(x - x, 5)\n",
     "Número indefinido (NaN) não pode ser escrito: STRZERO", 6},
    {"CVALTOCHAR of an infinite number", "FUNCTION f()\n" INFINITE "RETURN CVALTOCHAR(x)\n",
     "Número infinito não pode ser escrito: CVALTOCHAR", 6},
    {"ASX of a list with an infinite number", "FUNCTION f()\n" INFINITE "RETURN ASX({1, {x}})\n",
     "Número infinito não pode ser escrito: ASX", 6},
    {"FORMATAVLR of an infinite number", "FUNCTION f()\n" INFINITE "RETURN FORMATAVLR(x)\n",
     "Número infinito não pode ser escrito: FORMATAVLR", 6},
    {"a list nested a million deep is released, then written",
     "FUNCTION f()\nLOCAL a := {}\nFOR i := 1 TO 1000000\na := {a}\nNEXT\na := NIL\nFOR i := 1 TO 1000000\n"
     "a := {a}\nNEXT\nRETURN CVALTOCHAR(a)\n",
     "Array aninhado demais (mais de 1000 níveis): CVALTOCHAR", 10},
    {"CVALTOCHAR of a list inside itself", "FUNCTION f()\nLOCAL a := {1}\nAADD(a, a)\nRETURN CVALTOCHAR(a)\n",
     "Array contém a si mesmo: CVALTOCHAR", 4},
    {"ASX of a list inside itself", "FUNCTION f()\nLOCAL a := {1}\nAADD(a, a)\nRETURN ASX(a)\n",
     "Array contém a si mesmo: ASX", 4},
    {"CVALTOCHAR fifty thousand deep", "FUNCTION f()\nLOCAL a := {}\nFOR i := 1 TO 50000\na := {a}\nNEXT\nRETURN CVALTOCHAR(a)\n",
     "Array aninhado demais", 6},
    {"ASX ten thousand deep", "FUNCTION f()\nLOCAL a := {}\nFOR i := 1 TO 10000\na := {1, a}\nNEXT\nRETURN ASX(a)\n",
     "Array aninhado demais (mais de 1000 níveis): ASX", 6},
    {"ASAVE of a list inside itself", "FUNCTION f()\nLOCAL a := {1}\nAADD(a, a)\nRETURN ASAVE(a)\n",
     "array aninhado demais", 4},
    {"ARRAY of a thousand million elements", "FUNCTION f()\nRETURN ARRAY(1000, 1000, 1000)\n",
     "Array grande demais (mais de 4194304 elementos): ARRAY", 2},
    {"LOCAL of a thousand million elements", "FUNCTION f()\nLOCAL m[1000, 1000, 1000]\nRETURN m\n",
     "Array grande demais (mais de 4194304 elementos): LOCAL", 2},
    {"STATIC of a thousand million elements", "FUNCTION f()\nSTATIC m[1000, 1000, 1000]\nRETURN m\n",
     "Array grande demais (mais de 4194304 elementos): STATIC", 2},
    // One depth budget for the thread: runs nested in runs count on, and the nest ends in the
    // outermost run's error.
    {"a TScript whose run makes another", "FUNCTION f(cFile)\nLOCAL o := TSCRIPT()\no:CompileFile(cFile)\nRETURN o:Run('f', cFile)\n",
     "Chamadas aninhadas demais: recursão sem fim?", 4},
    {"a script file running itself", "FUNCTION f(cFile)\nRETURN RUNFSCRIPT(cFile, cFile)\n",
     "Chamadas aninhadas demais: recursão sem fim?", 2},
    {"a script file running itself through a block", "FUNCTION f(cFile)\nRETURN EVAL({|x| RUNFSCRIPT(x, x)}, cFile)\n",
     "Chamadas aninhadas demais: recursão sem fim?", 2},
    // Native calls that nest: counted against a limit of their own.
    {"EXECUTAFROMARRAY through a hundred thousand nested lists",
     "FUNCTION f()\nLOCAL a := {'TIME', {}}\nFOR i := 1 TO 100000\na := {'EXECUTAFROMARRAY', a}\nNEXT\n"
     "RETURN EXECUTAFROMARRAY('EXECUTAFROMARRAY', a)\n",
     "Chamadas aninhadas demais: recursão sem fim?: EXECUTAFROMARRAY", 6},
    {"LOCAL of a hundred thousand dimensions", kManyDimensions.c_str(),
     "Array aninhado demais (mais de 1000 níveis): LOCAL", 2},
    // The program's functions keep the language's limits, and refuse infinities by name.
    {"STRTOHTML past the text limit", "FUNCTION f()\nRETURN STRTOHTML(REPLICATE('&', 1000000))\n",
     "Texto longo demais: 5000000 caracteres (o limite é 1048576): STRTOHTML", 2},
    {"STRTOUTF8 past the text limit", "FUNCTION f()\nRETURN STRTOUTF8(REPLICATE('ç', 1000000))\n",
     "Texto longo demais: 2000000 caracteres (o limite é 1048576): STRTOUTF8", 2},
    {"NEWARRAY past the cell limit", "FUNCTION f()\nRETURN NEWARRAY(4194305, 'x')\n",
     "Array grande demais (mais de 4194304 elementos): NEWARRAY", 2},
    {"NEWARRAY of a million million millions", "FUNCTION f()\nRETURN NEWARRAY(1000000000000000000)\n",
     "Array grande demais (mais de 4194304 elementos): NEWARRAY", 2},
    {"NEWARRAY of an undefined number", "FUNCTION f()\n" INFINITE "RETURN NEWARRAY(x - x)\n",
     "Tamanho de array indefinido (NaN): NEWARRAY", 6},
    {"QUOTESTR of an infinite number", "FUNCTION f()\n" INFINITE "RETURN QUOTESTR(x)\n",
     "Número infinito não pode ser escrito: QUOTESTR", 6},
    {"QUOTESTR of an undefined number", "FUNCTION f()\n" INFINITE "RETURN QUOTESTR(x - x)\n",
     "Número indefinido (NaN) não pode ser escrito: QUOTESTR", 6},
    {"ASX of an infinite number", "FUNCTION f()\n" INFINITE "RETURN ASX(x)\n",
     "Número infinito não pode ser escrito: ASX", 6},
    {"CONVERTEPARAMS of an undefined number", "FUNCTION f()\n" INFINITE "RETURN CONVERTEPARAMS('a = ? AND b = ?', {1, x - x})\n",
     "Número indefinido (NaN) não pode ser escrito: CONVERTEPARAMS", 6},
    {"MASKCNPJ of an infinite number", "FUNCTION f()\n" INFINITE "RETURN MASKCNPJ(-x)\n",
     "Número infinito não pode ser escrito: MASKCNPJ", 6},
    {"SECONDSTOTIME of an infinite number", "FUNCTION f()\n" INFINITE "RETURN SECONDSTOTIME(x)\n",
     "Número infinito não pode ser escrito: SECONDSTOTIME", 6},
    {"SECONDSTOTIME of an undefined number", "FUNCTION f()\n" INFINITE "RETURN SECONDSTOTIME(x - x)\n",
     "Número indefinido (NaN) não pode ser escrito: SECONDSTOTIME", 6},
    {"SECONDSTOTIME past a whole number's range", "FUNCTION f()\nRETURN SECONDSTOTIME(VAL(REPLICATE('9', 300)))\n",
     "Número fora do limite: SECONDSTOTIME", 2},
};
INSTANTIATE_TEST_SUITE_P(Crashes, ScriptLimits, ::testing::ValuesIn(kLimits),
                         [](const ::testing::TestParamInfo<LimitCase> &info) {
                             return test::caseName(info.index, info.param.name);
                         });

// Scripts that once ended the program or answered wrong, and now answer as an administrator
// expects: through the runner, a TScript and RUNFSCRIPT alike.
struct AnswerCase
{
    const char *name;
    const char *source;
    const char *answer; // as test::shown() writes it
};

std::ostream &operator<<(std::ostream &os, const AnswerCase &c)
{
    return os << c.name;
}

class ScriptAnswers : public ::testing::TestWithParam<AnswerCase>
{
protected:
    static void SetUpTestSuite() { registerProgramFunctions(); }
};

TEST_P(ScriptAnswers, AreTheSameOnEveryRoute)
{
    const AnswerCase &c = GetParam();
    QTemporaryDir dir;
    const QString fileName = writeScript(dir, c.source);
    ASSERT_FALSE(fileName.isEmpty());
    const ValueList args{Value(fileName)};
    const QString answer = QString::fromUtf8(c.answer);

    ScriptRunner runner;
    const ScriptOutcome out = runner.run(QString::fromUtf8(c.source), QStringLiteral("f"), args);
    ASSERT_TRUE(out.ok) << out.error.toStdString() << " line " << out.line;
    EXPECT_EQ(test::shown(out.result), answer);

    Script script;
    ASSERT_TRUE(script.compile(QString::fromUtf8(c.source))) << script.cError.toStdString();
    EXPECT_EQ(test::shown(script.run(QStringLiteral("f"), args)), answer) << script.cError.toStdString();

    const Value fileResult =
        FunctionRegistry::instance().call(QStringLiteral("RUNFSCRIPT"), {Value(fileName), Value(fileName)});
    EXPECT_EQ(test::shown(fileResult), answer);
}

// A TScript whose running function `g` runs the line given, then `h` of the same script.
#define INNER(line)                                                                                              \
    "FUNCTION f(cFile)\nLOCAL o := TSCRIPT()\nLOCAL cr := CHR(13) + CHR(10)\n"                                 \
    "o:Compile('FUNCTION g(oMe, cFile)' + cr + \"" line "\" + cr + 'RETURN 1' + cr + 'FUNCTION h()' + cr + "     \
    "'RETURN \"ainda roda\"')\no:Run('g', o, cFile)\nRETURN o:cError + ' / ' + o:Run('h')\n"

const AnswerCase kAnswers[] = {
    // The running function's code and variables stay: the request is the function's error.
    {"a running TScript reset", INNER("oMe:Reset()"),
     "'Error BASE/0  Script em execução não pode ser compilado nem reiniciado: RESET / ainda roda'"},
    {"a running TScript compiled again", INNER("oMe:Compile(\'FUNCTION g()\' + CHR(13) + CHR(10) + \'RETURN 2\')"),
     "'Error BASE/0  Script em execução não pode ser compilado nem reiniciado: COMPILE / ainda roda'"},
    {"a running TScript compiled from a file", INNER("oMe:CompileFile(cFile)"),
     "'Error BASE/0  Script em execução não pode ser compilado nem reiniciado: COMPILEFILE / ainda roda'"},
    // One STATIC for every call of its function, the recursive ones too.
    {"a STATIC counted in recursion",
     "FUNCTION f()\nRETURN STR(g(3), 1) + ' ' + STR(g(0), 1)\nFUNCTION g(n)\nSTATIC nCount := 0\nnCount++\n"
     "IF n > 0\ng(n - 1)\nENDIF\nRETURN nCount\n",
     "'4 5'"},
};
INSTANTIATE_TEST_SUITE_P(Mended, ScriptAnswers, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AnswerCase> &info) {
                             return test::caseName(info.index, info.param.name);
                         });

// Large programs compile in time linear in their source: methods are one list shared by all
// the classes of a script (each class function holds one line for them, however many), and
// functions are found by name, not by a walk through those compiled before.
TEST(ScriptSize, ClassesShareTheirMethodsAndFunctionsAreFoundByName)
{
    registerProgramFunctions();
    QString classes = QStringLiteral("FUNCTION f()\nRETURN {C1():M1(), C2000():M2000(), M777()}\n");
    for (int c = 1; c <= 2000; ++c)
        classes += QStringLiteral("CLASS C%1\nDATA nValor\nENDCLASS\n").arg(c);
    for (int m = 1; m <= 2000; ++m)
        classes += QStringLiteral("METHOD M%1()\nRETURN %1\n").arg(m);
    Script script;
    ASSERT_TRUE(script.compile(classes)) << script.cError.toStdString();
    EXPECT_EQ(test::shown(script.run(QStringLiteral("f"))), QStringLiteral("{1, 2000, 777}")) << script.cError.toStdString();
    const ScriptFunction *last = script.function(QStringLiteral("C2000"));
    ASSERT_NE(last, nullptr);
    EXPECT_LT(last->code.size(), 10u);
    const QStringList listing = last->listing();
    EXPECT_EQ(listing.size(), qsizetype(last->code.size()) + 1999);
    EXPECT_TRUE(listing.contains(QStringLiteral("oCreateClass:AddMethod( 'M2000' , @M2000() )")));

    QString functions = QStringLiteral("FUNCTION f()\nRETURN F1() + F99999() + F100000()\n");
    for (int n = 1; n <= 100000; ++n)
        functions += QStringLiteral("FUNCTION F%1()\nRETURN %1\n").arg(n);
    // Written again, a function takes the place of the former one.
    functions += QStringLiteral("FUNCTION F1()\nRETURN 10\n");
    ScriptRunner runner;
    const ScriptOutcome out = runner.run(functions, QStringLiteral("f"));
    ASSERT_TRUE(out.ok) << out.error.toStdString() << " line " << out.line;
    EXPECT_EQ(test::shown(out.result), QStringLiteral("200009"));
}

// What stays within the limits runs as before: the cells of every level up to the limit, a list
// copied with the list it holds twice or inside itself, a million-deep list let go.
TEST(ScriptLimitsKept, WithinTheLimitsScriptsRun)
{
    registerProgramFunctions();
    ScriptRunner runner;
    const ScriptOutcome out = runner.run(QStringLiteral(
        "FUNCTION f()\nLOCAL m[2048, 2047], a := {1}, b, c := {}, x := ARRAY(4, 5, 6)\nAADD(a, a)\nb := ACLONE(a)\nAADD(b[2], 9)\n"
        "FOR i := 1 TO 1000000\nc := {c}\nNEXT\n"
        "RETURN {LEN(m), LEN(m[2048]), LEN(x[4, 5]), LEN(b), LEN(a), b[1], "
        "LEN(ACLONE({a, a})[2]), TRANSFORM(VAL(REPLICATE('9', 300)), '999.99')}\n"),
        QStringLiteral("f"));
    ASSERT_TRUE(out.ok) << out.error.toStdString() << " line " << out.line;
    // The copy holds itself as the original did: what is added to its inner part is added to it.
    EXPECT_EQ(test::shown(out.result), QStringLiteral("{2048, 2047, 6, 3, 2, 1, 2, '***.**'}"));
}

} // namespace script_limits
