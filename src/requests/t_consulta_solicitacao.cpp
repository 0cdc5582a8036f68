/*
 * Builds the older request follow-up window on top of FollowUpForm: a store combo and radio groups
 * for request status and origin above the request list, then the item list with its item-status
 * radio group, the event panel and the action buttons. The form feeds FollowUpForm its choices
 * through filter(), the cells of each request through requestRow(), and the hooks for sending and
 * invoices. Changing the store, status or origin reruns Filtra(), while the item-status group only
 * reruns FiltraItem(). The constructor fills the store combo before connecting any signal and ends
 * with one Filtra(), so both lists are filled on opening.
 */
#include "requests/t_consulta_solicitacao.h"

#include "domain/agenda_codes.h"
#include "requests/request_sql.h"
#include "base/picture.h"
#include "requests/row_grid.h"
#include "requests/t_consulta_sol1.h"
#include "requests/t_visualiza_sol.h"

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

// Builds a titled group box with one radio button per text, numbered from 0 in order, so
// checkedId() is the index of the chosen text; each button's object name is the group name plus
// that index, e.g. "rgStatus2" for "Enviadas". The group box owns the QButtonGroup, and the first
// button starts checked, so texts must hold at least one entry.
QButtonGroup *radios(const QString &name, const QString &caption, const QStringList &texts, QWidget *parent,
                     QBoxLayout *into, bool vertical = false)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    // The cast gives both arms of the conditional the common type QBoxLayout *.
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

} // namespace

QString TConsultaSolicitacao::eventText(const FollowUpEvent &event) const
{
    // Trimming first keeps leading blanks from hiding the prefix, and the test ignores case, so a
    // type such as " ca1" also matches and its trimmed text is shown inside the parentheses.
    const QString type = event.type.trimmed();
    if (type.startsWith(QLatin1String("CA"), Qt::CaseInsensitive))
        return QStringLiteral("Tipo::NÃO DEFINIDO (") + type + u')';
    // Any other type keeps the event's own text.
    return event.text;
}

TConsultaSolicitacao::TConsultaSolicitacao(db::Connection &c, QWidget *parent)
    : FollowUpForm(QStringLiteral("TConsultaSolicitacao"), c, ItItemseq, ItCcdprod, parent)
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

    requests_ = new RowView(QStringLiteral("oBrwSolicit"),
                            {QStringLiteral("Código"), QStringLiteral("Loja"), QStringLiteral("Data"), QStringLiteral("Total"),
                             QStringLiteral("Origem"), QStringLiteral("Núm Items"), QStringLiteral("Analisados"),
                             QStringLiteral("Observações"), QStringLiteral("Cód.Int"), QStringLiteral("Data Import"),
                             QStringLiteral("Hora"), QStringLiteral("Usuário")},
                            this);
    // Zero-based, these are the Total, Núm Items and Analisados columns.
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
    // These are the Qtde, Preço R$, Sub-Total and R$ Unitário columns.
    items_->setRightAligned({2, 3, 4, 5});
    middle->addWidget(items_, 1);
    layout->addLayout(middle, 2);
    layout->addWidget(createEvents(), 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : createActions())
        buttons->addWidget(b);
    buttons->addStretch();
    // Both return buttons act the same way and close the window with result 1.
    for (const char *name : {"btnRetornar", "btnRetornar2"}) {
        QPushButton *back = button(QString::fromLatin1(name), QStringLiteral("Retornar"),
                                   QStringLiteral("Retorna ao menu principal do TIVRA"), this);
        buttons->addWidget(back);
        connect(back, &QPushButton::clicked, this, [this] { done(1); });
    }
    layout->addLayout(buttons);

    // NaoFiltra stays set while the stores are added. The change signals are connected only after
    // this, so filling the combo starts no Filtra() from here.
    NaoFiltra = true;
    addStores(cmbLoja_);
    NaoFiltra = false;

    connect(cmbLoja_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    // idToggled fires once for the button turned off and once for the one turned on; reacting only
    // to the one turned on runs a single Filtra() per choice.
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
    connectGrids();
    // Fills the request list once with the starting choices: the first store, "Todas" for both
    // status and origin.
    Filtra();
}

FollowUpFilter TConsultaSolicitacao::filter() const
{
    FollowUpFilter f;
    // With one store every request is listed.
    if (cmbLoja_->count() > 1)
        f.store = cmbLoja_->currentData().toString();
    // Each choice is the index of its radio text, e.g. 3 for "Não Enviadas" in the status group
    // and 0 for "  Todas" in the origin group.
    f.statusChoice = status_->checkedId();
    f.originChoice = origin_->checkedId();
    f.itemChoice = itemStatus_->checkedId();
    f.newestCentralFirst = true;
    return f;
}

// The cells follow the header order of the request list. The total is formatted with the picture
// "@E 9,999,999.99", counts go through toInt, and the text fields are trimmed.
RowGrid::Row TConsultaSolicitacao::requestRow(const QVariantList &r) const
{
    RowGrid::Row row;
    row.cells = {r.at(RqCcdtiv).toString().trimmed(), r.at(RqCcdfic).toString().trimmed(), dateText(r.at(RqData)),
                 transform(r.at(RqTotal).toDouble(), QStringLiteral("@E 9,999,999.99")),
                 QString::number(r.at(RqOrigem).toInt()), QString::number(r.at(RqNitems).toInt()),
                 QString::number(r.at(RqNitemsa).toInt()), r.at(RqObserv).toString().trimmed(),
                 r.at(RqCodigo).toString().trimmed(), dateText(r.at(RqDtimport)), r.at(RqHorimpor).toString().trimmed(),
                 r.at(RqUserimpo).toString().trimmed()};
    return row;
}

bool TConsultaSolicitacao::anyToSend() const
{
    // Every unsent request of the installation goes, listed or not.
    return requests_sql::value(c_, QStringLiteral("SELECT 1 FROM solicit WHERE ") + requestStatusIs()
                                       + QStringLiteral(" LIMIT 1"),
                               {int(RequestNotSent)})
        .isValid();
}

void TConsultaSolicitacao::chooseNotSent()
{
    // Checking the "Não Enviadas" button reruns Filtra() through the idToggled connection, unless
    // that button was already checked.
    status_->button(ChoiceNotSent)->setChecked(true);
}

QString TConsultaSolicitacao::invoiceStore() const
{
    // The trimmed store code, from the RqCcdfic column, of the request in the current row of the
    // request list.
    return requestRows_.value(requests_->current(), RqCcdfic).toString().trimmed();
}

} // namespace tivra
