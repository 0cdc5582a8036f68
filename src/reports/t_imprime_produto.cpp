/*
 * Builds the products-report window, which has three parts. A parameters panel holds the brand,
 * the movement and detail options, the period and the description text. A hidden progress panel
 * holds its cancel button, and the Imprimir and Retornar buttons sit at the bottom. Imprimir
 * checks the period, packs the choices into ProductReportOptions and passes them to
 * printProductReport, showing the progress panel in place of the parameters while it runs. The
 * cancel button only sets lCancel; the report polls that flag through a callback that also handles
 * pending events, so a click is seen while printing is in progress.
 */
#include "reports/t_imprime_produto.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "data/data_source.h"
#include "reports/list_helpers.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "reports/products_report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");

QLineEdit *dateBox(const char *name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The mask limits input to digits in the dd/MM/yyyy shape that dateOf parses.
    box->setInputMask(QStringLiteral("99/99/9999"));
    return box;
}

// A null date for a box left blank (or holding no valid date).
QDate dateOf(const QLineEdit *box) { return QDate::fromString(box->text(), QStringLiteral("dd/MM/yyyy")); }

} // namespace

TImprimeProduto::TImprimeProduto(TBQSADSDataSource &ds, QWidget *parent)
    : TForm(QStringLiteral("TImprimeProduto"), parent), ds_(ds)
{
    setWindowTitle(QStringLiteral("Impressão"));
    // The trade name is read once, when the window is built, and goes with every printout.
    if (MainForm *main = mainForm())
        tradeName = main->tradeName();
    auto *layout = new QVBoxLayout(this);
    params_ = new QWidget(this);
    params_->setObjectName(QStringLiteral("oBevel1"));
    auto *p = new QVBoxLayout(params_);
    auto *heading = new QLabel(QStringLiteral("Relatório de Produtos"), params_);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    p->addWidget(heading);
    auto *form = new QFormLayout;
    cmbMarca_ = new QComboBox(params_);
    cmbMarca_->setObjectName(QStringLiteral("cmbMarca"));
    form->addRow(QStringLiteral("Marcas"), cmbMarca_);
    p->addLayout(form);
    impMov_ = new QCheckBox(QStringLiteral("Imprimir somente produtos que foram movimentados"), params_);
    impMov_->setObjectName(QStringLiteral("impMov"));
    impSol_ = new QCheckBox(QStringLiteral("Imprimir detalhes das Solicitações"), params_);
    impSol_->setObjectName(QStringLiteral("impSol"));
    impNFS_ = new QCheckBox(QStringLiteral("Imprimir detalhes das Notas Fiscais de Entrda"), params_);
    impNFS_->setObjectName(QStringLiteral("impNFS"));
    for (QCheckBox *b : {impMov_, impSol_, impNFS_})
        p->addWidget(b);
    auto *period = new QGroupBox(QStringLiteral("Período de Movimentação"), params_);
    auto *periodRow = new QHBoxLayout(period);
    periodRow->addWidget(new QLabel(QStringLiteral("de"), period));
    periodRow->addWidget(dataIni_ = dateBox("dataIni", period));
    periodRow->addWidget(new QLabel(QStringLiteral("até"), period));
    periodRow->addWidget(dataFim_ = dateBox("dataFim", period));
    p->addWidget(period);
    p->addWidget(new QLabel(QStringLiteral("Texto contido na descrição do produto"), params_));
    texto_ = new QLineEdit(params_);
    texto_->setObjectName(QStringLiteral("texto"));
    p->addWidget(texto_);
    layout->addWidget(params_);

    working_ = new QWidget(this);
    working_->setObjectName(QStringLiteral("oBevel2"));
    auto *w = new QVBoxLayout(working_);
    w->addWidget(new QLabel(QStringLiteral("Imprimindo"), working_));
    progress_ = new QProgressBar(working_);
    progress_->setObjectName(QStringLiteral("progress"));
    w->addWidget(progress_);
    btnCancela_ = new QPushButton(QStringLiteral("Cancelar Impressão"), working_);
    btnCancela_->setObjectName(QStringLiteral("btnCancela"));
    w->addWidget(btnCancela_);
    layout->addWidget(working_);
    working_->hide();

    auto *buttons = new QHBoxLayout;
    btnImprimir_ = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir_->setObjectName(QStringLiteral("btnImprimir"));
    btnRetornar_ = new QPushButton(QStringLiteral("&Retornar"), this);
    btnRetornar_->setObjectName(QStringLiteral("btnRetornar"));
    // Auto-default is off on all three buttons, so focusing one of them does not make it answer
    // Enter.
    for (QPushButton *b : {btnImprimir_, btnRetornar_, btnCancela_})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnImprimir_);
    buttons->addWidget(btnRetornar_);
    layout->addLayout(buttons);

    // The brand list is filled from the database before the catalogue's choice is copied, because
    // findData searches these entries.
    ADICIONAMARCAS(ds_.connection(), cmbMarca_);
    if (parent && parent->objectName() == QLatin1String("TCadastroProduto")) {
        const auto *owner = parent->findChild<QComboBox *>(QStringLiteral("cmbMarca"));
        // Index 0 of the catalogue's combo is skipped, so only a chosen brand carries over; a
        // brand missing from this list leaves the default selection.
        if (owner && owner->currentIndex() > 0) {
            const int at = cmbMarca_->findData(owner->currentData());
            if (at >= 0)
                cmbMarca_->setCurrentIndex(at);
        }
        texto_->setText(parent->property("texto").toString());
    }

    connect(btnImprimir_, &QPushButton::clicked, this, [this] { Imprimir(); });
    // Retornar closes the window with result 8.
    connect(btnRetornar_, &QPushButton::clicked, this, [this] { done(8); });
    connect(btnCancela_, &QPushButton::clicked, this, [this] {
        // Cancelling asks for confirmation first; only a yes sets the flag that the running
        // printout polls.
        if (MsgNoYes(QStringLiteral("Deseja cancelar a impressão?"), kTitle))
            lCancel = true;
    });
}

// The window closes only when FORMCHECKPRN agrees for this window's printer, which may be null.
bool TImprimeProduto::OnClose() { return FORMCHECKPRN(printer); }

bool TImprimeProduto::Imprimir()
{
    QDate from = dateOf(dataIni_), to = dateOf(dataFim_);
    const QString refusal = productReportPeriod(from, to, clock::today());
    // Any text returned is the reason the period is refused; it is shown to the user and nothing
    // prints.
    if (!refusal.isEmpty()) {
        MsgAlert(refusal, kTitle);
        return false;
    }
    // A valid end date is written back in dd/MM/yyyy form, so the box shows the date the report
    // used.
    if (to.isValid())
        dataFim_->setText(to.toString(QStringLiteral("dd/MM/yyyy")));
    ProductReportOptions o;
    o.brand = comboCode(cmbMarca_);
    o.brandText = cmbMarca_->currentText();
    o.text = texto_->text();
    o.movedOnly = impMov_->isChecked();
    o.requests = impSol_->isChecked();
    o.invoices = impNFS_->isChecked();
    o.from = from;
    o.to = to;
    o.tradeName = tradeName;
    // During printing only the progress panel is visible, so the parameters cannot change mid-run.
    params_->hide();
    btnImprimir_->hide();
    btnRetornar_->hide();
    working_->show();
    // The flag is cleared before each run, so a cancel from an earlier printout does not stop this
    // one.
    lCancel = false;
    const bool printed = printProductReport(
        ds_.connection(), o, printer ? *printer : Printer(),
        [this] {
            // Pending events are handled on each poll; this is how the cancel button and the
            // progress bar respond while the report runs.
            QApplication::processEvents();
            return lCancel;
        },
        [this](int done, int total) {
            // The maximum is set again on every call from the total the report reports.
            progress_->setMaximum(total);
            progress_->setValue(done);
        });
    // The parameters come back once the call returns, whether the printout succeeded or not.
    working_->hide();
    params_->show();
    btnImprimir_->show();
    btnRetornar_->show();
    return printed;
}

} // namespace tivra
