/*
 * Collects the filters of the purchase-request report, period, origin, item status and store, and
 * prints it. The period is loaded from the application's settings under the class name when the
 * window opens and saved back in the destructor. Imprimir() turns the widgets into a
 * RequestReportChoice through choice(), builds a header from the main window's trade name, the
 * store name and the store's EXDATA/EXHORA, and sends it with the rows requestReportRows reads to
 * printRequestReport.
 */
#include "requests/t_imprime_sol.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "data/db/stored_date.h"
#include "reports/list_helpers.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "requests/request_sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

// Combo named for lookup, holding the given texts in order.
QComboBox *combo(const QString &name, const QStringList &texts, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(texts);
    return box;
}

} // namespace

TImprimeSol::TImprimeSol(db::Connection &c, QWidget *parent)
    : TForm(QStringLiteral("TImprimeSol"), parent), c_(c)
{
    setWindowTitle(QStringLiteral("Impressão"));
    auto *layout = new QHBoxLayout(this);
    auto *panel = new QGridLayout;
    auto *heading = new QLabel(QStringLiteral("Relatório de Solicitações de Compra"), this);
    heading->setAlignment(Qt::AlignCenter);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    panel->addWidget(heading, 0, 0, 1, 4);
    dataIni_ = dateField(QStringLiteral("DataIni"), this);
    dataFim_ = dateField(QStringLiteral("DataFim"), this);
    auto *period = new QLabel(QStringLiteral("Criadas no período de"), this);
    period->setFont(bold);
    panel->addWidget(period, 1, 0);
    panel->addWidget(dataIni_, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("a"), this), 1, 2);
    panel->addWidget(dataFim_, 1, 3);
    // "Todas" sits at index 0, so the DAORIGENS entries start at 1; choice() subtracts one, giving
    // -1 for all origins and 0 for the first origin listed.
    cmbOrigem_ = combo(QStringLiteral("cmbOrigem"), QStringList{QStringLiteral("Todas")} + DAORIGENS(), this);
    panel->addWidget(new QLabel(QStringLiteral("Origem da Solicitação"), this), 2, 0);
    panel->addWidget(cmbOrigem_, 2, 1, 1, 3);
    impSol_ = new QCheckBox(QStringLiteral("Imprimir items da Solicitação"), this);
    impSol_->setObjectName(QStringLiteral("impSol"));
    panel->addWidget(impSol_, 3, 0, 1, 4);
    cmbStatus_ = combo(QStringLiteral("cmbStatus"), QStringList{QStringLiteral("Todos")} + RETSTATUSITEM(), this);
    panel->addWidget(new QLabel(QStringLiteral("Status do Item"), this), 4, 0);
    panel->addWidget(cmbStatus_, 4, 1, 1, 3);
    lbLojas_ = new QLabel(QStringLiteral("Associado"), this);
    lbLojas_->setObjectName(QStringLiteral("lbLojas"));
    cmbLoja_ = combo(QStringLiteral("cmbLoja"), {}, this);
    panel->addWidget(lbLojas_, 5, 0);
    panel->addWidget(cmbLoja_, 5, 1, 1, 3);
    layout->addLayout(panel, 1);

    auto *buttons = new QVBoxLayout;
    auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
    print->setObjectName(QStringLiteral("btnImprimir"));
    print->setDefault(true); // Enter prints
    auto *back = new QPushButton(QStringLiteral("&Retornar"), this);
    back->setObjectName(QStringLiteral("btnRetornar"));
    back->setAutoDefault(false);
    buttons->addWidget(print);
    buttons->addWidget(back);
    buttons->addStretch();
    layout->addLayout(buttons);

    ADDLOJAS(c_, cmbLoja_, lbLojas_);
    if (const TApplication *app = currentApplication(); app && app->oIni)
        CARGAPERIODO(*app->oIni, className(), dataIni_, dataFim_, clock::today());
    // The status combo only matters when items are printed; UpdateState, also run once at the end
    // of the constructor, enables it exactly while this box is checked.
    connect(impSol_, &QCheckBox::toggled, this, [this] { RequestState(); });
    connect(print, &QPushButton::clicked, this, [this] { Imprimir(); });
    // Closes the window with result 8.
    connect(back, &QPushButton::clicked, this, [this] { done(8); });
    UpdateState();
}

// Saves the period under the class name only when an application with a settings file exists, as
// the constructor loads it.
TImprimeSol::~TImprimeSol()
{
    if (TApplication *app = currentApplication(); app && app->oIni)
        SALVARPERIODO(*app->oIni, className(), dataIni_->date(), dataFim_->date());
}

void TImprimeSol::UpdateState() { cmbStatus_->setEnabled(impSol_->isChecked()); }

// Whether the window may close is left entirely to FORMCHECKPRN with the printer in use.
bool TImprimeSol::OnClose() { return FORMCHECKPRN(printer); }

// Example: origin index 3 gives origin 2; with the items box unchecked itemStatus is -1 whatever
// the status combo shows, so the status filter applies only with items.
RequestReportChoice TImprimeSol::choice() const
{
    RequestReportChoice c;
    c.first = dataIni_->date();
    c.last = dataFim_->date();
    c.store = comboCode(cmbLoja_);
    c.origin = cmbOrigem_->currentIndex() - 1;
    c.withItems = impSol_->isChecked();
    c.itemStatus = c.withItems ? cmbStatus_->currentIndex() - 1 : -1;
    return c;
}

void TImprimeSol::Imprimir()
{
    const RequestReportChoice c = choice();
    RequestReportHeader header;
    if (MainForm *main = mainForm())
        header.tradeName = main->tradeName();
    // The store name goes into the header only when the combo holds more than one entry.
    if (cmbLoja_->count() > 1)
        header.storeText = cmbLoja_->currentText();
    // Reads the store by the code in the choice; with no matching row the statement date and time
    // stay empty in the header.
    const auto store = requests_sql::rows(c_, QStringLiteral("SELECT EXDATA, EXHORA FROM lojas WHERE CODIGO = ?"), {c.store});
    if (!store.isEmpty()) {
        header.statementDate = storedDate(store.first().at(0));
        header.statementTime = store.first().at(1).toString().trimmed();
    }
    // With no printer set, a temporary Printer serves this one statement.
    printRequestReport(c, requestReportRows(c_, c), header, printer ? *printer : Printer());
}

} // namespace tivra
