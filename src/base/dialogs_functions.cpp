/*
 * Binds dialog, file-copy, call-stack and error helpers to script names in the function registry.
 * Each entry is a lambda that reads its arguments by position, with defaults for missing ones,
 * calls the helper and wraps the outcome in a Value. Entries passed Reach::Templates are also open
 * to report templates; the others pass no reach. textList turns one script value into the list of
 * names the file dialogs take.
 */
#include "base/dialogs_functions.h"

#include "base/call_trace.h"
#include "base/dialogs.h"
#include "base/error_alert.h"
#include "base/error_log.h"
#include "base/function_registry.h"
#include "base/message_files.h"
#include "base/message_numbers.h"
#include "base/message_save.h"
#include "base/message_wait.h"

namespace tivra {

namespace {

Value none() { return Value(); }

} // namespace

// A value that is not a list becomes a one-element list only when it is text, so nil or a number
// gives an empty list; each element of a list is converted with toText, whatever its type.
QStringList textList(const Value &value)
{
    if (!value.isArray())
        return value.isText() ? QStringList{value.toText()} : QStringList{};
    QStringList all;
    for (const Value &name : value.list())
        all.append(name.toText());
    return all;
}

void registerDialogFunctions(FunctionRegistry &registry)
{
    const FunctionRegistry::Reach open = FunctionRegistry::Reach::Templates;
    registry.add(QStringLiteral("ROUNDABNT"), [](const Args &a) {
        // The decimals default to 2 when the script gives no second argument.
        return Value(ROUNDABNT(argNumber(a, 0), argInt(a, 1, 2)), 2);
    }, open);
    registry.add(QStringLiteral("PAROUIMPAR"),
                 [](const Args &a) { return Value(PAROUIMPAR(qint64(argNumber(a, 0)))); }, open);
    registry.add(QStringLiteral("MSGSAVE"), [](const Args &a) {
        // The file name defaults to "Message.Txt" and the flag to false when the script leaves
        // them out.
        return Value(MSGSAVE(argText(a, 0), argText(a, 1, QStringLiteral("Message.Txt")), argBool(a, 2)));
    });
    registry.add(QStringLiteral("MSGWAIT"), [](const Args &a) {
        // MSGWAIT returns nothing, so the script gets nil; the second argument defaults to
        // "Aguarde, um momento..." and the third to 1.
        MSGWAIT(argText(a, 0), argText(a, 1, QStringLiteral("Aguarde, um momento...")), argInt(a, 2, 1));
        return none();
    });
    registry.add(QStringLiteral("MSGCOPY"), [](const Args &a) {
        // The first two arguments each accept one name or a list through textList; of the three
        // flags, the first two default to true and the last to false, the same for MSGMOVE.
        return Value(MSGCOPY(textList(arg(a, 0)), textList(arg(a, 1)), argText(a, 2), argBool(a, 3, true),
                             argBool(a, 4, true), argBool(a, 5)));
    });
    registry.add(QStringLiteral("MSGMOVE"), [](const Args &a) {
        return Value(MSGMOVE(textList(arg(a, 0)), textList(arg(a, 1)), argText(a, 2), argBool(a, 3, true),
                             argBool(a, 4, true), argBool(a, 5)));
    });
    registry.add(QStringLiteral("MSGDELETE"), [](const Args &a) {
        return Value(MSGDELETE(textList(arg(a, 0)), argText(a, 1), argBool(a, 2, true), argBool(a, 3, true),
                               argBool(a, 4)));
    });
    // The call-stack texts take no arguments, and any that are given are ignored.
    registry.add(QStringLiteral("PPILHAFUN"), [](const Args &) { return Value(PPILHAFUN()); }, open);
    registry.add(QStringLiteral("PPILHA"), [](const Args &) { return Value(PPILHA()); }, open);
    registry.add(QStringLiteral("LISTPROCNAMES"), [](const Args &) { return Value(LISTPROCNAMES()); }, open);
    registry.add(QStringLiteral("XPROCNAME"),
                 [](const Args &a) { return Value(XPROCNAME(argInt(a, 0))); }, open);
    registry.add(QStringLiteral("ERROALERT"), [](const Args &a) {
        // The second argument defaults to -1 when it is absent.
        return Value(ERROALERT(argText(a, 0), argInt(a, 1, -1), argText(a, 2)));
    });
    registry.add(QStringLiteral("BREAKERROR"), [](const Args &a) -> Value { BREAKERROR(argText(a, 0)); });
    registry.add(QStringLiteral("NOMELOG"), [](const Args &) { return Value(NOMELOG()); }, open);
    registry.add(QStringLiteral("CURERRO"), [](const Args &) { return Value(CURERRO()); });
    registry.add(QStringLiteral("NOMALERT"), [](const Args &) { return Value(NOMALERT()); });
    registry.add(QStringLiteral("CURLOGERRO"), [](const Args &) { return Value(CURLOGERRO()); });
}

} // namespace tivra
