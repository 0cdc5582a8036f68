#include "base/dialogs_functions.h"

#include "base/call_trace.h"
#include "base/dialogs.h"
#include "base/error_alert.h"
#include "base/error_log.h"
#include "base/function_registry.h"
#include "base/message_array.h"
#include "base/message_edit.h"
#include "base/message_files.h"
#include "base/message_forms.h"
#include "base/message_hardcopy.h"
#include "base/message_notes.h"
#include "base/message_numbers.h"
#include "base/message_save.h"
#include "base/message_wait.h"
#include "base/wait_meter.h"
#include "base/wait_window.h"

namespace tivra {

namespace {

Value none() { return Value(); }

// One name or a list of names.
QStringList names(const Value &value)
{
    if (!value.isArray())
        return value.isText() ? QStringList{value.toText()} : QStringList{};
    QStringList all;
    for (const Value &name : value.list())
        all.append(name.toText());
    return all;
}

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
    return QVariant(QMetaType::fromType<QVariantList>());
}

Value fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return Value(value.toString());
    case QMetaType::QDate: return Value(value.toDate());
    case QMetaType::Bool: return Value(value.toBool());
    default: return Value(value.toDouble());
    }
}

} // namespace

void registerDialogFunctions(FunctionRegistry &registry)
{
    const FunctionRegistry::Reach open = FunctionRegistry::Reach::Templates;
    registry.add(QStringLiteral("ROUNDABNT"), [](const Args &a) {
        return Value(ROUNDABNT(argNumber(a, 0), argInt(a, 1, 2)), 2);
    }, open);
    registry.add(QStringLiteral("PAROUIMPAR"),
                 [](const Args &a) { return Value(PAROUIMPAR(qint64(argNumber(a, 0)))); }, open);
    registry.add(QStringLiteral("WAITON"), [](const Args &a) {
        WAITON(argText(a, 0), argText(a, 1, QStringLiteral("Aguarde...")));
        return none();
    }, open);
    registry.add(QStringLiteral("WAITOFF"), [](const Args &) {
        WAITOFF();
        return none();
    }, open);
    registry.add(QStringLiteral("WAITONMETER"), [](const Args &a) {
        WAITONMETER(argText(a, 0), argText(a, 1, QStringLiteral("...")), argInt(a, 2, 100));
        return none();
    }, open);
    registry.add(QStringLiteral("WAITMETEROFF"), [](const Args &) {
        WAITMETEROFF();
        return none();
    }, open);
    registry.add(QStringLiteral("MSGSAVE"), [](const Args &a) {
        return Value(MSGSAVE(argText(a, 0), argText(a, 1, QStringLiteral("Message.Txt")), argBool(a, 2)));
    });
    registry.add(QStringLiteral("MSGWAIT"), [](const Args &a) {
        MSGWAIT(argText(a, 0), argText(a, 1, QStringLiteral("Aguarde, um momento...")), argInt(a, 2, 1));
        return none();
    });
    // A list {value, minimum, maximum} edits the value within the bounds; answers the value
    // confirmed, or nil when cancelled.
    registry.add(QStringLiteral("MSGEDIT"), [](const Args &a) {
        const Value given = arg(a, 2);
        MsgEditOptions options;
        QVariant value = toVariant(given);
        if (given.isArray()) {
            value = toVariant(given.at(0));
            options.minimum = toVariant(given.at(1));
            options.maximum = toVariant(given.at(2));
            if (given.at(1).isNil())
                options.minimum = QVariant();
            if (given.at(2).isNil())
                options.maximum = QVariant();
        }
        options.password = argBool(a, 4);
        options.okOnly = argBool(a, 5);
        if (!MSGEDIT(value, argText(a, 0, QStringLiteral("Informe um valor")), argText(a, 1), options))
            return none();
        return fromVariant(value);
    });
    registry.add(QStringLiteral("MSGOPTIONS"), [](const Args &a) {
        QStringList options;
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
        QDate first = argDate(a, 2), last = argDate(a, 3);
        if (!MSGDATE(first, last, argText(a, 0, QStringLiteral("Limite de datas")),
                     argText(a, 1, QStringLiteral("Informe as datas")),
                     argText(a, 4, QStringLiteral("Inicial......................")),
                     argText(a, 5, QStringLiteral("Até .........................")), argBool(a, 7)))
            return none();
        return Value(ValueList{Value(first), Value(last)});
    });
    registry.add(QStringLiteral("MSGCOPY"), [](const Args &a) {
        return Value(MSGCOPY(names(arg(a, 0)), names(arg(a, 1)), argText(a, 2), argBool(a, 3, true),
                             argBool(a, 4, true), argBool(a, 5)));
    });
    registry.add(QStringLiteral("MSGMOVE"), [](const Args &a) {
        return Value(MSGMOVE(names(arg(a, 0)), names(arg(a, 1)), argText(a, 2), argBool(a, 3, true),
                             argBool(a, 4, true), argBool(a, 5)));
    });
    registry.add(QStringLiteral("MSGDELETE"), [](const Args &a) {
        return Value(MSGDELETE(names(arg(a, 0)), argText(a, 1), argBool(a, 2, true), argBool(a, 3, true),
                               argBool(a, 4)));
    });
    registry.add(QStringLiteral("MSGPOSTIT"), [](const Args &a) {
        MSGPOSTIT(argText(a, 0), argText(a, 1), argText(a, 2), argBool(a, 3, true));
        return none();
    });
    registry.add(QStringLiteral("MSGDESKTOP"), [](const Args &a) {
        MSGDESKTOP(argText(a, 0), argText(a, 1), argText(a, 2), argBool(a, 3, true));
        return none();
    });
    registry.add(QStringLiteral("MSGSOUND"), [](const Args &a) { return Value(MSGSOUND(argText(a, 0))); });
    registry.add(QStringLiteral("MSGLOGO"), [](const Args &a) {
        MSGLOGO(argText(a, 0), argInt(a, 1, 5));
        return none();
    });
    registry.add(QStringLiteral("MSGARRAY"), [](const Args &a) {
        MsgArrayOptions options;
        options.headers = names(arg(a, 1));
        options.prompt = argText(a, 2);
        options.title = argText(a, 3, options.title);
        options.cancelButton = argBool(a, 4, true);
        options.printButton = argBool(a, 5, true);
        options.filterOption = argBool(a, 6);
        options.noIndex = argBool(a, 7);
        return MSGARRAY(arg(a, 0), options);
    });
    registry.add(QStringLiteral("HARDCOPY"), [](const Args &a) {
        HARDCOPY(nullptr, argBool(a, 1, true), argText(a, 2, QStringLiteral("Impresión de pantalla")));
        return none();
    });
    registry.add(QStringLiteral("PPILHAFUN"), [](const Args &) { return Value(PPILHAFUN()); }, open);
    registry.add(QStringLiteral("PPILHA"), [](const Args &) { return Value(PPILHA()); }, open);
    registry.add(QStringLiteral("LISTPROCNAMES"), [](const Args &) { return Value(LISTPROCNAMES()); }, open);
    registry.add(QStringLiteral("XPROCNAME"),
                 [](const Args &a) { return Value(XPROCNAME(argInt(a, 0))); }, open);
    registry.add(QStringLiteral("ERROALERT"), [](const Args &a) {
        return Value(ERROALERT(argText(a, 0), argInt(a, 1, -1), argText(a, 2)));
    });
    registry.add(QStringLiteral("BREAKERROR"), [](const Args &a) -> Value { BREAKERROR(argText(a, 0)); });
    registry.add(QStringLiteral("NOMELOG"), [](const Args &) { return Value(NOMELOG()); }, open);
    registry.add(QStringLiteral("CURERRO"), [](const Args &) { return Value(CURERRO()); });
    registry.add(QStringLiteral("NOMALERT"), [](const Args &) { return Value(NOMALERT()); });
    registry.add(QStringLiteral("CURLOGERRO"), [](const Args &) { return Value(CURLOGERRO()); });
}

} // namespace tivra
