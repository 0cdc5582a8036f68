#include "shell/public_window_helpers.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/function_registry.h"
#include "base/main_form.h"
#include "data/locks/open_tb.h"
#include "data/data_set.h"
#include "data/value_variant.h"
#include "dialogs/active_tasks.h"
#include "dialogs/message_run.h"
#include "reports/list_helpers.h"
#include "ui/controls/t_edit.h"
#include "ui/form.h"
#include "ui/grid/t_db_browse.h"
#include "ui/helpers/code_combo.h"
#include "ui/helpers/exit_handlers.h"
#include "ui/helpers/help_window.h"
#include "ui/helpers/menus.h"
#include "ui/helpers/msg_meter.h"
#include "ui/helpers/pickers.h"
#include "ui/helpers/replica_coluna.h"
#include "ui/helpers/window_look.h"
#include "ui/script_windows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

namespace tivra {

namespace {

// The dataset a script holds (a query of MYQUERY or WQUERY, a window's table), or null.
TDataSet *scriptDataSet(const Value &value)
{
    return dynamic_cast<TDataSet *>(value.toObject().get());
}

template <typename T>
T *scriptControl(const Args &a, qsizetype index)
{
    return qobject_cast<T *>(scriptWidget(arg(a, index)));
}

// The report window's date controls DataIni and DataFim, and its class name (the section of its
// period in the program's INI file); false when it has not both.
struct Period
{
    TForm *window = nullptr;
    QDateEdit *dataIni = nullptr;
    QDateEdit *dataFim = nullptr;
};
Period periodOf(const Value &value)
{
    auto *window = qobject_cast<TForm *>(scriptWidget(value));
    if (!window)
        return {};
    return {window, window->findChild<QDateEdit *>(QStringLiteral("DataIni")),
            window->findChild<QDateEdit *>(QStringLiteral("DataFim"))};
}

} // namespace

void registerPublicWindowHelpers(FunctionRegistry &r)
{
    // A window's datasets opened and closed together, and fields copied between datasets.
    r.add(QStringLiteral("OPEN_TB"), [](const Args &a) {
        QWidget *window = scriptWidget(arg(a, 0));
        return Value(window && OPEN_TB(window));
    });
    r.add(QStringLiteral("CLOSE_TB"), [](const Args &a) {
        QWidget *window = scriptWidget(arg(a, 0));
        return Value(window && CLOSE_TB(window));
    });
    r.add(QStringLiteral("COPIACAMPOS"), [](const Args &a) {
        TDataSet *source = scriptDataSet(arg(a, 0));
        TDataSet *target = scriptDataSet(arg(a, 1));
        if (!source || !target)
            return Value(false);
        COPIACAMPOS(*source, *target, argBool(a, 2), argBool(a, 3));
        return Value(true);
    });
    // The main window, the program's to end.
    const auto mainWindow = [](const Args &) {
        MainForm *main = mainForm();
        return main ? scriptWindow(main->window()) : Value();
    };
    r.add(QStringLiteral("OMAIN"), mainWindow);
    r.add(QStringLiteral("OMAINFORM"), mainWindow);
    // The period a report window keeps in the program's INI file.
    r.add(QStringLiteral("CARGAPERIODO"), [](const Args &a) {
        const Period p = periodOf(arg(a, 0));
        const TApplication *app = currentApplication();
        if (!p.dataIni || !p.dataFim || !app || !app->oIni)
            return Value(false);
        CARGAPERIODO(*app->oIni, p.window->className(), p.dataIni, p.dataFim, clock::today());
        return Value(true);
    });
    r.add(QStringLiteral("SALVARPERIODO"), [](const Args &a) {
        const Period p = periodOf(arg(a, 0));
        TApplication *app = currentApplication();
        if (!p.dataIni || !p.dataFim || !app || !app->oIni)
            return Value(false);
        return Value(SALVARPERIODO(*app->oIni, p.window->className(), p.dataIni->date(), p.dataFim->date()));
    });
    // The look of windows and controls.
    r.add(QStringLiteral("APPICON"), [](const Args &) { return Value(APPICON()); });
    r.add(QStringLiteral("TITULOFORM"), [](const Args &a) {
        QWidget *window = scriptWidget(arg(a, 0));
        return Value(window ? TITULOFORM(window) : QString());
    });
    // The image comes as the name of its file; an image that does not load leaves the button.
    r.add(QStringLiteral("DEFIMAGE"), [](const Args &a) {
        auto *button = scriptControl<QAbstractButton>(a, 0);
        const QPixmap image(argText(a, 1));
        if (!button || image.isNull())
            return Value(false);
        DEFIMAGE(button, image, argInt(a, 2, 16));
        return Value(true);
    });
    r.add(QStringLiteral("SETTRANSPARENT"), [](const Args &a) {
        if (QWidget *window = scriptWidget(arg(a, 0)))
            SETTRANSPARENT(window);
        return Value();
    });
    r.add(QStringLiteral("CURSORSQL"), [](const Args &) { CURSORSQL(); return Value(); });
    r.add(QStringLiteral("CURSORALL"), [](const Args &) { CURSORALL(); return Value(); });
    r.add(QStringLiteral("TIMERFECHAJANELA"), [](const Args &a) {
        if (QWidget *window = scriptWidget(arg(a, 0)))
            TIMERFECHAJANELA(window);
        return Value();
    });
    r.add(QStringLiteral("ACTIVETASKS"), [](const Args &) {
        ValueList out;
        for (const auto &[id, title] : ACTIVETASKS())
            out.append(Value(ValueList{Value(double(id)), Value(title)}));
        return Value(out);
    });
    // Menus under buttons and the keys of paged windows.
    r.add(QStringLiteral("EXECUTAMENUBOTAO"), [](const Args &a) {
        auto *menu = scriptControl<QMenu>(a, 0);
        QWidget *control = scriptWidget(arg(a, 1));
        if (menu && control)
            EXECUTAMENUBOTAO(menu, control, argInt(a, 2, -1), argInt(a, 3, -1));
        return Value();
    });
    r.add(QStringLiteral("DESABILITAMENUS"), [](const Args &a) {
        if (auto *menu = scriptControl<QMenu>(a, 0))
            DESABILITAMENUS(menu);
        return Value();
    });
    r.add(QStringLiteral("AVALIATECLA"), [](const Args &a) {
        QWidget *window = scriptWidget(arg(a, 0));
        return window ? toValue(AVALIATECLA(window, argInt(a, 1))) : Value();
    });
    r.add(QStringLiteral("ACIONAHELP"), [](const Args &a) {
        if (QWidget *control = scriptWidget(arg(a, 0)))
            ACIONAHELP(*control);
        return Value();
    });
    // Values put into controls and the exit handlers run.
    r.add(QStringLiteral("COMPONENTE_PUTVALUE"), [](const Args &a) {
        if (QWidget *control = scriptWidget(arg(a, 0)))
            COMPONENTE_PUTVALUE(control, toVariant(arg(a, 1)));
        return Value();
    });
    r.add(QStringLiteral("AJUSTACAMPO"), [](const Args &a) {
        if (auto *edit = scriptControl<TEdit>(a, 0))
            AJUSTACAMPO(edit, toVariant(arg(a, 1)));
        return Value();
    });
    r.add(QStringLiteral("EXECUTAONEXIT"), [](const Args &a) {
        if (QWidget *container = scriptWidget(arg(a, 0)))
            EXECUTAONEXIT(container, argBool(a, 1));
        return Value();
    });
    r.add(QStringLiteral("CMBOPEN"), [](const Args &a) {
        auto *combo = scriptControl<QComboBox>(a, 0);
        return Value(combo ? CMBOPEN(combo) : QString());
    });
    r.add(QStringLiteral("REPLICACOLUNA"), [](const Args &a) {
        auto *grid = scriptControl<TDBBrowse>(a, 1);
        return Value(grid && REPLICACOLUNA(argBool(a, 0), grid));
    });
    // Windows shown as pickers: the modal result; a pick, when one was made, goes to the
    // window's Cargo as the picker left it.
    r.add(QStringLiteral("FORMRUN"), [](const Args &a) {
        auto *window = scriptControl<TForm>(a, 0);
        return Value(window ? FORMRUN(*window, argBool(a, 1, true)) : 0);
    });
    r.add(QStringLiteral("TRANSPORTAR"), [](const Args &a) {
        auto *window = scriptControl<TForm>(a, 0);
        return Value(window && TRANSPORTAR(*window));
    });
    // Work run under a small window: the block gets the window and its labels (MSGRUN), or the
    // window and its text label (MSGMETER, which answers whether the user cancelled).
    r.add(QStringLiteral("MSGRUN"), [](const Args &a) {
        const Value block = arg(a, 2);
        MSGRUN(argText(a, 0), argText(a, 1), [block](QDialog &window, QLabel &text, QLabel &heading) {
            block.eval({adoptedScriptWindow(&window), adoptedScriptWindow(&text), adoptedScriptWindow(&heading)});
        }, argInt(a, 3, 2), argText(a, 4));
        return Value();
    });
    // The live update's own copy of it, on a yellow pane.
    r.add(QStringLiteral("MSGRUNX"), [](const Args &a) {
        const Value block = arg(a, 2);
        MSGRUN(argText(a, 0), argText(a, 1), [block](QDialog &window, QLabel &text, QLabel &heading) {
            block.eval({adoptedScriptWindow(&window), adoptedScriptWindow(&text), adoptedScriptWindow(&heading)});
        }, argInt(a, 3, 2), argText(a, 4), Qt::yellow);
        return Value();
    });
    r.add(QStringLiteral("MSGMETER"), [](const Args &a) {
        const Value block = arg(a, 0);
        return Value(MSGMETER([block](QProgressBar &, QLabel &label, QDialog &window, bool &, QPushButton &) {
            block.eval({adoptedScriptWindow(&window), adoptedScriptWindow(&label)});
        }, argText(a, 1, QStringLiteral("Processando...")), argText(a, 2, QStringLiteral("Por favor, aguarde"))));
    });
}

} // namespace tivra
