/*
 * Builds one parameter window per Kind and prints its report. The window carries a period range, a
 * store combo and each report's own options; the invoice copy takes only its invoice from the
 * opener. The period comes from the main form's ini under className(), or else is the current
 * month. It is saved back on close, or, for bills, when printing. Imprimir sends the report to the
 * printer member or to Printer() and then previews it. registerFinancePrintWindows adds one
 * factory per kind to the ClassRegistry.
 */
#include "finance/finance_print_windows.h"

#include "base/class_registry.h"
#include "base/clock.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/main_form_functions.h"
#include "data/data_source.h"
#include "data/sql_helpers.h"
#include "finance/finance_grid.h"
#include "finance/finance_reports.h"
#include "finance/finance_sql.h"
#include "reports/printer.h"
#include "ui/controls/t_db_date_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tivra {

using namespace finance_ui;

namespace {

// Each kind's window class name: it is passed to TForm, and each kind's factory is registered
// under it.
QString classOf(FinancePrintWindow::Kind kind)
{
    switch (kind) {
    case FinancePrintWindow::Kind::Invoices:
        return QStringLiteral("TImprimeNFS");
    case FinancePrintWindow::Kind::InvoiceCopy:
        return QStringLiteral("TImprimeNFS1");
    case FinancePrintWindow::Kind::Payables:
        return QStringLiteral("TImprimeAPAG");
    case FinancePrintWindow::Kind::Paid:
        return QStringLiteral("TImprimePagas");
    case FinancePrintWindow::Kind::Bills:
        return QStringLiteral("TImprimeBoletos");
    }
    return {};
}

QString headingOf(FinancePrintWindow::Kind kind)
{
    switch (kind) {
    case FinancePrintWindow::Kind::Invoices:
        return QStringLiteral("Relatório de Notas fiscais");
    case FinancePrintWindow::Kind::InvoiceCopy:
        return QStringLiteral("Imprimir espelho da Nota Fiscal");
    case FinancePrintWindow::Kind::Payables:
        return QStringLiteral("Relatório de Contas a Pagar");
    case FinancePrintWindow::Kind::Paid:
        return QStringLiteral("Relatório de Contas Pagas");
    case FinancePrintWindow::Kind::Bills:
        return QStringLiteral("Relatório de Boletos");
    }
    return {};
}

} // namespace

// A running row counter places rows top to bottom, so each kind's optional rows close up without
// gaps. The invoice copy window gets only the heading and the two buttons.
FinancePrintWindow::FinancePrintWindow(Kind kind, TBQSADSDataSource &ds, QWidget *parent)
    : TForm(classOf(kind), parent), kind_(kind), ds_(ds)
{
    setWindowTitle(kind == Kind::InvoiceCopy ? QStringLiteral("Impressao") : QStringLiteral("Impressão"));
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(headingOf(kind), this), 0, 0, 1, 4);
    int row = 1;
    if (kind != Kind::InvoiceCopy) {
        const QString caption = kind == Kind::Invoices ? QStringLiteral("Emitidas no Periodo de")
                                : kind == Kind::Payables ? QStringLiteral("Vencimento no período de")
                                : kind == Kind::Paid     ? QStringLiteral("Pagas no período de")
                                                         : QStringLiteral("Vencto no período");
        DataIni = new TDBDateEdit(this);
        DataIni->setObjectName(QStringLiteral("DataIni"));
        DataFim = new TDBDateEdit(this);
        DataFim->setObjectName(QStringLiteral("DataFim"));
        DataIni->setDate(clock::today());
        DataFim->setDate(clock::today());
        g->addWidget(new QLabel(caption, this), row, 0);
        g->addWidget(DataIni, row, 1);
        g->addWidget(new QLabel(QStringLiteral("a"), this), row, 2);
        g->addWidget(DataFim, row, 3);
        ++row;
        lbLoja_ = label("lbLoja", QStringLiteral("Associado"), this);
        cmbLoja = new QComboBox(this);
        cmbLoja->setObjectName(QStringLiteral("cmbLoja"));
        g->addWidget(lbLoja_, row, 0);
        g->addWidget(cmbLoja, row, 1, 1, 3);
        ++row;
        // Needs the combo and its label already built, and hides both when only one store exists.
        fillStores(cmbLoja, lbLoja_, ds_.connection());
        // Must follow the creation of DataIni and DataFim, whose dates it sets.
        loadPeriod();
    }
    if (kind == Kind::Invoices) {
        edCfop_ = new QLineEdit(this);
        edCfop_->setObjectName(QStringLiteral("edCfop"));
        g->addWidget(new QLabel(QStringLiteral("CFOP"), this), row, 0);
        g->addWidget(edCfop_, row, 1);
        ++row;
    }
    if (kind == Kind::Bills) {
        g->addWidget(new QLabel(QStringLiteral("Situação"), this), row, 0);
        rbAPagar_ = new QRadioButton(QStringLiteral("A pagar"), this);
        rbAPagar_->setObjectName(QStringLiteral("rbAPagar"));
        rbAPagar_->setChecked(true);
        rbPagos_ = new QRadioButton(QStringLiteral("Pagos"), this);
        rbPagos_->setObjectName(QStringLiteral("rbPagos"));
        auto *todos = new QRadioButton(QStringLiteral("Todos"), this);
        todos->setObjectName(QStringLiteral("rbTodos"));
        g->addWidget(rbAPagar_, row, 1);
        g->addWidget(rbPagos_, row, 2);
        g->addWidget(todos, row, 3);
        ++row;
        cbDetalhes_ = new QCheckBox(QStringLiteral("Imprimir detalhes das contas agrupadas ao boleto"), this);
        cbDetalhes_->setObjectName(QStringLiteral("cbDetalhes"));
        g->addWidget(cbDetalhes_, row, 0, 1, 4);
        ++row;
    }
    auto *print = button("btImprimir", QStringLiteral("Imprimir"), this);
    auto *back = button("btRetornar", QStringLiteral("&Retornar"), this);
    g->addWidget(print, row, 0);
    g->addWidget(back, row, 3);
    connect(print, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(back, &QPushButton::clicked, this, [this] { done(8); });
}

// DataIni is null for the invoice copy window, so that window saves no period.
FinancePrintWindow::~FinancePrintWindow()
{
    // The bill report keeps its period when it prints; the others when they close.
    if (DataIni && kind_ != Kind::Bills)
        savePeriod();
}

// The opener's "codigo" property is the invoice for the copy window and a store code for the
// others. An unknown store code leaves the first store selected.
void FinancePrintWindow::OnStarting()
{
    // Opened from a list: the store (and the invoice of the copy) come with the opener.
    const QString code = property("codigo").toString();
    if (kind_ == Kind::InvoiceCopy)
        invoice_ = code;
    else if (cmbLoja && cmbLoja->findData(code) >= 0)
        cmbLoja->setCurrentIndex(cmbLoja->findData(code));
}

// Defaults to the current calendar month: a day in February of a leap year gives the 1st (from)
// and the 1st plus one month minus one day, the 29th (to). Each saved bound replaces its default
// only when it parses as yyyyMMdd, so a missing entry falls back on its own. Without a main form,
// both defaults stand.
void FinancePrintWindow::loadPeriod()
{
    MainForm *main = mainForm();
    const QDate today = clock::today();
    QDate from(today.year(), today.month(), 1);
    QDate to = from.addMonths(1).addDays(-1);
    if (main) {
        const QDate savedFrom = QDate::fromString(main->oIni().value(className(), QStringLiteral("DataIni"), {}),
                                                  QStringLiteral("yyyyMMdd"));
        const QDate savedTo = QDate::fromString(main->oIni().value(className(), QStringLiteral("DataFim"), {}),
                                                QStringLiteral("yyyyMMdd"));
        if (savedFrom.isValid())
            from = savedFrom;
        if (savedTo.isValid())
            to = savedTo;
    }
    DataIni->setDate(from);
    DataFim->setDate(to);
}

// Writes both dates in yyyyMMdd, the format loadPeriod parses, and saves the ini at once. A blank
// date writes an empty text, which loads back as the default.
void FinancePrintWindow::savePeriod()
{
    MainForm *main = mainForm();
    if (!main)
        return;
    main->oIni().setValue(className(), QStringLiteral("DataIni"), DataIni->date().toString(QStringLiteral("yyyyMMdd")));
    main->oIni().setValue(className(), QStringLiteral("DataFim"), DataFim->date().toString(QStringLiteral("yyyyMMdd")));
    main->oIni().save();
}

// Output goes to the printer member when it is set, otherwise to Printer(). Each run that gets
// past the date check ends in Preview.
void FinancePrintWindow::Imprimir()
{
    TPrinter &out = printer ? *printer : Printer();
    db::Connection &c = ds_.connection();
    if (kind_ == Kind::InvoiceCopy) {
        printInvoiceCopy(out, c, invoice_);
    } else {
        // A period whose end is no date would print as one day, or as nothing.
        if (!finance_ui::datesReadable({DataIni, DataFim}))
            return;
        // Bills store their period here, before printing, rather than when the window closes.
        if (kind_ == Kind::Bills)
            savePeriod();
        // The store code is the combo's item data. The last field is true only when there are
        // several stores to choose from.
        const ReportPeriod period{DataIni->date(), DataFim->date(), cmbLoja->currentData().toString(), cmbLoja->currentText(),
                                  cmbLoja->count() > 1};
        switch (kind_) {
        case Kind::Invoices:
            printInvoices(out, c, period, edCfop_->text());
            break;
        case Kind::Payables:
            printPayables(out, c, period);
            break;
        case Kind::Paid:
            printPaid(out, c, period);
            break;
        case Kind::Bills:
            // The radio buttons map in order: "A pagar" to Open, "Pagos" to Paid, anything else to
            // All.
            printBills(out, c, period,
                       rbAPagar_->isChecked() ? BillChoice::Open
                       : rbPagos_->isChecked() ? BillChoice::Paid
                                               : BillChoice::All,
                       cbDetalhes_->isChecked());
            break;
        // InvoiceCopy is handled above and never reaches this switch.
        default:
            break;
        }
    }
    out.Preview();
}

// Each kind gets a factory under its class name, with kind captured by value so each factory
// builds its own kind. A factory returns null, creating no window, when MDATASOURCE() gives no
// data source.
void registerFinancePrintWindows()
{
    ClassRegistry &registry = ClassRegistry::instance();
    for (const FinancePrintWindow::Kind kind :
         {FinancePrintWindow::Kind::Invoices, FinancePrintWindow::Kind::InvoiceCopy, FinancePrintWindow::Kind::Payables,
          FinancePrintWindow::Kind::Paid, FinancePrintWindow::Kind::Bills})
        registry.addWindow(classOf(kind), [kind](QWidget *parent) -> QWidget * {
            TBQSADSDataSource *ds = MDATASOURCE();
            return ds ? new FinancePrintWindow(kind, *ds, parent) : nullptr;
        });
}

} // namespace tivra
