/*
 * Tests of the script tooling. CHKSCRIPT is called through the registry, with its dialogs scripted
 * by DialogScript and an editor whose cursor it moves. Script::compileFile is checked on a good
 * file and on the files it refuses. Script::getVars lists a function's variables both during and
 * after a run. Each test builds its own Script objects, while FunctionRegistry is one shared
 * instance.
 */
#include "xbase/script.h"

#include "base/function_registry.h"
#include "dialog_script.h"
#include "ui/controls/t_scintilla.h"
#include "ui/script_windows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::xbase;

namespace {

// CHKSCRIPT tells the error and moves the editor to its line; a sound text is confirmed. Nothing
// of the script runs: an initialiser that would fail passes the check.
TEST(ScriptTools, ChkscriptTellsTheErrorAndMovesTheEditorToItsLine)
{
    registerScriptWindows(FunctionRegistry::instance());
    FunctionRegistry &f = FunctionRegistry::instance();
    TScintilla editor;
    // The stray ENDIF on the third line is the error, and the alert names that line counting from
    // one.
    const QString broken = QStringLiteral("FUNCTION f()\nLOCAL a := 1\nENDIF\nRETURN a\n");
    editor.setText(broken);
    test::DialogScript dialogs;
    // Queues the alert that the failing check below must raise.
    dialogs.expect(DialogKind::Alert, QStringLiteral("na linha: 3"));
    EXPECT_EQ(f.call(QStringLiteral("CHKSCRIPT"),
                     {Value(broken), scriptWindow(&editor)}),
              Value(false));
    // Both start at -1 so a getCursorPosition call that writes nothing fails the test.
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2); // from 0
    dialogs.expect(DialogKind::Info, QStringLiteral("Sintaxe correta!!!!"));
    // No editor is passed here, and success is reported by the queued Info dialog.
    EXPECT_EQ(f.call(QStringLiteral("CHKSCRIPT"), {Value(QStringLiteral("FUNCTION f()\nLOCAL a := 1 / NAOEXISTE()\nRETURN a\n"))}),
              Value(true));
    // No dialog is queued for this call, so the false third argument must keep the confirmation
    // from showing.
    EXPECT_EQ(f.call(QStringLiteral("CHKSCRIPT"), {Value(QStringLiteral("FUNCTION f()\nRETURN 1\n")), Value(), Value(false)}),
              Value(true));
}

TEST(ScriptTools, CompileFileReadsARegularFileAndRefusesTheRest)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("dobro.prg"));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // CRLF line endings and a non-ASCII comment must still compile.
    file.write("FUNCTION Dobro(n)\r\nRETURN n * 2 // ação\r\n");
    file.close();
    // A link to the good file, refused even though its target would compile.
    ASSERT_TRUE(QFile::link(good, dir.filePath(QStringLiteral("atalho.prg"))));
    QFile big(dir.filePath(QStringLiteral("grande.prg")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resize gives a file one byte over kMaxSource without writing any content.
    ASSERT_TRUE(big.resize(Script::kMaxSource + 1));
    big.close();

    Script script;
    ASSERT_TRUE(script.compileFile(good)) << script.cError.toStdString();
    EXPECT_EQ(script.run(QStringLiteral("Dobro"), {Value(21)}), Value(42));

    // Each row names a file in dir and a fragment its error must contain; the empty name makes
    // filePath the directory itself.
    const struct
    {
        const char *file;
        const char *error;
    } refused[] = {
        {"nada.prg", "não existe"},
        {"atalho.prg", "é um atalho"},
        {"", "não é um arquivo comum"},
        {"grande.prg", "é grande demais"},
    };
    for (const auto &c : refused) {
        Script other;
        EXPECT_FALSE(other.compileFile(dir.filePath(QString::fromUtf8(c.file)))) << c.file;
        EXPECT_TRUE(other.cError.contains(QString::fromUtf8(c.error))) << other.cError.toStdString();
        // Every refusal begins with "O script " and the full path, so the directory path follows
        // that prefix.
        EXPECT_TRUE(other.cError.startsWith(QStringLiteral("O script ") + dir.path())) << other.cError.toStdString();
    }
}

TEST(ScriptTools, GetVarsListsAFunctionsVariablesWithTheirValues)
{
    Script script;
    // What the variables hold while the function runs.
    FunctionRegistry::instance().add(QStringLiteral("XVARSDURANTE"), [&script](const Args &) {
        return Value(script.getVars(QStringLiteral("Conta")));
    });
    ASSERT_TRUE(script.compile(QStringLiteral("STATIC nTotal := 5\n"
                                              "FUNCTION Conta(a)\n"
                                              "STATIC nVezes := 0\n"
                                              "LOCAL b := 2\n"
                                              "nVezes++\n"
                                              "RETURN XVARSDURANTE()\n")))
        << script.errorReport().toStdString();
    const Value during = script.run(QStringLiteral("Conta"), {Value(7)});
    ASSERT_TRUE(script.cError.isEmpty()) << script.cError.toStdString();
    const auto show = [](const Value &rows) {
        QStringList out;
        for (const Value &r : rows.list())
            out << r.at(0).toText() + u' ' + r.at(1).toText() + u'=' + (r.at(2).isNil() ? QStringLiteral("NIL") : QString::number(r.at(2).toNumber()));
        return out.join(u';');
    };
    // NVEZES is 1 after its single increment, and rows come as Public, Param, Static, then Local.
    EXPECT_EQ(show(during), QStringLiteral("Public NTOTAL=5;Param A=7;Static NVEZES=1;Local B=2"));
    // After the run the function's privates are gone; statics and publics keep their values.
    EXPECT_EQ(show(Value(script.getVars(QStringLiteral("conta")))),
              QStringLiteral("Public NTOTAL=5;Param A=NIL;Static NVEZES=1;Local B=NIL"));
}

} // namespace
