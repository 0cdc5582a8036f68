#include "shell/public_functions.h"

#include "base/notice.h"
#include "shell/public_window_helpers.h"

#include "admin/update_server.h"
#include "base/dialogs.h"
#include "base/function_registry.h"
#include "comm/builtin_endpoints.h"
#include "comm/service_line_upload.h"
#include "data/data_source.h"
#include "data/sql_helpers.h"
#include "dialogs/message_notes.h"
#include "reports/list_helpers.h"
#include "ui/form.h"
#include "ui/helpers/fixed_title_boxes.h"
#include "ui/helpers/pickers.h"
#include "ui/script_windows.h"

#include <QColor>
#include <QComboBox>

namespace tivra {

namespace {

// The combo box a script holds and the main data source's connection; false when either is
// missing.
template <typename Fill>
Value fillCombo(const Args &a, Fill &&fill)
{
    auto *combo = qobject_cast<QComboBox *>(scriptWidget(arg(a, 0)));
    TBQSADSDataSource *ds = MDATASOURCE();
    if (!combo || !ds)
        return false;
    fill(ds->connection(), combo);
    return true;
}

} // namespace

void registerPublicFunctions()
{
    FunctionRegistry &r = FunctionRegistry::instance();
    // Message boxes with the program's fixed title.
    r.addOnText("XMSGALERT", +[](const QString &text) { XMSGALERT(text); return false; });
    r.addOnText("XMSGINFO", +[](const QString &text) { XMSGINFO(text); return false; });
    r.addOnText("XMSGSTOP", +[](const QString &text) { XMSGSTOP(text); return false; });
    r.addOnText("XMSGYESNO", XMSGYESNO);
    r.addOnText("XMSGNOYES", XMSGNOYES);
    // Yes 1, No 2, Cancel 0, as the other three-way questions answer.
    r.addOnText("XMSGYESNOCANCEL", +[](const QString &text) {
        const Answer answer = XMSGYESNOCANCEL(text);
        return answer == Answer::Yes ? 1 : answer == Answer::No ? 2 : 0;
    });
    r.add(QStringLiteral("MSGTOOLTIP"), [](const Args &a) {
        MSGTOOLTIP(scriptWidget(arg(a, 0)), argText(a, 1), argText(a, 2), Qt::yellow, argInt(a, 4, 3), argBool(a, 5, true));
        return Value();
    });
    // Windows registered by name, opened as the menu opens them or as pickers.
    r.add(QStringLiteral("MENUEXECUTA"), [](const Args &a) {
        return Value(MENUEXECUTA(argText(a, 0), argText(a, 1), scriptWidget(arg(a, 2))));
    });
    r.add(QStringLiteral("CALLOBJ"), [](const Args &a) { return Value(CALLOBJ(argText(a, 0), scriptWidget(arg(a, 1)))); });
    r.add(QStringLiteral("FORMSELECIONA"), [](const Args &a) {
        auto *window = qobject_cast<TForm *>(scriptWidget(arg(a, 0)));
        if (!window)
            return Value();
        QVariant value = arg(a, 1).isNil() ? QVariant() : QVariant(arg(a, 1).toText());
        const QVariant answer = FORMSELECIONA(*window, value, scriptWidget(arg(a, 2)), argBool(a, 3));
        return answer.metaType().id() == QMetaType::Bool ? Value(answer.toBool()) : Value(answer.toString());
    });
    // The list windows' combo boxes, filled from the main data source.
    r.add(QStringLiteral("ADDLOJAS"), [](const Args &a) {
        return fillCombo(a, [&a](db::Connection &c, QComboBox *combo) {
            ADDLOJAS(c, combo, scriptWidget(arg(a, 1)), nullptr, argBool(a, 3, true));
        });
    });
    r.add(QStringLiteral("ADDPAUTAS"), [](const Args &a) {
        return fillCombo(a, [](db::Connection &c, QComboBox *combo) { ADDPAUTAS(c, combo); });
    });
    r.add(QStringLiteral("ADICIONAMARCAS"), [](const Args &a) {
        return fillCombo(a, [&a](db::Connection &c, QComboBox *combo) { ADICIONAMARCAS(c, combo, argBool(a, 1, true)); });
    });
    // The status and origin texts of requests.
    r.add(QStringLiteral("DAORIGEM"), [](const Args &a) { return Value(DAORIGEM(argInt(a, 0))); });
    r.add(QStringLiteral("GETSTATUSSOL"), [](const Args &a) { return Value(GETSTATUSSOL(argInt(a, 0))); });
    r.add(QStringLiteral("GETSTATUSITEM"), [](const Args &a) { return Value(GETSTATUSITEM(argInt(a, 0))); });
    const auto texts = [](const QStringList &list) {
        ValueList out;
        for (const QString &t : list)
            out.append(Value(t));
        return Value(out);
    };
    r.add(QStringLiteral("DAORIGENS"), [texts](const Args &) { return texts(DAORIGENS()); });
    r.add(QStringLiteral("DASTATUSSOL"), [texts](const Args &) { return texts(DASTATUSSOL()); });
    r.add(QStringLiteral("RETSTATUSITEM"), [texts](const Args &) { return texts(RETSTATUSITEM()); });
    // The service line, the update server and the built-in endpoints.
    r.addOnText("ENVIAMENSAGEMBQS", ENVIAMENSAGEMBQS);
    r.add(QStringLiteral("BQSDNS"), [](const Args &) { return Value(BQSDNS()); });
    r.add(QStringLiteral("PEGAARQUIVONET"), [](const Args &a) {
        return Value(PEGAARQUIVONET(argText(a, 0), argText(a, 1), nullptr, {}, argBool(a, 3, true)));
    });
    // The connection text, or nil with the reason told as the program tells it.
    r.add(QStringLiteral("STRINGODBC"), [](const Args &a) {
        const std::optional<QString> text = STRINGODBC(argText(a, 0), showNotice);
        return text ? Value(*text) : Value();
    });
    registerPublicWindowHelpers(r);
    registerPublicServiceHelpers(r);
}

} // namespace tivra
