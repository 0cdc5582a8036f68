/*
 * Table-driven tests of the script language. Each ScriptCase gives a source, the function to run
 * and its arguments, then either the exact result as test::shown writes it or a part of the error
 * text with the line the error must name. ScriptCases runs every table through ScriptRunner after
 * registering, once per process, the program's text, value and data functions, the public classes
 * and the two test functions REC and ABRECOMPARTILHADO. Further tests drive Script and
 * ScriptRunner directly for missing functions, limits, stopping, output and script-wide variables.
 * GeneratorExpansion compares what commands expand to, and ScriptUses feeds USES from an in-memory
 * SQLite table.
 */
#include "xbase/script.h"
#include "xbase/script_runner.h"

#include "base/class_registry.h"
#include "base/diagnostics.h"
#include "base/error_object.h"
#include "base/function_registry.h"
#include "base/public_object.h"
#include "base/text_functions.h"
#include "base/value_text.h"
#include "case_name.h"
#include "value_shown.h"
#include "data/data_functions.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::xbase;

// Named, so the unity build never meets the expression tests' helpers of the same names.
namespace script_cases {

// REC(x) records the order lines ran in; REC() answers the record so far and clears it.
QStringList &record()
{
    // A function-local static, so the list exists on first use. Every case shares it, which is why
    // RunsAsWritten clears it before each run.
    static QStringList r;
    return r;
}

void registerTestFunctions()
{
    // SetUpTestSuite runs once for each instantiated suite (Lexical, ControlFlow, Errors and the
    // rest). This flag keeps the registrations, REC and ABRECOMPARTILHADO among them, from being
    // added again after the first.
    static bool done = false;
    if (done)
        return;
    done = true;
    FunctionRegistry &f = FunctionRegistry::instance();
    // The program's functions and classes that the language's cases meet.
    registerTextFunctions(f);
    registerValueTextFunctions(f);
    registerDataFunctions();
    registerPublicClasses(ClassRegistry::instance());
    // With an argument, REC appends a text as it is and any other value as test::shown writes it,
    // and answers NIL. With none, it answers the record joined by blanks and clears it, so REC(1),
    // REC('a'), REC() answers '1 a'.
    f.add(QStringLiteral("REC"), [](const Args &a) {
        if (a.isEmpty()) {
            const QString out = record().join(u' ');
            record().clear();
            return Value(out);
        }
        record() << (a.at(0).isText() ? a.at(0).toText() : test::shown(a.at(0)));
        return Value();
    });
    // A shared open that the operating system refuses, where a default is allowed.
    f.add(QStringLiteral("ABRECOMPARTILHADO"), [](const Args &) -> Value {
        // The error carries OS code 32 and canDefault. In the NETERR case of the error table, the
        // call then answers .F. and NETERR() answers .T. instead of the script stopping.
        ErrorObject e = GERAERROR(0, QStringLiteral("Violação de compartilhamento"), QStringLiteral("ABRE"));
        e.osCode = 32;
        e.canDefault = true;
        throw ProgramError(e);
    });
}

// One row of the tables below, brace-initialised in field order: name, source, entry, args,
// expected, errorLine. An empty entry lets the runner choose the function.
struct ScriptCase
{
    const char *name;
    const char *source;
    const char *entry;
    QList<Value> args;
    const char *expected; // the result as test::shown() writes it, or a part of the error text
    int errorLine;        // 0: the run must succeed
};

// Prints only the name, so gtest's messages for a failed parameter show the case's name.
std::ostream &operator<<(std::ostream &os, const ScriptCase &c)
{
    return os << c.name;
}

class ScriptCases : public ::testing::TestWithParam<ScriptCase>
{
protected:
    static void SetUpTestSuite() { registerTestFunctions(); }
};

TEST_P(ScriptCases, RunsAsWritten)
{
    const ScriptCase &c = GetParam();
    // Cleared before each case, so a case that failed earlier cannot leave entries that the next
    // REC() would answer.
    record().clear();
    ScriptRunner runner;
    const ScriptOutcome out = runner.run(QString::fromUtf8(c.source), QString::fromUtf8(c.entry), c.args);
    // On success the shown result must match exactly. On failure only a part of the error text
    // must appear, but the line must match exactly.
    if (c.errorLine == 0) {
        ASSERT_TRUE(out.ok) << out.error.toStdString() << " line " << out.line;
        EXPECT_EQ(test::shown(out.result), QString::fromUtf8(c.expected));
    } else {
        ASSERT_FALSE(out.ok) << test::shown(out.result).toStdString();
        EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.expected))) << out.error.toStdString();
        EXPECT_EQ(out.line, c.errorLine) << out.error.toStdString();
    }
}

std::string scriptCaseName(const ::testing::TestParamInfo<ScriptCase> &info)
{
    // Test names come from test::caseName with the case's index and its name.
    return test::caseName(info.index, info.param.name);
}

// ---- lexical rules ------------------------------------------------------------------------

const ScriptCase kLexical[] = {
    {"lines end with CR LF", "FUNCTION f()\r\nLOCAL a := 2\r\nRETURN a * 3\r\n", "f", {}, "6", 0},
    {"lines end with LF alone", "FUNCTION f()\nLOCAL a := 2\nRETURN a * 4\n", "f", {}, "8", 0},
    {"// inside a text is text", "FUNCTION f()\nRETURN \"http://x\" // comment\n", "f", {}, "'http://x'", 0},
    {"&& inside a text is text", "FUNCTION f()\nRETURN 'a && b' && comment\n", "f", {}, "'a && b'", 0},
    {"brackets inside a text are text", "FUNCTION f()\nLOCAL a := \"((\", b := ')]'\nRETURN a + b\n", "f", {},
     "'(()]'", 0},
    {"block comment over lines and within one", "FUNCTION f()\n/* one\ntwo */\nLOCAL a := /* in */ 5\nRETURN a\n", "f",
     {}, "5", 0},
    {"star comment line", "FUNCTION f()\n* a note\nRETURN 1\n", "f", {}, "1", 0},
    {"semicolon continues the line", "FUNCTION f()\nRETURN 1 + ;\n  2\n", "f", {}, "3", 0},
    {"semicolon inside a text does not continue", "FUNCTION f()\nRETURN 'a;'\n", "f", {}, "'a;'", 0},
    {"keywords only as whole words",
     "FUNCTION f()\nLOCAL Formula := 2, nextOne := 3, Ifs := 4, ReturnTo := 5\nFormula := Formula + nextOne\n"
     "RETURN Formula + Ifs + ReturnTo\n",
     "f", {}, "14", 0},
    {"keywords in any case", "function f()\nlocal n := 0\nfor i := 1 to 3\nn += i\nnext\nreturn n\n", "f", {}, "6", 0},
    {"TO inside names is not TO", "FUNCTION f()\nLOCAL nTotal := 2, nTop := 4, s := 0\nFOR i := nTotal TO nTop\ns += i\nNEXT\nRETURN s\n",
     "f", {}, "9", 0},
    {"lower-case step", "FUNCTION f()\nLOCAL s := ''\nfor i := 10 to 1 step -3\ns += str(i,2)\nnext\nRETURN s\n", "f", {},
     "'10 7 4 1'", 0},
    {"FOR variable keeps its whole name",
     "FUNCTION f()\nLOCAL nContadorLongo := 0, nContadorLonga := 100\nFOR nContadorLongo := 1 TO 3\nNEXT\n"
     "RETURN nContadorLongo + nContadorLonga\n",
     "f", {}, "104", 0},
    {"bare END closes the innermost block", "FUNCTION f(x)\nIF x > 1\nRETURN 'big'\nEND\nRETURN 'small'\n", "f",
     {Value(5)}, "'big'", 0},
};
// Worked examples: in 'TO inside names is not TO', FOR runs from nTotal 2 to nTop 4 and sums 2+3+4
// = 9, so the TO inside nTotal and nTop is not taken as TO. In 'keywords only as whole words',
// Formula becomes 2+3 = 5 and the answer is 5+4+5 = 14. In 'lower-case step', 10 down by 3 writes
// 10, 7, 4, 1.
INSTANTIATE_TEST_SUITE_P(Lexical, ScriptCases, ::testing::ValuesIn(kLexical), scriptCaseName);

// ---- control flow -------------------------------------------------------------------------

const char *const kClass = R"(
CLASS Conta
DATA nSaldo, cNome
ENDCLASS

METHOD Deposita(n)
::nSaldo := IIF(::nSaldo == NIL, 0, ::nSaldo) + n
RETURN ::nSaldo

METHOD Saldo()
RETURN Self:nSaldo

FUNCTION duas()
LOCAL a := Conta(), b := Conta()
a:Deposita(10)
b:Deposita(3)
a:Deposita(5)
RETURN {a:Saldo(), b:Saldo()}
)";

// Inside WITH OBJECT a leading colon addresses p, so :x is 3 and :y := :x * 2 makes 6. The ':x'
// inside the quoted text stays as it is.
const char *const kWith = R"(
CLASS Ponto
DATA x, y
ENDCLASS

FUNCTION f()
LOCAL p := Ponto(), t
WITH OBJECT p
:x := 3
:y := :x * 2
t := "a :x b"
END OBJECT
RETURN {p:x, p:y, t}
)";

// Traces: in the DO WHILE case, i = 2 skips REC through LOOP and i = 5 leaves through EXIT, giving
// '1 3 4'. The FOR case skips even i and leaves at 7, giving '1 3 5'. The Portuguese forms :PARA
// ... ATE 9 leave at 4 through :SAI.DO.PARA, giving '1 2 3'.
const ScriptCase kControl[] = {
    {"IF ELSEIF ELSE takes one branch",
     "FUNCTION f(n)\nIF n == 1\nREC('um')\nELSEIF n == 2\nREC('dois')\nELSE\nREC('outro')\nENDIF\nREC('fim')\nRETURN REC()\n",
     "f", {Value(2)}, "'dois fim'", 0},
    {"an IF inside a skipped branch is skipped whole",
     "FUNCTION f()\nIF .F.\nIF .T.\nREC('a')\nELSE\nREC('b')\nENDIF\nELSE\nREC('c')\nENDIF\nRETURN REC()\n", "f", {},
     "'c'", 0},
    {"DO CASE runs the first CASE that holds",
     "FUNCTION f(n)\nDO CASE\nCASE n > 5\nREC('grande')\nCASE n > 1\nREC('medio')\nCASE n > 0\nREC('pequeno')\n"
     "OTHERWISE\nREC('zero')\nENDCASE\nREC('depois')\nRETURN REC()\n",
     "f", {Value(3)}, "'medio depois'", 0},
    {"OTHERWISE when no CASE holds",
     "FUNCTION f()\nDO CASE\nCASE .F.\nREC('a')\nOTHERWISE\nREC('b')\nENDCASE\nRETURN REC()\n", "f", {}, "'b'", 0},
    {"WHILE that fails at once skips its body", "FUNCTION f()\nWHILE .F.\nREC('x')\nENDDO\nREC('y')\nRETURN REC()\n",
     "f", {}, "'y'", 0},
    {"EXIT and LOOP in DO WHILE",
     "FUNCTION f()\nLOCAL i := 0\nDO WHILE .T.\ni++\nIF i == 2\nLOOP\nENDIF\nIF i > 4\nEXIT\nENDIF\nREC(i)\nENDDO\nRETURN REC()\n",
     "f", {}, "'1 3 4'", 0},
    {"FOR with a start above the bound runs no round", "FUNCTION f()\nFOR i := 5 TO 1\nREC(i)\nNEXT\nRETURN REC()\n", "f",
     {}, "''", 0},
    {"FOR STEP -1 counts down", "FUNCTION f()\nFOR i := 3 TO 1 STEP -1\nREC(i)\nNEXT\nRETURN REC()\n", "f", {},
     "'3 2 1'", 0},
    {"EXIT and LOOP in FOR",
     "FUNCTION f()\nFOR i := 1 TO 10\nIF i % 2 == 0\nLOOP\nENDIF\nIF i > 6\nEXIT\nENDIF\nREC(i)\nNEXT\nRETURN REC()\n", "f",
     {}, "'1 3 5'", 0},
    {"Portuguese FOR forms",
     "FUNCTION f()\n:PARA i := 1 ATE 9\nIF i == 4\n:SAI.DO.PARA\nENDIF\nREC(i)\n:FIM DO PARA\nRETURN REC()\n", "f", {},
     "'1 2 3'", 0},
    {"recursion keeps a frame per call", "FUNCTION fat(n)\nIF n <= 1\nRETURN 1\nENDIF\nRETURN n * fat(n - 1)\n", "fat",
     {Value(10)}, "3628800", 0},
    {"mutual recursion", "FUNCTION par(n)\nRETURN IIF(n == 0, .T., impar(n - 1))\nFUNCTION impar(n)\nRETURN IIF(n == 0, .F., par(n - 1))\n",
     "par", {Value(7)}, ".F.", 0},
    {"two instances of a class", kClass, "duas", {}, "{15, 3}", 0},
    {"WITH OBJECT addresses members and leaves texts alone", kWith, "f", {}, "{3, 6, 'a :x b'}", 0},
    {"a function without RETURN answers its last line", "FUNCTION f()\nLOCAL a := 1\na + 41\n", "f", {}, "42", 0},
    {"RETURN without value answers NIL", "FUNCTION f()\nRETURN\n", "f", {}, "NIL", 0},
    {"code blocks take parameters", "FUNCTION f()\nLOCAL b := {|x, y| x * y, x + y}\nRETURN EVAL(b, 4, 5)\n", "f", {},
     "9", 0},
    {"arrays: literals, nested indexing and assignment",
     "FUNCTION f()\nLOCAL a := {1, {2, 3}}, m[2, 2]\na[2][1] := 20\na[2, 2] += 10\nm[1, 2] := 'x'\nAADD(a, m[1])\nRETURN a\n",
     "f", {}, "{1, {20, 13}, {NIL, 'x'}}", 0},
    {"arrays are shared by reference", "FUNCTION f()\nLOCAL a := {1}, b\nb := a\nb[1] := 9\nRETURN a[1]\n", "f", {}, "9", 0},
    {"division by zero gives 0", "FUNCTION f()\nLOCAL n := 10 / 0\nRETURN n + 1\n", "f", {}, "1", 0},
    {"a function pointer runs by name", "FUNCTION f()\nLOCAL p := @dobro()\nRETURN p:Exec(21)\nFUNCTION dobro(n)\nRETURN n * 2\n",
     "f", {}, "42", 0},
    {"the first function runs when none is named", "FUNCTION a()\nRETURN 'a'\nFUNCTION b()\nRETURN 'b'\n", "", {}, "'a'", 0},
    {"a later function of the same name replaces the earlier", "FUNCTION f()\nRETURN 1\nFUNCTION f()\nRETURN 2\n", "f", {},
     "2", 0},
};
// Traces: in kClass each instance keeps its own nSaldo, starting as NIL and made 0 by the IIF, so
// a holds 10 + 5 = 15 and b holds 3. fat(10) is 3628800. par(7) alternates with impar down to
// impar(0), answering .F. The code block answers its last expression, 4 + 5 = 9. A second FUNCTION
// f replaces the first, so f answers 2.
INSTANTIATE_TEST_SUITE_P(ControlFlow, ScriptCases, ::testing::ValuesIn(kControl), scriptCaseName);

// ---- variable lifetimes and references ------------------------------------------------------

const ScriptCase kVariables[] = {
    {"a local initialiser runs at every call: arrays are not shared",
     "FUNCTION f()\nRETURN {g(), g()}\nFUNCTION g()\nLOCAL a := {}\nAADD(a, 1)\nRETURN LEN(a)\n", "f", {}, "{1, 1}", 0},
    {"a static keeps its value between calls",
     "FUNCTION f()\ng()\ng()\nRETURN g()\nFUNCTION g()\nSTATIC n := 0\nn++\nRETURN n\n", "f", {}, "3", 0},
    {"privates are seen by the functions called",
     "FUNCTION f()\nPRIVATE cQuem := 'f'\nRETURN g()\nFUNCTION g()\nRETURN cQuem\n", "f", {}, "'f'", 0},
    {"a callee's local hides the caller's and goes with it",
     "FUNCTION f()\nLOCAL x := 1\ng()\nRETURN x\nFUNCTION g()\nLOCAL x := 2\nRETURN x\n", "f", {}, "1", 0},
    {"an argument passed with @ receives the change",
     "FUNCTION f()\nLOCAL n := 1, m := 1\nsoma(@n, m)\nRETURN {n, m}\nFUNCTION soma(a, b)\na += 10\nb += 10\nRETURN NIL\n", "f",
     {}, "{11, 1}", 0},
    {"a missing argument is NIL", "FUNCTION f(a, b)\nRETURN b\n", "f", {Value(1)}, "NIL", 0},
    {"a name assigned without declaration becomes a private",
     "FUNCTION f()\nnovo := 5\nRETURN g()\nFUNCTION g()\nRETURN novo\n", "f", {}, "5", 0},
    {"a PUBLIC outlives its function", "FUNCTION f()\ng()\nRETURN cGlobal\nFUNCTION g()\nPUBLIC cGlobal := 'p'\nRETURN NIL\n",
     "f", {}, "'p'", 0},
    {"block parameters are gone after the block", "FUNCTION f()\nLOCAL b := {|z| z}\nEVAL(b, 1)\nRETURN z\n", "f", {},
     "Variável não existe: Z", 4},
};
INSTANTIATE_TEST_SUITE_P(Variables, ScriptCases, ::testing::ValuesIn(kVariables), scriptCaseName);

// ---- the work of inner loops: numbers in steps, texts cut in place ---------------------------

const ScriptCase kInnerLoops[] = {
    {"texts cut from a variable leave it whole",
     "FUNCTION f()\nLOCAL t := 'abcdef', u\nu := RIGHT(t, 2) + LEFT(t, 2) + SUBSTR(t, 2, 3) + UPPER(t)\nRETURN {t, u}\n",
     "f", {}, "{'abcdef', 'efabbcdABCDEF'}", 0},
    {"texts cut from an element leave it whole",
     "FUNCTION f()\nLOCAL a := {'abc '}, b := a\nRETURN {RIGHT(a[1], 2), ALLTRIM(b[1]), a[1], b[1]}\n", "f", {},
     "{'c ', 'abc', 'abc ', 'abc '}", 0},
    {"texts cut from a sum",
     "FUNCTION f()\nLOCAL t := 'ab', u := ' x '\nt := RIGHT(t + 'cde', 3)\n"
     "RETURN {t, LEFT(t + 'fg', 4), SUBSTR(t + 'fg', 2), SUBSTR(t + 'fg', -2, 1), ALLTRIM(u + ' '), LOWER(t + 'X'), u}\n",
     "f", {}, "{'cde', 'cdef', 'defg', 'f', 'x', 'cdex', ' x '}", 0},
    {"a text kept and then cut again",
     "FUNCTION f()\nLOCAL t := '', k := {}\nFOR i := 1 TO 5\nt := RIGHT(t + CHR(64 + i), 3)\nAADD(k, t)\nNEXT\nRETURN k\n",
     "f", {}, "{'A', 'AB', 'ABC', 'BCD', 'CDE'}", 0},
    {"CHR of low and high codes, and a CHR changed later",
     "FUNCTION f()\nLOCAL c := CHR(65)\nc += 'b'\nRETURN {c, CHR(65), CHR(128), CHR(65 + 1), LEN(CHR('x'))}\n", "f", {},
     "{'Ab', 'A', '\xe2\x82\xac', 'B', 1}", 0},
    {"cutting functions with counts beyond the text",
     "FUNCTION f()\nLOCAL t := 'abc'\nRETURN {RIGHT(t, 9), LEFT(t, -1), SUBSTR(t, 9), SUBSTR(t, 2, 0), RIGHT(t + 'd', 0), "
     "SUBSTR(t, 0)}\n",
     "f", {}, "{'abc', '', '', '', '', 'abc'}", 0},
    {"arithmetic of variables, elements and constants",
     "FUNCTION f()\nLOCAL a := {10, 20, 30}, k := 2, n := 7\nRETURN {n % 3 + 1, a[k] + n * 2 - 1, a[k + 1] % 7, "
     "(a[1] - n) / 2, 65 + n % 26, a[n - 5] * a[1]}\n",
     "f", {}, "{2, 33, 2, 1.5, 72, 200}", 0},
    {"remainders of whole, negative, large and fractional numbers",
     "FUNCTION f()\nLOCAL a := 7, b := -7, c := 7.5, z := 0, g := 2147483648, h := 9007199254740993\n"
     "RETURN {a % 3, b % 3, c % 2, a % z, g % 3, b % -1, a % -3, h % 2 >= 0}\n",
     "f", {}, "{1, -1, 1.5, 0, 2, 0, 1, .T.}", 0},
    {"arithmetic on an element that is a text falls back to text rules",
     "FUNCTION f()\nLOCAL a := {'x'}, k := 1\nRETURN a[k] + 'y'\n", "f", {}, "'xy'", 0},
    {"the common assignments of a loop",
     "FUNCTION f()\nLOCAL a := ARRAY(3), s := 0, t := 'a'\nFOR i := 1 TO 3\na[i] := i * 2\nNEXT\n"
     "FOR i := 1 TO 3\na[i] := a[i] + 1\ns += a[i] % 4\ns -= 1\nt += 'b'\nNEXT\nRETURN {a, s, t}\n",
     "f", {}, "{{3, 5, 7}, 4, 'abbb'}", 0},
    {"a FOR bound changed inside the loop is read again",
     "FUNCTION f()\nLOCAL n := 3, c := 0\nFOR i := 1 TO n\nn := 5\nc++\nNEXT\nRETURN {c, i}\n", "f", {}, "{5, 6}", 0},
    {"a FOR variable that became a text", "FUNCTION f()\nLOCAL n := 'x'\nFOR i := 1 TO 2\ni := n\nNEXT\n", "f", {},
     "Tipos incompatíveis", 5},
    {"an unknown variable inside arithmetic", "FUNCTION f()\nLOCAL k\nk := j % 100 + 1\n", "f", {},
     "Variável não existe: J", 3},
    {"an element of what is no array inside arithmetic", "FUNCTION f()\nLOCAL a := 5, k := 1\nRETURN a[k] + 1\n", "f",
     {}, "Índice em valor que não é array", 3},
    {"an index out of bounds inside arithmetic", "FUNCTION f()\nLOCAL a := {1}, k := 2\nRETURN a[k] * 2\n", "f", {},
     "Índice fora dos limites", 3},
    {"an element that is NIL inside arithmetic", "FUNCTION f()\nLOCAL a := ARRAY(2), k := 1\na[k] := a[k] + 1\n", "f",
     {}, "Tipos incompatíveis", 3},
    {"a count out of range in a cutting function", "FUNCTION f()\nLOCAL t := 'abc'\nRETURN RIGHT(t + 'd', 1000000000000)\n", "f",
     {}, "Número fora do limite", 3},
    {"a cutting function's error goes to the error block",
     "FUNCTION f()\nLOCAL t := 'abc', n := 1000000000000\nERRORBLOCK({|e| e:operation})\nRETURN CHR(n) + SUBSTR(t + 'd', n)\n",
     "f", {},
     "'CHRSUBSTR'", 0},
    {"an error block that changes the variable added to leaves the sum as it began",
     "FUNCTION f()\nLOCAL t := 'a', n := 1000000000000\nERRORBLOCK({|e| t := 'z', 'x'})\nRETURN {t + CHR(n), t}\n", "f",
     {}, "{'ax', 'z'}", 0},
    {"a variable cut and added to where it lies leaves the copies others hold",
     "FUNCTION f()\nLOCAL t := 'abcdef', a := {}, u\nAADD(a, t)\nu := t\nt := SUBSTR(t, 2)\nAADD(a, t)\n"
     "t := t + 'X'\nAADD(a, t)\nt += t\nAADD(a, t)\nt := LEFT(t, 3)\nAADD(a, t)\nt := RIGHT(t, 1)\nAADD(a, t)\n"
     "t := SUBSTR(t, 1, 1) + t\nRETURN {a, u, t, LEN(t), LEN(a)}\n",
     "f", {}, "{{'abcdef', 'bcdef', 'bcdefX', 'bcdefXbcdefX', 'bcd', 'd'}, 'abcdef', 'dd', 2, 6}", 0},
    {"SUBSTR of one character, in place and from a constant",
     "FUNCTION f()\nLOCAL w := 'ABC\xc3\xa9', c, s := ''\nFOR i := 1 TO 4\nc := SUBSTR(w, i, 1)\ns := s + c\n"
     "IF c < 'B'\ns += '<'\nELSE\ns += '>'\nENDIF\nNEXT\nRETURN {s, SUBSTR('xyz', 2, 1), w}\n",
     "f", {}, "{'A<B>C>\xc3\xa9>', 'y', 'ABC\xc3\xa9'}", 0},
    {"a variable added to that is no text adds as the operator does",
     "FUNCTION f()\nLOCAL n := 1, d := DATE()\nn := n + 2\nd := d + 1\nRETURN {n, d - DATE()}\n", "f", {},
     "{3, 1}", 0},
    {"a text added to a number in place is the operator's error", "FUNCTION f()\nLOCAL t := 'a'\nt := t + 1\n", "f", {},
     "Tipos incompatíveis", 3},
    {"a cut of a variable with a count that is no number",
     "FUNCTION f()\nLOCAL t := 'abc'\nt := SUBSTR(t, 'x')\nRETURN t\n", "f", {}, "'abc'", 0},
    {"conditions compare numbers, texts and elements",
     "FUNCTION f()\nLOCAL a := {5}, k := 1, c := 'b', r := ''\nIF a[k] > 4\nr += '1'\nENDIF\nIF c < 'c'\nr += '2'\nENDIF\n"
     "IF LEN(r) >= 2\nr += '3'\nENDIF\nIF c = 'b'\nr += '4'\nENDIF\nRETURN r\n", "f", {}, "'1234'", 0},
    {"a condition comparing a number with a text is the operator's error",
     "FUNCTION f()\nLOCAL a := {5}, k := 1\nIF a[k] > 'x'\nRETURN 1\nENDIF\n", "f", {}, "Tipos incompatíveis", 3},
    {"a sum cut where it lies leaves the copies others hold",
     "FUNCTION f()\nLOCAL t := 'ab', u, v := 'x'\nu := t\nt := RIGHT(t + 'cd', 3)\nt := LEFT(t + t, 4)\n"
     "t := SUBSTR(t + v, 2, 3)\nRETURN {t, u, v}\n",
     "f", {}, "{'cdb', 'ab', 'x'}", 0},
    {"a sum cut onto a variable that is no text, or of a number, runs as written",
     "FUNCTION f()\nLOCAL n := 5, t := 'ab'\nn := RIGHT(n + 'a', 1)\n", "f", {}, "Tipos incompatíveis", 3},
    {"a sum of a text and a number cut onto the variable is the operator's error",
     "FUNCTION f()\nLOCAL t := 'ab'\nt := RIGHT(t + 5, 1)\n", "f", {}, "Tipos incompatíveis", 3},
    {"a sum cut onto the variable with an error block",
     "FUNCTION f()\nLOCAL t := 'ab', n := 1000000000000\nERRORBLOCK({|e| 'z'})\nt := RIGHT(t + CHR(n), 2)\nRETURN t\n",
     "f", {}, "'bz'", 0},
    {"a part put into a variable that held another type, nothing, or a shared text",
     "FUNCTION f()\nLOCAL w := 'ABC', c := 5, k, m := 'xy'\nk := m\nc := SUBSTR(w, 2, 1)\nm := LEFT(w, 2)\n"
     "d := RIGHT(w, 2)\nw := SUBSTR('pqr', 2)\nRETURN {c, k, m, d, w}\n",
     "f", {}, "{'B', 'xy', 'AB', 'BC', 'qr'}", 0},
    {"LEN in arithmetic and conditions of texts, arrays and other values",
     "FUNCTION f()\nLOCAL t := 'abc', a := {1, 2}, n := 7, r := {}\nIF LEN(a) + 1 > 2\nAADD(r, LEN(t) * 2)\nENDIF\n"
     "AADD(r, LEN(n) + LEN(a) % 2)\nRETURN r\n",
     "f", {}, "{6, 0}", 0},
    {"LEN of an unknown variable in a condition", "FUNCTION f()\nIF LEN(z) > 1\nRETURN 1\nENDIF\n", "f", {},
     "Variável não existe: Z", 2},
    {"texts put in order in conditions",
     "FUNCTION f()\nLOCAL c := 'ab', l := 'abcdefghijklmnopqrstuvwxyz', r := ''\nIF c < 'abc'\nr += '1'\nENDIF\n"
     "IF c > 'aa'\nr += '2'\nENDIF\nIF c >= 'ab'\nr += '3'\nENDIF\nIF c <= 'a'\nr += 'x'\nENDIF\n"
     "IF c == 'ab'\nr += '4'\nENDIF\nIF c != 'a'\nr += 'y'\nENDIF\nIF l > 'abcdefghijklmnopqrstuvwxy'\nr += '5'\nENDIF\n"
     "IF l < 'abcdefghijklmnopqrstuvwxz'\nr += '6'\nENDIF\nIF '' < c\nr += '7'\nENDIF\nRETURN r\n",
     "f", {}, "'1234567'", 0},
    {"a condition with arithmetic on both sides",
     "FUNCTION f()\nLOCAL a := {5, 6}, k := 1, n := 3, r := ''\nIF a[k] + 1 >= n * 2\nr += '1'\nENDIF\n"
     "IF a[k + 1] % 4 == 2\nr += '2'\nENDIF\nIF n / 2 > 1.5\nr += 'x'\nENDIF\nRETURN r\n",
     "f", {}, "'12'", 0},
    {"a variable and operators on constants, in steps and as the operators make them",
     "FUNCTION f()\nLOCAL x := 2.5, b := {|| x}\n"
     "RETURN {{x * 2 + 0.25, EVAL(b) * 2 + 0.25}, {x - 1.5, EVAL(b) - 1.5}, {x / 0, EVAL(b) / 0}}\n",
     "f", {}, "{{5.25, 5.25}, {1, 1}, {0, 0}}", 0},
    {"more operators on constants, in steps and as the operators make them, and in conditions",
     "FUNCTION f()\nLOCAL x := 2.5, b := {|| x}\n"
     "RETURN {{x / 2 + 1, EVAL(b) / 2 + 1}, {x % 2 - 1, EVAL(b) % 2 - 1}, x * 2 > 4.5, x / 0 == 0, x - 1 < 1.5}\n",
     "f", {}, "{{2.25, 2.25}, {-0.5, -0.5}, .T., .T., .F.}", 0},
    {"a condition with arithmetic on an element that is NIL",
     "FUNCTION f()\nLOCAL a := ARRAY(2), k := 1\nIF a[k] + 1 > 2\nRETURN 1\nENDIF\n", "f", {}, "Tipos incompatíveis", 3},
};
// Worked numbers: a remainder keeps the dividend's sign, so -7 % 3 is -1 and 7 % -3 is 1. 7.5 % 2
// is 1.5, 7 % 0 is 0, and 2147483648 % 3 is 2. In the loop case a becomes {3, 5, 7}, the
// remainders by 4 add to 3+1+3 = 7, and 3 is taken away to give 4. A FOR bound raised to 5 inside
// the loop gives five rounds, leaving i at 6. Where CHR fails, the error block's 'z' is added to
// 'ab', and the RIGHT of 2 gives 'bz'.
INSTANTIATE_TEST_SUITE_P(InnerLoops, ScriptCases, ::testing::ValuesIn(kInnerLoops), scriptCaseName);

// ---- the language as scripts meet it: each case once failed --------------------------------

const char *const kMethodsOfEveryClass = R"(
CLASS A
DATA v
ENDCLASS
CLASS B
DATA v
ENDCLASS
METHOD Dobro()
RETURN ::v * 2
FUNCTION f()
LOCAL a := A(), b := B()
a:v := 2
b:v := 5
RETURN {a:Dobro(), b:Dobro()}
)";

// Traces: 10/3 writes as 3.33 and a/b as 2.50 through ALLTRIM(STR), CVALTOCHAR and CONVERTEPARAMS.
// The literal 1.5 keeps its one decimal, and STR(a / b, 6, 1) gives 2.5. A continued line joins
// '12' and '34' into 1234. In kMethodsOfEveryClass, Dobro follows both classes and answers 2*2 = 4
// for A and 5*2 = 10 for B. g(a := 5) answers 5 without an argument and 2 with one.
const ScriptCase kLanguage[] = {
    {"a program class is made by name", "FUNCTION f()\nLOCAL o := TPublic():New()\no:cNome := 'Ana'\no:Add('nIdade', 3)\n"
     "RETURN {o:cNome, o:nIdade, o:nCount(), o:IsDef('cNome')}\n",
     "f", {}, "{'Ana', 3, 2, .T.}", 0},
    {"lines between ENDCLASS and the next header never run",
     "CLASS Ponto\nDATA x\nENDCLASS\nREC('nunca')\nFUNCTION f()\nLOCAL p := Ponto()\nRETURN REC()\n", "f", {}, "''", 0},
    {"a division and its text carry two decimals",
     "FUNCTION f()\nLOCAL a := 10, b := 4\nRETURN {STR(10/3), STR(1.5), STR(7), STR(a / b, 6, 1), ALLTRIM(STR(a / b)), "
     "CVALTOCHAR(a / b), CONVERTEPARAMS('v=? AND w=?', {a / b, 3})}\n",
     "f", {}, "{'         3.33', '         1.5', '         7', '   2.5', '2.50', '2.50', 'v=2.50 AND w=3'}", 0},
    {"a continued line is joined without a blank", "FUNCTION f()\nRETURN 12;\n34\n", "f", {}, "1234", 0},
    {"an error on a continued line names its last line", "FUNCTION f()\nLOCAL a := 1\nRETURN a +;\nb\n", "f", {},
     "Variável não existe: B", 4},
    {"a comment opened inside an open comment", "FUNCTION f()\n/* um\n/* dois */\nRETURN 1\n", "f", {},
     "As linhas de comentário não foram concluídas corretamente...", 3},
    {"a parameter with an initial value", "FUNCTION f()\nRETURN {g(), g(2)}\nFUNCTION g(a := 5, b)\nRETURN a\n", "f", {},
     "{5, 2}", 0},
    {"Run passes arguments by reference",
     "FUNCTION f()\nLOCAL x := 4, o := TScript():New('FUNCTION g(n)' + CHR(13) + CHR(10) + 'n := n * 2')\no:Compile()\n"
     "o:Run('g', @x)\nRETURN x\n",
     "f", {}, "8", 0},
    {"a quoted callable is code", "FUNCTION f()\nLOCAL b := \"[{|x| x * 3}]\"\nRETURN {EVAL(b, 4), EVAL(\"[{|x| x + 1}]\", 1), '[{|x| x}]'}\n",
     "f", {}, "{12, 2, '[{|x| x}]'}", 0},
    {"SCRGENBLOCK evaluates a text as a line", "FUNCTION f()\nLOCAL n := 4\n"
     "RETURN {SCRGENBLOCK('n * 2'), EVAL(SCRGENBLOCK('{|x| x + n}'), 1), SCRGENBLOCK('1 +')}\n",
     "f", {}, "{8, 5, NIL}", 0},
    {"a method belongs to every class", kMethodsOfEveryClass, "f", {}, "{4, 10}", 0},
    {"a function without lines", "FUNCTION f()\nFUNCTION g()\nRETURN 1\n", "g", {}, "Function without name or body", 1},
    {"an unclosed bracket in a line", "FUNCTION f()\nx := (1 + 2\n", "f", {}, "Unclosed pharentesis", 2},
    {"ENDCASE with a loop of its CASE open", "FUNCTION f()\nDO CASE\nCASE .T.\nWHILE .F.\nENDCASE\n", "f", {},
     "Unclosed structures on DOCASE-ENDCASE statement", 5},
    // QUOTESTR writes a date as the program shows it; DATETOSQL as the database reads it.
    {"dates as SQL text", "FUNCTION f()\nRETURN {QUOTESTR(STOD('20240131')), DATETOSQL(CTOD('')), DATETOSQL(STOD('20240131'))}\n",
     "f", {}, "{''31/01/2024'', ''0000-00-00'', ''2024-01-31''}", 0},
    {"a separator of two characters is passed one character wide", "FUNCTION f()\nRETURN STR2VET('a::b', '::')\n", "f", {},
     "{'a', ':b'}", 0},
    {"CHR beyond the characters", "FUNCTION f()\nLOCAL n := 100000\nRETURN CHR(n)\n", "f", {},
     "Error BASE/1104  Erro de argumento: CHR", 3},
    {"CHR of a negative code", "FUNCTION f()\nLOCAL n := -1\nRETURN CHR(n)\n", "f", {}, "Erro de argumento: CHR", 3},
    {"CHR makes the code page's characters",
     "FUNCTION f()\nLOCAL n := 150\nRETURN {CHR(128), CHR(135), CHR(n), ASC(CHR(n)), ASC(CHR(200)), CHR(255) == CHR(255)}\n",
     "f", {}, "{'\xe2\x82\xac', '\xe2\x80\xa1', '\xe2\x80\x93', 150, 200, .T.}", 0},
    {"a number beyond a double cannot be written", "FUNCTION f()\nRETURN {STR(10^300), STR(10^400, 5)}\n", "f", {},
     "Número infinito não pode ser escrito: STR", 2},
};
INSTANTIATE_TEST_SUITE_P(Language, ScriptCases, ::testing::ValuesIn(kLanguage), scriptCaseName);

// ---- calls of the script's functions ------------------------------------------------------

const ScriptCase kCalls[] = {
    {"recursion answers each level's own parameter",
     "FUNCTION f(n)\nIF n < 2\nRETURN n\nENDIF\nRETURN f(n - 1) + f(n - 2)\n", "f", {Value(15)}, "610", 0},
    {"a loop of calls with three parameters",
     "FUNCTION f()\nLOCAL s := 0, i\nFOR i := 1 TO 100\ns := g(s, i, 3)\nNEXT\nRETURN s\n"
     "FUNCTION g(a, b, c)\nRETURN (a + b * c) % 1000\n",
     "f", {}, "150", 0},
    {"a parameter's default fills a missing or NIL argument only",
     "FUNCTION f()\nRETURN g() + g(NIL) * 10 + g(2) * 100\nFUNCTION g(a := 5)\nRETURN a\n", "f", {}, "255", 0},
    // A default that assigns a new name binds it while the parameters are being bound: at every
    // depth, so that some call meets the edge of the bindings made so far.
    {"a parameter's default that makes a private of its own, at every depth",
     "FUNCTION f()\nLOCAL s := 0, d\nFOR d := 1 TO 200\ns += down(d)\nNEXT\nRETURN s\n"
     "FUNCTION down(n)\nIF n = 0\nRETURN g()\nENDIF\nRETURN down(n - 1)\n"
     "FUNCTION g(a := (k := 5), b := k + 1, c)\nRETURN a + b + k\n",
     "f", {}, "3200", 0},
    {"arguments past the parameters are dropped",
     "FUNCTION f()\nRETURN g(1, 2, 3, 4, 5, 6, 7, 8)\nFUNCTION g(a, b)\nRETURN a + b\n", "f", {}, "3", 0},
    {"a parameter is a private the callee's callees see",
     "FUNCTION f()\nRETURN g(7)\nFUNCTION g(x)\nRETURN h()\nFUNCTION h()\nRETURN x * 2\n", "f", {}, "14", 0},
    {"the caller's variable of a parameter's name comes back after the call",
     "FUNCTION f()\nLOCAL x := 1, y\ny := g(5)\nRETURN {x, y}\nFUNCTION g(x)\nx += 1\nRETURN x\n", "f", {},
     "{1, 6}", 0},
    {"and after an error the error block answered",
     "FUNCTION f()\nLOCAL x := 1, y\nERRORBLOCK({|e| -1})\ny := g(5)\nRETURN {x, y}\n"
     "FUNCTION g(x)\nRETURN naoexiste(x)\n",
     "f", {}, "{1, -1}", 0},
    {"@ in the third place of a call in a loop",
     "FUNCTION f()\nLOCAL n := 0, i\nFOR i := 1 TO 3\nsoma(i, 2, @n)\nNEXT\nRETURN n\n"
     "FUNCTION soma(a, b, c)\nc += a * b\nRETURN NIL\n",
     "f", {}, "12", 0},
    {"@ through two calls, and to a parameter that took its default",
     "FUNCTION f()\nLOCAL n := 1, m\nsoma(@n)\ndois(@m)\nRETURN {n, m}\nFUNCTION soma(a)\nmais(@a)\na += 10\nRETURN NIL\n"
     "FUNCTION mais(b)\nb += 100\nRETURN NIL\nFUNCTION dois(x := 2)\nx *= 3\nRETURN NIL\n",
     "f", {}, "{111, 6}", 0},
    {"a PRIVATE over a parameter's name hides it until the function returns",
     "FUNCTION f()\nLOCAL n := 1\nRETURN {g(@n), n}\nFUNCTION g(a)\na := 5\nRETURN h()\nFUNCTION h()\nPRIVATE a := 7\nRETURN a\n",
     "f", {}, "{7, 5}", 0},
    {"an argument passed with @ receives its parameter's value, not a PRIVATE of the same name",
     "FUNCTION f()\nLOCAL n := 1\ng(@n)\nRETURN n\nFUNCTION g(a)\nPRIVATE a := 9\nRETURN NIL\n", "f", {}, "1", 0},
    // Several hundred bindings made while the first levels' locals are in use.
    {"each level of a deep recursion keeps its parameters and locals",
     "FUNCTION f()\nRETURN g(300, 'x', {1})\nFUNCTION g(n, t, a)\nLOCAL k := n * 2, u := t + STR(n, 3), w := {n}\n"
     "LOCAL ok := .T.\nIF n > 0\nok := g(n - 1, t + '.', {n})\nENDIF\n"
     "RETURN ok .AND. k == n * 2 .AND. u == t + STR(n, 3) .AND. w[1] == n .AND. LEN(t) == 301 - n\n",
     "f", {}, ".T.", 0},
    {"a call with more arguments than the call keeps apart",
     "FUNCTION f()\nRETURN g(1, 2, 3, 4, 5, 6, 7, 8)\nFUNCTION g(a, b, c, d, e, f, g, h)\nRETURN a + b + c + d + e + f + g + h\n",
     "f", {}, "36", 0},
    {"an element of an array only a call's answer holds",
     "FUNCTION f()\nRETURN {g()[2], LEN(g()[1]), g()[1][2], g()[1, 1] + 1}\nFUNCTION g()\nRETURN {{7, REPLICATE('b', 40)}, 'texto'}\n",
     "f", {}, "{'texto', 2, 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb', 8}", 0},
    {"an error inside a recursion names the innermost line",
     "FUNCTION f(n)\nIF n == 0\nRETURN 1 + 'a'\nENDIF\nRETURN f(n - 1)\n", "f", {Value(5)}, "Tipo", 3},
};
// Worked numbers: f(15) is the Fibonacci value 610. The loop adds i * 3 for i from 1 to 100, 15150
// in all, which leaves 150 after % 1000. The default case gives 5 + 5*10 + 2*100 = 255. Each call
// of g gives 5 + 6 + 5 = 16, and 200 calls make 3200. Through two @ calls n gains 100 and then 10
// to reach 111, while m takes the default 2 and times 3 gives 6. Eight arguments 1..8 add to 36.
INSTANTIATE_TEST_SUITE_P(Calls, ScriptCases, ::testing::ValuesIn(kCalls), scriptCaseName);

// ---- text functions run in place -----------------------------------------------------------

const ScriptCase kTextInPlace[] = {
    {"UPPER and LOWER of ASCII texts, one character and an unchanged text",
     "FUNCTION f()\nLOCAL c := 'q', t := 'Abc1'\nRETURN {UPPER(c), LOWER('Q'), UPPER(t), LOWER(t), UPPER('XYZ'), t}\n", "f", {},
     "{'Q', 'q', 'ABC1', 'abc1', 'XYZ', 'Abc1'}", 0},
    {"UPPER and LOWER of accented texts", "FUNCTION f()\nLOCAL t := 'ação'\nRETURN {UPPER(t), LOWER('ÉÇ')}\n", "f", {},
     "{'AÇÃO', 'éç'}", 0},
    {"UPPER of a number is an empty text", "FUNCTION f()\nLOCAL n := 5\nRETURN UPPER(n)\n", "f", {}, "''", 0},
    {"$ of one character, of none and of a longer text",
     "FUNCTION f()\nLOCAL c := 'e'\nRETURN {c $ 'AEIOUaeiou', 'x' $ 'abc', '' $ 'abc', 'bc' $ 'abc', 'cb' $ 'abc'}\n", "f", {},
     "{.T., .F., .T., .T., .F.}", 0},
    {"a part compared where it lies: == exact, = a prefix, <> and order",
     "FUNCTION f()\nLOCAL t := 'abcxyz', r := {}\n"
     "IF RIGHT(t, 3) == 'xyz'\nAADD(r, 1)\nENDIF\nIF RIGHT(t, 3) == 'xy'\nAADD(r, 2)\nENDIF\n"
     "IF LEFT(t, 4) = 'ab'\nAADD(r, 3)\nENDIF\nIF SUBSTR(t, 2, 2) <> 'bc'\nAADD(r, 4)\nENDIF\n"
     "IF SUBSTR(t, 2) < 'bd'\nAADD(r, 5)\nENDIF\nIF LEFT(t, 0) == ''\nAADD(r, 6)\nENDIF\nRETURN r\n",
     "f", {}, "{1, 3, 5, 6}", 0},
    {"a part compared with a number is the comparison's error",
     "FUNCTION f()\nLOCAL t := 'abc'\nIF LEFT(t, 1) == 1\nRETURN 1\nENDIF\nRETURN 0\n", "f", {}, "Tipo", 3},
};
// Traces: = compares as a prefix, so LEFT(t, 4) 'abcx' = 'ab' holds, while RIGHT(t, 3) == 'xy'
// does not. SUBSTR(t, 2, 2) is 'bc', so <> fails. 'bcxyz' < 'bd' holds, and LEFT(t, 0) is ''. The
// expected answer is therefore {1, 3, 5, 6}. '' $ 'abc' answers .T.
INSTANTIATE_TEST_SUITE_P(TextInPlace, ScriptCases, ::testing::ValuesIn(kTextInPlace), scriptCaseName);

// ---- elements of what is no variable: a call's answer, an element of an element -----------------

const ScriptCase kElementsOfAnswers[] = {
    {"an element of a call's answer is the same as through a variable",
     "FUNCTION f()\nLOCAL a := ARRAY(4, 5, 6)\nRETURN {LEN(ARRAY(4, 5, 6)[4, 5]), LEN(a[4, 5]), LEN(ARRAY(4, 5, 6)[4]), "
     "LEN(ARRAY(4, 5, 6)[4][5])}\n",
     "f", {}, "{6, 6, 5, 6}", 0},
    {"elements of a function's answer, in arithmetic and as arguments",
     "FUNCTION f()\nLOCAL k := 2\nRETURN {g()[1], g()[2, 1], g()[k][k], g()[1] * 2 + g()[2, 2], ALLTRIM(g()[3]), "
     "LEN(g()[k])}\nFUNCTION g()\nRETURN {7, {8, 9}, ' x '}\n",
     "f", {}, "{7, 8, 9, 23, 'x', 2}", 0},
    {"a number stored in an element of a call's answer changes nothing else",
     "FUNCTION f()\nLOCAL k := 1\ng()[k] := 5\ng()[2, 1] := 'x'\nRETURN g()\nFUNCTION g()\nRETURN {7, {8}}\n",
     "f", {}, "{7, {8}}", 0},
    {"an index out of bounds of a call's answer", "FUNCTION f()\nRETURN ARRAY(2)[3]\n", "f", {},
     "Índice fora dos limites", 2},
    {"an index into an element that is no array", "FUNCTION f()\nRETURN g()[1, 1]\nFUNCTION g()\nRETURN {7}\n", "f",
     {}, "Índice em valor que não é array", 2},
};
// Traces: ARRAY(4, 5, 6)[4, 5] is an array of 6 elements, the same as through the variable a.
// g()[1] * 2 + g()[2, 2] is 14 + 9 = 23. Storing into g()[k] changes only that one answer, so the
// next g() is {7, {8}} again.
INSTANTIATE_TEST_SUITE_P(ElementsOfAnswers, ScriptCases, ::testing::ValuesIn(kElementsOfAnswers), scriptCaseName);

// ---- error texts ----------------------------------------------------------------------------

const ScriptCase kErrors[] = {
    {"unknown variable", "FUNCTION f()\nLOCAL a := 1\nRETURN a + b\n", "f", {}, "Error BASE/1003  Variável não existe: B", 3},
    {"unknown function", "FUNCTION f()\nLOCAL a := 1\nRETURN naoexiste(a)\n", "f", {},
     "Error BASE/1001  Função não definida: NAOEXISTE", 3},
    {"the line of an error inside a called function", "FUNCTION f()\nRETURN g()\nFUNCTION g()\nLOCAL a\nRETURN a:nada\n", "f",
     {}, "Mensagem não reconhecida", 5},
    {"IF of a number", "FUNCTION f()\nIF 1\nENDIF\nRETURN 1\n", "f", {}, "IF statement should RETURN a logical value", 2},
    {"WHILE of a text", "FUNCTION f()\nWHILE 'x'\nENDDO\n", "f", {}, "WHILE statement should RETURN a logical value", 2},
    {"index out of bounds", "FUNCTION f()\nLOCAL a := {1}\nRETURN a[2]\n", "f", {}, "Índice fora dos limites", 3},
    {"type mismatch", "FUNCTION f()\nRETURN 1 + 'a'\n", "f", {}, "Tipo", 2},
    {"ENDIF without IF", "FUNCTION f()\nENDIF\n", "f", {}, "ENDIF does not match IF", 2},
    {"NEXT without FOR", "FUNCTION f()\nNEXT\n", "f", {}, "NEXT does not match FOR", 2},
    {"ENDDO without WHILE", "FUNCTION f()\nENDDO\n", "f", {}, "END DO does not match DO WHILE", 2},
    {"ELSEIF after ELSE", "FUNCTION f()\nIF .T.\nELSE\nELSEIF .F.\nENDIF\n", "f", {},
     "ELSE already declared on IF-ENDIFstatement", 4},
    {"CASE after OTHERWISE", "FUNCTION f()\nDO CASE\nOTHERWISE\nCASE .T.\nENDCASE\n", "f", {},
     "OTHERWISE already declared on DOCASE-ENDCASE statement", 4},
    {"an IF left open", "FUNCTION f()\nIF .T.\nRETURN 1\n", "f", {}, "IF-ENDIFunbalanced structures", 2},
    {"a FOR left open", "FUNCTION f()\nFOR i := 1 TO 2\n", "f", {}, "FOR-NEXT unbalanced structures", 2},
    {"ENDIF closing across a loop", "FUNCTION f()\nIF .T.\nWHILE .T.\nENDIF\n", "f", {},
     "Unclosed structures on IF-ENDIF statement", 4},
    {"LOCAL after code", "FUNCTION f()\nx := 1\nLOCAL y\n", "f", {}, "LOCAL declaration follows executable statement", 3},
    {"STATIC after code", "FUNCTION f()\nx := 1\nSTATIC y\n", "f", {}, "STATIC declaration follows executable statement", 3},
    {"a line before any function", "x := 1\nFUNCTION f()\n", "f", {}, "Statement outside of procedure .or. function", 1},
    {"a header without brackets", "FUNCTION f\nRETURN 1\n", "f", {}, "Start bracket missing on FUNCTION statement", 1},
    {"a FOR without assignment", "FUNCTION f()\nFOR i TO 3\nNEXT\n", "f", {}, "Syntax error on FOR statement", 2},
    {"a FOR without TO", "FUNCTION f()\nFOR i := 1, 3\nNEXT\n", "f", {}, "Erro na sintaxe do comando :PARA", 2},
    {"unbalanced brackets in a declaration", "FUNCTION f()\nLOCAL a := (1\n", "f", {}, "Unclosed pharentesis", 2},
    {"a comment left open", "FUNCTION f()\n/* aberto\nRETURN 1\n", "f", {},
     "As linhas de comentário não foram concluídas corretamente", 2},
    {"an expression that does not compile", "FUNCTION f()\nRETURN 1 +\n", "f", {}, "Expressão incompleta", 2},
    {"assignment to a call", "FUNCTION f()\nLEN('a') := 2\n", "f", {}, "Atribuição a algo que não é variável", 2},
    {"runaway recursion ends in a message", "FUNCTION f(n)\nRETURN f(n + 1)\n", "f", {Value(1)},
     "Chamadas aninhadas demais", 2},
    {"runaway recursion through a block", "FUNCTION f()\nPRIVATE b := {|| EVAL(b)}\nRETURN EVAL(b)\n", "f", {},
     "Chamadas aninhadas demais", 3},
    {"the error block's answer replaces the failed call",
     "FUNCTION f()\nERRORBLOCK({|e| e:description})\nRETURN naoexiste()\n", "f", {}, "'Função não definida'", 0},
    {"NETERR after a refused shared open", "FUNCTION f()\nLOCAL ok := ABRECOMPARTILHADO()\nRETURN {ok, NETERR()}\n", "f",
     {}, "{.F., .T.}", 0},
};
INSTANTIATE_TEST_SUITE_P(Errors, ScriptCases, ::testing::ValuesIn(kErrors), scriptCaseName);

TEST(ScriptRun, AFunctionNotInTheScriptIsTold)
{
    Script script;
    ASSERT_TRUE(script.compile(QStringLiteral("FUNCTION f()\nRETURN 1\n")));
    // An unknown entry name answers NIL and leaves the message in cError instead of raising.
    EXPECT_TRUE(script.run(QStringLiteral("g")).isNil());
    EXPECT_EQ(script.cError, QStringLiteral("Função g não encontrada no Script"));
}

// A call keeps the function it found: a function compiled again, or a program function of the
// same name registered since, is what the next run calls.
TEST(ScriptRun, ACallFindsTheFunctionAsItIsNow)
{
    Script script;
    ASSERT_TRUE(script.compile(QStringLiteral("FUNCTION f()\nRETURN g() + zzSombraDeTeste()\nFUNCTION g()\nRETURN 'um'\n"
                                              "FUNCTION zzSombraDeTeste()\nRETURN ' do script'\n")));
    EXPECT_EQ(script.run(QStringLiteral("f")).toText(), QStringLiteral("um do script"));
    // Compiling again with only g replaces g but keeps the f compiled before, and f now calls the
    // new g.
    ASSERT_TRUE(script.compile(QStringLiteral("FUNCTION g()\nRETURN 'dois'\n")));
    EXPECT_EQ(script.run(QStringLiteral("f")).toText(), QStringLiteral("dois do script"));
    // The program function goes into the shared FunctionRegistry instance, and from then on f's
    // call reaches it instead of the script's own zzSombraDeTeste.
    FunctionRegistry::instance().add(QStringLiteral("ZZSOMBRADETESTE"), [](const Args &) { return Value(" do programa"); });
    EXPECT_EQ(script.run(QStringLiteral("f")).toText(), QStringLiteral("dois do programa"));
}

TEST(ScriptLimits, DeepNestingIsRefused)
{
    // A thousand IF lines, none closed. The run fails with the nesting message.
    QString source = QStringLiteral("FUNCTION f()\n");
    for (int i = 0; i < 1000; ++i)
        source += QStringLiteral("IF .T.\n");
    ScriptRunner runner;
    const ScriptOutcome out = runner.run(source, QStringLiteral("f"));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("Estruturas aninhadas demais"))) << out.error.toStdString();
}

// A long sum is one level of nesting however many terms it has; the path it makes still ends.
TEST(ScriptLimits, AFlatSumIsNotNesting)
{
    // sum(terms) writes terms copies of n joined by '+' and one more '+ n', so with n at 1,
    // sum(301) answers 302 and sum(998) answers 999. sum(5000) is refused as too long, and 201
    // brackets around 1 go past the 200-level limit.
    const auto sum = [](int terms) -> QString {
        QStringList ones;
        for (int i = 0; i < terms; ++i)
            ones << QStringLiteral("n");
        return QStringLiteral("FUNCTION f()\nLOCAL n := 1\nRETURN ") + ones.join(u'+') + QStringLiteral(" + n\n");
    };
    ScriptRunner runner;
    ScriptOutcome out = runner.run(sum(301), QStringLiteral("f"));
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(test::shown(out.result), QStringLiteral("302"));
    out = runner.run(sum(998), QStringLiteral("f"));
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(test::shown(out.result), QStringLiteral("999"));
    out = runner.run(sum(5000), QStringLiteral("f"));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("longa demais"))) << out.error.toStdString();
    out = runner.run(QStringLiteral("FUNCTION f()\nRETURN ") + QString(201, u'(') + u'1' + QString(201, u')') + u'\n',
                     QStringLiteral("f"));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("aninhada demais (mais de 200 níveis)"))) << out.error.toStdString();
}

// The error report as the script's MsgError words it.
TEST(ScriptRun, TheErrorReportSaysErroInPortuguese)
{
    Script script;
    ASSERT_TRUE(script.compile(QStringLiteral("FUNCTION f()\nRETURN naoexiste()\n")));
    script.run(QStringLiteral("f"));
    // The report turns the leading 'Error' into 'erro' and adds ' na linha: 2:', two CR LF pairs
    // and the failing source line. In the second check the English 'Argument error &&' of cError
    // is reworded as 'Erro de Argumento'.
    EXPECT_EQ(script.errorReport(), QStringLiteral("erro BASE/1001  Função não definida: NAOEXISTE na linha: 2:\r\n\r\n"
                                                   "RETURN naoexiste()"));
    script.cError = QStringLiteral("Error BASE/1102  Argument error && CHARUPPER");
    EXPECT_TRUE(script.errorReport().startsWith(QStringLiteral("erro BASE/1102  Erro de Argumento  CHARUPPER na linha: 2:")))
        << script.errorReport().toStdString();
}

TEST(ScriptLimits, DeepExpressionIsRefused)
{
    // 5000 nested array braces make an expression far deeper than the limit.
    const QString source = QStringLiteral("FUNCTION f()\nRETURN ") + QString(5000, u'{') + QString(5000, u'}') + u'\n';
    ScriptRunner runner;
    const ScriptOutcome out = runner.run(source, QStringLiteral("f"));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("aninhada demais"))) << out.error.toStdString();
}

TEST(ScriptLimits, OversizedSourceIsRefused)
{
    // The '* ' comment line plus kMaxSource letters makes the source longer than kMaxSource.
    const QString source = QStringLiteral("FUNCTION f()\n* ") + QString(Script::kMaxSource, u'x');
    ScriptRunner runner;
    const ScriptOutcome out = runner.run(source, QStringLiteral("f"));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("grande demais"))) << out.error.toStdString();
}

// A loop without end stops when asked from outside and the runner can run again.
TEST(ScriptStop, AnEndlessLoopStopsOnRequest)
{
    ScriptRunner runner;
    int pumped = 0;
    runner.setEventPump([&] {
        if (++pumped == 3)
            runner.requestStop();
    });
    const ScriptOutcome out = runner.run(QStringLiteral("FUNCTION f()\nDO WHILE .T.\nENDDO\n"), QStringLiteral("f"));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("interrompida"))) << out.error.toStdString();
    EXPECT_EQ(out.line, 2);
    const ScriptOutcome again = runner.run(QStringLiteral("FUNCTION f()\nRETURN 7\n"), QStringLiteral("f"));
    EXPECT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(test::shown(again.result), QStringLiteral("7"));
}

// RUNFSCRIPT runs the file's first function with the arguments through the script runner.
TEST(RunFScript, RunsAScriptFileWithItsArguments)
{
    // Puts the script runner in place before RUNFSCRIPT uses it. The file is written with CR LF
    // line ends, and Main, its first function, receives 2 and 3 and answers 5.
    installScriptRunner();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("soma.prg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FUNCTION Main(a, b)\r\nRETURN a + b\r\n");
    file.close();
    EXPECT_EQ(test::shown(RUNFSCRIPT(file.fileName(), {Value(2), Value(3)})), QStringLiteral("5"));
}

TEST(ScriptOutput, QoutLinesAreCollected)
{
    ScriptRunner runner;
    const ScriptOutcome out =
        runner.run(QStringLiteral("FUNCTION f()\nQOUT('a', 1)\nQOUT(.T.)\n"), QStringLiteral("f"));
    EXPECT_TRUE(out.ok);
    // Each QOUT writes its arguments separated by a blank and ends the line with a newline, so the
    // two calls give 'a 1' and '.T.'.
    EXPECT_EQ(out.output, QStringLiteral("a 1\n.T.\n"));
}

// Script-wide variables keep their value from one run to the next until Reset.
TEST(ScriptPublics, ScriptWideVariablesLastUntilReset)
{
    Script script;
    // The STATIC before any function is script-wide, so it starts at 10 and the runs answer 11 and
    // then 12. After reset, f is no longer a function of the script.
    ASSERT_TRUE(script.compile(QStringLiteral("STATIC nConta := 10\nFUNCTION f()\nnConta++\nRETURN nConta\n")));
    EXPECT_EQ(test::shown(script.run(QStringLiteral("f"))), QStringLiteral("11"));
    EXPECT_EQ(test::shown(script.run(QStringLiteral("f"))), QStringLiteral("12"));
    script.reset();
    EXPECT_FALSE(script.isFunction(QStringLiteral("f")));
}

// ---- generators -----------------------------------------------------------------------------

struct Golden
{
    const char *name;
    const char *source;
    const char *function;
    // The listing lines expected, in order.
    QStringList lines;
};

std::ostream &operator<<(std::ostream &os, const Golden &g)
{
    return os << g.name;
}

class GeneratorExpansion : public ::testing::TestWithParam<Golden>
{
};

TEST_P(GeneratorExpansion, ExpandsToTheGoldenLines)
{
    const Golden &g = GetParam();
    Script script;
    ASSERT_TRUE(script.compile(QString::fromUtf8(g.source))) << script.errorReport().toStdString();
    const ScriptFunction *f = script.function(QString::fromUtf8(g.function));
    ASSERT_NE(f, nullptr);
    // listing() gives the lines the function was expanded into, compared in order with the golden
    // lines.
    EXPECT_EQ(f->listing(), g.lines);
}

// Rules the rows show: DEFAULT becomes an IIF that assigns only when the parameter is NIL. DEFINE
// FORM writes New first and Create last, SIZE adds no line, and COLOR 1, 2 sets nClrText then
// nClrPane. ACTIVATE with CENTERED sets lCentered before ShowModal. A CLASS becomes a function
// that builds the class through XACLASS, upper-casing the class and method names while data names
// keep their case. A control line adds nothing.
const Golden kGolden[] = {
    {"DEFAULT", "FUNCTION f(x)\nDEFAULT x TO 5\n", "f", {QStringLiteral("IIF( x == Nil , x:=5 , Nil )")}},
    {"DEFINE FORM with clauses in order",
     "FUNCTION f(oPai)\nDEFINE FORM oForm OF oPai TITLE \"Título\" SIZE 10, 20 BORDERSTYLE 2 HELPICON\n", "f",
     {QStringLiteral("oForm := TForm():New( oPai)"), QStringLiteral("oForm:cText := \"Título\""),
      QStringLiteral("oForm:nBorderStyle := 2"), QStringLiteral("oForm:lHelpIcon := .T."),
      QStringLiteral("oForm:Create()")}},
    {"DEFINE FORM with clauses in another order",
     "FUNCTION f(oPai)\nDEFINE FORM oForm TITLE 'T' OF oPai COLOR 1, 2\n", "f",
     {QStringLiteral("oForm := TForm():New( oPai)"), QStringLiteral("oForm:cText := 'T'"),
      QStringLiteral("oForm:nClrText := 1"), QStringLiteral("oForm:nClrPane := 2"), QStringLiteral("oForm:Create()")}},
    {"ACTIVATE FORM", "FUNCTION f(oForm)\nACTIVATE FORM oForm MODAL CENTERED\nACTIVATE FORM oForm\n", "f",
     {QStringLiteral("oForm:lCentered := .T."), QStringLiteral("oForm:ShowModal()"), QStringLiteral("oForm:Show()")}},
    {"WQUERY with ARGS and OF",
     "FUNCTION f(n)\nWQUERY 'SELECT a FROM t WHERE b=?' ARGS n OF oQuery\nx := :a\nENDQUERY\n", "f",
     {QStringLiteral("WQUERY oQuery := MyQuery('SELECT a FROM t WHERE b=?',{n})"), QStringLiteral("x := :a"),
      QStringLiteral("ENDQUERY")}},
    {"FASTREP", "FUNCTION f()\nFASTREP 'vendas.fr3'\n:lPreview := .T.\nENDFAST\n", "f",
     {QStringLiteral("WITH OBJECT ::FastReport"), QStringLiteral(":Clean()"), QStringLiteral(":cFileName := 'vendas.fr3'"),
      QStringLiteral(":lPreview := .T."), QStringLiteral(":Run()"), QStringLiteral("END OBJECT")}},
    {"a class with data, components and methods",
     "CLASS Cliente FROM Pessoa\nDATA cNome, nIdade\nCOMPONENT oEdit\nENDCLASS\nMETHOD Ola()\nRETURN 1\n", "Cliente",
     {QStringLiteral("LOCAL oCreateClass"), QStringLiteral("LOCAL xInstance"),
      QStringLiteral("oCreateClass := XACLASS():New( \"CLIENTE\", \"Pessoa\" )"),
      QStringLiteral("oCreateClass:AddData( 'cNome' )"), QStringLiteral("oCreateClass:AddData( 'nIdade' )"),
      QStringLiteral("oCreateClass:AddComponent( \"oEdit\" )"), QStringLiteral("oCreateClass:AddMethod( 'OLA' , @OLA() )"),
      QStringLiteral("oCreateClass:Create()"), QStringLiteral("xInstance := oCreateClass:Instance()"),
      QStringLiteral("RETURN xInstance")}},
    {"control lines make nothing", "FUNCTION f()\n@ 1, 2 LABEL oL TEXT 'x' OF oForm\nRETURN 1\n", "f",
     {QStringLiteral("RETURN 1")}},
};
INSTANTIATE_TEST_SUITE_P(Generators, GeneratorExpansion, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<Golden> &info) {
                             return test::caseName(info.index, info.param.name);
                         });

// A class FROM a parent class of the same script inherits its data and methods.
TEST(ScriptClasses, AChildClassInheritsFromItsParent)
{
    ScriptRunner runner;
    // Cliente's instance answers Nome() through the method written after Pessoa and keeps its own
    // nLimite.
    const ScriptOutcome out = runner.run(QStringLiteral("CLASS Pessoa\nDATA cNome\nENDCLASS\nMETHOD Nome()\nRETURN ::cNome\n"
                                                        "CLASS Cliente FROM Pessoa\nDATA nLimite\nENDCLASS\n"
                                                        "FUNCTION f()\nLOCAL c := Cliente()\nc:cNome := 'Ana'\n"
                                                        "c:nLimite := 5\nRETURN {c:Nome(), c:nLimite}\n"),
                                         QStringLiteral("f"));
    ASSERT_TRUE(out.ok) << out.error.toStdString() << " line " << out.line;
    EXPECT_EQ(test::shown(out.result), QStringLiteral("{'Ana', 5}"));
}

// ---- USES against a module table ------------------------------------------------------------

// The module table in an SQLite database, read with a bound query as the program reads it.
class ModuleTable
{
public:
    // Three modules: UTIL with dobro; TEXTO, which itself uses UTIL and carries quatro in its form
    // text; and QUEBRADO, whose source cannot compile.
    ModuleTable()
    {
        sqlite3_open(":memory:", &db_);
        exec("CREATE TABLE qua_script_modulo (uses TEXT, script TEXT, xForm TEXT, descricao TEXT, sr_recno INTEGER)");
        add("UTIL", "FUNCTION dobro(n)\r\nRETURN n * 2\r\n", "", "utilidades", 1);
        add("TEXTO", "USES UTIL\r\nFUNCTION grita(c)\r\nRETURN UPPER(c) + '!'\r\n", "FUNCTION quatro(n)\r\nRETURN dobro(dobro(n))",
            "textos", 2);
        add("QUEBRADO", "FUNCTION x(\r\n", "", "quebrado", 3);
    }
    ~ModuleTable() { sqlite3_close(db_); }

    // Looks the module up by uses with a bound parameter. It answers the first matching row as
    // script, form text, description and record number, or nothing when no row matches.
    std::optional<ScriptModule> find(const QString &name) const
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT script, xForm, descricao, sr_recno FROM qua_script_modulo WHERE uses=?", -1, &st,
                           nullptr);
        const QByteArray key = name.toUtf8();
        sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        std::optional<ScriptModule> out;
        if (sqlite3_step(st) == SQLITE_ROW) {
            // sqlite3_column_text points into the statement, so each text is copied into a QString
            // before the statement is finalised.
            const auto text = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))); };
            out = ScriptModule{text(0), text(1), text(2), sqlite3_column_int64(st, 3)};
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    void exec(const char *sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // SQLITE_TRANSIENT makes SQLite copy each text, and length -1 reads it up to its terminating
    // NUL.
    void add(const char *uses, const char *script, const char *form, const char *descricao, int recno)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO qua_script_modulo VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, uses, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, script, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, form, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, descricao, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, recno);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    // Opened in the constructor and closed in the destructor. Each parameter builds a new table,
    // so every case starts from the same three rows.
    sqlite3 *db_ = nullptr;
};

struct UsesCase
{
    const char *name;
    const char *source;
    const char *expected;
    const char *notice; // "" when none is expected
};

std::ostream &operator<<(std::ostream &os, const UsesCase &c)
{
    return os << c.name;
}

class ScriptUses : public ::testing::TestWithParam<UsesCase>
{
};

TEST_P(ScriptUses, LoadsModulesFromTheTable)
{
    const UsesCase &c = GetParam();
    ModuleTable table;
    Script script;
    // descricao names the script in notices, as in 'NENHUM não localizado em : principal'.
    script.descricao = QStringLiteral("principal");
    // Called with each name USES lists, including the names a loaded module's own USES lists. It
    // answers the table's row, or nothing.
    script.moduleSource = [&](const QString &name) { return table.find(name); };
    ASSERT_TRUE(script.compile(QString::fromUtf8(c.source))) << script.errorReport().toStdString();
    // No function is named, so the first function of the script runs.
    const Value result = script.run();
    EXPECT_TRUE(script.cError.isEmpty()) << script.cError.toStdString();
    EXPECT_EQ(test::shown(result), QString::fromUtf8(c.expected));
    // An empty notice text means none is expected, and then notices must be empty.
    if (*c.notice)
        EXPECT_TRUE(script.notices.join(u'|').contains(QString::fromUtf8(c.notice))) << script.notices.join(u'|').toStdString();
    else
        EXPECT_TRUE(script.notices.isEmpty()) << script.notices.join(u'|').toStdString();
}

// Traces: TEXTO brings UTIL in through its own USES and also compiles its form text, so quatro(2)
// doubles twice to 8. The script's own dobro wins over UTIL's and answers -1. A missing module or
// one that cannot compile only adds a notice, and f still answers its value.
const UsesCase kUses[] = {
    {"a module's function", "USES UTIL\nFUNCTION f()\nRETURN dobro(21)\n", "42", ""},
    {"modules of a module and its form text", "USES TEXTO\nFUNCTION f()\nRETURN {grita('oi'), quatro(2)}\n",
     "{'OI!', 8}", ""},
    {"USES inside a function body", "FUNCTION f()\nUSES UTIL\nRETURN dobro(1)\n", "2", ""},
    {"names with blanks after the commas", "USES UTIL, TEXTO\nFUNCTION f()\nRETURN grita('a')\n", "'A!'", ""},
    {"the script's own function comes before the module's", "USES UTIL\nFUNCTION f()\nRETURN dobro(1)\nFUNCTION dobro(n)\nRETURN -n\n",
     "-1", ""},
    {"a module not in the table", "USES NENHUM\nFUNCTION f()\nRETURN 1\n", "1", "NENHUM não localizado em : principal"},
    {"a module that does not compile is dropped", "USES QUEBRADO\nFUNCTION f()\nRETURN 2\n", "2", "Módulo QUEBRADO"},
};
INSTANTIATE_TEST_SUITE_P(Modules, ScriptUses, ::testing::ValuesIn(kUses),
                         [](const ::testing::TestParamInfo<UsesCase> &info) {
                             return test::caseName(info.index, info.param.name);
                         });

} // namespace script_cases
