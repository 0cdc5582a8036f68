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
    const char *name;
    const char *source;
    const char *expected; // the result as shown() writes it, or a part of the error text
    int errorLine;        // 0: the run must succeed
};

std::ostream &operator<<(std::ostream &os, const FunctionCase &c)
{
    return os << c.name;
}

class ScriptMeetsFunctions : public ::testing::TestWithParam<FunctionCase>
{
protected:
    static void SetUpTestSuite() { registerProgramFunctions(); }
};

TEST_P(ScriptMeetsFunctions, AsThePartsTell)
{
    const FunctionCase &c = GetParam();
    ScriptRunner runner;
    const ScriptOutcome out = runner.run(QString::fromUtf8(c.source), QStringLiteral("f"));
    if (c.errorLine == 0) {
        ASSERT_TRUE(out.ok) << out.error.toStdString() << " line " << out.line;
        EXPECT_EQ(shown(out.result), QString::fromUtf8(c.expected));
    } else {
        ASSERT_FALSE(out.ok) << shown(out.result).toStdString();
        EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.expected))) << out.error.toStdString();
        EXPECT_EQ(out.line, c.errorLine) << out.error.toStdString();
    }
}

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
};
INSTANTIATE_TEST_SUITE_P(Functions, ScriptMeetsFunctions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FunctionCase> &info) {
                             return test::caseName(info.index, info.param.name);
                         });

} // namespace script_functions
