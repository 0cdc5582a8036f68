/*
 * A four-page dialog for the central's proposals. Page 1 lists proposals, page 2 the items of one
 * proposal or of all, page 3 each store's order for one item, and page 4 a wait notice while items
 * load. The constructor turns the given records into proposals sorted by order deadline and keeps
 * that list in openAtStart_ for printing. FiltraProposta, BuscaProdutos, abrirItem and gravar each
 * call ServidorConectado first, which may swap session_ for one that reconnect returns. Item marks
 * in aProSel are loaded from the database at start and saved in done however the window closes.
 */
#include "trading/t_fm_seleciona_proposta.h"

#include "base/application.h"
#include "base/class_registry.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/picture.h"
#include "base/services.h"
#include "base/wait_until.h"
#include "comm/central/brands.h"
#include "comm/central/notice_file.h"
#include "comm/central/save_orders.h"
#include "comm/socket_proposta.h"
#include "data/data_source.h"
#include "data/db/database.h"
#include "dialogs/run_modal.h"
#include "reports/printer.h"
#include "requests/t_imp_sol_opcoes.h"
#include "trading/proposal_sheet.h"
#include "trading/t_fm_imprime_proposta.h"
#include "trading/t_fm_lista_itens_solicitados.h"
#include "ui/fit_content.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tivra {

namespace {

// Title of this window's message boxes.
const QString kProposalTitle = QStringLiteral("BQS");
// Cyan marks items in aProSel. Green or grey colours the ordered quantity: green when pediu is
// set, grey otherwise.
const QColor kCyan(0x00, 0xFF, 0xFF);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);

// Proposal grid columns.
enum { PFornecedor, PTipo, PPrazo, PParcial, PData, PStatus, PId, PColumns };
// Item grid columns.
enum { IDescricao, IUnitario, IPreco, IQtdeMin, IValorMin, IQtdePedida, IEncarte, IObs, IRef, IUc, IPrazo, INumero,
       IMarca, IColumns };
// Order grid columns.
enum { OFicha, OQtde, OObs, OColumns };

// A cell that can be selected but not edited, left-aligned unless told otherwise.
QTableWidgetItem *readOnly(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// A grid with one row selected at a time, no row numbers, and the first column taking the spare
// width.
QTableWidget *makeGrid(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Names and notes stay on the one line a row has; the columns widen to them instead, with the
    // room row numbers would take ("N." numbers the items).
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    return grid;
}

// Formats a four-digit time through the mask, for example "1730" as "17:30". Blank input gives an
// empty string, so no lone colon appears.
QString hourText(const QString &hhmm)
{
    const QString h = hhmm.trimmed();
    return h.isEmpty() ? QString() : transform(h, QStringLiteral("@R 99:99"));
}

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

// Brands and types come from the caller as they are; the proposals arrive as raw records and are
// parsed below. now is a replaceable clock, set here to clock::now.
TFmSelecionaProposta::TFmSelecionaProposta(MainForm &main, db::Connection &connection, TSocketProposta &session,
                                           const QList<QStringList> &proposals,
                                           const QList<central::Proposals::TipoCotacao> &types,
                                           const QList<QPair<QString, QString>> &brands, QWidget *parent)
    : QDialog(parent), main_(main), db_(connection), session_(&session), aTipoCotacao(types), aMarcas(brands)
{
    setObjectName(QStringLiteral("TFmSelecionaProposta"));
    setWindowTitle(QStringLiteral("Propostas"));
    now = [] { return clock::now(); };
    pages_ = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_);

    // Each page's panel of the current proposal.
    const auto panel = [this](QWidget *page, QGridLayout *grid, int row) {
        const auto add = [&](QList<QLabel *> &list, const QString &caption, int r, int c) {
            grid->addWidget(new QLabel(caption, page), r, c);
            auto *value = new QLabel(page);
            value->setWordWrap(true);
            grid->addWidget(value, r, c + 1);
            list << value;
        };
        add(supplierLabels_, QStringLiteral("Fornecedor"), row, 0);
        add(deadlineLabels_, QStringLiteral("Fazer pedido até"), row, 2);
        // The deadline is a mark of its colours as wide as its text, not a band across the panel.
        deadlineLabels_.last()->setWordWrap(false);
        grid->setAlignment(deadlineLabels_.last(), Qt::AlignLeft | Qt::AlignVCenter);
        add(typeLabels_, QStringLiteral("Tipo - Objetivo"), row + 1, 0);
        add(deliveryLabels_, QStringLiteral("Local Entrega"), row + 1, 2);
        add(noteLabels_, QStringLiteral("Observações Gerais da Proposta"), row + 2, 0);
        add(freightLabels_, QStringLiteral("Frete"), row + 2, 2);
        add(totalLabels_, QStringLiteral("Total atual da Proposta R$"), row + 3, 0);
        totalLabels_.last()->setObjectName(QStringLiteral("TotalProposta"));
        // The status line spans the last two columns. FiltraProposta sets its text, and the blink
        // timer toggles its visibility.
        auto *status = new QLabel(page);
        status->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        grid->addWidget(status, row + 3, 2, 1, 2);
        statusLabels_ << status;
    };

    // Page 1: the proposals.
    auto *p1 = new QWidget(pages_);
    auto *l1 = new QVBoxLayout(p1);
    for (const char *text : {"PROPOSTAS", "ATENÇÃO", "Verifique abaixo as propostas de fornecedores que estão disponíveis na Rede.",
                             "Zuvi Zarivor", "Fornecedores", " Selecione uma proposta e clique no botão 'Abrir proposta selecionada'"})
        l1->addWidget(new QLabel(QString::fromUtf8(text), p1));
    auto *bar1 = new QHBoxLayout;
    auto *open = new QPushButton(QStringLiteral("Abrir proposta selecionada"), p1);
    open->setObjectName(QStringLiteral("AbrirProposta"));
    auto *all = new QPushButton(QStringLiteral("Carregar itens de todas as propostas"), p1);
    all->setObjectName(QStringLiteral("CarregarTodas"));
    auto *print = new QPushButton(QStringLiteral("Impressão"), p1);
    print->setObjectName(QStringLiteral("Impressao"));
    // The combo index plus one is the view number sent to FiltraProposta: 1 lists open proposals,
    // 2 closed and 3 cancelled, matching the status texts set there.
    viewCombo_ = new QComboBox(p1);
    viewCombo_->setObjectName(QStringLiteral("Status"));
    viewCombo_->addItems({QStringLiteral("Somente as em aberto (disponíveis)"), QStringLiteral("Fechadas / Encerradas - OC"),
                          QStringLiteral("Canceladas")});
    bar1->addWidget(open);
    bar1->addWidget(all);
    bar1->addWidget(print);
    bar1->addStretch();
    bar1->addWidget(new QLabel(QStringLiteral("Mostrando - Status da Proposta"), p1));
    bar1->addWidget(viewCombo_);
    l1->addLayout(bar1);
    proposalGrid_ = makeGrid(p1, QStringLiteral("GradePropostas"),
                             {QStringLiteral("Fornecedor"), QStringLiteral("Tipo-Objetivo"), QStringLiteral("Passar pedido até"),
                              QStringLiteral("R$ Parcial"), QStringLiteral("Data Proposta"), QStringLiteral("Status"),
                              QStringLiteral("ID")});
    proposalGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Through eventFilter, Enter on this grid clicks "Abrir proposta selecionada" instead of
    // moving the cursor.
    proposalGrid_->installEventFilter(this);
    l1->addWidget(proposalGrid_, 1);
    pastDeadline_ = new QLabel(p1);
    pastDeadline_->setObjectName(QStringLiteral("Mensagem"));
    l1->addWidget(pastDeadline_);
    pages_->addWidget(p1);

    // Page 2: the items.
    auto *p2 = new QWidget(pages_);
    auto *l2 = new QVBoxLayout(p2);
    auto *g2 = new QGridLayout;
    panel(p2, g2, 0);
    l2->addLayout(g2);
    l2->addWidget(new QLabel(QStringLiteral(" Produtos da proposta"), p2));
    l2->addWidget(new QLabel(QStringLiteral("Clique em 'abrir item' para pedir o item ou ver quem está pedindo selecionado"), p2));
    auto *bar2 = new QHBoxLayout;
    auto *openItem = new QPushButton(QStringLiteral("&Abrir item para Pedir"), p2);
    openItem->setObjectName(QStringLiteral("AbrirItem"));
    openItem->setToolTip(QStringLiteral("Abre o item selecionado para efetuar solicitação - pedido"));
    auto *back2 = new QPushButton(QStringLiteral("<< Voltar"), p2);
    brandCombo_ = new QComboBox(p2);
    brandCombo_->setObjectName(QStringLiteral("Marcas"));
    bar2->addWidget(openItem);
    bar2->addWidget(back2);
    bar2->addStretch();
    bar2->addWidget(new QLabel(QStringLiteral("Filtro"), p2));
    bar2->addWidget(new QLabel(QStringLiteral("Marcas"), p2));
    bar2->addWidget(brandCombo_);
    l2->addLayout(bar2);
    itemGrid_ = makeGrid(p2, QStringLiteral("GradeItens"),
                         {QStringLiteral("Produto - Descrição mercadoria"), QStringLiteral("R$(Unitário)"), QStringLiteral("R$"),
                          QStringLiteral("Qtde Mínima"), QStringLiteral("Valor Minimo"), QStringLiteral("Qtde já pedida"),
                          QStringLiteral("R$ Encarte"), QStringLiteral("Obs"), QStringLiteral("REF"), QStringLiteral("UC"),
                          QStringLiteral("Prazo(dias)"), QStringLiteral("N."), QStringLiteral("Marca")});
    itemGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Shows ascending order on the description column. Sorting itself is switched on in Filtra
    // once the rows are in.
    itemGrid_->horizontalHeader()->setSortIndicator(IDescricao, Qt::AscendingOrder);
    // eventFilter handles Enter, Ctrl+T/Ctrl+N, space marks and type-ahead on this grid.
    itemGrid_->installEventFilter(this);
    l2->addWidget(itemGrid_, 1);
    pages_->addWidget(p2);

    // Page 3: the orders of one item.
    auto *p3 = new QWidget(pages_);
    auto *l3 = new QVBoxLayout(p3);
    auto *g3 = new QGridLayout;
    panel(p3, g3, 0);
    l3->addLayout(g3);
    itemLabel_ = new QLabel(p3);
    itemLabel_->setObjectName(QStringLiteral("Item"));
    itemLabel_->setWordWrap(true);
    l3->addWidget(itemLabel_);
    l3->addWidget(new QLabel(QStringLiteral("Solicitações para o produto"), p3));
    l3->addWidget(new QLabel(QStringLiteral("Informe na coluna Qtde abaixo a quantidade da mercadoria que deseja pedir"), p3));
    l3->addWidget(new QLabel(QStringLiteral("Você só pode informar quantidade a pedir para a sua loja"), p3));
    // Shown only when the view is not the open-proposals one.
    lockedText_ = new QLabel(QStringLiteral("Esta proposta não ser alterada"), p3);
    lockedText_->hide();
    l3->addWidget(lockedText_);
    orderGrid_ = makeGrid(p3, QStringLiteral("GradeFicha"),
                          {QStringLiteral("Ficha - Associado"), QStringLiteral("Qtde"), QStringLiteral("Observação (do associado)")});
    // Quantity and note cells are edited in place. orderEdited checks each change and refuses it
    // by putting the old text back.
    orderGrid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                | QAbstractItemView::EditKeyPressed);
    l3->addWidget(orderGrid_, 1);
    auto *bar3 = new QHBoxLayout;
    // Hidden until an edit actually changes a quantity or a note.
    save_ = new QPushButton(QStringLiteral("&Gravar alterações"), p3);
    save_->setObjectName(QStringLiteral("Gravar"));
    save_->hide();
    auto *back3 = new QPushButton(QStringLiteral("<< Voltar"), p3);
    back3->setToolTip(QStringLiteral("Volta para a tela anterior  e salva alterações"));
    bar3->addWidget(save_);
    bar3->addWidget(back3);
    bar3->addStretch();
    l3->addLayout(bar3);
    pages_->addWidget(p3);

    // Page 4: loading.
    auto *p4 = new QWidget(pages_);
    auto *l4 = new QVBoxLayout(p4);
    l4->addWidget(new QLabel(QStringLiteral("Aguarde carregando itens da proposta"), p4), 0, Qt::AlignCenter);
    pages_->addWidget(p4);

    connect(open, &QPushButton::clicked, this, [this] {
        // The current row is found by the id stored in its first cell, so this still works after
        // sorting. The stage alert is shown only after the items have loaded, and it reads the
        // current proposal again at that point.
        const int p = currentProposalIndex();
        if (p < 0)
            return;
        const qint64 id = proposals_.at(p).id;
        if (BuscaProdutos(id) && proposals_.value(currentProposalIndex()).estagio == 1)
            MsgAlert(QStringLiteral("Atenção: Essa proposta está em estágio de indisponíve. Pode estar em "
                                    "edição/manutenção na Rede."),
                     kProposalTitle);
    });
    // Id 0 asks for the items of every listed proposal at once.
    connect(all, &QPushButton::clicked, this, [this] {
        if (!proposals_.isEmpty())
            BuscaProdutos(0);
    });
    connect(print, &QPushButton::clicked, this, [this] {
        // The menu is built anew on each press and deleted when exec returns.
        std::unique_ptr<QMenu> menu(printMenu());
        auto *button = findChild<QPushButton *>(QStringLiteral("Impressao"));
        menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    });
    // Combo index 0 becomes view 1.
    connect(viewCombo_, &QComboBox::activated, this, [this](int index) { FiltraProposta(index + 1); });
    connect(proposalGrid_, &QTableWidget::cellDoubleClicked, open, &QPushButton::click);
    // The warning appears only for a valid deadline before today. A deadline of today, or an
    // invalid date, leaves the line empty.
    connect(proposalGrid_, &QTableWidget::currentCellChanged, this, [this] {
        const int p = currentProposalIndex();
        pastDeadline_->setText(p >= 0 && proposals_.at(p).pedirAte.isValid() && proposals_.at(p).pedirAte < now().date()
                                   ? QStringLiteral("JÁ PASSOU DA DATA PARA PEDIDO. NÃO PODE ALTERAR")
                                   : QString());
    });
    connect(openItem, &QPushButton::clicked, this, &TFmSelecionaProposta::abrirItem);
    connect(itemGrid_, &QTableWidget::cellDoubleClicked, this, &TFmSelecionaProposta::abrirItem);
    // Moving to another column restarts the type-ahead text, because the search looks in the
    // current column. Moving to another item also points the proposal grid at that item's own
    // proposal.
    connect(itemGrid_, &QTableWidget::currentCellChanged, this, [this](int, int column, int, int previousColumn) {
        if (column != previousColumn)
            search_.clear();
        syncProposalToItem();
    });
    connect(back2, &QPushButton::clicked, this, [this] { showPage(PageProposals); });
    connect(brandCombo_, &QComboBox::activated, this, [this] { Filtra(brandCombo_->currentData().toString()); });
    connect(orderGrid_, &QTableWidget::cellChanged, this, &TFmSelecionaProposta::orderEdited);
    connect(save_, &QPushButton::clicked, this, &TFmSelecionaProposta::gravar);
    connect(back3, &QPushButton::clicked, this, &TFmSelecionaProposta::back);
    // Every 1.5 s each status label flips between shown and hidden. FiltraProposta starts this
    // only for the closed and cancelled views.
    blink_.setInterval(1500);
    connect(&blink_, &QTimer::timeout, this, [this] {
        for (QLabel *status : statusLabels_)
            status->setVisible(!status->isVisible());
    });

    // Enter belongs to the grids.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    // FormInitialize.
    aProSel = loadMarks(db_);
    // Must run before any item is opened: it builds orders_ with one row per store, and
    // storeList_, which the item request sends.
    buildStores();
    for (const QStringList &record : proposals)
        proposals_.append(proposalFromRecord(record));
    // stable_sort keeps the server's order among proposals that share a deadline.
    std::stable_sort(proposals_.begin(), proposals_.end(),
                     [](const Proposal &a, const Proposal &b) { return a.pedirAte < b.pedirAte; });
    // A copy of the proposals open at start, handed to the print window even after the view has
    // changed.
    openAtStart_ = proposals_;
    showProposals();
    showPage(PageProposals);
    resize(1000, 640);
}

TFmSelecionaProposta::~TFmSelecionaProposta() = default;

// First adds to LOJSEQ every store code it lacks, so the join below lists every store. Rows then
// come in SEQUEN order, and a code met twice keeps only its first row.
void TFmSelecionaProposta::buildStores()
{
    {
        db::Statement missing(db_, QStringLiteral("INSERT INTO LOJSEQ (CODIGO) SELECT CODIGO FROM lojas WHERE CODIGO NOT "
                                                  "IN (SELECT CODIGO FROM LOJSEQ) ORDER BY sr_recno"));
        if (missing.ok())
            missing.exec();
    }
    db::Statement st(db_, QStringLiteral("SELECT s.CODIGO, s.SEQUEN, l.RAZAO, l.FANTASIA FROM LOJSEQ s JOIN lojas l ON "
                                         "l.CODIGO = s.CODIGO ORDER BY s.SEQUEN, s.sr_recno"));
    QStringList quoted;
    while (st.ok() && st.step() == db::Statement::Step::Row) {
        const QString code = st.value(0).toString().trimmed();
        if (std::any_of(aFichas.cbegin(), aFichas.cend(), [&](const auto &f) { return f.first == code; }))
            continue;
        // A null SEQUEN puts the store code where the sequence goes, so the label starts with the
        // code itself.
        const QString sequence = st.isNull(1) ? code : QString::number(st.value(1).toLongLong());
        const QString label = sequence + u'-' + st.value(2).toString().trimmed() + QStringLiteral(" - ")
                              + st.value(3).toString().trimmed();
        aFichas.append({code, label});
        // storeList_ holds the codes quoted and comma-joined, e.g. '001','002'; BuscaProdutos
        // sends it with the item request.
        quoted << u'\'' + code + u'\'';
        // Each store gets its order row here, before any server data arrives, so every store
        // appears on the orders page.
        orders_.append({code, label, 0, {}, 0, true, false, 0, 0});
    }
    storeList_ = quoted.join(u',');
}

// Returns the name of the type whose code equals the trimmed code, and writes its numero to
// colour. The first type in the list counts only when anyEntry is set; otherwise it gives an empty
// name and colour 0, as no match does. So a proposal of the first type shows a blank type cell in
// the grid but its name in the panel, since fillPanel passes true.
QString TFmSelecionaProposta::tipoTexto(const QString &code, bool anyEntry, int *colour) const
{
    for (qsizetype i = 0; i < aTipoCotacao.size(); ++i) {
        if (aTipoCotacao.at(i).codigo != code.trimmed())
            continue;
        if (i == 0 && !anyEntry)
            break;
        if (colour)
            *colour = int(aTipoCotacao.at(i).numero);
        return aTipoCotacao.at(i).nome;
    }
    if (colour)
        *colour = 0;
    return {};
}

// filling_ keeps the grid's change handlers from acting while every row is rebuilt.
void TFmSelecionaProposta::showProposals()
{
    filling_ = true;
    proposalGrid_->setRowCount(int(proposals_.size()));
    const QDateTime at = now();
    // Type colours are picked by numero, clamped to 0..4: numero 7 shows red like 4, and a
    // negative one black.
    static const QColor typeColours[] = {QColor(0, 0, 0), QColor(0x00, 0x80, 0x00), QColor(0x00, 0x00, 0xFF),
                                         QColor(0x00, 0xFF, 0xFF), QColor(0xFF, 0x00, 0x00)};
    for (int r = 0; r < proposals_.size(); ++r) {
        const Proposal &p = proposals_.at(r);
        int colour = 0;
        auto *supplier = readOnly(p.nomeFicha);
        supplier->setData(Qt::UserRole, p.id);
        auto *type = readOnly(tipoTexto(p.codigoCotacao, false, &colour));
        type->setForeground(typeColours[qBound(0, colour, 4)]);
        auto *deadline = readOnly(QString(p.pedirAte.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + hourText(p.pedirAteHoras)).trimmed());
        // Every row's deadline colours are worked out against the same instant, at.
        const CellColours dc = deadlineColours(p, at);
        deadline->setForeground(dc.text);
        deadline->setBackground(dc.background);
        auto *partial = readOnly(transform(p.valorParcial, QStringLiteral("@EZ 9,999,999.99")), kRight);
        auto *date = readOnly(p.dataCadastro.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + p.horaCadastro);
        // Stage 1 proposals are greyed out, except for the deadline cell, which keeps its deadline
        // colours.
        if (p.estagio == 1)
            for (QTableWidgetItem *cell : {supplier, type, partial, date}) {
                cell->setForeground(QColor(0xFF, 0xC8, 0xC8));
                cell->setBackground(kGrey);
            }
        proposalGrid_->setItem(r, PFornecedor, supplier);
        proposalGrid_->setItem(r, PTipo, type);
        proposalGrid_->setItem(r, PPrazo, deadline);
        proposalGrid_->setItem(r, PParcial, partial);
        proposalGrid_->setItem(r, PData, date);
        proposalGrid_->setItem(r, PStatus, readOnly(p.status == 2   ? QStringLiteral("Fechada")
                                                    : p.status == 3 ? QStringLiteral("Cancelada")
                                                                    : QString()));
        // The id is shown here and also stored in the first cell's UserRole, which
        // currentProposalIndex and the other row lookups read.
        proposalGrid_->setItem(r, PId, readOnly(QString::number(p.id), kRight));
    }
    filling_ = false;
    // Selecting the first row fires currentCellChanged, which sets the past-deadline message.
    if (!proposals_.isEmpty())
        proposalGrid_->setCurrentCell(0, PFornecedor);
}

// Maps the grid's current row to proposals_ through the stored id, not the row number. Returns -1
// when there is no current row or no proposal matches.
int TFmSelecionaProposta::currentProposalIndex() const
{
    const QTableWidgetItem *cell = proposalGrid_->item(proposalGrid_->currentRow(), PFornecedor);
    if (!cell)
        return -1;
    const qint64 id = cell->data(Qt::UserRole).toLongLong();
    for (int i = 0; i < proposals_.size(); ++i)
        if (proposals_.at(i).id == id)
            return i;
    return -1;
}

// The description cell stores the item's index in items_, so this stays right after sorting and
// brand filtering. Returns -1 when there is no current row.
int TFmSelecionaProposta::currentItemIndex() const
{
    const QTableWidgetItem *cell = itemGrid_->item(itemGrid_->currentRow(), IDescricao);
    return cell ? cell->data(Qt::UserRole).toInt() : -1;
}

int TFmSelecionaProposta::page() const { return pages_->currentIndex(); }

// Queued so the fit runs once the window has its size. The QPointer skips it if the window was
// destroyed first.
void TFmSelecionaProposta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The rows in sight are known once the window has its size.
    const QPointer<TFmSelecionaProposta> self(this);
    QMetaObject::invokeMethod(
        this, [self] {
            if (self)
                fitToContent(*self);
        },
        Qt::QueuedConnection);
}

// Switches the page, fits that page's grid columns, and gives focus to the proposal or item grid.
// The loading page has no grid.
void TFmSelecionaProposta::showPage(Page page)
{
    pages_->setCurrentIndex(page);
    // Each page's grid fits its columns to its rows (narrow numbers leave the room to the names),
    // the window growing for them within the screen.
    if (QTableWidget *grid = page == PageProposals ? proposalGrid_ : page == PageItems ? itemGrid_
                             : page == PageOrders  ? orderGrid_    : nullptr)
        grid->resizeColumnsToContents();
    // Fits only while the window is visible; showEvent does the first fit.
    if (isVisible())
        fitToContent(*this);
    if (page == PageItems)
        itemGrid_->setFocus();
    else if (page == PageProposals)
        proposalGrid_->setFocus();
}

// Returns true when the session is live; otherwise asks whether to reconnect. A refusal, an unset
// reconnect callback, or a failed reconnect rejects the dialog and returns false. On success
// session_ points at the session the callback returned, which its owner keeps and ends.
bool TFmSelecionaProposta::ServidorConectado()
{
    // While the program is ending, no question is asked and false is returned.
    if (programEnding())
        return false;
    if (session_->lConectado && !session_->lClose && session_->nSocket == 1)
        return true;
    if (!MsgYesNo(QStringLiteral("Conexão com o servidor foi interrompida. Quer tentar reconectar?"), kProposalTitle)) {
        reject();
        return false;
    }
    TSocketProposta *fresh = reconnect ? reconnect() : nullptr;
    if (!fresh) {
        reject();
        return false;
    }
    session_ = fresh;
    return true;
}

// If the request fails or the session is closed, the combo returns to the last view that loaded,
// and the list stays as it was.
void TFmSelecionaProposta::FiltraProposta(int view)
{
    if (!ServidorConectado())
        return;
    central::Proposals list(*session_);
    if (!list.run(QStringLiteral("033"), QString::number(view)).ok() || session_->lClose) {
        viewCombo_->setCurrentIndex(view_ - 1);
        return;
    }
    // view_ changes only after a reply arrives, and editCheck and Escape on the orders page read
    // it.
    view_ = view;
    proposals_.clear();
    for (const QStringList &record : list.records)
        proposals_.append(proposalFromRecord(record));
    // The reply's types are added after the ones already held. tipoTexto takes the first entry
    // with a matching code.
    for (const auto &type : list.aTipoCotacao)
        aTipoCotacao.append(type);
    showProposals();
    const QString status = view == 2 ? QStringLiteral("PROPOSTA FECHADA")
                           : view == 3 ? QStringLiteral("PROPOSTA CANCELADA")
                                       : QString();
    for (QLabel *label : statusLabels_) {
        label->setText(status);
        label->setVisible(true);
    }
    // The closed and cancelled views show the locked note and blink the status lines. The open
    // view stops the blink, and the labels were just made visible.
    lockedText_->setVisible(view != 1);
    if (view == 1)
        blink_.stop();
    else
        blink_.start();
}

// Shows the loading page and asks for the items of proposalId (0 for all), with the store list
// after a NUL separator. On success it fills the brand combo, the item grid, the panel and the
// total, then shows the items page.
bool TFmSelecionaProposta::BuscaProdutos(qint64 proposalId)
{
    if (!ServidorConectado())
        return false;
    // carregando keeps Escape from leaving the loading page, and carregandoItens makes closeEvent
    // ask before closing; both are cleared once the request returns.
    carregando = carregandoItens = true;
    items_.clear();
    showPage(PageLoading);
    central::Proposals list(*session_);
    session_->lTempoExcedido = false;
    const bool came = list.run(QStringLiteral("034"), QString::number(proposalId) + QChar(0) + storeList_).ok();
    carregandoItens = false;
    // A request error or a closed connection that was not a time-out rejects the dialog. A
    // time-out or any other failure returns to the proposal list.
    if (!came && (session_->lError || session_->lClose) && !session_->lTempoExcedido) {
        carregando = false;
        reject();
        MsgAlert(QStringLiteral("Aconteceu um erro ao tentar carrregar a proposta: ") + QString::number(proposalId), kProposalTitle);
        return false;
    }
    carregando = false;
    if (!came) {
        showPage(PageProposals);
        return false;
    }
    for (const QStringList &record : list.records)
        items_.append(itemFromRecord(record));
    loadedProposal_ = proposalId;
    // The brand combo lists, after "Todas", each brand that some loaded item has and that aMarcas
    // knows, each brand once.
    brandCombo_->clear();
    brandCombo_->addItem(QStringLiteral("Todas"), QString());
    for (const ProposalItem &item : std::as_const(items_)) {
        const auto brand = std::find_if(aMarcas.cbegin(), aMarcas.cend(), [&](const auto &m) { return m.first == item.ccdmarca; });
        if (brand != aMarcas.cend() && brandCombo_->findData(item.ccdmarca) < 0)
            brandCombo_->addItem(brand->second, item.ccdmarca);
    }
    brandCombo_->setCurrentIndex(0);
    // Shows every item. fillPanel and the total then follow whichever proposal is current.
    Filtra({});
    fillPanel();
    pegaValorproposta();
    showPage(PageItems);
    return true;
}

// Rebuilds the item grid for one brand (empty for all). The item that was current stays current if
// it is still shown; otherwise the first row is.
void TFmSelecionaProposta::Filtra(const QString &brand)
{
    // QList::value returns a default item for an index of -1.
    const qint64 current = items_.value(currentItemIndex()).idItem;
    filling_ = true;
    // Sorting stays off while rows are inserted, so each row remains at the index r where it was
    // added.
    itemGrid_->setSortingEnabled(false);
    itemGrid_->setRowCount(0);
    for (int i = 0; i < items_.size(); ++i) {
        const ProposalItem &it = items_.at(i);
        if (!brand.isEmpty() && it.ccdmarca != brand)
            continue;
        const int r = itemGrid_->rowCount();
        itemGrid_->insertRow(r);
        auto *descr = readOnly(it.descricao);
        // The items_ index lives in the first cell, so sorting does not break the link between row
        // and item.
        descr->setData(Qt::UserRole, i);
        descr->setBackground(aProSel.contains(it.idItem) ? kCyan : QColor(Qt::white));
        itemGrid_->setItem(r, IDescricao, descr);
        itemGrid_->setItem(r, IUnitario, readOnly(it.custoUnitario(), kRight));
        itemGrid_->setItem(r, IPreco, readOnly(transform(it.preco, QStringLiteral("@EZ 999,999,999.99")), kRight));
        itemGrid_->setItem(r, IQtdeMin, readOnly(transform(it.qtdeMin, QStringLiteral("@EZ 999999999")), kRight));
        itemGrid_->setItem(r, IValorMin, readOnly(transform(it.valorMin, QStringLiteral("@EZ 999999999")), kRight));
        auto *ordered = readOnly(transform(double(it.qtdePedida), QStringLiteral("@EZ 999999999")), kRight);
        ordered->setForeground(it.pediu ? kGreen : kGrey);
        itemGrid_->setItem(r, IQtdePedida, ordered);
        itemGrid_->setItem(r, IEncarte, readOnly(transform(it.vEncarte, QStringLiteral("@EZ 999,999,999.99")), kRight));
        itemGrid_->setItem(r, IObs, readOnly(it.observacao));
        itemGrid_->setItem(r, IRef, readOnly(it.codfat));
        itemGrid_->setItem(r, IUc, readOnly(it.uc));
        itemGrid_->setItem(r, IPrazo, readOnly(QString::number(it.prazo), kRight));
        // "N." is the item's position in items_, counted from 1, so it stays fixed under brand
        // filters and sorting.
        itemGrid_->setItem(r, INumero, readOnly(QString::number(i + 1), kRight));
        itemGrid_->setItem(r, IMarca, readOnly(it.ccdmarca));
    }
    // Turning sorting back on sorts the rows by the header's indicator column.
    itemGrid_->setSortingEnabled(true);
    filling_ = false;
    int row = 0;
    // The current item is looked up only after sorting, because the rows have moved.
    for (int r = 0; r < itemGrid_->rowCount(); ++r)
        if (items_.at(itemGrid_->item(r, IDescricao)->data(Qt::UserRole).toInt()).idItem == current)
            row = r;
    if (itemGrid_->rowCount() > 0)
        itemGrid_->setCurrentCell(row, IDescricao);
}

// With every proposal loaded, moving to an item of another proposal makes that proposal current
// and refreshes the panel and total. Skipped while a grid is being filled.
void TFmSelecionaProposta::syncProposalToItem()
{
    if (filling_)
        return;
    const int i = currentItemIndex();
    if (i < 0)
        return;
    const qint64 owner = items_.at(i).idProposta;
    // Nothing to do when the current proposal already owns the item.
    if (proposals_.value(currentProposalIndex()).id == owner)
        return;
    for (int r = 0; r < proposalGrid_->rowCount(); ++r)
        if (proposalGrid_->item(r, PFornecedor)->data(Qt::UserRole).toLongLong() == owner) {
            proposalGrid_->setCurrentCell(r, PFornecedor);
            fillPanel();
            pegaValorproposta();
            return;
        }
}

// Writes the current proposal into both copies of the panel. The deadline gets its own colours
// through a style sheet.
void TFmSelecionaProposta::fillPanel()
{
    const int p = currentProposalIndex();
    if (p < 0)
        return;
    const Proposal &pr = proposals_.at(p);
    const DeadlineText deadline = deadlinePanelText(pr, now());
    for (int k = 0; k < supplierLabels_.size(); ++k) {
        supplierLabels_.at(k)->setText(pr.nomeFicha);
        deadlineLabels_.at(k)->setText(deadline.text);
        deadlineLabels_.at(k)->setStyleSheet(QStringLiteral("color: %1; background-color: %2; font-weight: bold; padding: 1px 4px")
                                                 .arg(deadline.colours.text.name(), deadline.colours.background.name()));
        typeLabels_.at(k)->setText(tipoTexto(pr.codigoCotacao, true));
        // tipoEnt 1 shows "REDE"; every other value shows the member's own premises.
        deliveryLabels_.at(k)->setText(pr.tipoEnt == 1 ? QStringLiteral("REDE") : QStringLiteral("No estabelecimento do Associado"));
        noteLabels_.at(k)->setText(pr.observacao);
        freightLabels_.at(k)->setText(pr.frete);
    }
}

// Totals the current proposal's items with proposalTotal. When the total differs from the stored
// partial by half a cent or more, it updates proposals_ and that row's partial cell. Example:
// stored 100.00 against 100.004 leaves the cell alone, while 100.01 rewrites it.
double TFmSelecionaProposta::pegaValorproposta()
{
    const int p = currentProposalIndex();
    if (p < 0)
        return 0;
    // Only the proposal's own items: with every proposal loaded the others are in the list too.
    const double total = proposalTotal(items_, proposals_.at(p).id);
    if (qAbs(total - proposals_.at(p).valorParcial) >= 0.005) {
        proposals_[p].valorParcial = total;
        for (int r = 0; r < proposalGrid_->rowCount(); ++r)
            if (proposalGrid_->item(r, PFornecedor)->data(Qt::UserRole).toLongLong() == proposals_.at(p).id)
                proposalGrid_->item(r, PParcial)->setText(transform(total, QStringLiteral("@EZ 9,999,999.99")));
    }
    // The panel totals are written even when the stored partial did not change.
    for (QLabel *label : std::as_const(totalLabels_))
        label->setText(transform(total, QStringLiteral("@E 999,999,999.99")).trimmed());
    return total;
}

// remove returns false when the id was not marked, and the id is then inserted, so one call flips
// the mark.
void TFmSelecionaProposta::toggleMark(int row)
{
    const QTableWidgetItem *cell = itemGrid_->item(row, IDescricao);
    if (!cell)
        return;
    const qint64 id = items_.at(cell->data(Qt::UserRole).toInt()).idItem;
    if (!aProSel.remove(id))
        aProSel.insert(id);
    itemGrid_->item(row, IDescricao)->setBackground(aProSel.contains(id) ? kCyan : QColor(Qt::white));
}

// Only the rows shown change, so under a brand filter only that brand's items are marked or
// unmarked.
void TFmSelecionaProposta::markAll(bool on)
{
    for (int r = 0; r < itemGrid_->rowCount(); ++r) {
        const qint64 id = items_.at(itemGrid_->item(r, IDescricao)->data(Qt::UserRole).toInt()).idItem;
        if (on)
            aProSel.insert(id);
        else
            aProSel.remove(id);
        itemGrid_->item(r, IDescricao)->setBackground(on ? kCyan : QColor(Qt::white));
    }
}

// Adds the typed text to the search, upper-cased, and moves to the first row whose cell in the
// current column starts with it; typing "A" then "R" finds the first row starting "AR". A quote
// character clears the search. With no match the search is left unchanged and a beep sounds if a
// beep service is set.
void TFmSelecionaProposta::typeAhead(const QString &text)
{
    const QString wanted = (search_ + text).toUpper();
    if (wanted.contains(u'\'') || wanted.contains(u'"')) {
        search_.clear();
        return;
    }
    // With no current column, the search uses the description column.
    const int column = qMax(0, itemGrid_->currentColumn());
    for (int r = 0; r < itemGrid_->rowCount(); ++r) {
        const QTableWidgetItem *cell = itemGrid_->item(r, column);
        if (cell && cell->text().trimmed().toUpper().startsWith(wanted)) {
            search_ = wanted;
            itemGrid_->setCurrentCell(r, column);
            return;
        }
    }
    if (services().beep)
        services().beep();
}

// Enter on the proposal grid clicks the open button. On the item grid, Enter opens the item,
// Ctrl+T marks all shown items and Ctrl+N unmarks them, and other Ctrl keys pass through. Space
// toggles a mark, Backspace shortens the search, and printable text goes to type-ahead.
bool TFmSelecionaProposta::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == proposalGrid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            findChild<QPushButton *>(QStringLiteral("AbrirProposta"))->click();
            return true;
        }
    }
    if (watched == itemGrid_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            abrirItem();
            return true;
        }
        if (key->modifiers() & Qt::ControlModifier) {
            if (key->key() == Qt::Key_T || key->key() == Qt::Key_N) {
                markAll(key->key() == Qt::Key_T);
                return true;
            }
            return false;
        }
        // While a search is under way, space is added to the search as text instead of toggling a
        // mark.
        if (key->key() == Qt::Key_Space && search_.isEmpty()) {
            toggleMark(itemGrid_->currentRow());
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            search_.chop(1);
            return true;
        }
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            typeAhead(key->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Builds the facts the quantity and note rules check: central code, view, deadline, today's date,
// and the order's origin and original quantity. An owner proposal missing from proposals_ gives
// view 0 and an invalid deadline.
EditCheck TFmSelecionaProposta::editCheck(const ItemOrder &order) const
{
    // The opened item's own proposal decides. With every proposal's items loaded, an item of a
    // proposal this view does not list (closed or cancelled) takes no quantity, whichever
    // proposal is current.
    const qint64 owner = openItem_ >= 0 && openItem_ < items_.size() ? items_.at(openItem_).idProposta : -1;
    const auto p = std::find_if(proposals_.cbegin(), proposals_.cend(), [owner](const Proposal &x) { return x.id == owner; });
    const bool listed = p != proposals_.cend();
    return {main_.Cod_Central(), listed ? view_ : 0, listed ? p->pedirAte : QDate(), now().date(), order.origem,
            order.qtdeOriginal};
}

// Clears the quantities in orders_, asks for the current item's orders, merges them in, and shows
// the orders page with the first row's quantity cell current.
bool TFmSelecionaProposta::abrirItem()
{
    const int i = currentItemIndex();
    if (i < 0 || !ServidorConectado())
        return false;
    clearOrders(orders_);
    // Rows of other members added for earlier items stay, with nothing ordered.
    central::Proposals list(*session_);
    session_->lTempoExcedido = false;
    const Outcome got = list.run(QStringLiteral("035"), QString::number(items_.at(i).idItem));
    if (!got.ok()) {
        // Only a broken connection that was not a time-out rejects the dialog. Other failures
        // alert and stay on the items page.
        if (!session_->lTempoExcedido && (session_->lClose || session_->lError)) {
            reject();
            return false;
        }
        // No orders came: the page would show zeros that a save would send as the orders.
        MsgAlert(QStringLiteral("Não foi possível carregar os pedidos do item. Tente abrir o item novamente."), kProposalTitle);
        return false;
    }
    mergeOrders(orders_, list.records);
    // openItem_ changes only after the orders have arrived, so editCheck and gravar work on the
    // item shown.
    openItem_ = i;
    showOrders();
    pegaValorproposta();
    showPage(PageOrders);
    orderGrid_->setCurrentCell(0, OQtde);
    orderGrid_->setFocus();
    return true;
}

// Writes the item header from the open item, then one row per order. Rows whose interno flag is
// false are greyed out and cannot be edited.
void TFmSelecionaProposta::showOrders()
{
    const ProposalItem &it = items_.at(openItem_);
    itemLabel_->setText(QStringLiteral("Descrição da Mercadoria: ") + it.descricao + QStringLiteral("   REF: ") + it.codfat
                        + QStringLiteral("   UC: ") + it.uc + QStringLiteral("   R$: ")
                        + transform(it.preco, QStringLiteral("@EZ 99,999,999.99")).trimmed() + QStringLiteral("\n")
                        + it.observacao + QStringLiteral("\n Volume Mínimo para Compra  Em Qtde: ")
                        + transform(it.qtdeMin, QStringLiteral("@EZ 99999999")).trimmed() + QStringLiteral("  em valor: ")
                        + transform(it.valorMin, QStringLiteral("@EZ 999,999,999.99")).trimmed() + QStringLiteral("   R$ (Uni): ")
                        + it.custoUnitario() + QStringLiteral("   Qtde Pedida: ")
                        + transform(double(it.qtdePedida), QStringLiteral("@EZ 999999")).trimmed());
    // filling_ keeps the cellChanged signals from setItem out of orderEdited.
    filling_ = true;
    orderGrid_->setRowCount(int(orders_.size()));
    for (int r = 0; r < orders_.size(); ++r) {
        const ItemOrder &o = orders_.at(r);
        auto *name = readOnly(o.nomeFicha);
        auto *qty = new QTableWidgetItem(transform(double(o.qtde), QStringLiteral("@EZ 999999999")).trimmed());
        qty->setTextAlignment(kRight);
        // Rows with origem 3 get a check-mark icon on the quantity.
        if (o.origem == 3)
            qty->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
        auto *note = new QTableWidgetItem(o.observacao);
        for (QTableWidgetItem *cell : {name, qty, note}) {
            if (!o.interno) {
                cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                cell->setForeground(kGrey);
                cell->setBackground(QColor(0xF2, 0xF2, 0xF2));
            }
        }
        orderGrid_->setItem(r, OFicha, name);
        orderGrid_->setItem(r, OQtde, qty);
        orderGrid_->setItem(r, OObs, note);
    }
    filling_ = false;
}

// Ignored while the grid is being filled. That includes restore below, which sets filling_ so that
// writing the old text back does not re-enter.
void TFmSelecionaProposta::orderEdited(int row, int column)
{
    if (filling_ || row < 0 || row >= orders_.size())
        return;
    ItemOrder &o = orders_[row];
    QTableWidgetItem *cell = orderGrid_->item(row, column);
    const auto restore = [&](const QString &text) {
        filling_ = true;
        cell->setText(text);
        filling_ = false;
    };
    const EditCheck check = editCheck(o);
    if (column == OQtde) {
        const QString old = transform(double(o.qtde), QStringLiteral("@EZ 999999999")).trimmed();
        bool number = false;
        // Blank counts as 0, while non-numbers and negatives silently restore the old text: ""
        // sets 0, and "12a" or "-3" are restored.
        const qint64 quantity = cell->text().trimmed().isEmpty() ? 0 : cell->text().trimmed().toLongLong(&number);
        if ((!number && !cell->text().trimmed().isEmpty()) || quantity < 0) {
            restore(old);
            return;
        }
        // quantityRefusal returns the reason this quantity is refused, or an empty string when it
        // is allowed.
        if (const QString why = quantityRefusal(check, quantity); !why.isEmpty()) {
            restore(old);
            MsgAlert(why, kProposalTitle);
            return;
        }
        // Only a real change flags the row and the window and shows the save button.
        if (quantity != o.qtde) {
            o.qtde = quantity;
            o.alterou = alterouRegistro = true;
            save_->show();
        }
    } else if (column == OObs) {
        if (const QString why = noteRefusal(check); !why.isEmpty()) {
            restore(o.observacao);
            MsgAlert(why, kProposalTitle);
            return;
        }
        if (cell->text() != o.observacao) {
            o.observacao = cell->text();
            o.alterou = alterouRegistro = true;
            save_->show();
        }
    }
}

// Without changes it just returns to the items page. Otherwise it sends the rows where interno is
// set. On success it takes the server's ordered total for the item, marks the item ordered if any
// row has a quantity, rebuilds the grid and total, and returns to the items page.
void TFmSelecionaProposta::gravar()
{
    if (!alterouRegistro) {
        showPage(PageItems);
        return;
    }
    if (!ServidorConectado())
        return;
    QList<central::SaveOrders::Row> rows;
    bool ordered = false;
    for (const ItemOrder &o : std::as_const(orders_)) {
        if (!o.interno)
            continue;
        rows.append({o.fichcodigo, o.qtde, o.observacao, o.idLine});
        ordered = ordered || o.qtde > 0;
    }
    ProposalItem &item = items_[openItem_];
    central::SaveOrders save(*session_);
    // lError is cleared so later checks of it in this window do not see this failed save.
    if (!save.run(item.idItem, rows).ok()) {
        // Nothing saved: the edits stay on the page to save again.
        session_->lError = false;
        return;
    }
    item.qtdePedida = save.ordered;
    item.pediu = ordered;
    alterouRegistro = false;
    save_->hide();
    for (ItemOrder &o : orders_)
        o.alterou = false;
    // Rebuilt under the current brand filter so the new ordered quantity shows.
    Filtra(brandCombo_->currentData().toString());
    pegaValorproposta();
    showPage(PageItems);
}

// Asks before dropping changes. If confirmed, the save flag and button are cleared, and the next
// abrirItem clears and reloads orders_.
void TFmSelecionaProposta::back()
{
    if (alterouRegistro
        && !MsgYesNo(QStringLiteral("Você alterou a no item, tem certeza que irá abandonar as alterações?"), kProposalTitle))
        return;
    alterouRegistro = false;
    save_->hide();
    pegaValorproposta();
    showPage(PageItems);
}

// The print and sheet entries need proposals; the sheet also needs at least one marked item. The
// requested-items list is offered in every case.
QMenu *TFmSelecionaProposta::printMenu()
{
    auto *menu = new QMenu(this);
    if (!proposals_.isEmpty()) {
        menu->addAction(QStringLiteral("Imprimir proposta"), this, [this] {
            if (!ServidorConectado())
                return;
            // Passes the view's proposals, the current proposal's id (a default id when none is
            // current), the proposals open at start, and the types.
            TFmImprimeProposta window(db_, *session_, proposals_, proposals_.value(currentProposalIndex()).id,
                                      openAtStart_, aTipoCotacao, this);
            runModal(window);
        });
        if (!aProSel.isEmpty())
            menu->addAction(QStringLiteral("Panilha para digitação"), this, [this] {
                TImpSolOpcoes options(*Application().oIni, this);
                options.hideOrder();
                // Goes on only when the options dialog returns 1 and the session is still live.
                // options.qtde() == 1 is passed to printProposalSheet as its flag.
                if (runModal(options) != 1 || !ServidorConectado())
                    return;
                const ProposalSheet sheet = loadProposalSheet(*session_, proposals_, aProSel, aFichas, storeList_,
                                                              aTipoCotacao);
                printProposalSheet(sheet, options.qtde() == 1, Printer());
            });
    }
    menu->addAction(QStringLiteral("Listar itens solicitados"), this, [this] {
        if (!ServidorConectado())
            return;
        // The window gets this session, so it does not open one of its own.
        TFmListaItensSolicitados window(main_, db_, this, session_);
        runModal(window);
    });
    return menu;
}

// Escape steps back one page. On the orders page the open view saves and the other views go back,
// discarding edits. The items page goes to the proposal list. The loading page ignores Escape
// while loading and otherwise returns to the list. Page 1 rejects the dialog.
void TFmSelecionaProposta::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (carregando && page() == PageLoading)
        return;
    switch (page()) {
    case PageOrders:
        if (view_ == 1)
            gravar();
        else
            back();
        break;
    case PageItems:
        showPage(PageProposals);
        break;
    case PageLoading:
        showPage(PageProposals);
        break;
    default:
        reject();
    }
}

// While items are loading, asks whether to cancel. Yes sets lError to end the wait; no keeps the
// window open.
void TFmSelecionaProposta::closeEvent(QCloseEvent *event)
{
    if (carregandoItens) {
        if (!MsgYesNo(QStringLiteral("ATENÇÃO: Aguarde, carregando itens.\r\nDeseja cancelar ?"), kProposalTitle)) {
            event->ignore();
            return;
        }
        session_->lError = true; // ends the wait
    }
    QDialog::closeEvent(event);
}

// Runs for accept, reject and close alike, so the marks are saved on every exit.
void TFmSelecionaProposta::done(int result)
{
    // The marks stay for the typing sheet, however the window closes.
    saveMarks(db_, aProSel);
    QDialog::done(result);
}

// A static flag makes a call return at once while another is running. The main form's database
// must exist and hold at least one store.
void conectarPropostas(MainForm &main, bool always)
{
    static bool running = false;
    if (running || !main.ADS())
        return;
    running = true;
    db::Connection &db = main.ADS()->connection();
    {
        db::Statement stores(db, QStringLiteral("SELECT COUNT(*) FROM lojas"));
        if (!stores.ok() || stores.step() != db::Statement::Step::Row || stores.value(0).toInt() == 0) {
            MsgAlert(QStringLiteral("ATENÇÃO: Não tem nenhum loja cadastrada. Você precisa primeiro cadastrar e validar uma loja."),
                     kProposalTitle);
            running = false;
            return;
        }
    }
    // A frameless wait label shows while connecting and is hidden once the open proposals have
    // arrived.
    QLabel wait(QStringLiteral("Conectando ao servidor de propostas"), main.window(), Qt::Dialog | Qt::FramelessWindowHint);
    wait.setWindowTitle(QStringLiteral("Aguarde..."));
    wait.setStyleSheet(QStringLiteral("background: red; color: yellow; font: 12pt Tahoma"));
    wait.setAlignment(Qt::AlignCenter);
    wait.resize(500, 100);
    wait.show();
    auto session = AbreConexao(main, showNotice);
    // Goes on only with a connected, error-free, closed-free and validated session; any failure
    // goes straight to ending it.
    if (session->lConectado && !session->lError && !session->lClose && session->ValidaUsuario()) {
        central::NoticeFile notice(*session);
        // A new notice is reloaded in the main form and shown in TFmMostraEdital when that window
        // is registered.
        if (notice.run().ok() && notice.NovoEdital) {
            main.LoadEdital();
            if (ClassRegistry::instance().hasWindow(QStringLiteral("TFmMostraEdital"))) {
                QWidget *window = ClassRegistry::instance().createWindow(QStringLiteral("TFmMostraEdital"), main.window());
                if (auto *dialog = qobject_cast<QDialog *>(window)) {
                    runModal(*dialog);
                    delete dialog;
                }
            }
        }
        central::Brands brands(*session);
        brands.run();
        central::Proposals open(*session);
        if (open.run(QStringLiteral("033"), QStringLiteral("1")).ok()) {
            wait.hide();
            // With no open proposals, the window opens only when always is set; otherwise the user
            // is told that none are available.
            if (!open.records.isEmpty() || always) {
                TFmSelecionaProposta window(main, db, *session, open.records, open.aTipoCotacao, brands.aMarcas,
                                            main.window());
                // fresh owns a reconnected session for the dialog's lifetime. The dialog's
                // session_ may point at it, so it is ended only after runModal returns; each
                // reconnect replaces it.
                std::unique_ptr<TSocketProposta> fresh;
                window.reconnect = [&]() -> TSocketProposta * {
                    fresh = AbreConexao(main, showNotice);
                    return fresh->lConectado && fresh->ValidaUsuario() ? fresh.get() : nullptr;
                };
                runModal(window);
                if (fresh)
                    fresh->End();
            } else {
                MsgAlert(QStringLiteral("Atenção: Não existe nenhuma proposta disponível(ativo)."), kProposalTitle);
            }
        }
    }
    // The first session is ended on every path that opened it, connected or not.
    session->End();
    running = false;
}

} // namespace tivra
