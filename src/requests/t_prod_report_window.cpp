/*
 * One window class serves five product reports; the ProductReport kind picks the title and the
 * period caption, and registerProductReportWindows registers it under five class names, each with
 * its own saved period. Imprimir() reads every row first, then passes the rows, the window and
 * &report_ to printProductReport; the progress methods below switch pages, size and advance the
 * bar, and forward a "Cancelar" click to report_. While running_ is set, a second Imprimir() does
 * nothing, "Imprimir" and "Retornar" are disabled and the window refuses to close.
 */
#include "requests/t_prod_report_window.h"

#include "base/application.h"
#include "base/class_registry.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form_functions.h"
#include "data/data_source.h"
#include "data/sql_helpers.h"
#include "reports/list_helpers.h"
#include "reports/prn_functions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Starts at today with a day/month/year display and a calendar popup; CARGAPERIODO may replace
// both dates afterwards.
QDateEdit *dateField(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(clock::today(), parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

// A kind not listed gets an empty title.
QString TProdReportWindow::title(ProductReport kind)
{
    switch (kind) {
    case ProductReport::Requested: return QStringLiteral("Relatório de Produtos Solicitados");
    case ProductReport::ReceivedForRequest: return QStringLiteral("Produtos Recebidos para atender Solicitações");
    case ProductReport::ReceivedWithoutRequest: return QStringLiteral("Produtos Recebidos (Sem ter solicitado)");
    case ProductReport::Cancelled: return QStringLiteral("Produtos Cancelados ou Transferidos");
    case ProductReport::Awaiting: return QStringLiteral("Esperando entrega");
    }
    return {};
}

// Both received kinds share the invoice-date caption, and cancelled and awaiting share the
// request-period caption.
QString TProdReportWindow::period(ProductReport kind)
{
    switch (kind) {
    case ProductReport::Requested: return QStringLiteral("Período");
    case ProductReport::ReceivedForRequest:
    case ProductReport::ReceivedWithoutRequest: return QStringLiteral("Data de Emissão da Nota Fiscal");
    case ProductReport::Cancelled:
    case ProductReport::Awaiting: return QStringLiteral("Período da Solicitação");
    }
    return {};
}

// className comes from the registry; it names the form and keys the saved period in the settings.
TProdReportWindow::TProdReportWindow(db::Connection &c, ProductReport kind, const QString &className, QWidget *parent)
    : TForm(className, parent), c_(c), kind_(kind)
{
    setWindowTitle(QStringLiteral("Impressão"));
    auto *layout = new QHBoxLayout(this);
    auto *panel = new QVBoxLayout;
    oTitulo_ = new QLabel(title(kind), this);
    oTitulo_->setObjectName(QStringLiteral("oTitulo"));
    oTitulo_->setAlignment(Qt::AlignCenter);
    QFont bold = oTitulo_->font();
    bold.setBold(true);
    oTitulo_->setFont(bold);
    panel->addWidget(oTitulo_);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("oPages1"));
    auto *parameters = new QWidget(pages_);
    parameters->setObjectName(QStringLiteral("oPage1"));
    auto *grid = new QGridLayout(parameters);
    oPeriodo_ = new QLabel(period(kind), parameters);
    oPeriodo_->setObjectName(QStringLiteral("oPeriodo"));
    oPeriodo_->setFont(bold);
    dataIni_ = dateField(QStringLiteral("DataIni"), parameters);
    dataFim_ = dateField(QStringLiteral("DataFim"), parameters);
    grid->addWidget(oPeriodo_, 0, 0, 1, 3);
    grid->addWidget(dataIni_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("a"), parameters), 1, 1);
    grid->addWidget(dataFim_, 1, 2);
    lbLojas_ = new QLabel(QStringLiteral("Associado"), parameters);
    lbLojas_->setObjectName(QStringLiteral("lbLojas"));
    cmbLoja_ = new QComboBox(parameters);
    cmbLoja_->setObjectName(QStringLiteral("cmbLoja"));
    grid->addWidget(lbLojas_, 2, 0, 1, 3);
    grid->addWidget(cmbLoja_, 3, 0, 1, 3);
    pages_->addWidget(parameters);

    auto *running = new QWidget(pages_);
    running->setObjectName(QStringLiteral("oPage2"));
    auto *runningLayout = new QVBoxLayout(running);
    auto *printingLabel = new QLabel(QStringLiteral("Imprimindo"), running);
    printingLabel->setFont(bold);
    progress_ = new QProgressBar(running);
    progress_->setObjectName(QStringLiteral("Progresso"));
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), running);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    cancel->setAutoDefault(false);
    runningLayout->addWidget(printingLabel);
    runningLayout->addWidget(progress_);
    runningLayout->addWidget(cancel);
    pages_->addWidget(running);
    panel->addWidget(pages_);
    layout->addLayout(panel, 1);

    auto *buttons = new QVBoxLayout;
    print_ = new QPushButton(QStringLiteral("Imprimir"), this);
    print_->setObjectName(QStringLiteral("btnImprimir"));
    print_->setDefault(true); // Enter prints
    back_ = new QPushButton(QStringLiteral("&Retornar"), this);
    back_->setObjectName(QStringLiteral("btnRetornar"));
    back_->setAutoDefault(false);
    buttons->addWidget(print_);
    buttons->addWidget(back_);
    buttons->addStretch();
    layout->addLayout(buttons);

    if (const TApplication *app = currentApplication(); app && app->oIni)
        CARGAPERIODO(*app->oIni, className, dataIni_, dataFim_, clock::today());
    ADDLOJAS(c_, cmbLoja_, lbLojas_);
    connect(print_, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(back_, &QPushButton::clicked, this, [this] { done(8); });
    // Only raises the flag; advanceProgress acts on it.
    connect(cancel, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });
}

// Saves the period under the same class name the constructor loaded it from.
TProdReportWindow::~TProdReportWindow()
{
    if (TApplication *app = currentApplication(); app && app->oIni)
        SALVARPERIODO(*app->oIni, className(), dataIni_->date(), dataFim_->date());
}

ProductReportChoice TProdReportWindow::choice() const
{
    // Fields in order: first date, last date, store code.
    return {dataIni_->date(), dataFim_->date(), comboCode(cmbLoja_)};
}

void TProdReportWindow::Imprimir()
{
    // advanceProgress lets events run mid-print, so a second Imprimir could arrive; this guard
    // stops a nested run.
    if (running_)
        return;
    running_ = true;
    // Cleared per run so a cancel left over from an earlier print does not stop this one.
    cancelRequested_ = false;
    RequestState();
    bool read = false;
    // When read comes back false nothing is printed and the user is told to try again.
    const QList<ProductReportRow> rows = productReportRows(c_, kind_, choice(), &read);
    // Kept for setProgressMaximum, which falls back to it when given no usable maximum.
    rowCount_ = int(rows.size());
    if (read)
        printProductReport(kind_, rows, this, printer, &report_);
    else
        MsgStop(QStringLiteral("Não foi possível ler os dados do banco de dados. A listagem não foi gerada; "
                               "tente novamente."),
                windowTitle());
    // Cleared after the print so advanceProgress never reaches a report that has finished.
    report_ = nullptr;
    running_ = false;
    RequestState();
}

// Closing is refused while a listing runs; otherwise FORMCHECKPRN decides.
bool TProdReportWindow::OnClose() { return !running_ && FORMCHECKPRN(printer); }

void TProdReportWindow::showParametersPage() { pages_->setCurrentIndex(0); }
void TProdReportWindow::showProgressPage() { pages_->setCurrentIndex(1); }
// Example: given 0 with 120 rows read, the bar runs to 120; given 50, it runs to 50.
void TProdReportWindow::setProgressMaximum(int maximum)
{
    // The listing walks rows read beforehand, which the report cannot count itself.
    progress_->setMaximum(maximum > 0 ? maximum : rowCount_);
    progress_->setValue(0);
}

// A cancel is forwarded once and the flag cleared; with no report_ the flag stays raised.
void TProdReportWindow::advanceProgress()
{
    progress_->setValue(progress_->value() + 1);
    // The only moment "Cancelar" can be pressed while the listing runs.
    QCoreApplication::processEvents();
    if (cancelRequested_ && report_) {
        cancelRequested_ = false;
        report_->Cancel();
    }
}

// Both buttons are enabled only while no listing runs.
void TProdReportWindow::RequestState()
{
    print_->setEnabled(!running_);
    back_->setEnabled(!running_);
}

QString TProdReportWindow::periodCaption() const { return oPeriodo_->text(); }
QDate TProdReportWindow::dataIni() const { return dataIni_->date(); }
QDate TProdReportWindow::dataFim() const { return dataFim_->date(); }
QString TProdReportWindow::titleCaption() const { return oTitulo_->text(); }

// Registers one factory per class name, each bound to its report kind.
void registerProductReportWindows()
{
    const QList<QPair<const char *, ProductReport>> windows = {
        {"tProdPedidos", ProductReport::Requested},
        {"tProdEntregues", ProductReport::ReceivedForRequest},
        {"tprodEntregues1", ProductReport::ReceivedWithoutRequest},
        {"tprodCancelados", ProductReport::Cancelled},
        {"tprodEsperando", ProductReport::Awaiting},
    };
    for (const auto &[name, kind] : windows) {
        const QString className = QString::fromLatin1(name);
        // The factory returns no window when no data source is available.
        ClassRegistry::instance().addWindow(className, [className, kind](QWidget *parent) -> QWidget * {
            TBQSADSDataSource *ds = MDATASOURCE();
            return ds ? new TProdReportWindow(ds->connection(), kind, className, parent) : nullptr;
        });
    }
}

} // namespace tivra
