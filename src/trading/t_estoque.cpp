/*
 * Opens its own stock-server connection, logs in as a store, downloads the stock list into the
 * SaldoAss cache and shows it in a sortable, filterable grid, from which the current row can be
 * reserved, printed or looked up. The work starts from showEvent, which defers start(): connect,
 * SenhaOK, then Atualiza. Only a list that arrives without error shows the action buttons and sets
 * listed_. Filtra rebuilds the grid from the cache for the chosen brand and then calls
 * applyBarFilter, so every refresh goes through both. The product cell carries the row's key and
 * extra values as item data for showCurrent, Reserva and the lookup dialogs.
 */
#include "trading/t_estoque.h"
#include "ui/fit_content.h"

#include "base/dev_mode.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/picture.h"
#include "comm/stock/stock_list.h"
#include "comm/stock/stock_login.h"
#include "comm/stock/stock_reserve.h"
#include "data/db/database.h"
#include "data/mem_data_set.h"
#include "reports/t_bqs_fast_report.h"
#include "dialogs/run_modal.h"
#include "exchange/send_server.h"
#include "trading/t_fm_consulta_faturas.h"
#include "trading/t_fm_estoque_consulta_minhas_reservas.h"
#include "trading/t_reserva_produto.h"
#include "trading/t_senha_consulta.h"
#include "ui/grid/filter_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

namespace tivra {

namespace {

const QString kStockTitle = QStringLiteral("Estoque");
// Columns is the column count (nine), used to size the grid and the filter bar and to bound the
// filter loop; the other names are column indexes in header order.
enum Column { Produto, Un, Disponivel, Preco, VlUnit, Verba, Unidade, Codigo, Tipo, Columns };

// Grid cells are selectable and enabled but lack Qt::ItemIsEditable, so no cell can be edited even
// if the edit triggers change; numeric cells pass a right alignment.
QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

TEstoque::TEstoque(MainForm &main, db::Connection &connection, QWidget *parent)
    : TForm(QStringLiteral("TEstoque"), parent), main_(main), db_(connection), server_(showNotice)
{
    setWindowTitle(QStringLiteral("Consulta ON-Line de Estoque"));
    // The check shows what it finds in its own boxes here.
    limitCheck = [](MainForm &main, const QString &store, double value) {
        return consultaLimiteCompra(main, store, value);
    };
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status"));
    status_->setWordWrap(true);
    grid_ = new QTableWidget(0, Columns, this);
    grid_->setObjectName(QStringLiteral("Grade"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("UN"), QStringLiteral("Disponível"),
                                      QStringLiteral("Preço R$"), QStringLiteral("VL.Unit"), QStringLiteral("Verba R$"),
                                      QStringLiteral("Unidade"), QStringLiteral("Código"), QStringLiteral("Tipo")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSortIndicator(Produto, Qt::AscendingOrder);
    grid_->setSortingEnabled(true);
    grid_->horizontalHeader()->setSectionResizeMode(Produto, QHeaderView::Stretch);
    brands_ = new QComboBox(this);
    brands_->setObjectName(QStringLiteral("Marcas"));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("ValorTotal"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("QtdeItems"));
    valid_ = new QLabel(this);
    due_ = new QLabel(this);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("Mensagem"));

    auto *back = new QPushButton(QStringLiteral("&Retorna"), this);
    auto *reserve = new QPushButton(QStringLiteral("Reservar item"), this);
    reserve->setObjectName(QStringLiteral("Reservar"));
    auto *print = new QPushButton(QStringLiteral("Imprimir Relatório do estoque"), this);
    auto *dueDates = new QPushButton(QStringLiteral("Consulta prazo de pagamento do produto"), this);
    auto *reservations = new QPushButton(QStringLiteral("Consulta Reservas"), this);
    actions_ = {reserve, print, reservations};
    // The due-dates button joins the actions shown after a good list only when cID differs from
    // "001"; otherwise it stays hidden.
    if (main.cID != QLatin1String("001"))
        actions_ << dueDates;
    // Rows left from an earlier list are only shown: nothing is reserved against them until a
    // list arrives without error.
    for (QPushButton *b : {reserve, print, dueDates, reservations})
        b->hide();
    filterButton_ = new QPushButton(QStringLiteral("Filtro"), this);
    filterButton_->setObjectName(QStringLiteral("Filtro"));
    filterButton_->setToolTip(QStringLiteral("Habilita Filtro"));
    filterButton_->setCheckable(true);
    filterButton_->setChecked(true);

    panel_ = new QWidget(this);
    auto *panel = new QVBoxLayout(panel_);
    panel->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Marcas"), panel_));
    top->addWidget(brands_, 1);
    top->addWidget(filterButton_);
    top->addWidget(reserve);
    top->addWidget(print);
    top->addWidget(dueDates);
    top->addWidget(reservations);
    panel->addLayout(top);
    // The filter bar sits over the grid's columns, in a box of their own.
    auto *gridBox = new QWidget(panel_);
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    // The bar follows the grid's horizontal header for its layout, with one entry per column.
    filterBar_ = new FilterBar(grid_->horizontalHeader(), gridBox);
    filterBar_->setObjectName(QStringLiteral("BarraFiltro"));
    filterBar_->setFixedHeight(fontMetrics().height() + 8);
    filterBar_->setColumnCount(Columns);
    gridLayout->addWidget(filterBar_);
    grid_->setParent(gridBox);
    gridLayout->addWidget(grid_, 1);
    panel->addWidget(gridBox, 1);
    auto *info = new QHBoxLayout;
    info->addWidget(new QLabel(QStringLiteral("Validade de Item:"), panel_));
    info->addWidget(valid_);
    info->addWidget(new QLabel(QStringLiteral("Qtde a vencer"), panel_));
    info->addWidget(due_);
    info->addWidget(message_, 1);
    panel->addLayout(info);
    auto *sums = new QHBoxLayout;
    sums->addWidget(new QLabel(QStringLiteral("Valor Total (Disponível)"), panel_));
    sums->addWidget(total_);
    sums->addWidget(new QLabel(QStringLiteral("Qtde de Items"), panel_));
    sums->addWidget(count_);
    sums->addStretch();
    sums->addWidget(back);
    panel->addLayout(sums);
    panel_->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(panel_, 1);

    // Retorna rejects the dialog, which goes through done() and so quits the server connection.
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(reserve, &QPushButton::clicked, this, &TEstoque::openReserve);
    connect(print, &QPushButton::clicked, this, &TEstoque::Imprime);
    dueDates->setObjectName(QStringLiteral("Vencimentos"));
    reservations->setObjectName(QStringLiteral("Reservas"));
    connect(dueDates, &QPushButton::clicked, this, &TEstoque::openDueDates);
    connect(reservations, &QPushButton::clicked, this, &TEstoque::openReservations);
    // lFiltra is false while Atualiza refills the combo, so clearing and adding brands does not
    // rebuild the grid on each index change.
    connect(brands_, &QComboBox::currentIndexChanged, this, [this] {
        if (lFiltra)
            Filtra(brands_->currentData().toString());
    });
    // The row and column arguments of currentCellChanged are not used; showCurrent reads the
    // current row itself.
    connect(grid_, &QTableWidget::currentCellChanged, this, &TEstoque::showCurrent);
    connect(filterBar_, &FilterBar::applyRequested, this, &TEstoque::applyBarFilter);
    connect(filterButton_, &QPushButton::toggled, this, [this](bool shown) {
        // A hidden bar filters nothing: its entries go with it.
        if (!shown)
            filterBar_->clearEntries();
        filterBar_->setVisible(shown);
        // Re-applied on every toggle, so hiding the bar, whose entries were just cleared, shows
        // every row again.
        applyBarFilter();
        if (shown && filterBar_->editor(Produto))
            filterBar_->editor(Produto)->setFocus();
    });
    resize(900, 560);
}

TEstoque::~TEstoque() { server_.quit(); }

void TEstoque::done(int result)
{
    server_.quit();
    // The window closes from its opening steps too, before it is fully shown.
    QDialog::done(result);
}

void TEstoque::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The zero-delay timer lets the window appear before start() blocks on connecting and logging
    // in; started_ keeps later show events from starting it again, and a failed start rejects the
    // window.
    QTimer::singleShot(0, this, [this] {
        if (!start())
            reject();
    });
}

bool TEstoque::start()
{
    started_ = true;
    status_->setText(QStringLiteral("Servidor\r\nStatus:\r\nConectando ao servidor ON-Line\r\nDependendo da velocidade "
                                    "da sua conexão de Internet poderá demorar vários minutos....Aguarde...."));
    // A failed open returns false and the caller rejects the window; until then the status text is
    // the only content.
    if (!server_.open(main_))
        return false;
    status_->setText(QStringLiteral("Servidor: CONECTADO\r\nConsultando ON-Line o saldo de estoque"));
    if (!SenhaOK())
        return false;
    // Failures inside Atualiza do not end start(): the panel still shows with whatever rows the
    // cache holds.
    Atualiza();
    status_->hide();
    panel_->show();
    // The list came after the window first fitted itself: its columns and width fit it now.
    fitToContent(*this);
    grid_->setFocus();
    return true;
}

bool TEstoque::SenhaOK()
{
    // Each pass is one attempt; Tentativa counts attempts for the life of the window, so a store
    // not found locally and a refused login each use one of the three.
    for (;;) {
        if (Tentativa >= 3) {
            MsgStop(QStringLiteral("Número de tentativas excedido\r\nConsulte a Rede de Supermercados"),
                    QStringLiteral("TIVRA"));
            return false;
        }
        ++Tentativa;
        TSenhaConsulta login(this);
        // Cancelling the login dialog ends the opening at once, with no further attempts.
        if (runModal(login) != QDialog::Accepted)
            return false;
        const QString store = stock::StockLogin::storeCode(login.user());
        // The local store check is skipped when ISDESENVOLVIMENTO() is true; otherwise an unknown
        // store code alerts and loops to the next attempt without reaching the server.
        if (!ISDESENVOLVIMENTO()) {
            db::Statement known(db_, QStringLiteral("SELECT 1 FROM lojas WHERE CODIGO = ?1"));
            if (!known.ok() || !known.bind(1, store) || known.step() != db::Statement::Step::Row) {
                MsgAlert(QStringLiteral("A loja não está cadastrada no TIVRA."), kStockTitle);
                continue;
            }
        }
        const Outcome login004 = stock::StockLogin(server_).run(store, login.password());
        // Only a successful login records the store that Reserva later sends.
        if (login004.ok()) {
            store_ = store;
            return true;
        }
        if (server_.lError || !server_.connected())
            return false; // the connection's own message told why
        // A refusal with a message shows it; either way the loop offers another attempt, e.g.
        // after a third refusal Tentativa is 3 and the next pass stops.
        if (login004.tells())
            MsgAlert(login004.notice.text, kStockTitle);
    }
}

void TEstoque::Atualiza()
{
    // Without a connection nothing changes and the grid keeps its rows.
    if (!server_.connected())
        return;
    QString reply;
    const stock::StockList list = stock::fetchStockList(server_, &reply);
    // On a failed download the rows already in the cache are shown again with no brand filter;
    // listed_ and the actions stay as they were.
    if (server_.lError || list.kind == stock::StockList::Kind::Error) {
        MsgAlert(QStringLiteral("Erro ao atualizar o saldo\r\nMSG: ") + reply, kStockTitle);
        Filtra({});
        return;
    }
    // listed_ and the action buttons are set before the cache write, so they are on even when
    // storing fails.
    listed_ = true;
    for (QPushButton *b : std::as_const(actions_))
        b->show();
    QString why;
    // A failed write returns before the brands, grid and totals are refreshed.
    if (!stock::storeStockList(db_, list.rows, &why)) {
        MsgAlert(QStringLiteral("Não foi possível gravar o saldo de estoque: ") + why, kStockTitle);
        return;
    }
    // Empty and Unreadable lists were still stored; they only add a message before the grid is
    // rebuilt.
    if (list.kind == stock::StockList::Kind::Empty)
        MsgAlert(QStringLiteral("NÃO FOI ENCONTRADO NENHUM PRODUTO EM ESTOQUE"), kStockTitle);
    else if (list.kind == stock::StockList::Kind::Unreadable)
        MsgAlert(QStringLiteral("Não foi possível atualizar\r\nMSG: ") + reply, kStockTitle);
    lFiltra = false;
    fillBrands();
    lFiltra = true;
    Filtra({});
    showAvailableValue();
    // Counts the downloaded rows, not the grid's rows after brand or bar filtering.
    count_->setText(transform(double(list.rows.size()), QStringLiteral("999999")));
}

void TEstoque::fillBrands()
{
    brands_->clear();
    // The first entry carries empty data, which Filtra treats as every brand; then each brand
    // present in the cache and found in Marcas follows, ordered by code, with the code as data and
    // the description as text.
    brands_->addItem(QStringLiteral("Todas as marcas"), QString());
    db::Statement st(db_, QStringLiteral("SELECT DISTINCT s.CCDMARCA, m.DESCRI FROM SaldoAss s JOIN Marcas m ON "
                                         "m.CODIGO = s.CCDMARCA ORDER BY s.CCDMARCA"));
    while (st.ok() && st.step() == db::Statement::Step::Row)
        brands_->addItem(st.value(1).toString().trimmed(), st.value(0).toString().trimmed());
    brands_->setCurrentIndex(0);
}

void TEstoque::Filtra(const QString &brand)
{
    // Sorting is off while rows are inserted: with it on, a setItem could re-sort the table and
    // move the row being filled, so later cells of that row would land elsewhere. Turning it back
    // on re-sorts by the header's indicator.
    grid_->setSortingEnabled(false);
    grid_->setRowCount(0);
    // Disponível is QTDE minus QTDECX with nulls as zero; VL.Unit divides the price by QTDECXS
    // when positive, e.g. PRECO 12.00 and QTDECXS 6 give 2.0000, and otherwise repeats the price.
    db::Statement st(db_, QStringLiteral("SELECT DESCR, UNIDADE, COALESCE(QTDE, 0) - COALESCE(QTDECX, 0), PRECO, "
                                         "CASE WHEN QTDECXS > 0 THEN PRECO / QTDECXS ELSE PRECO END, VVERBA, "
                                         "CODUNID, CCDPROD, NCOMPENSA, RESERVA, VALIDO, SDVALIDO, MENSAGEM "
                                         "FROM SaldoAss WHERE ?1 = '' OR CCDMARCA = ?1 ORDER BY DESCR, sr_recno"));
    // When the statement cannot be prepared or bound the grid stays empty and the bar filter is
    // not re-applied.
    if (!st.ok() || !st.bind(1, brand))
        return;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    while (st.step() == db::Statement::Step::Row) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        auto *product = cell(st.value(0).toString());
        // Rows with a nonzero RESERVA show the product in green.
        if (st.value(9).toInt() != 0)
            product->setForeground(QColor(0x00, 0x80, 0x00));
        // The product cell holds the key {CCDPROD, CODUNID} for reservations and lookups, and
        // {VALIDO, SDVALIDO, MENSAGEM, PRECO} for showCurrent and Reserva; item data moves with
        // its row when the grid is sorted.
        product->setData(Qt::UserRole, QStringList{st.value(7).toString(), st.value(6).toString()});
        product->setData(Qt::UserRole + 1, QVariantList{st.value(10), st.value(11), st.value(12), st.value(3)});
        grid_->setItem(row, Produto, product);
        grid_->setItem(row, Un, cell(st.value(1).toString()));
        auto *available = cell(transform(st.value(2), QStringLiteral("@EZ 9999999")), right);
        // The raw quantity is kept as item data because the cell text is formatted; openReserve
        // and Reserva read this value.
        available->setData(Qt::UserRole, st.value(2).toLongLong());
        grid_->setItem(row, Disponivel, available);
        grid_->setItem(row, Preco, cell(transform(st.value(3), QStringLiteral("@E 9,999,999.99")), right));
        grid_->setItem(row, VlUnit, cell(transform(st.value(4), QStringLiteral("@E 9,999,999.9999")), right));
        grid_->setItem(row, Verba, cell(transform(st.value(5), QStringLiteral("@EZ 999,999.99")), right));
        grid_->setItem(row, Unidade, cell(st.value(6).toString()));
        grid_->setItem(row, Codigo, cell(st.value(7).toString()));
        // Only NCOMPENSA 2 is labelled; any other value leaves the cell blank.
        grid_->setItem(row, Tipo, cell(st.value(8).toInt() == 2 ? QStringLiteral("Bonificação") : QString()));
    }
    grid_->setSortingEnabled(true);
    applyBarFilter();
}

void TEstoque::applyBarFilter()
{
    // A row is shown only when every filled entry is found, in any case, inside its column's text;
    // e.g. "arroz" under Produto and "kg" under UN keep only rows matching both. Blank entries
    // match anything, including columns with no item.
    int first = -1;
    for (int row = 0; row < grid_->rowCount(); ++row) {
        bool shown = true;
        for (int column = 0; column < Columns && shown; ++column) {
            const QString wanted = filterBar_->entry(column).trimmed();
            const QTableWidgetItem *item = grid_->item(row, column);
            shown = wanted.isEmpty() || (item && item->text().contains(wanted, Qt::CaseInsensitive));
        }
        grid_->setRowHidden(row, !shown);
        if (shown && first < 0)
            first = row;
    }
    // The current row moves to the first visible row only when there is none or it was hidden;
    // with no visible row the current cell is cleared, so showCurrent blanks the info labels.
    if (first >= 0 && (grid_->currentRow() < 0 || grid_->isRowHidden(grid_->currentRow())))
        grid_->setCurrentCell(first, Produto);
    else if (first < 0)
        grid_->setCurrentCell(-1, -1);
    showCurrent();
}

void TEstoque::showCurrent()
{
    // With no current row item() returns null and all three labels are cleared.
    const QTableWidgetItem *item = grid_->item(grid_->currentRow(), Produto);
    const QVariantList v = item ? item->data(Qt::UserRole + 1).toList() : QVariantList();
    // A null VALIDO gives a blank date rather than an invalid one.
    valid_->setText(v.isEmpty() || v.at(0).isNull() ? QString() : v.at(0).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    due_->setText(v.isEmpty() ? QString() : transform(v.at(1), QStringLiteral("@EZ 999,999,999.99")));
    message_->setText(v.isEmpty() ? QString() : v.at(2).toString());
}

void TEstoque::Imprime()
{
    // Nothing is printed when the grid has no rows, though the report reads the whole cache, not
    // the grid's filtered rows.
    if (grid_->rowCount() == 0)
        return;
    // The cache's own columns, so that a template edited by the central reaches any of them.
    const QList<std::tuple<const char *, const char *, int, int>> fields{
        {"CCDPROD", "C", 7, 0},  {"CODUNID", "C", 3, 0}, {"DESCR", "C", 100, 0},   {"CCDMARCA", "C", 4, 0},
        {"QTDE", "N", 10, 0},    {"QTDECX", "N", 10, 0}, {"PRECO", "N", 19, 2},    {"UNIDADE", "C", 4, 0},
        {"SDVALIDO", "N", 12, 2}, {"VALIDO", "D", 8, 0}, {"MENSAGEM", "M", 10, 0}, {"NCOMPENSA", "N", 1, 0},
        {"VVERBA", "N", 19, 2},  {"QTDECXS", "N", 10, 0}};
    // Each tuple is name, type, length and decimals; the dataset is declared from them before
    // Open(), and the same names build the SELECT, so the list's order is the column order on both
    // sides.
    TMemDataSet estoque;
    QStringList columns;
    for (const auto &[name, type, length, decimals] : fields) {
        estoque.AddField(QString::fromLatin1(name), QString::fromLatin1(type), length, decimals);
        columns << QString::fromLatin1(name);
    }
    if (!estoque.Open())
        return;
    db::Statement st(db_, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM SaldoAss ORDER BY DESCR, sr_recno"));
    while (st.ok() && st.step() == db::Statement::Step::Row) {
        // FieldPut takes 1-based positions, hence i + 1; only the D column is converted from text
        // to QDate.
        estoque.AddNew();
        // The cache keeps dates as ISO text.
        for (int i = 0; i < columns.size(); ++i)
            estoque.FieldPut(i + 1, qstrcmp(std::get<1>(fields.at(i)), "D") == 0
                                        ? QVariant(QDate::fromString(st.value(i).toString(), Qt::ISODate))
                                        : st.value(i));
        estoque.Update();
    }
    // Back to the first record so the report reads the dataset from its start; estoque lives on
    // the stack and must outlast Run().
    estoque.GoTop();
    TBqsFastReport *report = FastReport();
    // Without a report object nothing is printed.
    if (!report)
        return;
    report->cFileName = QStringLiteral("estoque.fr3");
    report->AddQuery(QStringLiteral("Estoque"), &estoque);
    report->Run();
}

void TEstoque::openDueDates()
{
    // Uses the current row's key; with no current row nothing opens.
    const QTableWidgetItem *item = grid_->item(grid_->currentRow(), Produto);
    if (!item)
        return;
    const QStringList key = item->data(Qt::UserRole).toStringList();
    TfmConsultaFaturas dialog(server_, key.value(0), key.value(1), this);
    runModal(dialog);
}

void TEstoque::openReservations()
{
    const QTableWidgetItem *item = grid_->item(grid_->currentRow(), Produto);
    if (!item)
        return;
    const QStringList key = item->data(Qt::UserRole).toStringList();
    TFmEstoqueConsultaMinhasReservas dialog(server_, key.value(0), key.value(1), this);
    // A cancelled reservation gives its quantity back to the cache by adding the negated amount,
    // then the grid is rebuilt and returns to that product.
    dialog.onCancelled = [this](const stock::OwnReservation &r) {
        stock::addReserved(db_, r.ccdprod, r.codunid, -r.qtde, false);
        refreshKeeping(r.ccdprod.trimmed() + u'|' + r.codunid.trimmed());
    };
    // The dialog runs only when it loaded and found reservations; otherwise nothing is shown.
    if (dialog.loaded() && !dialog.reservations().isEmpty())
        runModal(dialog);
}

void TEstoque::showAvailableValue()
{
    total_->setText(transform(stock::availableValue(db_), QStringLiteral("@E 9,999,999.99")));
}

void TEstoque::refreshKeeping(const QString &key)
{
    // Keeps the chosen brand. Keys compare trimmed, as "code|unit", so padding from the cache does
    // not block a match; with no match the current row stays where applyBarFilter left it.
    Filtra(brands_->currentData().toString());
    showAvailableValue();
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const QStringList k = grid_->item(r, Produto)->data(Qt::UserRole).toStringList();
        if (k.value(0).trimmed() + u'|' + k.value(1).trimmed() == key)
            grid_->setCurrentCell(r, Produto);
    }
}

void TEstoque::openReserve()
{
    // Before any good list nothing can be reserved.
    if (!listed_)
        return;
    const int row = grid_->currentRow();
    const QTableWidgetItem *item = grid_->item(row, Produto);
    if (!item)
        return;
    const QStringList key = item->data(Qt::UserRole).toStringList();
    // available is the raw Disponível value, passed to the dialog and read again by Reserva.
    const qint64 available = grid_->item(row, Disponivel)->data(Qt::UserRole).toLongLong();
    // The dialog calls Reserva with the chosen quantity; its result tells the dialog whether the
    // reservation was made.
    TReservaProduto dialog(key.value(0) + QStringLiteral(" - ") + key.value(1) + u' ' + item->text(), available,
                           [this](qint64 quantity) { return Reserva(quantity); }, this);
    runModal(dialog);
}

bool TEstoque::Reserva(qint64 quantity)
{
    const int row = grid_->currentRow();
    const QTableWidgetItem *item = grid_->item(row, Produto);
    // A connection already in error refuses before any check.
    if (!item || server_.lError)
        return false;
    const QStringList key = item->data(Qt::UserRole).toStringList();
    const qint64 available = grid_->item(row, Disponivel)->data(Qt::UserRole).toLongLong();
    // PRECO from the product cell's data, so the limit check gets price times quantity, e.g. 10.50
    // by 4 gives 42.0.
    const double price = item->data(Qt::UserRole + 1).toList().value(3).toDouble();
    // Refused here, nothing goes to the limit check or the server.
    if (const QString why = stock::reserveRefusal(quantity, available); !why.isEmpty()) {
        MsgAlert(why, kStockTitle);
        return false;
    }
    if (limitCheck && !limitCheck(main_, store_, price * double(quantity)))
        return false;
    const Outcome reserved = stock::StockReserve(server_).run(store_, key.value(0), key.value(1), quantity, available);
    if (!reserved.ok()) {
        if (reserved.tells())
            MsgAlert(reserved.notice.text, kStockTitle);
        return false;
    }
    // The cache is updated only after the server accepted the reservation.
    stock::addReserved(db_, key.value(0), key.value(1), quantity, true);
    // Unit and product name are read before refreshKeeping, because Filtra clears the grid and
    // deletes its items, including the one item points to.
    const QString unit = grid_->item(row, Un)->text().trimmed();
    const QString product = item->text().trimmed();
    refreshKeeping(key.value(0).trimmed() + u'|' + key.value(1).trimmed());
    MsgInfo(QStringLiteral("Reserva efetuada: %1%2 de %3.")
                .arg(quantity)
                .arg(unit.isEmpty() ? QString() : u' ' + unit)
                .arg(product),
            kStockTitle);
    return true;
}

} // namespace tivra
