/*
 * Lets the user pick an agenda, a brand and a quotation class and prints the agenda's products, on
 * a two-page stack: the choices page, then a working page with status text, progress bar and
 * "Cancelar". The constructor fills the combos from the database and takes the central and trade
 * name from the main window when there is one. Imprimir() checks the agenda, fills an
 * AgendaPrintout and passes it to printAgenda with two callbacks: pump(), which processes pending
 * events so a "Cancelar" click can set Cancelado and then reports it, and a progress callback. The
 * choices page and "Retornar" come back whatever the print returns.
 */
#include "requests/t_imprime_pauta.h"

#include "data/catalogue/key_match.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "data/data_source.h"
#include "reports/list_helpers.h"
#include "reports/printer.h"
#include "requests/agenda_browse.h"
#include "requests/agenda_printout.h"
#include "requests/request_sql.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Caption of the alert boxes Imprimir() raises.
const QString kTitle = QStringLiteral("BQS");

} // namespace

TImprimePauta::TImprimePauta(TBQSADSDataSource &ds, QWidget *parent)
    : TForm(QStringLiteral("TImprimePauta"), parent), ds_(ds)
{
    setWindowTitle(QStringLiteral("Imprimir Produtos em Pauta"));
    // Without a main window cID and tradeName stay empty unless the caller sets these public
    // fields.
    if (MainForm *main = mainForm()) {
        cID = main->Cod_Central();
        tradeName = main->tradeName();
    }
    db::Connection &c = ds_.connection();
    // The store is the lojas row with the lowest sr_recno.
    storeCode = requests_sql::value(c, QStringLiteral("SELECT codigo FROM lojas ORDER BY sr_recno LIMIT 1")).toString();

    auto *layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    auto *choices = new QWidget(pages_);
    auto *form = new QFormLayout(choices);
    cmbPauta_ = new QComboBox(choices);
    cmbPauta_->setObjectName(QStringLiteral("cmbPauta"));
    cmbMarca_ = new QComboBox(choices);
    cmbMarca_->setObjectName(QStringLiteral("cmbMarca"));
    cmbClasse_ = new QComboBox(choices);
    cmbClasse_->setObjectName(QStringLiteral("cmbClasse"));
    form->addRow(QStringLiteral("Selecione a Pauta"), cmbPauta_);
    form->addRow(QStringLiteral("Marca"), cmbMarca_);
    form->addRow(QStringLiteral("Tipo de Cotação"), cmbClasse_);
    btnImprimir_ = new QPushButton(QStringLiteral("Imprimir"), choices);
    btnImprimir_->setObjectName(QStringLiteral("btnImprimir"));
    form->addRow(btnImprimir_);
    auto *working = new QWidget(pages_);
    auto *workLayout = new QVBoxLayout(working);
    workLayout->addWidget(new QLabel(QStringLiteral("Aguarde"), working));
    status_ = new QLabel(working);
    status_->setObjectName(QStringLiteral("lbStatus"));
    workLayout->addWidget(status_);
    progress_ = new QProgressBar(working);
    progress_->setObjectName(QStringLiteral("progress"));
    workLayout->addWidget(progress_);
    btnCancelar_ = new QPushButton(QStringLiteral("Cancelar"), working);
    btnCancelar_->setObjectName(QStringLiteral("btnCancelar"));
    workLayout->addWidget(btnCancelar_);
    pages_->addWidget(choices);
    pages_->addWidget(working);
    layout->addWidget(pages_);
    btnRetornar_ = new QPushButton(QStringLiteral("Retornar"), this);
    btnRetornar_->setObjectName(QStringLiteral("btnRetornar"));
    layout->addWidget(btnRetornar_, 0, Qt::AlignRight);

    cmbClasse_->addItem(QStringLiteral("(TODOS)"), -1);
    for (const QVariantList &r : requests_sql::rows(c, QStringLiteral("SELECT descri, codident FROM cotclas ORDER BY sr_recno")))
        cmbClasse_->addItem(r.value(0).toString().trimmed(), r.value(1).toInt());
    cmbClasse_->setCurrentIndex(0);
    ADDPAUTAS(c, cmbPauta_);
    // Brands of the newest agenda only, whichever agenda is chosen later.
    cmbMarca_->addItem(QStringLiteral("(TODAS AS MARCAS)"), QString::fromLatin1(kAllBrands));
    // DISTINCT lists each brand once; the combo shows its trimmed description, keeps its code as
    // data and is sorted by description, then code. The all-brands entry carries kAllBrands as its
    // code.
    for (const QVariantList &r : requests_sql::rows(
             c, QStringLiteral("SELECT m.codigo, m.descri FROM (SELECT DISTINCT ccdmarca FROM itemlst WHERE ")
                    + keyMatch(c, "itemlst", {"ccdlis"}, {"?1"})
                    + QStringLiteral("ccdlis = ?1) x JOIN marcas m ON (m.codigo = x.ccdmarca) ORDER BY m.descri, m.codigo"),
             {comboCode(cmbPauta_)}))
        cmbMarca_->addItem(r.value(1).toString().trimmed(), r.value(0).toString());
    cmbMarca_->setCurrentIndex(0);

    connect(btnImprimir_, &QPushButton::clicked, this, [this] { Imprimir(); });
    // Only raises the flag; pump() hands it to the running print.
    connect(btnCancelar_, &QPushButton::clicked, this, [this] { Cancelado = true; });
    // Closes with 2; Imprimir disables this button while a print runs.
    connect(btnRetornar_, &QPushButton::clicked, this, [this] { done(2); });
}

void TImprimePauta::choosePauta(int index) { cmbPauta_->setCurrentIndex(index); }

// Called from printAgenda while it works: letting queued events run is what delivers a "Cancelar"
// click, and the returned flag tells the print whether to stop.
bool TImprimePauta::pump()
{
    QApplication::processEvents();
    return Cancelado;
}

bool TImprimePauta::Imprimir()
{
    db::Connection &c = ds_.connection();
    const QString agenda = comboCode(cmbPauta_);
    AgendaPrintout p;
    // An empty agenda code and an agenda agendaHead cannot find both return false before the page
    // switch, so the window is left untouched.
    if (agenda.isEmpty()) {
        MsgAlert(QStringLiteral("Pauta não definida"), kTitle);
        return false;
    }
    const AgendaHead head = agendaHead(c, agenda);
    if (head.code.isEmpty()) {
        MsgAlert(QStringLiteral("Não foi possível localizar a pauta"), kTitle);
        return false;
    }
    pages_->setCurrentIndex(1);
    btnRetornar_->setEnabled(false);
    // Cleared per run so a cancel from an earlier print does not stop this one at once.
    Cancelado = false;
    const int quotationClass = cmbClasse_->currentData().toInt();
    p.agenda = agenda;
    p.agendaName = head.name;
    p.end = head.end;
    p.brand = comboCode(cmbMarca_);
    p.quotationClass = quotationClass;
    p.className = quotationClass >= 0 ? cmbClasse_->currentText() : QString();
    p.central = cID;
    p.tradeName = tradeName;
    p.storeCode = storeCode;
    // The condition holds the connection by reference; it is called while printAgenda runs, while
    // that connection is still alive.
    p.condition = [&c](const QString &code) { return agendaPrintCondition(c, code); };
    status_->setText(QStringLiteral("Gerando impressão"));
    progress_->show();
    // With no printer set, a temporary Printer is made; it lives until the end of this full
    // statement, which covers the whole print.
    const bool printed = printAgenda(c, p, printer ? *printer : Printer(), [this] { return pump(); },
                                     [this](int done, int total) {
                                         // The maximum is set again on each call, so the bar
                                         // follows the total printAgenda reports at that moment.
                                         progress_->setMaximum(total);
                                         progress_->setValue(done);
                                     });
    // Restoring the page and "Retornar" happens whether the print succeeded, failed or was
    // cancelled.
    progress_->hide();
    pages_->setCurrentIndex(0);
    btnRetornar_->setEnabled(true);
    return printed;
}

} // namespace tivra
