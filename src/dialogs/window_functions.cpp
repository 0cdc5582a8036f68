/*
 * Registers script functions by name that unpack positional arguments, call the window dialogs and
 * wrap their results as script values. The wait-window functions get the Templates reach; the
 * others are added without a reach. toVariant and fromVariant carry a value into the input dialog
 * and back. Text, number, date and logical values become the matching variant, and anything
 * returned other than a string, a date or a bool is read as a number.
 */
#include "dialogs/window_functions.h"

#include "base/dialogs_functions.h"
#include "base/function_registry.h"
#include "dialogs/message_array.h"
#include "dialogs/message_edit.h"
#include "dialogs/message_forms.h"
#include "dialogs/message_hardcopy.h"
#include "dialogs/message_notes.h"
#include "dialogs/wait_meter.h"
#include "dialogs/wait_window.h"

namespace tivra {

namespace {

// A script's value as the input dialog edits it.
QVariant toVariant(const Value &value)
{
    if (value.isText())
        return value.toText();
    if (value.isNumber())
        return value.toNumber();
    if (value.isDate())
        return value.toDate();
    if (value.isLogical())
        return value.toBool();
    // Anything else, nil or a list included, becomes an empty variant of list type rather than an
    // invalid one.
    return QVariant(QMetaType::fromType<QVariantList>());
}

Value fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return Value(value.toString());
    case QMetaType::QDate: return Value(value.toDate());
    case QMetaType::Bool: return Value(value.toBool());
    // Integer and double variants alike come back as a number; an invalid variant gives 0.
    default: return Value(value.toDouble());
    }
}

} // namespace

void registerWindowFunctions(FunctionRegistry &registry)
{
    const FunctionRegistry::Reach open = FunctionRegistry::Reach::Templates;
    registry.add(QStringLiteral("WAITON"), [](const Args &a) {
        WAITON(argText(a, 0), argText(a, 1, QStringLiteral("Aguarde...")));
        return Value();
    }, open);
    registry.add(QStringLiteral("WAITOFF"), [](const Args &) {
        WAITOFF();
        return Value();
    }, open);
    registry.add(QStringLiteral("WAITONMETER"), [](const Args &a) {
        WAITONMETER(argText(a, 0), argText(a, 1, QStringLiteral("...")), argInt(a, 2, 100));
        return Value();
    }, open);
    registry.add(QStringLiteral("WAITMETEROFF"), [](const Args &) {
        WAITMETEROFF();
        return Value();
    }, open);
    // A list {value, minimum, maximum} edits the value within the bounds; answers the value
    // confirmed, or nil when cancelled.
    registry.add(QStringLiteral("MSGEDIT"), [](const Args &a) {
        // Argument 2 is either the value itself or the list {value, minimum, maximum}.
        const Value given = arg(a, 2);
        MsgEditOptions options;
        QVariant value = toVariant(given);
        if (given.isArray()) {
            value = toVariant(given.at(0));
            options.minimum = toVariant(given.at(1));
            options.maximum = toVariant(given.at(2));
            // A nil bound would otherwise reach the dialog as the empty list variant that
            // toVariant makes for nil, so it is reset to an invalid variant instead.
            if (given.at(1).isNil())
                options.minimum = QVariant();
            if (given.at(2).isNil())
                options.maximum = QVariant();
        }
        options.password = argBool(a, 4);
        options.okOnly = argBool(a, 5);
        // value is edited in place, so after a true answer it holds the confirmed value to convert
        // back.
        if (!MSGEDIT(value, argText(a, 0, QStringLiteral("Informe um valor")), argText(a, 1), options))
            return Value();
        return fromVariant(value);
    });
    registry.add(QStringLiteral("MSGOPTIONS"), [](const Args &a) {
        QStringList options;
        // The options come from argument 3, each taken as text; arguments 4 and 5 default to 1 and
        // 0.
        for (const Value &option : arg(a, 3).list())
            options.append(option.toText());
        return Value(MSGOPTIONS(options, argText(a, 0, QStringLiteral("Selecione una opção......")),
                                argText(a, 1), argInt(a, 4, 1), argInt(a, 5, 0)));
    });
    registry.add(QStringLiteral("MSGMEMO"), [](const Args &a) {
        return Value(MSGMEMO(argText(a, 0), argText(a, 1), argBool(a, 2)));
    });
    // Answers {first, last} after "&Ok", nil otherwise.
    registry.add(QStringLiteral("MSGDATE"), [](const Args &a) {
        // The dates are passed by reference and read back after the dialog, so the answered list
        // carries the edited range.
        QDate first = argDate(a, 2), last = argDate(a, 3);
        if (!MSGDATE(first, last, argText(a, 0, QStringLiteral("Limite de datas")),
                     argText(a, 1, QStringLiteral("Informe as datas")),
                     argText(a, 4, QStringLiteral("Inicial......................")),
                     argText(a, 5, QStringLiteral("Até .........................")), argBool(a, 7)))
            return Value();
        return Value(ValueList{Value(first), Value(last)});
    });
    registry.add(QStringLiteral("MSGPOSTIT"), [](const Args &a) {
        // No colour argument is passed, so the note keeps MSGPOSTIT's default.
        MSGPOSTIT(argText(a, 0), argText(a, 1), argText(a, 2), argBool(a, 3, true));
        return Value();
    });
    registry.add(QStringLiteral("MSGDESKTOP"), [](const Args &a) {
        MSGDESKTOP(argText(a, 0), argText(a, 1), argText(a, 2), argBool(a, 3, true));
        return Value();
    });
    registry.add(QStringLiteral("MSGSOUND"), [](const Args &a) { return Value(MSGSOUND(argText(a, 0))); });
    registry.add(QStringLiteral("MSGLOGO"), [](const Args &a) {
        MSGLOGO(argText(a, 0), argInt(a, 1, 5));
        return Value();
    });
    registry.add(QStringLiteral("MSGARRAY"), [](const Args &a) {
        MsgArrayOptions options;
        options.headers = textList(arg(a, 1));
        options.prompt = argText(a, 2);
        // The title defaults to what MsgArrayOptions already holds; the cancel and print buttons
        // default to on.
        options.title = argText(a, 3, options.title);
        options.cancelButton = argBool(a, 4, true);
        options.printButton = argBool(a, 5, true);
        options.filterOption = argBool(a, 6);
        options.noIndex = argBool(a, 7);
        return MSGARRAY(arg(a, 0), options);
    });
    registry.add(QStringLiteral("HARDCOPY"), [](const Args &a) {
        HARDCOPY(nullptr, argBool(a, 1, true), argText(a, 2, QStringLiteral("Impresión de pantalla")));
        return Value();
    });}

} // namespace tivra
