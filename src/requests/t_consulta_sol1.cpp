#include "requests/t_consulta_sol1.h"

#include "base/class_registry.h"
#include "base/dialogs.h"
#include "base/xbase_format.h"
#include "domain/agenda_codes.h"
#include "requests/request_actions.h"
#include "requests/request_sender.h"
#include "requests/request_sql.h"
#include "requests/row_grid.h"
#include "requests/t_visualiza_sol.h"
#include "base/picture.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");

QComboBox *combo(const QString &name, const QStringList &texts, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(texts);
    return box;
}

QPushButton *button(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

QString dateText(const QVariant &v)
{
    const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
    return d.isValid() ? dateToText(d) : QString();
}

} // namespace

TConsultaSol1::TConsultaSol1(db::Connection &c, QWidget *parent)
    : TForm(QStringLiteral("TConsultaSol1"), parent), c_(c)
{
    setWindowTitle(QStringLiteral("Consulta das Solicitações de Compra"));
    setWindowIcon(QApplication::windowIcon());
    auto *layout = new QVBoxLayout(this);

    auto *filters = new QGridLayout;
    lbLojas_ = new QLabel(QStringLiteral("Associado"), this);
    lbLojas_->setObjectName(QStringLiteral("lbLojas"));
    cmbLoja_ = combo(QStringLiteral("cmbLoja"), {}, this);
    oStatus_ = combo(QStringLiteral("oStatus"),
                     {QStringLiteral("Todas"), QStringLiteral("Implantadas"), QStringLiteral("Enviadas"),
                      QStringLiteral("Não enviadas")},
                     this);
    QStringList origins{QStringLiteral("Todas")};
    for (const auto &o : requestOriginFilter())
        origins << o.second;
    oOrigem_ = combo(QStringLiteral("oOrigem"), origins, this);
    cmbMarcas_ = combo(QStringLiteral("cmbMarcas"), {}, this);
    QStringList itemTexts{QStringLiteral("-- Todos")};
    for (int s = 0; s <= 9; ++s)
        itemTexts << itemStatusFilterText(s);
    oSituacao_ = combo(QStringLiteral("oSituacao"), itemTexts, this);
    filters->addWidget(lbLojas_, 0, 0);
    filters->addWidget(cmbLoja_, 1, 0);
    filters->addWidget(new QLabel(QStringLiteral("Situação"), this), 0, 1);
    filters->addWidget(oStatus_, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("Origem"), this), 0, 2);
    filters->addWidget(oOrigem_, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("Marca"), this), 0, 3);
    filters->addWidget(cmbMarcas_, 1, 3);
    layout->addLayout(filters);

    requests_ = new RowGrid(QStringLiteral("oBrwSolicit"),
                            {QStringLiteral("Código"), QStringLiteral("Loja"), QStringLiteral("Data"), QStringLiteral("Total"),
                             QStringLiteral("Núm Items"), QStringLiteral("Analisados"), QStringLiteral("Observações"),
                             QStringLiteral("Data Import"), QStringLiteral("Hora"), QStringLiteral("Usuário"),
                             QStringLiteral("Origem"), QStringLiteral("Status")},
                            this);
    requests_->setRightAligned({3, 4, 5});
    items_ = new RowGrid(QStringLiteral("oBrwItens"),
                         {QStringLiteral("Seq"), QStringLiteral("Produto"), QStringLiteral("Qtde"), QStringLiteral("Preço R$"),
                          QStringLiteral("Sub-Total"), QStringLiteral("R$ Unitário"), QStringLiteral("Situação"),
                          QStringLiteral("Análise"), QStringLiteral("Sequencia")},
                         this);
    items_->setRightAligned({2, 3, 4, 5});
    events_ = new RowGrid(QStringLiteral("oBrwEventos"),
                          {QStringLiteral("Ocorrências"), QStringLiteral("em"), QStringLiteral("às"), QStringLiteral("Qtde"),
                           QStringLiteral("NF Entrada"), QStringLiteral("NF Saída"), QStringLiteral("Docto"),
                           QStringLiteral("Destino")},
                          this);
    events_->setRightAligned({3});

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(requests_);
    auto *itemsPane = new QWidget(split);
    auto *itemsLayout = new QVBoxLayout(itemsPane);
    itemsLayout->setContentsMargins(0, 0, 0, 0);
    auto *itemsHead = new QHBoxLayout;
    itemsHead->addWidget(new QLabel(QStringLiteral("Itens\nSolicitados"), itemsPane));
    itemsHead->addStretch();
    itemsHead->addWidget(new QLabel(QStringLiteral("Situação"), itemsPane));
    itemsHead->addWidget(oSituacao_);
    itemsLayout->addLayout(itemsHead);
    itemsLayout->addWidget(items_);
    split->addWidget(itemsPane);
    auto *eventsPane = new QWidget(split);
    auto *eventsLayout = new QVBoxLayout(eventsPane);
    eventsLayout->setContentsMargins(0, 0, 0, 0);
    eventsLayout->addWidget(new QLabel(QStringLiteral("Detalhes da situação do Item"), eventsPane));
    eventsLayout->addWidget(events_);
    split->addWidget(eventsPane);

    send_ = button(QStringLiteral("btnEnviar"), QStringLiteral("Enviar"), QStringLiteral("Enviar a solicitação selecionada"), this);
    delete_ = button(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"),
                     QStringLiteral("Excluir a solicitação de compra (somente as que ainda não foram enviadas)"), this);
    view_ = button(QStringLiteral("btnVisualiza"), QStringLiteral("Visualiza\nSolicitação"), QString(), this);
    print_ = button(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QString(), this);
    invoice_ = button(QStringLiteral("btnNota"), QStringLiteral("Visualiza Nota Fiscal"), QString(), this);
    auto *back = button(QStringLiteral("btnRetornar"), QStringLiteral("Retornar"),
                        QStringLiteral("Retorna ao menu principal do TIVRA"), this);
    auto *body = new QHBoxLayout;
    body->addWidget(split, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {send_, delete_, view_, print_, invoice_})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(back);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    // The store list: trade name, code in the item's data.
    NaoFiltra = true;
    for (const QVariantList &s : requests_sql::rows(c_, QStringLiteral("SELECT CODIGO, FANTASIA FROM lojas ORDER BY sr_recno")))
        cmbLoja_->addItem(s.at(1).toString().trimmed(), s.at(0).toString().trimmed());
    const bool single = cmbLoja_->count() == 1;
    cmbLoja_->setVisible(!single);
    lbLojas_->setVisible(!single);
    cmbMarcas_->addItem(QStringLiteral("Todas"), QString());
    for (const auto &[name, code] : requestedBrands(c_))
        cmbMarcas_->addItem(name, code);
    NaoFiltra = false;

    const auto refilter = [this] { Filtra(); };
    connect(cmbLoja_, &QComboBox::currentIndexChanged, this, refilter);
    connect(oStatus_, &QComboBox::currentIndexChanged, this, refilter);
    connect(oOrigem_, &QComboBox::currentIndexChanged, this, refilter);
    connect(cmbMarcas_, &QComboBox::currentIndexChanged, this, [this] {
        if (cmbMarcas_->currentData().toString() != lastBrand_)
            Filtra();
    });
    connect(oSituacao_, &QComboBox::currentIndexChanged, this, [this] { FiltraItem(); });
    connect(requests_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            FiltraItem();
    });
    connect(items_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            loadEvents();
    });
    requests_->onEnter = [this] { Visualiza(); };
    connect(send_, &QPushButton::clicked, this, [this] { Enviar(); });
    connect(delete_, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(view_, &QPushButton::clicked, this, [this] { Visualiza(); });
    connect(print_, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(invoice_, &QPushButton::clicked, this, [this] { VisualizaNota(); });
    connect(back, &QPushButton::clicked, this, [this] { done(1); });

    Filtra();
}

FollowUpFilter TConsultaSol1::filter() const
{
    FollowUpFilter f;
    f.store = cmbLoja_->currentData().toString();
    f.statusChoice = oStatus_->currentIndex();
    f.originChoice = oOrigem_->currentIndex();
    f.brand = cmbMarcas_->currentData().toString();
    f.itemChoice = oSituacao_->currentIndex();
    return f;
}

QString TConsultaSol1::selectedRequest() const
{
    const int row = requests_->current();
    return row >= 0 ? requestRows_.at(row).at(RqCodigo).toString().trimmed() : QString();
}

int TConsultaSol1::selectedStatus() const
{
    const int row = requests_->current();
    return row >= 0 ? requestRows_.at(row).at(RqStatus).toInt() : -1;
}

void TConsultaSol1::Filtra()
{
    if (NaoFiltra)
        return;
    const FollowUpFilter f = filter();
    lastBrand_ = f.brand;
    const FollowUpQuery q = requestListQuery(f);
    requestRows_ = requests_sql::rows(c_, q.sql, q.params);
    QList<RowGrid::Row> rows;
    for (const QVariantList &r : requestRows_) {
        const int status = r.at(RqStatus).toInt();
        RowGrid::Row row;
        row.cells = {r.at(RqCcdtiv).toString().trimmed(),
                     r.at(RqCcdfic).toString().trimmed(),
                     dateText(r.at(RqData)),
                     transform(r.at(RqTotal).toDouble(), QStringLiteral("@E 9,999,999.99")),
                     QString::number(r.at(RqNitems).toInt()),
                     QString::number(r.at(RqNitemsa).toInt()),
                     r.at(RqObserv).toString().trimmed(),
                     dateText(r.at(RqDtimport)),
                     r.at(RqHorimpor).toString().trimmed(),
                     r.at(RqUserimpo).toString().trimmed(),
                     QString::number(r.at(RqOrigem).toInt()),
                     QString::number(status)};
        row.text = status == 0 ? QColor(Qt::red) : status == 1 ? QColor(0, 128, 0) : QColor(Qt::black);
        if (r.at(RqSituacao).toInt() > 0)
            row.background = Qt::red;
        rows << row;
    }
    requests_->setRows(rows);
    const bool again = f.statusChoice == 2;
    send_->setText(again ? QStringLiteral("Re-Enviar") : QStringLiteral("Enviar"));
    send_->setToolTip(again ? QStringLiteral("Enviar novamente a solicitação selecionada")
                            : QStringLiteral("Enviar a solicitação selecionada"));
    FiltraItem();
}

void TConsultaSol1::FiltraItem()
{
    const QString request = selectedRequest();
    itemRows_.clear();
    if (!request.isEmpty()) {
        const FollowUpQuery q = itemListQuery(request, filter());
        itemRows_ = requests_sql::rows(c_, q.sql, q.params);
    }
    QList<RowGrid::Row> rows;
    for (const QVariantList &r : itemRows_)
        rows << RowGrid::Row{followUpItemCells(r, ItCcditiv, ItSequencia), {}, {}};
    items_->setRows(rows);
    loadEvents();
}

void TConsultaSol1::loadEvents()
{
    const int row = items_->current();
    QList<FollowUpEvent> events;
    if (row >= 0)
        events = itemEvents(c_, itemRows_.at(row).at(ItCcdtiv).toString().trimmed(),
                            itemRows_.at(row).at(ItCcditiv).toString().trimmed());
    TemNota = false;
    QList<RowGrid::Row> rows;
    for (const FollowUpEvent &e : events) {
        TemNota = TemNota || e.type.trimmed().compare(QLatin1String("VE"), Qt::CaseInsensitive) == 0;
        rows << RowGrid::Row{followUpEventCells(e, e.text), {}, {}};
    }
    events_->setRows(rows);
    updateButtons();
}

void TConsultaSol1::updateButtons()
{
    const int choice = oStatus_->currentIndex();
    const int status = selectedStatus();
    send_->setEnabled((choice == 2 && status == RequestSent) || (choice == 3 && requests_->rowCount() > 0));
    delete_->setEnabled(status == RequestNotSent);
    invoice_->setEnabled(TemNota);
}

void TConsultaSol1::Enviar()
{
    if (!send_->isEnabled())
        return;
    if (oStatus_->currentIndex() == 2) {
        const QString code = selectedRequest();
        if (code.isEmpty()
            || !MsgNoYes(QStringLiteral("Deseja enviar novamente a solicitação de compra selecionada?"), kTitle))
            return;
        if (!markForResend(c_, code)) {
            MsgAlert(QStringLiteral("Não foi possível marcar a solicitação para envio. Tente novamente."), kTitle);
            Filtra();
            return;
        }
        oStatus_->setCurrentIndex(3); // "Não enviadas", which lists it again
        for (int r = 0; r < requestRows_.size(); ++r) {
            if (requestRows_.at(r).at(RqCodigo).toString().trimmed() == code)
                requests_->setCurrentCell(r, 0);
        }
    }
    if (selectedStatus() != RequestNotSent)
        return;
    if (!sendSavedRequests(this))
        MsgAlert(QStringLiteral("Não foi possível enviar agora. Tente mais tarde"), kTitle);
    Filtra();
}

void TConsultaSol1::Excluir()
{
    const QString code = selectedRequest();
    if (code.isEmpty() || selectedStatus() != RequestNotSent)
        return;
    if (!MsgNoYes(QStringLiteral("A solicitação ainda não foi enviada, você deseja exclui-la?"), kTitle))
        return;
    if (const QString message = deleteOutcomeMessage(deleteUnsentRequest(c_, code)); !message.isEmpty())
        MsgAlert(message, kTitle);
    Filtra();
}

void TConsultaSol1::Visualiza()
{
    const QString code = selectedRequest();
    if (code.isEmpty())
        return;
    setProperty("tbSolicit", code);
    showRequestView(c_, code, this);
}

void TConsultaSol1::Imprimir()
{
    const QString code = selectedRequest();
    if (!code.isEmpty())
        printRequestSheet(c_, code, this);
}

void TConsultaSol1::VisualizaNota()
{
    const int row = items_->current();
    if (!TemNota || row < 0)
        return;
    const QList<InvoiceChoice> found =
        itemInvoices(c_, filter().store, itemRows_.at(row).at(ItCcdtiv).toString().trimmed(),
                     itemRows_.at(row).at(ItCcditiv).toString().trimmed());
    if (found.isEmpty()) {
        MsgAlert(QStringLiteral("Nota fiscal de saída não encontrada..."), kTitle);
        return;
    }
    const QString invoice = found.size() == 1 ? found.first().code : chooseInvoice(found, this);
    if (!invoice.isEmpty())
        showInvoiceView(invoice, this);
}

QString chooseInvoice(const QList<InvoiceChoice> &choices, QWidget *parent)
{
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
    auto *ok = button(QStringLiteral("btnOk"), QStringLiteral("Ok"), QString(), &window);
    auto *cancel = button(QStringLiteral("btnCancela"), QStringLiteral("Cancela"), QString(), &window);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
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
    if (!registry.hasWindow(name)) {
        MsgInfo(QStringLiteral("A visualização da nota fiscal ainda não está disponível nesta versão do TIVRA."), kTitle);
        return;
    }
    opener->setProperty("tbNfsaida", invoice);
    QWidget *window = registry.createWindow(name, opener);
    if (window)
        window->setProperty("codigo", invoice);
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
