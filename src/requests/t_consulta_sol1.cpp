/*
 * Builds the request follow-up window on FollowUpForm and supplies the pieces that form calls
 * back. Those are filter() to read the combos, requestRow to format a request, anyToSend,
 * chooseNotSent and invoiceStore. The layout stacks the request grid, the item grid with its own
 * status combo, and the events grid from createEvents in a vertical splitter, next to the buttons
 * from createActions. A change to the store, status, origin or brand combo runs the inherited
 * Filtra, while the item status combo runs only FiltraItem. NaoFiltra is set while the store and
 * brand lists are filled.
 */
#include "requests/t_consulta_sol1.h"
#include "ui/fit_content.h"

#include "domain/agenda_codes.h"
#include "domain/request_status.h"
#include "base/picture.h"
#include "requests/request_actions.h"
#include "requests/request_sql.h"
#include "requests/row_grid.h"
#include "requests/t_visualiza_sol.h"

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

// Makes a combo with the given object name and texts.
QComboBox *combo(const QString &name, const QStringList &texts, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(texts);
    return box;
}

} // namespace

TConsultaSol1::TConsultaSol1(db::Connection &c, QWidget *parent)
    : FollowUpForm(QStringLiteral("TConsultaSol1"), c, ItCcditiv, ItSequencia, parent)
{
    sendsSelected_ = true;
    setWindowTitle(QStringLiteral("Consulta das Solicitações de Compra"));
    setWindowIcon(QApplication::windowIcon());
    setWindowState(windowState() | Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(this);

    auto *filters = new QGridLayout;
    lbLojas_ = new QLabel(QStringLiteral("Associado"), this);
    lbLojas_->setObjectName(QStringLiteral("lbLojas"));
    cmbLoja_ = combo(QStringLiteral("cmbLoja"), {}, this);
    oStatus_ = combo(QStringLiteral("oStatus"),
                     {QStringLiteral("Todas"), QStringLiteral("Implantadas"), QStringLiteral("Enviadas"),
                      QStringLiteral("Não enviadas")},
                     this);
    // "Todas" takes index 0 and the origins follow in requestOriginFilter order; filter() passes
    // the index itself as originChoice.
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

    requests_ = new RowView(QStringLiteral("oBrwSolicit"),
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
    fillWithDescription(*items_, 1);
    // createEvents sets events_, which is added to the layout further down, so it must run before
    // that.
    createEvents()->setRightAligned({3});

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

    // The action buttons come from the base form and are stacked above Retornar.
    const QList<QPushButton *> actions = createActions();
    auto *back = button(QStringLiteral("btnRetornar"), QStringLiteral("Retornar"),
                        QStringLiteral("Retorna ao menu principal do TIVRA"), this);
    auto *body = new QHBoxLayout;
    body->addWidget(split, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : actions)
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(back);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    // The store list: trade name, code in the item's data.
    NaoFiltra = true;
    addStores(cmbLoja_);
    // With a single store the choice is fixed, so its combo and label are hidden.
    const bool single = cmbLoja_->count() == 1;
    cmbLoja_->setVisible(!single);
    lbLojas_->setVisible(!single);
    // "Todas" carries an empty code, which filter() passes on as no brand.
    cmbMarcas_->addItem(QStringLiteral("Todas"), QString());
    for (const auto &[name, code] : requestedBrands(c_))
        cmbMarcas_->addItem(name, code);
    NaoFiltra = false;

    const auto refilter = [this] { Filtra(); };
    connect(cmbLoja_, &QComboBox::currentIndexChanged, this, refilter);
    connect(oStatus_, &QComboBox::currentIndexChanged, this, refilter);
    connect(oOrigem_, &QComboBox::currentIndexChanged, this, refilter);
    // No refilter runs when the chosen brand code equals listed_.brand.
    connect(cmbMarcas_, &QComboBox::currentIndexChanged, this, [this] {
        if (cmbMarcas_->currentData().toString() != listed_.brand)
            Filtra();
    });
    // The item status filters only the item grid; the request list is left as it is.
    connect(oSituacao_, &QComboBox::currentIndexChanged, this, [this] { FiltraItem(); });
    connectGrids();
    connect(back, &QPushButton::clicked, this, [this] { done(1); });

    // The first listing, with every combo at index 0 (or the first store).
    Filtra();
}

// Store and brand go as codes from item data; status, origin and item status go as combo indices.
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

namespace {

// "Implantada" rather than its code; a code the rule does not know shows as it is.
QString statusText(int status)
{
    // An empty text means the code is unknown, so the number is shown instead.
    const QString text = requestStatusSheetText(status);
    return text.isEmpty() ? QString::number(status) : text;
}

} // namespace

RowGrid::Row TConsultaSol1::requestRow(const QVariantList &r) const
{
    RowGrid::Row row;
    // Cells follow the request grid's columns, from Código to Status.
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
                 statusText(r.at(RqStatus).toInt())};
    // A request the central marks with a situation is red whatever its status.
    if (r.at(RqSituacao).toInt() > 0)
        row.background = Qt::red;
    return row;
}

bool TConsultaSol1::anyToSend() const
{
    // True whenever any request is listed, whatever its status.
    return requests_->rowCount() > 0;
}

void TConsultaSol1::chooseNotSent()
{
    // The index change emits currentIndexChanged, which refilters the list.
    oStatus_->setCurrentIndex(ChoiceNotSent);
}

QString TConsultaSol1::invoiceStore() const
{
    // The code of the chosen store, or the only store when its combo is hidden.
    return filter().store;
}

} // namespace tivra
