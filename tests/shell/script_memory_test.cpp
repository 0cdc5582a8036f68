#include "base/function_registry.h"
#include "case_name.h"
#include "dialog_script.h"
#include "shell/program_registrations.h"
#include "value_shown.h"
#include "xbase/expression.h"
#include "xbase/expression_error.h"
#include "xbase/script.h"
#include "xbase/script_runner.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::xbase;

// Scripts, filters and templates that ask for more memory than there is: in a child process
// whose address space is held to a little more than it uses, each ends in its own error on
// every route into the engine, the memory is given back and the next one runs.
namespace script_memory {

struct MemoryCase
{
    const char *name;
    const char *source;
};

std::ostream &operator<<(std::ostream &os, const MemoryCase &c)
{
    return os << c.name;
}

const QString kNoMemory = QStringLiteral("Memória insuficiente");

// The address space in use now, in bytes.
rlim_t addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').value(0).toLongLong()) * 1024;
    return 0;
}

// Holds this process to 512 MB more than it uses now.
bool limitAddressSpace()
{
    const rlim_t room = rlim_t(512) << 20;
    const rlim_t used = addressSpace();
    const rlimit limit{used + room, RLIM_INFINITY};
    return used > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}

int fault(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    return 1;
}

// The child: every route (RUNFSCRIPT runs the first function, f), then a small script that must
// still run. Answers the exit code.
int runOutOfMemory(const MemoryCase &c)
{
    registerProgramFunctions();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("memoria.prg")));
    if (!file.open(QIODevice::WriteOnly))
        return fault("file", file.errorString());
    file.write(QByteArray(c.source).replace("\n", "\r\n"));
    file.close();
    if (!limitAddressSpace())
        return fault("setrlimit", {});

    ScriptRunner runner;
    const ScriptOutcome out = runner.run(QString::fromUtf8(c.source), QStringLiteral("f"));
    if (out.ok || !out.error.contains(kNoMemory))
        return fault("runner", out.error + u' ' + test::shown(out.result));
    {
        Script script;
        if (!script.compile(QString::fromUtf8(c.source)))
            return fault("compile", script.cError);
        const Value result = script.run(QStringLiteral("f"));
        if (!result.isNil() || !script.cError.contains(kNoMemory))
            return fault("TScript", script.cError + u' ' + test::shown(result));
    }
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("Aconteceu um erro inesperado no Script"));
        const Value result = FunctionRegistry::instance().call(QStringLiteral("RUNFSCRIPT"), {Value(file.fileName())});
        if (!result.isNil())
            return fault("RUNFSCRIPT", test::shown(result));
    }
    // A TScript made by a script: the error is its own, the script that made it goes on.
    const ScriptOutcome inner = runner.run(
        QStringLiteral("FUNCTION g(cFile)\nLOCAL o := TSCRIPT()\no:CompileFile(cFile)\no:Run('f')\nRETURN o:cError\n"),
        QStringLiteral("g"), {Value(file.fileName())});
    if (!inner.ok || !inner.result.toText().contains(kNoMemory))
        return fault("inner TScript", inner.error + u' ' + test::shown(inner.result));
    // What the scripts took was given back: a million lists fit again.
    const ScriptOutcome after = runner.run(
        QStringLiteral("FUNCTION h()\nLOCAL a := {}\nFOR i := 1 TO 1000000\nAADD(a, {i})\nNEXT\nRETURN LEN(a)\n"),
        QStringLiteral("h"));
    if (!after.ok || test::shown(after.result) != QStringLiteral("1000000"))
        return fault("after", after.error + u' ' + test::shown(after.result));
    return ::testing::Test::HasFailure() ? 1 : 0;
}

class ScriptMemory : public ::testing::TestWithParam<MemoryCase>
{
};

TEST_P(ScriptMemory, RunsOutInTheScriptsOwnError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(runOutOfMemory(GetParam())), ::testing::ExitedWithCode(0), "");
}

// A macro met with ever new texts keeps only some compiled: far more texts than the limit holds
// run to the end, through the console's runner and through TScript.
int runManyMacroTexts()
{
    if (!limitAddressSpace())
        return fault("setrlimit", {});
    const QString source = QStringLiteral("FUNCTION f()\nLOCAL c, n := 0, s := REPLICATE('x', 1000)\n"
                                          "FOR i := 1 TO 300000\nc := \"LEN('\" + s + LTRIM(STR(i)) + \"')\"\n"
                                          "IF &c > 1000\nn := n + 1\nENDIF\nNEXT\nRETURN n\n");
    ScriptRunner runner;
    const ScriptOutcome out = runner.run(source, QStringLiteral("f"));
    if (!out.ok || test::shown(out.result) != QStringLiteral("300000"))
        return fault("runner", out.error + u' ' + test::shown(out.result));
    Script script;
    if (!script.compile(source))
        return fault("compile", script.cError);
    const Value result = script.run(QStringLiteral("f"));
    if (test::shown(result) != QStringLiteral("300000"))
        return fault("TScript", script.cError + u' ' + test::shown(result));
    return 0;
}

TEST(MacroMemory, EverNewTextsRunInBoundedMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(runManyMacroTexts()), ::testing::ExitedWithCode(0), "");
}

// A row of a table's filter, or of a template: the expression's own routes into the engine.
struct Row : ExpressionContext
{
    explicit Row(bool templates) : templates(templates) {}
    bool templatesOnly() const override { return templates; }
    bool templates;
};

int runFiltersOutOfMemory()
{
    registerProgramFunctions();
    if (!limitAddressSpace())
        return fault("setrlimit", {});
    // Twelve lists of four million cells held at once, as one call's arguments.
    QString lists = QStringLiteral("NEWARRAY(4194304)");
    for (int i = 1; i < 12; ++i)
        lists += QStringLiteral(", NEWARRAY(4194304)");
    for (const bool templates : {false, true}) {
        const Row row(templates);
        try {
            const Value v = Expression::compile(QStringLiteral("_ADEL(") + lists + u')', row).eval(row);
            return fault(templates ? "template" : "filter", test::shown(v));
        } catch (const ExpressionError &e) {
            if (!e.text().contains(kNoMemory))
                return fault(templates ? "template" : "filter", e.text());
        }
        const Value after = Expression::compile(QStringLiteral("LEN(NEWARRAY(4194304))"), row).eval(row);
        if (test::shown(after) != QStringLiteral("4194304"))
            return fault("after", test::shown(after));
    }
    return 0;
}

TEST(ExpressionMemory, RunsOutInTheFiltersOrTemplatesOwnError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(runFiltersOutOfMemory()), ::testing::ExitedWithCode(0), "");
}

const MemoryCase kMemory[] = {
    {"lists of four million cells added to a list",
     "FUNCTION f()\nLOCAL a := {}\nFOR i := 1 TO 1000\nAADD(a, ARRAY(4194304))\nNEXT\nRETURN LEN(a)\n"},
    {"a million objects of a script class",
     "FUNCTION f()\nLOCAL a := {}\nFOR i := 1 TO 1000000\nAADD(a, Pedido())\nNEXT\nRETURN LEN(a)\n"
     "CLASS Pedido\nDATA nNumero, cLoja, dData, aItens, nTotal, cObs\nENDCLASS\n"},
    {"a text doubled into a million lists",
     "FUNCTION f()\nLOCAL a := {}, s := REPLICATE('x', 1000000)\nFOR i := 1 TO 1000000\nAADD(a, {s + STR(i)})\nNEXT\n"
     "RETURN LEN(a)\n"},
    {"a list of a million lists copied again and again",
     "FUNCTION f()\nLOCAL a := {}, b := {}\nFOR i := 1 TO 1000000\nAADD(a, {i})\nNEXT\nFOR i := 1 TO 1000\n"
     "AADD(b, ACLONE(a))\nNEXT\nRETURN LEN(b)\n"},
    {"ever new macro texts whose values are kept",
     "FUNCTION f()\nLOCAL a := {}, c\nFOR i := 1 TO 100000000\nc := LTRIM(STR(i))\nAADD(a, {&c, c, i})\nNEXT\nRETURN LEN(a)\n"},
    {"ever new names made by macros",
     "FUNCTION f()\nLOCAL c, s := REPLICATE('X', 200)\nFOR i := 1 TO 100000000\nc := 'V' + s + LTRIM(STR(i)) + ' := 1'\n"
     "x := &c\nNEXT\nRETURN 0\n"},
    {"ever new methods added to a class",
     "FUNCTION f()\nLOCAL o := XACLASS():New('C')\nFOR i := 1 TO 100000000\no:AddMethod('M' + LTRIM(STR(i)))\nNEXT\n"
     "RETURN 0\n"},
    {"a million scripts made by a script",
     "FUNCTION f()\nLOCAL a := {}\nFOR i := 1 TO 1000000\nAADD(a, TSCRIPT())\nNEXT\nRETURN LEN(a)\n"},
    {"ever new classes made",
     "FUNCTION f()\nLOCAL s := REPLICATE('C', 200)\nFOR i := 1 TO 100000000\nXACLASS():New(s + LTRIM(STR(i))):Create()\n"
     "NEXT\nRETURN 0\n"},
};
INSTANTIATE_TEST_SUITE_P(Exhausted, ScriptMemory, ::testing::ValuesIn(kMemory),
                         [](const ::testing::TestParamInfo<MemoryCase> &info) {
                             return test::caseName(info.index, info.param.name);
                         });

} // namespace script_memory
