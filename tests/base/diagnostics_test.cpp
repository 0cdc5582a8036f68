/*
 * Exercises calling registered functions by name, the debug and dialog output of the diagnostic
 * helpers, keyboard and clipboard queries, running script files, and finding a volume serial and
 * installed programs. Tests swap hooks in services() for stubs and set them back to nullptr or to
 * the previous value at the end, so a later test sees the default behaviour. A test::DialogScript
 * lists, in order, the dialogs each test expects.
 */
#include "base/diagnostics.h"
#include "base/diagnostics_machine.h"
#include "base/diagnostics_log.h"
#include "base/function_registry.h"
#include "base/services.h"
#include "dialog_script.h"
#include "temp_install.h"

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Fixture that records debug-log lines and registers TESTECONTA, a function that counts its calls,
// keeps its last arguments and returns how many it got.
struct CallByName : ::testing::Test
{
    QStringList debugLines;
    int calls = 0;
    ValueList lastArgs;
    CallByName()
    {
        services().tests.debugLog = [this](const QString &line) { debugLines.append(line); };
        FunctionRegistry::instance().add(QStringLiteral("TESTECONTA"), [this](const Args &a) {
            ++calls;
            lastArgs = a;
            return Value(double(a.size()));
        });
    }
    // The debug hook is cleared so that later tests do not append lines into a destroyed fixture.
    ~CallByName() override { services().tests.debugLog = nullptr; }
};

} // namespace

TEST_F(CallByName, CallsAnyCaseUpToTwentyArguments)
{
    // Twenty arguments is the most allowed. The name is trimmed and matched without regard to
    // case, and the result 20 is the argument count.
    EXPECT_EQ(EXECUTAFROMARRAY(QStringLiteral(" testeConta "), ValueList(20, Value(1))).toNumber(),
              20);
    EXPECT_EQ(calls, 1);

    // With 21 arguments nothing is called and the result is nil; one debug line reports the limit,
    // quoting the name as it was passed.
    EXPECT_TRUE(EXECUTAFROMARRAY(QStringLiteral("testeconta"), ValueList(21, Value(1))).isNil());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(debugLines,
              QStringList{QStringLiteral("testeconta A QUANTIDADE DE PARÂMETROS EXCEDEU O LIMITE DE 20")});
}

TEST_F(CallByName, UnknownOrClosedNamesAlertAndCallNothing)
{
    test::DialogScript dialogs;
    // The alerts must come in this order: an unknown name, then a name outside the templates'
    // reach, then the one raised by BQSEXECUTE.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Naoexiste inexistente"))
        .expect(DialogKind::Alert, QStringLiteral("testeconta inexistente"))
        .expect(DialogKind::Alert, QStringLiteral("Execute inexistente"));
    EXPECT_TRUE(EXECUTAFROMARRAY(QStringLiteral("Naoexiste")).isNil());
    // Report templates come in packages: they reach only the functions open to them.
    EXPECT_TRUE(EXECUTAFROMARRAY(QStringLiteral("testeconta"), {},
                                 FunctionRegistry::Reach::Templates)
                    .isNil());
    // Neither refused call reached the registered function.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(BQSEXECUTE({Value(QStringLiteral("ls"))}).isNil());
}

TEST(Diagnostics, WqoutShowsListsOnly)
{
    test::DialogScript dialogs;
    // Only the list call shows a dialog, and each element in it is preceded by a CRLF.
    dialogs.expect(DialogKind::Info, QStringLiteral("\r\nabc\r\n12"));
    WQOUT(Value(QStringLiteral("texto")));
    WQOUT(Value(ValueList{Value(QStringLiteral("abc")), Value(12)}));
}

TEST(Diagnostics, KeyboardStateComesFromTheQuery)
{
    // std::exchange installs a stub that reports Control and Shift, and keeps the previous query
    // so it can be restored afterwards.
    const auto previous = std::exchange(services().keyboardModifiers,
                                        [] { return Qt::ControlModifier | Qt::ShiftModifier; });
    EXPECT_TRUE(VKCONTROL());
    EXPECT_TRUE(VKSHIFT());
    EXPECT_FALSE(VKALT());
    services().keyboardModifiers = previous;
}

TEST(Diagnostics, ClipboardRoundTrip)
{
    ASSERT_TRUE(ZCOPYTOCLIPBOARD(QStringLiteral("linha copiada")));
    EXPECT_TRUE(CLIPBOARDASTEXT());
    // Copying an empty string leaves no text on the clipboard.
    ZCOPYTOCLIPBOARD(QString());
    EXPECT_FALSE(CLIPBOARDASTEXT());
}

TEST(Diagnostics, ScriptFilesMissingEmptyOrFailing)
{
    test::TempInstall dir;
    dir.write(QStringLiteral("vazio.prg"), "  \r\n");
    dir.write(QStringLiteral("conta.prg"), "function main\r\nreturn 1");
    ValueList seenArgs;
    // The stub returns the script text's length as the value and reports a failure when more than
    // one argument arrives. So the call with twelve arguments returns a value and also raises the
    // error alert.
    services().runScriptFile = [&](const QString &text, const ValueList &args) {
        seenArgs = args;
        return ScriptRun{Value(text.size()), args.size() > 1};
    };
    test::DialogScript dialogs;
    const QString missing = dir.file(QStringLiteral("nada.prg"));
    // Expected order: the missing path, then the file holding only spaces and a line break, then
    // the failing run.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Atenção: Arquivo \"") + missing + QStringLiteral("\" não existe."))
        .expect(DialogKind::Alert, QStringLiteral("está vazio."))
        .expect(DialogKind::Alert, QStringLiteral("Aconteceu um erro inesperado no Script"));
    EXPECT_TRUE(RUNFSCRIPT(missing).isNil());
    EXPECT_TRUE(RUNFSCRIPT(dir.file(QStringLiteral("vazio.prg"))).isNil());
    // The script text is 23 characters long ("function main" is 13, CRLF is 2, "return 1" is 8),
    // and that length is what the stub returns.
    EXPECT_EQ(RUNFSCRIPT(dir.file(QStringLiteral("conta.prg")), {Value(1)}).toNumber(), 23);
    EXPECT_EQ(RUNFSCRIPT(dir.file(QStringLiteral("conta.prg")), ValueList(12, Value(1))).toNumber(), 23);
    // Twelve arguments were passed, but the script saw only ten.
    EXPECT_EQ(seenArgs.size(), 10);
    services().runScriptFile = nullptr;
}

TEST(Diagnostics, VolumeSerialAndInstalledPrograms)
{
    struct Case
    {
        const char *volume, *machine, *serial;
    };
    // A volume id gives its first eight hex digits in upper case, split by a colon. A zero serial
    // or an empty volume falls back to the machine id, split by a hyphen. With neither, the result
    // is empty.
    const Case cases[] = {
        {"1a2b-3C4D", "", "1A2B:3C4D"},
        {"0d3e5f6a-1b2c-4d5e-8f90-123456789abc", "", "0D3E:5F6A"},
        {"0000-1234", "9f86d081884c7d659a2feaa0c55ad015", "9F86-D081"}, // a zero serial
        {"", "9f86d081884c7d659a2feaa0c55ad015", "9F86-D081"},
        {"", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(volumeSerial(QString::fromLatin1(c.volume), QString::fromLatin1(c.machine)),
                  QString::fromLatin1(c.serial))
            << c.volume;

    test::TempInstall data;
    data.write(QStringLiteral("applications/suporte.desktop"),
               "[Desktop Entry]\nType=Application\nName=Suporte Remoto Tivra\nExec=x\n");
    const QByteArray previous = qgetenv("XDG_DATA_DIRS");
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    // Both data-folder variables point into the temporary install, so only the desktop entry
    // written above can be found; the previous values are restored at the end.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("XDG_DATA_DIRS", data.file(QStringLiteral("nada")).toLocal8Bit());
    // The query is trimmed and matched, without regard to case, against part of the entry's Name.
    EXPECT_TRUE(PROGRAMAINSTALADO(QStringLiteral(" remoto tivra ")));
    EXPECT_FALSE(PROGRAMAINSTALADO(QStringLiteral("Outro Programa")));
    qputenv("XDG_DATA_DIRS", previous);
    qputenv("XDG_DATA_HOME", home);
}
