/*
 * Drives the follow-up window: a request grid, an item grid for the selected request, an event
 * grid for the selected item, and the send, delete, view, print and invoice buttons. Filtra reruns
 * the request query and calls FiltraItem, which reloads the items and calls loadEvents, which
 * reloads the events and calls updateButtons. Each change in selection or filter therefore
 * refreshes every level below it. The rows read at each level stay in requestRows_ and itemRows_,
 * so the actions use the selected row's stored values. chooseInvoice and showInvoiceView open the
 * invoice picker and the invoice window.
 */
#include "requests/follow_up_form.h"

#include "base/class_registry.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/xbase_format.h"
#include "data/db/stored_date.h"
#include "dialogs/run_modal.h"
#include "domain/request_status.h"
#include "exchange/send_window.h"
#include "requests/request_actions.h"
#include "requests/request_sql.h"
#include "requests/t_visualiza_sol.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");

} // namespace

// firstItem and lastItem pick the outer columns of every item row through followUpItemCells. c_ is
// a reference, so the connection must outlive the form.
FollowUpForm::FollowUpForm(const QString &className, db::Connection &c, FollowUpItemColumn firstItem,
                           FollowUpItemColumn lastItem, QWidget *parent)
    : TForm(className, parent), c_(c), firstItem_(firstItem), lastItem_(lastItem)
{
}

QPushButton *FollowUpForm::button(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    // With autoDefault off, a button does not become the default one when it takes focus, which
    // leaves Enter to the grids' onEnter.
    b->setAutoDefault(false);
    return b;
}

QString FollowUpForm::dateText(const QVariant &stored)
{
    const QDate d = storedDate(stored);
    return d.isValid() ? dateToText(d) : QString();
}

void FollowUpForm::addStores(QComboBox *box) const
{
    // Each store's name is shown and its code kept as item data, in stored order.
    for (const QVariantList &s : requests_sql::rows(c_, QStringLiteral("SELECT CODIGO, FANTASIA FROM lojas ORDER BY sr_recno")))
        box->addItem(s.at(1).toString().trimmed(), s.at(0).toString().trimmed());
}

RowGrid *FollowUpForm::createEvents()
{
    events_ = new RowGrid(QStringLiteral("oBrwEventos"),
                          {QStringLiteral("Ocorrências"), QStringLiteral("em"), QStringLiteral("às"), QStringLiteral("Qtde"),
                           QStringLiteral("NF Entrada"), QStringLiteral("NF Saída"), QStringLiteral("Docto"),
                           QStringLiteral("Destino")},
                          this);
    return events_;
}

QList<QPushButton *> FollowUpForm::createActions()
{
    // send_, delete_ and invoice_ are kept because updateButtons and Filtra change them; view and
    // print stay enabled.
    send_ = button(QStringLiteral("btnEnviar"), QStringLiteral("Enviar"), QStringLiteral("Enviar a solicitação selecionada"), this);
    delete_ = button(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"),
                     QStringLiteral("Excluir a solicitação de compra (somente as que ainda não foram enviadas)"), this);
    auto *view = button(QStringLiteral("btnVisualiza"), QStringLiteral("Visualiza\nSolicitação"), QString(), this);
    auto *print = button(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QString(), this);
    invoice_ = button(QStringLiteral("btnNota"), QStringLiteral("Visualiza Nota Fiscal"), QString(), this);
    connect(send_, &QPushButton::clicked, this, [this] { Enviar(); });
    connect(delete_, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(view, &QPushButton::clicked, this, [this] { Visualiza(); });
    connect(print, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(invoice_, &QPushButton::clicked, this, [this] { VisualizaNota(); });
    return {send_, delete_, view, print, invoice_};
}

void FollowUpForm::connectGrids()
{
    // A request change reloads items. An item cell change reloads events only when the row
    // differs, so moving across columns of the same row runs no query.
    requests_->onRowChanged = [this] { FiltraItem(); };
    connect(items_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            loadEvents();
    });
    requests_->onEnter = [this] { Visualiza(); };
}

QString FollowUpForm::selectedRequest() const
{
    const int row = requests_->current();
    // -1 and an empty code mean no request is selected; otherwise the code is read from the stored
    // row.
    return row >= 0 ? requestRows_.value(row, RqCodigo).toString().trimmed() : QString();
}

int FollowUpForm::selectedStatus() const
{
    const int row = requests_->current();
    return row >= 0 ? requestRows_.value(row, RqStatus).toInt() : -1;
}

void FollowUpForm::Filtra()
{
    // While NaoFiltra is set, Filtra does nothing, so several filter controls can change without a
    // query for each.
    if (NaoFiltra)
        return;
    // listed_ keeps the filter the list was built from; the send caption below follows it.
    listed_ = filter();
    const FollowUpQuery q = requestListQuery(c_, listed_);
    requestRows_.open(c_, q.sql, q.params);
    // Rows are supplied on demand by the callback. A request that cannot be read gives an empty
    // row, and a readable one takes its text colour from its status.
    requests_->setRows(int(requestRows_.size()), [this](int r) {
        const QVariantList request = requestRows_.row(r);
        if (request.isEmpty())
            return RowGrid::Row{};
        RowGrid::Row row = requestRow(request);
        row.text = requestStatusColour(request.at(RqStatus).toInt());
        return row;
    });
    const bool again = listed_.statusChoice == ChoiceSent;
    send_->setText(again ? QStringLiteral("Re-Enviar") : QStringLiteral("Enviar"));
    send_->setToolTip(again ? QStringLiteral("Enviar novamente a solicitação selecionada")
                            : QStringLiteral("Enviar a solicitação selecionada"));
    FiltraItem();
}

void FollowUpForm::FiltraItem()
{
    requestRows_.pin(requests_->current());
    const QString request = selectedRequest();
    // Cleared first, so with no selected request both lower grids end up empty.
    itemRows_.clear();
    if (!request.isEmpty()) {
        // Items use the filter as it stands now, not listed_, so the brand and item choices apply
        // at once.
        const FollowUpQuery q = itemListQuery(c_, request, filter());
        itemRows_ = requests_sql::rows(c_, q.sql, q.params);
    }
    QList<RowGrid::Row> rows;
    for (const QVariantList &r : itemRows_)
        rows << RowGrid::Row{followUpItemCells(r, firstItem_, lastItem_), {}, {}};
    items_->setRows(rows);
    loadEvents();
}

void FollowUpForm::loadEvents()
{
    const int row = items_->current();
    QList<FollowUpEvent> events;
    if (row >= 0)
        events = itemEvents(c_, itemRows_.at(row).at(ItCcdtiv).toString().trimmed(),
                            itemRows_.at(row).at(ItCcditiv).toString().trimmed());
    // Set when any event of the item is "VE"; it enables the invoice button and guards
    // VisualizaNota.
    TemNota = false;
    QList<RowGrid::Row> rows;
    for (const FollowUpEvent &e : events) {
        TemNota = TemNota || e.type.trimmed().compare(QLatin1String("VE"), Qt::CaseInsensitive) == 0;
        rows << RowGrid::Row{followUpEventCells(e, eventText(e)), {}, {}};
    }
    events_->setRows(rows);
    updateButtons();
}

void FollowUpForm::updateButtons()
{
    const int choice = filter().statusChoice;
    const int status = selectedStatus();
    // A request not sent yet (a failed send leaves it so) can be sent from any list that shows it.
    send_->setEnabled((choice == ChoiceSent && status == RequestSent) || (choice == ChoiceNotSent && anyToSend())
                      || (choice != ChoiceSent && status == RequestNotSent));
    delete_->setEnabled(status == RequestNotSent);
    invoice_->setEnabled(TemNota);
}

void FollowUpForm::Enviar()
{
    // Repeats the button state, so a call from elsewhere does nothing while the button is
    // disabled.
    if (!send_->isEnabled())
        return;
    // Resend path: confirm, mark the request for sending, switch the list to not-sent, and
    // reselect the same code when only the selected request is sent.
    if (filter().statusChoice == ChoiceSent) {
        const QString code = selectedRequest();
        if (code.isEmpty()
            || !MsgNoYes(QStringLiteral("Deseja enviar novamente a solicitação de compra selecionada?"), kTitle))
            return;
        if (!markForResend(c_, code)) {
            MsgAlert(QStringLiteral("Não foi possível marcar a solicitação para envio. Tente novamente."), kTitle);
            // The list is refreshed after a failed mark, so it shows the stored state.
            Filtra();
            return;
        }
        chooseNotSent();
        if (sendsSelected_) {
            for (int r = 0; r < int(requestRows_.size()); ++r) {
                if (requestRows_.value(r, RqCodigo).toString().trimmed() == code)
                    requests_->setCurrentCell(r, 0);
            }
        }
    }
    // When only the selected request is sent, a selection that is not in the not-sent state stops
    // here.
    if (sendsSelected_ && selectedStatus() != RequestNotSent)
        return;
    sendRequests(mainForm(), this); // a failed send tells why itself, once
    // Refreshed after the send, so new statuses and button states show.
    Filtra();
}

void FollowUpForm::Excluir()
{
    const QString code = selectedRequest();
    // Only a not-sent request can be deleted, the same rule that enables the button.
    if (code.isEmpty() || selectedStatus() != RequestNotSent)
        return;
    if (!MsgNoYes(QStringLiteral("A solicitação ainda não foi enviada, você deseja exclui-la?"), kTitle))
        return;
    // An empty message means there is nothing to report.
    if (const QString message = deleteOutcomeMessage(deleteUnsentRequest(c_, code)); !message.isEmpty())
        MsgAlert(message, kTitle);
    Filtra();
}

void FollowUpForm::Visualiza()
{
    const QString code = selectedRequest();
    if (code.isEmpty())
        return;
    // The code is set as a property on the form before the view opens.
    setProperty("tbSolicit", code);
    showRequestView(c_, code, this);
}

void FollowUpForm::Imprimir()
{
    const QString code = selectedRequest();
    if (!code.isEmpty())
        printRequestSheet(c_, code, this);
}

void FollowUpForm::VisualizaNota()
{
    const int row = items_->current();
    if (!TemNota || row < 0)
        return;
    // The invoices are looked up by the selected item's central codes, within the store that
    // invoiceStore gives.
    const QList<InvoiceChoice> found = itemInvoices(c_, invoiceStore(), itemRows_.at(row).at(ItCcdtiv).toString().trimmed(),
                                                    itemRows_.at(row).at(ItCcditiv).toString().trimmed());
    if (found.isEmpty()) {
        MsgAlert(QStringLiteral("Nota fiscal de saída não encontrada..."), kTitle);
        return;
    }
    // A single invoice opens directly. Several open the picker, where an empty answer means it was
    // cancelled and nothing opens.
    const QString invoice = found.size() == 1 ? found.first().code : chooseInvoice(found, this);
    if (!invoice.isEmpty())
        showInvoiceView(invoice, this);
}

QString chooseInvoice(const QList<InvoiceChoice> &choices, QWidget *parent)
{
    // A modal picker: Ok or Enter ends it with 1, Cancela with 2. A code is returned only for 1
    // with a current row; otherwise the result is empty.
    TForm window(QStringLiteral("TEscolheNFS"), parent);
    window.setWindowTitle(QStringLiteral("Escolha uma das NFS para visualizar"));
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new RowGrid(QStringLiteral("oBrwNotas"), {QStringLiteral("Documento"), QStringLiteral("Data"), QStringLiteral("Código")},
                             &window);
    QList<RowGrid::Row> rows;
    for (const InvoiceChoice &c : choices)
        rows << RowGrid::Row{{c.document, c.date.isValid() ? dateToText(c.date) : QString(), c.code}, {}, {}};
    grid->setRows(rows);
    layout->addWidget(grid);
    auto *ok = new QPushButton(QStringLiteral("Ok"), &window);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancela"), &window);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The lambdas capture the window by reference, which holds because they only run while
    // ShowModal runs inside this function.
    QObject::connect(ok, &QPushButton::clicked, &window, [&window] { window.done(1); });
    QObject::connect(cancel, &QPushButton::clicked, &window, [&window] { window.done(2); });
    grid->onEnter = [&window] { window.done(1); };
    if (window.ShowModal() != 1 || grid->current() < 0)
        return QString();
    return choices.at(grid->current()).code;
}

void showInvoiceView(const QString &invoice, QWidget *opener)
{
    const QString name = QStringLiteral("TVisualizaNFS");
    ClassRegistry &registry = ClassRegistry::instance();
    // The window class is looked up by name in the registry; when none is registered, the user is
    // told and nothing opens.
    if (!registry.hasWindow(name)) {
        MsgInfo(QStringLiteral("A visualização da nota fiscal ainda não está disponível nesta versão do TIVRA."), kTitle);
        return;
    }
    // tbNfsaida is set on the opener while the window is created and, for a dialog, during its
    // modal run; it is cleared at the end.
    opener->setProperty("tbNfsaida", invoice);
    QWidget *window = registry.createWindow(name, opener);
    if (window)
        window->setProperty("codigo", invoice);
    // A dialog runs modally and is then deleted; any other window is shown and deletes itself when
    // closed.
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        runModal(*dialog);
        delete dialog;
    } else if (window) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    opener->setProperty("tbNfsaida", QVariant());
}

} // namespace tivra
