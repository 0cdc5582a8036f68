/*
 * Registers the finance windows by class name and the finance script functions, and opens a
 * registered window by name. registerFinanceWindows adds one factory per class. Each factory
 * builds its window on the data source MDATASOURCE returns, or nothing when there is none.
 * registerFinanceFunctions adds the functions that scripts call by name. openFinanceWindow looks
 * up the class, passes the code through Qt properties on the opener and on the new window, and
 * then either runs the window modally or shows it.
 */
#include "finance/finance_windows.h"

#include "base/class_registry.h"
#include "base/dialogs.h"
#include "base/function_registry.h"
#include "base/main_form_functions.h"
#include "base/services.h"
#include "data/sql_helpers.h"
#include "dialogs/run_modal.h"
#include "finance/bill_query.h"
#include "finance/danfe_print.h"
#include "finance/finance_print_windows.h"
#include "finance/nfe_tree.h"
#include "finance/payables_window.h"
#include "finance/t_boletos.h"
#include "finance/t_consulta_nf_saida.h"
#include "finance/t_edita_fatura.h"
#include "finance/t_visualiza_nfs.h"
#include "finance/text_masks.h"

#include <QApplication>
#include <QDialog>
#include <QUrl>

namespace tivra {

void openFinanceWindow(const QString &className, QWidget *opener, const QString &code)
{
    ClassRegistry &registry = ClassRegistry::instance();
    // An unregistered class only shows a notice to the user and opens nothing.
    if (!registry.hasWindow(className)) {
        MsgInfo(QStringLiteral("Esta opção ainda não está disponível nesta versão do TIVRA."), CNOMEUSU());
        return;
    }
    // Both opener properties are set before the window is created, so they are present while its
    // factory runs. A null opener skips them.
    if (opener) {
        opener->setProperty("tbNfsaida", code);
        opener->setProperty("tbFinArec", code);
    }
    QWidget *window = registry.createWindow(className, opener);
    // A factory returns null when no data source is available, and nothing is shown then.
    if (!window)
        return;
    window->setProperty("codigo", code);
    // Dialogs run modally and are deleted here once closed. Other windows are shown without
    // blocking, this function returns at once, and they delete themselves on close.
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        runModal(*dialog);
        delete dialog;
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
}

void registerFinanceWindows()
{
    ClassRegistry &registry = ClassRegistry::instance();
    registry.addWindow(QStringLiteral("TConsultaNFSaida"), [](QWidget *parent) -> QWidget * {
        // Each factory repeats this check and returns null without a data source instead of
        // building a window.
        TBQSADSDataSource *ds = MDATASOURCE();
        return ds ? new TConsultaNFSaida(*ds, parent) : nullptr;
    });
    registry.addWindow(QStringLiteral("TVisualizaNFS"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        return ds ? new TVisualizaNFS(*ds, {}, parent) : nullptr;
    });
    registry.addWindow(QStringLiteral("TEditaFatura"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        return ds ? new TEditaFatura(*ds, {}, parent) : nullptr;
    });
    registry.addWindow(QStringLiteral("TContasPagar"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        return ds ? new TContasPagar(*ds, parent) : nullptr;
    });
    registry.addWindow(QStringLiteral("TBoletos"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        return ds ? new TBoletos(*ds, parent) : nullptr;
    });
    registry.addWindow(QStringLiteral("TFmMostraCancelados"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        return ds ? new TFmMostraCancelados(*ds, parent) : nullptr;
    });
    // "TContaspagas" and "TContasPagas1" differ only in the digit, not in letter case.
    registry.addWindow(QStringLiteral("TContaspagas"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        return ds ? new TContaspagas(*ds, parent) : nullptr;
    });
    registry.addWindow(QStringLiteral("TContasPagas1"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        return ds ? new TContasPagas1(*ds, parent) : nullptr;
    });
    // The print windows are registered through their own function after these.
    registerFinancePrintWindows();
}

void registerFinanceFunctions()
{
    FunctionRegistry &registry = FunctionRegistry::instance();
    registerTextMaskFunctions(registry);
    // VISUALIZAFATURA(code): the account's view, modal over the active window.
    registry.add(QStringLiteral("VISUALIZAFATURA"), [](const Args &a) {
        openFinanceWindow(QStringLiteral("TEditaFatura"), QApplication::activeWindow(), arg(a, 0).toText());
        return Value();
    });
    // XMLLOCATE(cXml, cName): the text of the first element of that name, nil when none (a
    // script holds no parsed nodes: the document comes as its text).
    registry.add(QStringLiteral("XMLLOCATE"), [](const Args &a) {
        // The XML text is parsed on every call. Text that cannot be read gives no root, and the
        // function returns nil.
        const std::optional<NfeElement> root = readNfeXml(argText(a, 0).toUtf8());
        const NfeElement *found = root ? XMLLOCATE(*root, argText(a, 1)) : nullptr;
        return found ? Value(found->text) : Value();
    });
    registry.add(QStringLiteral("IMPRIMEESPELHONOTA"), [](const Args &a) {
        // Argument 0 is not read, and argument 2 defaults to "55" when it is absent.
        IMPRIMEESPELHONOTA(nullptr, argText(a, 1).toUtf8(), argText(a, 2, QStringLiteral("55")));
        return Value();
    });
    registry.add(QStringLiteral("IMPRIMEMDFE"), [](const Args &) {
        IMPRIMEMDFE();
        return Value();
    });
    registry.add(
        QStringLiteral("GETASTATUSBOLETO"),
        [](const Args &) {
            ValueList texts;
            // The strings come back to the script as a list of text values.
            for (const QString &t : GETASTATUSBOLETO())
                texts << Value(t);
            return Value(texts);
        },
        FunctionRegistry::Reach::Templates);
}

} // namespace tivra
