#include "requests/t_consulta_solicitacao.h"

#include "base/dialogs.h"
#include "base/xbase_format.h"
#include "domain/agenda_codes.h"
#include "requests/request_actions.h"
#include "requests/request_sender.h"
#include "requests/request_sql.h"
#include "requests/row_grid.h"
#include "requests/t_consulta_sol1.h"
#include "requests/t_visualiza_sol.h"
#include "base/picture.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");

QButtonGroup *radios(const QString &name, const QString &caption, const QStringList &texts, QWidget *parent,
                     QBoxLayout *into, bool vertical = false)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto *radio = new QRadioButton(texts.at(i), box);
        radio->setObjectName(name + QString::number(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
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

QString TConsultaSolicitacao::eventText(const FollowUpEvent &event)
{
    const QString type = event.type.trimmed();
    if (type.startsWith(QLatin1String("CA"), Qt::CaseInsensitive))
        return QStringLiteral("Tipo::NÃO DEFINIDO (") + type + u')';
    return event.text;
}

TConsultaSolicitacao::TConsultaSolicitacao(db::Connection &c, QWidget *parent)
    : TForm(QStringLiteral("TConsultaSolicitacao"), parent), c_(c)
{
    setWindowTitle(QStringLiteral("Consulta das Solicitações de Compra"));
    auto *layout = new QVBoxLayout(this);
    auto *choices = new QHBoxLayout;
    auto *storeBox = new QVBoxLayout;
    storeBox->addWidget(new QLabel(QStringLiteral("Associado"), this));
    cmbLoja_ = new QComboBox(this);
    cmbLoja_->setObjectName(QStringLiteral("cmbLoja"));
    storeBox->addWidget(cmbLoja_);
    choices->addLayout(storeBox);
    status_ = radios(QStringLiteral("rgStatus"), QStringLiteral("Situação das Solicitações"),
                     {QStringLiteral("Todas"), QStringLiteral("Implantadas"), QStringLiteral("Enviadas"),
                      QStringLiteral("Não Enviadas")},
                     this, choices);
    origin_ = radios(QStringLiteral("rgOrigem"), QStringLiteral("Origem"),
                     {QStringLiteral("  Todas"), QStringLiteral("0-ZadErozodi"), QStringLiteral("1-Digitadas no TIV"),
                      QStringLiteral("3-Geradas por Análise"), QStringLiteral("4-Pré-Aprovadas")},
                     this, choices);
    layout->addLayout(choices);

    requests_ = new RowGrid(QStringLiteral("oBrwSolicit"),
                            {QStringLiteral("Código"), QStringLiteral("Loja"), QStringLiteral("Data"), QStringLiteral("Total"),
                             QStringLiteral("Origem"), QStringLiteral("Núm Items"), QStringLiteral("Analisados"),
                             QStringLiteral("Observações"), QStringLiteral("Cód.Int"), QStringLiteral("Data Import"),
                             QStringLiteral("Hora"), QStringLiteral("Usuário")},
                            this);
    requests_->setRightAligned({3, 5, 6});
    layout->addWidget(requests_, 2);

    auto *middle = new QHBoxLayout;
    QStringList itemTexts{QStringLiteral("-- Todos")};
    for (int s = 0; s <= 9; ++s)
        itemTexts << itemStatusFilterText(s);
    itemStatus_ = radios(QStringLiteral("rgSituacao"), QStringLiteral(" Situação dos Produtos"), itemTexts, this, middle, true);
    items_ = new RowGrid(QStringLiteral("oBrwItens"),
                         {QStringLiteral("Seq"), QStringLiteral("Produto"), QStringLiteral("Qtde"), QStringLiteral("Preço R$"),
                          QStringLiteral("Sub-Total"), QStringLiteral("R$ Unitário"), QStringLiteral("Status"),
                          QStringLiteral("Análise"), QStringLiteral("Column9")},
                         this);
    items_->setRightAligned({2, 3, 4, 5});
    middle->addWidget(items_, 1);
    layout->addLayout(middle, 2);
    events_ = new RowGrid(QStringLiteral("oBrwEventos"),
                          {QStringLiteral("Ocorrências"), QStringLiteral("em"), QStringLiteral("às"), QStringLiteral("Qtde"),
                           QStringLiteral("NF Entrada"), QStringLiteral("NF Saída"), QStringLiteral("Docto"),
                           QStringLiteral("Destino")},
                          this);
    layout->addWidget(events_, 1);

    send_ = button(QStringLiteral("btnEnviar"), QStringLiteral("Enviar"), QStringLiteral("Enviar a solicitação selecionada"), this);
    delete_ = button(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"),
                     QStringLiteral("Excluir a solicitação de compra (somente as que ainda não foram enviadas)"), this);
    auto *view = button(QStringLiteral("btnVisualiza"), QStringLiteral("Visualiza\nSolicitação"), QString(), this);
    auto *print = button(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QString(), this);
    invoice_ = button(QStringLiteral("btnNota"), QStringLiteral("Visualiza Nota Fiscal"), QString(), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {send_, delete_, view, print, invoice_})
        buttons->addWidget(b);
    buttons->addStretch();
    for (const char *name : {"btnRetornar", "btnRetornar2"}) {
        QPushButton *back = button(QString::fromLatin1(name), QStringLiteral("Retornar"),
                                   QStringLiteral("Retorna ao menu principal do TIVRA"), this);
        buttons->addWidget(back);
        connect(back, &QPushButton::clicked, this, [this] { done(1); });
    }
    layout->addLayout(buttons);

    NaoFiltra = true;
    for (const QVariantList &s : requests_sql::rows(c_, QStringLiteral("SELECT CODIGO, FANTASIA FROM lojas ORDER BY sr_recno")))
        cmbLoja_->addItem(s.at(1).toString().trimmed(), s.at(0).toString().trimmed());
    NaoFiltra = false;

    connect(cmbLoja_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    connect(status_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            Filtra();
    });
    connect(origin_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            Filtra();
    });
    connect(itemStatus_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            FiltraItem();
    });
    connect(requests_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            FiltraItem();
    });
    connect(items_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            loadEvents();
    });
    const auto showView = [this] {
        const QString code = selectedRequest();
        if (code.isEmpty())
            return;
        setProperty("tbSolicit", code);
        showRequestView(c_, code, this);
    };
    requests_->onEnter = showView;
    connect(view, &QPushButton::clicked, this, showView);
    connect(print, &QPushButton::clicked, this, [this] {
        if (const QString code = selectedRequest(); !code.isEmpty())
            printRequestSheet(c_, code, this);
    });
    connect(send_, &QPushButton::clicked, this, [this] { Enviar(); });
    connect(delete_, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(invoice_, &QPushButton::clicked, this, [this] {
        const int row = items_->current();
        if (!TemNota || row < 0)
            return;
        const auto found = itemInvoices(c_, requestRows_.at(requests_->current()).at(RqCcdfic).toString().trimmed(),
                                        itemRows_.at(row).at(ItCcdtiv).toString().trimmed(),
                                        itemRows_.at(row).at(ItCcditiv).toString().trimmed());
        if (found.isEmpty()) {
            MsgAlert(QStringLiteral("Nota fiscal de saída não encontrada..."), kTitle);
            return;
        }
        const QString invoice = found.size() == 1 ? found.first().code : chooseInvoice(found, this);
        if (!invoice.isEmpty())
            showInvoiceView(invoice, this);
    });
    Filtra();
}

FollowUpFilter TConsultaSolicitacao::filter() const
{
    FollowUpFilter f;
    // With one store every request is listed.
    if (cmbLoja_->count() > 1)
        f.store = cmbLoja_->currentData().toString();
    f.statusChoice = status_->checkedId();
    f.originChoice = origin_->checkedId();
    f.itemChoice = itemStatus_->checkedId();
    return f;
}

QString TConsultaSolicitacao::selectedRequest() const
{
    const int row = requests_->current();
    return row >= 0 ? requestRows_.at(row).at(RqCodigo).toString().trimmed() : QString();
}

int TConsultaSolicitacao::selectedStatus() const
{
    const int row = requests_->current();
    return row >= 0 ? requestRows_.at(row).at(RqStatus).toInt() : -1;
}

void TConsultaSolicitacao::Filtra()
{
    if (NaoFiltra)
        return;
    const FollowUpFilter f = filter();
    FollowUpQuery q = requestListQuery(f);
    // Highest central code first.
    requestRows_ = requests_sql::rows(c_, q.sql.replace(QStringLiteral("ORDER BY s.DATA DESC"), QStringLiteral("ORDER BY s.CCDTIV DESC")),
                                      q.params);
    QList<RowGrid::Row> rows;
    for (const QVariantList &r : requestRows_) {
        const int status = r.at(RqStatus).toInt();
        RowGrid::Row row;
        row.cells = {r.at(RqCcdtiv).toString().trimmed(), r.at(RqCcdfic).toString().trimmed(), dateText(r.at(RqData)),
                     transform(r.at(RqTotal).toDouble(), QStringLiteral("@E 9,999,999.99")),
                     QString::number(r.at(RqOrigem).toInt()), QString::number(r.at(RqNitems).toInt()),
                     QString::number(r.at(RqNitemsa).toInt()), r.at(RqObserv).toString().trimmed(),
                     r.at(RqCodigo).toString().trimmed(), dateText(r.at(RqDtimport)), r.at(RqHorimpor).toString().trimmed(),
                     r.at(RqUserimpo).toString().trimmed()};
        row.text = status == 0 ? QColor(Qt::red) : status == 1 ? QColor(0, 128, 0) : QColor(Qt::black);
        rows << row;
    }
    requests_->setRows(rows);
    const bool again = f.statusChoice == 2;
    send_->setText(again ? QStringLiteral("Re-Enviar") : QStringLiteral("Enviar"));
    send_->setToolTip(again ? QStringLiteral("Enviar novamente a solicitação selecionada")
                            : QStringLiteral("Enviar a solicitação selecionada"));
    FiltraItem();
}

void TConsultaSolicitacao::FiltraItem()
{
    const QString request = selectedRequest();
    itemRows_.clear();
    if (!request.isEmpty()) {
        const FollowUpQuery q = itemListQuery(request, filter());
        itemRows_ = requests_sql::rows(c_, q.sql, q.params);
    }
    QList<RowGrid::Row> rows;
    for (const QVariantList &r : itemRows_)
        rows << RowGrid::Row{followUpItemCells(r, ItItemseq, ItCcdprod), {}, {}};
    items_->setRows(rows);
    loadEvents();
}

void TConsultaSolicitacao::loadEvents()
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
        rows << RowGrid::Row{followUpEventCells(e, eventText(e)), {}, {}};
    }
    events_->setRows(rows);
    updateButtons();
}

void TConsultaSolicitacao::updateButtons()
{
    const int choice = status_->checkedId();
    const int status = selectedStatus();
    const bool anyUnsent =
        choice == 3 && requests_sql::value(c_, QStringLiteral("SELECT 1 FROM solicit WHERE IFNULL(STATUS, 0) = 0 LIMIT 1")).isValid();
    send_->setEnabled((choice == 2 && status == RequestSent) || anyUnsent);
    delete_->setEnabled(status == RequestNotSent);
    invoice_->setEnabled(TemNota);
}

void TConsultaSolicitacao::Enviar()
{
    if (!send_->isEnabled())
        return;
    if (status_->checkedId() == 2) {
        const QString code = selectedRequest();
        if (code.isEmpty()
            || !MsgNoYes(QStringLiteral("Deseja enviar novamente a solicitação de compra selecionada?"), kTitle))
            return;
        if (!markForResend(c_, code)) {
            MsgAlert(QStringLiteral("Não foi possível marcar a solicitação para envio. Tente novamente."), kTitle);
            Filtra();
            return;
        }
        status_->button(3)->setChecked(true);
    }
    if (!sendSavedRequests(this))
        MsgAlert(QStringLiteral("Não foi possível enviar agora. Tente mais tarde"), kTitle);
    Filtra();
}

void TConsultaSolicitacao::Excluir()
{
    const QString code = selectedRequest();
    if (code.isEmpty() || selectedStatus() != RequestNotSent)
        return;
    if (!MsgNoYes(QStringLiteral("A solicitação ainda não foi enviada, você deseja exclui-la?"), kTitle))
        return;
    const DeleteOutcome outcome = deleteUnsentRequest(c_, code);
    if (outcome == DeleteOutcome::InFlight)
        MsgAlert(QStringLiteral("Esta solicitação já foi entregue à Associação e aguarda confirmação. "
                                "Use \"Enviar\" para confirmar o envio antes de excluí-la."),
                 kTitle);
    else if (outcome == DeleteOutcome::Failed)
        MsgAlert(QStringLiteral("Não foi possível excluir a solicitação. Tente novamente."), kTitle);
    Filtra();
}

} // namespace tivra
