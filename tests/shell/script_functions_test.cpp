/*
 * Runs each case's one-function script through ScriptRunner, with the program's functions
 * registered once for the suite. A case with errorLine 0 must succeed, and its result as shown()
 * writes it must equal expected. Any other case must fail, its error text must contain expected,
 * and the error must name that line.
 */
#include "case_name.h"
#include "value_shown.h"
#include "shell/program_registrations.h"
#include "xbase/script_runner.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::xbase;

// The program's functions as scripts meet them: the registrations wired as the program wires
// them, each case a one-function script.
namespace script_functions {

using test::shown;

struct FunctionCase
{
    // Printed for a failing case and used to build its test name.
    const char *name;
    const char *source;
    const char *expected; // the result as shown() writes it, or a part of the error text
    int errorLine;        // 0: the run must succeed
};

// Lets gtest print a case by its name rather than as raw bytes.
std::ostream &operator<<(std::ostream &os, const FunctionCase &c)
{
    return os << c.name;
}

class ScriptMeetsFunctions : public ::testing::TestWithParam<FunctionCase>
{
protected:
    // Registration runs before any case, so every function and class named in a script can be
    // found.
    static void SetUpTestSuite() { registerProgramFunctions(); }
};

TEST_P(ScriptMeetsFunctions, AsThePartsTell)
{
    const FunctionCase &c = GetParam();
    ScriptRunner runner;
    const ScriptOutcome out = runner.run(QString::fromUtf8(c.source), QStringLiteral("f"));
    // In the success branch any error stops the case, with the error text and line printed.
    if (c.errorLine == 0) {
        ASSERT_TRUE(out.ok) << out.error.toStdString() << " line " << out.line;
        EXPECT_EQ(shown(out.result), QString::fromUtf8(c.expected));
    } else {
        // If a run that should fail succeeds, its result is printed to show what came back.
        ASSERT_FALSE(out.ok) << shown(out.result).toStdString();
        // Only containment is checked, so expected can be the tail of a message such as "Erro de
        // argumento: CHR".
        EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.expected))) << out.error.toStdString();
        EXPECT_EQ(out.line, c.errorLine) << out.error.toStdString();
    }
}

// In the QUOTESTR case both 'abc' and "'abc'" come back as ''abc'', so text already in quotes is
// not quoted again; STR2VET of 'a;b;' keeps the empty text after the trailing separator as a third
// element.
const FunctionCase kCases[] = {
    {"TPublic made by name", "FUNCTION f()\nLOCAL o := TPublic():New()\no:Add('a', 1)\nRETURN {o:a, o:nCount()}\n",
     "{1, 1}", 0},
    {"CHARUPPER of a number is an argument error", "FUNCTION f()\nRETURN CHARUPPER(12)\n",
     "Error BASE/1102  Erro de argumento: CHARUPPER", 2},
    {"OEMTOANSI of the code page's characters", "FUNCTION f()\nRETURN OEMTOANSI(CHR(135) + CHR(130) + CHR(128))\n",
     "'\xc3\xa7\xc3\xa9\xc3\x87'", 0},
    {"the report component's defaults",
     "FUNCTION f()\nLOCAL o := BQSFAST()\no:DefaultVariables('cEmpresa', 'X')\nRETURN {VALTYPE(o:ADefaults), ATAIL(o:ADefaults)}\n",
     "{'A', {'cEmpresa', 'X'}}", 0},
    // The class tables: TPublic derives from XPublic; a script class from the class it names.
    {"ESDDELACLASE and EESDDELACLASE of a value tree",
     "FUNCTION f()\nLOCAL o := TPublic():New()\nRETURN {ESDDELACLASE(o, 'XPUBLIC'), EESDDELACLASE(o, 'XPUBLIC'), "
     "ESDDELACLASE(o, 'TPublic'), EESDDELACLASE(o, 'TPUBLIC'), ESDDELACLASE(o, 'TFORM'), ESDDELACLASE('x', 'XPUBLIC'), "
     "EESDDELACLASE(NIL, 'XPUBLIC')}\n",
     "{.T., .T., .T., .F., .F., .F., .F.}", 0},
    {"ESDDELACLASE and EESDDELACLASE of a script class",
     "CLASS Pessoa\nDATA cNome\nENDCLASS\nCLASS Cliente FROM Pessoa\nDATA n\nENDCLASS\nCLASS Vip FROM Cliente\nENDCLASS\n"
     "FUNCTION f()\nLOCAL c := Vip()\nRETURN {ESDDELACLASE(c, 'PESSOA'), EESDDELACLASE(c, 'Pessoa'), EESDDELACLASE(c, 'CLIENTE'), "
     "ESDDELACLASE(c, 'VIP'), EESDDELACLASE(c, 'VIP'), EESDDELACLASE(Pessoa(), 'PESSOA')}\n",
     "{.T., .T., .T., .T., .F., .F.}", 0},
    {"STR2VET passes a separator one character wide", "FUNCTION f()\nRETURN {STR2VET('a::b', '::'), STR2VET('a;b;', ';')}\n",
     "{{'a', ':b'}, {'a', 'b', ''}}", 0},
    {"QUOTESTR of a date and DATETOSQL of the empty date",
     "FUNCTION f()\nRETURN {QUOTESTR(STOD('20240131')), DATETOSQL(CTOD('')), DATETOSQL(STOD('20240131')), "
     "TOSQLDATA(CTOD(''), .F.), QUOTESTR('abc'), QUOTESTR(\"'abc'\")}\n",
     "{''31/01/2024'', ''0000-00-00'', ''2024-01-31'', '0000-00-00', ''abc'', ''abc''}", 0},
    {"CHR of the last code of the code page", "FUNCTION f()\nRETURN ASC(CHR(255))\n", "255", 0},
    {"CHR of 256 is no character", "FUNCTION f()\nRETURN CHR(256)\n", "Erro de argumento: CHR", 2},
    {"CHR of 55296 is no character", "FUNCTION f()\nLOCAL n := 55296\nRETURN CHR(n)\n", "Erro de argumento: CHR", 3},
    {"CHR of 65535 is no character", "FUNCTION f()\nRETURN CHR(65535)\n", "Erro de argumento: CHR", 2},
    {"MDATASOURCE without a main window", "FUNCTION f()\nRETURN {MDATASOURCE(), GETADS()}\n", "{NIL, NIL}", 0},
    {"HB_FUNCPTR answers the function or nothing",
     "FUNCTION f()\nLOCAL p := HB_FUNCPTR('substr')\nRETURN {VALTYPE(p), EVAL(p, 'abc', 2), p:Exec('xyz', 3), "
     "HB_FUNCPTR('NAOEXISTE'), EVAL(HB_FUNCPTR(' upperalltrim '), ' a ')}\n",
     "{'O', 'bc', 'z', NIL, 'A'}", 0},
};
// Each case's test name is built from its index and its name.
INSTANTIATE_TEST_SUITE_P(Functions, ScriptMeetsFunctions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FunctionCase> &info) {
                             return test::caseName(info.index, info.param.name);
                         });

} // namespace script_functions
