/*
 * Provides diagnostic, clipboard, keyboard, version and script helpers that programs call by name,
 * and registers them, with the process and dialog families, in the FunctionRegistry.
 * EXECUTAFROMARRAY is the hub: BQSEXECUTE, BQSISRUNNING and BQSKILLPROCESS forward through it, and
 * it checks the name against the registry, caps the argument count and limits nesting per thread
 * before dispatching. The clipboard helpers share one lookup that finds no clipboard outside a GUI
 * application, and the version helpers all derive from VERSAOATUAL.
 */
#include "base/diagnostics.h"

#include "base/application.h"
#include "base/cp1252.h"
#include "base/dev_mode.h"
#include "base/diagnostics_log.h"
#include "base/diagnostics_machine.h"
#include "base/dialogs.h"
#include "base/dialogs_functions.h"
#include "base/error_object.h"
#include "base/keyboard.h"
#include "base/process_functions.h"
#include "base/services.h"
#include "base/value_text.h"
#include "base/win_path.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

namespace tivra {

namespace {

// qobject_cast fails for a non-GUI application or none at all, and callers then answer false
// instead of touching QGuiApplication::clipboard().
QClipboard *clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

} // namespace

void WQOUT(const Value &list)
{
    // A value that is not an array shows nothing. Each element goes on its own line after a CRLF,
    // so the message begins with a line break.
    if (!list.isArray())
        return;
    QString text;
    for (const Value &element : list.list())
        text += QStringLiteral("\r\n") + CVALTOCHAR(element);
    MsgInfo(text);
}

void XCLP(const QString &text)
{
    // Copies only while ISXAILERRUNNING answers true.
    if (ISXAILERRUNNING())
        ZCOPYTOCLIPBOARD(text);
}

Value EXECUTAFROMARRAY(const QString &name, const ValueList &arguments,
                       FunctionRegistry::Reach from)
{
    const FunctionRegistry &registry = FunctionRegistry::instance();
    const QString key = name.trimmed();
    // With Templates reach, a name that is registered but not open to templates counts as unknown
    // and gets the same "inexistente" alert.
    const bool known = from == FunctionRegistry::Reach::Templates
                           ? registry.reachableFromTemplates(key)
                           : registry.contains(key);
    if (!known) {
        MsgAlert(name + QStringLiteral(" inexistente"));
        return Value();
    }
    // More than 20 arguments is only logged, and an empty Value comes back without calling.
    if (arguments.size() > 20) {
        debugLog(name + QStringLiteral(" A QUANTIDADE DE PARÂMETROS EXCEDEU O LIMITE DE 20"));
        return Value();
    }
    // A list of arguments naming this function again, nested a hundred thousand deep, must not
    // take the stack.
    static thread_local int depth = 0;
    if (depth >= kMaxNesting)
        throw ProgramError(GERAERROR(0, QStringLiteral("Chamadas aninhadas demais: recursão sem fim?"),
                                     QStringLiteral("EXECUTAFROMARRAY")));
    ++depth;
    struct Leave
    {
        ~Leave() { --depth; }
    } leave;
    return registry.call(key, arguments);
}

Value BQSEXECUTE(const ValueList &arguments)
{
    return EXECUTAFROMARRAY(QStringLiteral("Execute"), arguments);
}

Value BQSISRUNNING(const ValueList &arguments)
{
    return EXECUTAFROMARRAY(QStringLiteral("ISRunning"), arguments);
}

Value BQSKILLPROCESS(const ValueList &arguments)
{
    return EXECUTAFROMARRAY(QStringLiteral("KillProcess"), arguments);
}

Value RUNFSCRIPT(const QString &file, const ValueList &arguments)
{
    const QString quoted = u'"' + file + u'"';
    // The path goes through resolvePath, and the content is read as Windows-1252 text.
    QFile script(resolvePath(file));
    if (!script.exists()) {
        MsgAlert(QStringLiteral("Atenção: Arquivo ") + quoted + QStringLiteral(" não existe."), NOMEUSU());
        return Value();
    }
    // A file that fails to open reads as empty text and so gets the "vazio" alert, as does a file
    // of only whitespace.
    const QString text = script.open(QIODevice::ReadOnly) ? cp1252::toUnicode(script.readAll()) : QString();
    if (text.trimmed().isEmpty()) {
        MsgAlert(QStringLiteral("O arquivo ") + quoted + QStringLiteral(" está vazio."), NOMEUSU());
        return Value();
    }
    const auto &runner = services().runScriptFile;
    // Without a script runner in services nothing runs, and the empty Value comes back with no
    // alert.
    if (!runner)
        return Value();
    // Only the first ten arguments reach the script; an error left by the run is reported, yet its
    // result is still returned.
    const ScriptRun run = runner(text, arguments.mid(0, 10));
    if (run.errorLeft)
        MsgAlert(QStringLiteral("Aconteceu um erro inesperado no Script"), NOMEUSU());
    return run.result;
}

// Each reads the modifier keys held now through heldModifiers.
bool VKCONTROL() { return heldModifiers() & Qt::ControlModifier; }
bool VKALT() { return heldModifiers() & Qt::AltModifier; }
bool VKSHIFT() { return heldModifiers() & Qt::ShiftModifier; }

bool ZCOPYTOCLIPBOARD(const QString &text)
{
    QClipboard *board = clipboard();
    if (!board)
        return false;
    board->setText(text);
    return true;
}

bool COPYTOCLIPBOARD(const QString &text) { return ZCOPYTOCLIPBOARD(text); }

bool CLIPBOARDASTEXT()
{
    const QClipboard *board = clipboard();
    // True only when a clipboard exists and holds non-empty text.
    return board && !board->text().isEmpty();
}

QString VERSAOATUAL()
{
    const TApplication *app = currentApplication();
    // The current application's version, or Qt's application version when there is no current
    // application.
    return app ? app->cVersion : QCoreApplication::applicationVersion();
}

// The part before the first dot as a number: "3.2.15" gives 3; a part that is no number gives 0,
// as QString::toInt answers on failure.
int VERSAO() { return VERSAOATUAL().section(u'.', 0, 0).trimmed().toInt(); }

int RRELEASE()
{
    const QStringList numbers = VERSAOATUAL().split(u'.');
    // The last dot-separated part: "3.2.15" gives 15; a version without a dot gives 0.
    return numbers.size() > 1 ? numbers.last().trimmed().toInt() : 0;
}

bool PERMITEALTERARFAST() { return true; }

void BACKUP() { MsgAlert(QStringLiteral("BACKUP"), CNOMEUSU()); }

void registerDiagnosticsFunctions(FunctionRegistry &registry)
{
    registry.add(QStringLiteral("WQOUT"), [](const Args &a) {
        WQOUT(arg(a, 0));
        return Value();
    });
    registry.add(QStringLiteral("XCLP"), [](const Args &a) {
        XCLP(argText(a, 0));
        return Value();
    });
    registry.add(QStringLiteral("EXECUTAFROMARRAY"), [](const Args &a) {
        return EXECUTAFROMARRAY(argText(a, 0), arg(a, 1).list());
    });
    registry.add(QStringLiteral("BQSEXECUTE"), [](const Args &a) { return BQSEXECUTE(a); });
    registry.add(QStringLiteral("BQSISRUNNING"), [](const Args &a) { return BQSISRUNNING(a); });
    registry.add(QStringLiteral("BQSKILLPROCESS"), [](const Args &a) { return BQSKILLPROCESS(a); });
    // Functions registered with `open` can be called from templates; the others get the registry's
    // default reach.
    const FunctionRegistry::Reach open = FunctionRegistry::Reach::Templates;
    registry.add(QStringLiteral("VKCONTROL"), [](const Args &) { return Value(VKCONTROL()); }, open);
    registry.add(QStringLiteral("VKALT"), [](const Args &) { return Value(VKALT()); }, open);
    registry.add(QStringLiteral("VKSHIFT"), [](const Args &) { return Value(VKSHIFT()); }, open);
    registry.add(QStringLiteral("ZCOPYTOCLIPBOARD"),
                 [](const Args &a) { return Value(ZCOPYTOCLIPBOARD(argText(a, 0))); });
    registry.add(QStringLiteral("COPYTOCLIPBOARD"),
                 [](const Args &a) { return Value(COPYTOCLIPBOARD(argText(a, 0))); });
    registry.add(QStringLiteral("CLIPBOARDASTEXT"),
                 [](const Args &) { return Value(CLIPBOARDASTEXT()); });
    registry.add(QStringLiteral("ISDESENVOLVIMENTO"),
                 [](const Args &) { return Value(ISDESENVOLVIMENTO()); }, open);
    registry.add(QStringLiteral("ISPROGRAMACAO"), [](const Args &) { return Value(ISPROGRAMACAO()); }, open);
    registry.add(QStringLiteral("DESET"), [](const Args &) { return Value(DESET()); }, open);
    registry.add(QStringLiteral("ISXAILERRUNNING"),
                 [](const Args &) { return Value(ISXAILERRUNNING()); }, open);
    registry.add(QStringLiteral("CPDSUPORTE"), [](const Args &) { return Value(CPDSUPORTE()); }, open);
    registry.add(QStringLiteral("CPDGI"), [](const Args &) { return Value(CPDGI()); }, open);
    registry.add(QStringLiteral("CPDBQS"), [](const Args &) { return Value(CPDBQS()); }, open);
    registry.add(QStringLiteral("ISCONEXAOTERMINALSERVER"),
                 [](const Args &) { return Value(ISCONEXAOTERMINALSERVER()); }, open);
    registry.add(QStringLiteral("GETWINUSERNAME"),
                 [](const Args &) { return Value(GETWINUSERNAME()); }, open);
    registry.add(QStringLiteral("ISPARAMETER"),
                 [](const Args &a) { return Value(ISPARAMETER(argText(a, 0))); }, open);
    registry.add(QStringLiteral("PARAMETERINFO"),
                 [](const Args &a) { return Value(PARAMETERINFO(argText(a, 0))); }, open);
    registry.add(QStringLiteral("CNOMEUSU"), [](const Args &) { return Value(CNOMEUSU()); }, open);
    registry.add(QStringLiteral("NOMEUSU"), [](const Args &) { return Value(NOMEUSU()); }, open);
    // The first argument names the file and all the others go on as script arguments, which
    // RUNFSCRIPT cuts to ten.
    registry.add(QStringLiteral("RUNFSCRIPT"),
                 [](const Args &a) { return RUNFSCRIPT(argText(a, 0), a.mid(1)); });
    // Without an argument the drive defaults to "C:", as it does for HD_SERIAL.
    registry.add(QStringLiteral("HD_NAME"),
                 [](const Args &a) { return Value(HD_NAME(argText(a, 0, QStringLiteral("C:")))); });
    registry.add(QStringLiteral("HD_SERIAL"),
                 [](const Args &a) { return Value(HD_SERIAL(argText(a, 0, QStringLiteral("C:")))); });
    registry.add(QStringLiteral("PROGRAMAINSTALADO"),
                 [](const Args &a) { return Value(PROGRAMAINSTALADO(argText(a, 0))); });
    registry.add(QStringLiteral("VERSAOATUAL"), [](const Args &) { return Value(VERSAOATUAL()); }, open);
    registry.add(QStringLiteral("VERSAO"), [](const Args &) { return Value(VERSAO()); }, open);
    registry.add(QStringLiteral("RRELEASE"), [](const Args &) { return Value(RRELEASE()); }, open);
    registry.add(QStringLiteral("PERMITEALTERARFAST"),
                 [](const Args &) { return Value(PERMITEALTERARFAST()); }, open);
    registry.add(QStringLiteral("BACKUP"), [](const Args &) {
        BACKUP();
        return Value();
    });
    // The families beside these: processes, dialogs and error helpers.
    registerProcessFunctions(registry);
    registerDialogFunctions(registry);
}

} // namespace tivra
