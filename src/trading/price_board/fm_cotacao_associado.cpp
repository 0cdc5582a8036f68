/*
 * Builds the price-board window, a two-page form. The first page lists local catalogue products,
 * filtered by brand or by the COTADO flag. The second page shows one product's posted prices and
 * order intentions, read from the remote database. On first show, Abre connects remote_, refreshes
 * the COTADO flags through Atualiza and fills the brand list; until then the filters and product
 * pages have no data. rows_ holds the catalogue as filtered, current_ indexes it for page 2, and
 * prices_ and orders_ hold what page 2 shows. TfmCotacaoInclui is the modal dialog that posts the
 * store's own price through the same remote connection.
 */
#include "trading/price_board/fm_cotacao_associado.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/picture.h"
#include "base/win_path.h"
#include "data/data_source.h"
#include "data/db/database.h"
#include "trading/quotation/quotation_store.h"
#include "trading/quotation/read_only_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Caption of every message box the board shows, apart from the order refusal, which uses its own
// caption.
const QString kBoardTitle = QStringLiteral("Cotação");

// Dates in the grids appear day first, e.g. 5 March 2024 as 05/03/2024.
QString shownDate(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// Plain wait box with two fixed labels; it has no progress state and closes when its owner
// destroys it.
TProgressoX::TProgressoX(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TProgressoX"));
    setWindowTitle(QStringLiteral("Aguarde"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Conectando ao Banco de Dados da associação"), this));
    layout->addWidget(new QLabel(QStringLiteral("É necessário estar conectado à Internet"), this));
}

// remote_ is owned by the form and created unconnected here; nothing reads remote data until Abre
// has connected it.
fmCotacaoAssociado::fmCotacaoAssociado(MainForm &main, db::Connection &local, QWidget *parent)
    : TForm(QStringLiteral("fmCotacaoAssociado"), parent), main_(main), local_(local),
      remote_(std::make_unique<TBQSADSDataSource>())
{
    setWindowTitle(QStringLiteral("Cotação de Produtos"));
    remote_->cProcessName = QStringLiteral("COTACAOASSOCIADO");
    auto *heading = new QLabel(QStringLiteral("Integrador de Cotações e Negociações"), this);
    heading->setObjectName(QStringLiteral("Titulo"));
    pages_ = new QStackedWidget(this);

    // Page 1: the catalogue.
    auto *list = new QWidget(pages_);
    brand_ = new QComboBox(list);
    brand_->setObjectName(QStringLiteral("Marca"));
    onlyQuoted_ = new QCheckBox(QStringLiteral("Mostrar somente os produtos cotados"), list);
    onlyQuoted_->setObjectName(QStringLiteral("SomenteCotados"));
    catalogue_ = readOnlyGrid(list, QStringLiteral("Produtos"),
                           {QStringLiteral("Descrição do Produto"), QStringLiteral("Marca"), QStringLiteral("Código"),
                            QStringLiteral("Unidade")});
    auto *open = namedButton(list, QStringLiteral("Cotações >"), QStringLiteral("AbreProduto"));
    auto *listLayout = new QVBoxLayout(list);
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Marca"), list));
    filter->addWidget(brand_, 1);
    filter->addWidget(onlyQuoted_);
    filter->addWidget(open);
    listLayout->addLayout(filter);
    listLayout->addWidget(catalogue_, 1);
    pages_->addWidget(list);

    // Page 2: one product.
    auto *product = new QWidget(pages_);
    description_ = new QLabel(product);
    description_->setObjectName(QStringLiteral("Descricao"));
    brandName_ = new QLabel(product);
    code_ = new QLabel(product);
    code_->setObjectName(QStringLiteral("Codigo"));
    pricesGrid_ = readOnlyGrid(product, QStringLiteral("Cotacoes"),
                            {QStringLiteral("Data"), QStringLiteral("Valor Cotado"), QStringLiteral("Associado"),
                             QStringLiteral("Lote Minimo"), QStringLiteral("em"), QStringLiteral("Nome de quem informou")});
    note_ = new QLabel(product);
    note_->setObjectName(QStringLiteral("Observacao"));
    note_->setWordWrap(true);
    ordersGrid_ = readOnlyGrid(product, QStringLiteral("Pedidos"),
                            {QStringLiteral("Mercado"), QStringLiteral("Qtde"), QStringLiteral("Data"), QStringLiteral("Hora")});
    // The order button does not post anything; it only opens orderBox_, and the post happens in
    // GravaPedido.
    auto *order = namedButton(product, QStringLiteral("&Pedir"), QStringLiteral("Pedir"));
    order->setToolTip(QStringLiteral("Efetua o pedido desde produto"));
    auto *mine = namedButton(product, QStringLiteral("&Incluir minha cotação"), QStringLiteral("IncluirCotacao"));
    auto *previous = namedButton(product, QStringLiteral("< A&nterior"), QStringLiteral("Anterior"));
    auto *next = namedButton(product, QStringLiteral("> P&róximo"), QStringLiteral("Proximo"));
    orderBox_ = new QWidget(product);
    quantity_ = new QLineEdit(orderBox_);
    quantity_->setObjectName(QStringLiteral("Quantidade"));
    // Six characters matches the limit postOrder enforces, so 999999 is the largest quantity that
    // can be typed.
    quantity_->setMaxLength(6);
    auto *saveOrder = namedButton(orderBox_, QStringLiteral("Gravar"), QStringLiteral("GravarPedido"));
    auto *cancelOrder = namedButton(orderBox_, QStringLiteral("Cancela"), QStringLiteral("CancelaPedido"));
    auto *orderLayout = new QHBoxLayout(orderBox_);
    orderLayout->addWidget(new QLabel(QStringLiteral("Informe a quantidade"), orderBox_));
    orderLayout->addWidget(quantity_);
    orderLayout->addWidget(saveOrder);
    orderLayout->addWidget(cancelOrder);
    // Hidden until "&Pedir" opens it; showProduct, a saved order and Escape all hide it again.
    orderBox_->hide();
    auto *productLayout = new QVBoxLayout(product);
    auto *info = new QHBoxLayout;
    info->addWidget(description_, 1);
    info->addWidget(brandName_);
    info->addWidget(code_);
    productLayout->addLayout(info);
    productLayout->addWidget(new QLabel(QStringLiteral(" Cotações disponíveis"), product));
    productLayout->addWidget(pricesGrid_, 2);
    productLayout->addWidget(note_);
    productLayout->addWidget(new QLabel(QStringLiteral(" Quem está pedindo este produto"), product));
    productLayout->addWidget(ordersGrid_, 1);
    productLayout->addWidget(orderBox_);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {order, mine, previous, next})
        buttons->addWidget(b);
    buttons->addStretch(1);
    productLayout->addLayout(buttons);
    pages_->addWidget(product);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(pages_, 1);

    // activated fires even when the same brand is chosen again, which reruns the query.
    connect(brand_, &QComboBox::activated, this, &fmCotacaoAssociado::Filtra);
    connect(onlyQuoted_, &QCheckBox::toggled, this, &fmCotacaoAssociado::Filtra);
    // The row and column arguments are dropped; MostraProduto reads the catalogue's current row
    // instead.
    connect(catalogue_, &QTableWidget::cellActivated, this, &fmCotacaoAssociado::MostraProduto);
    connect(open, &QPushButton::clicked, this, &fmCotacaoAssociado::MostraProduto);
    connect(previous, &QPushButton::clicked, this, &fmCotacaoAssociado::Anterior);
    connect(next, &QPushButton::clicked, this, &fmCotacaoAssociado::Proximo);
    connect(mine, &QPushButton::clicked, this, &fmCotacaoAssociado::IncluiCotacao);
    // Clears the previous quantity so an earlier order's number is not posted twice by accident.
    connect(order, &QPushButton::clicked, this, [this] {
        quantity_->clear();
        orderBox_->show();
        quantity_->setFocus();
    });
    connect(saveOrder, &QPushButton::clicked, this, &fmCotacaoAssociado::GravaPedido);
    connect(quantity_, &QLineEdit::returnPressed, this, &fmCotacaoAssociado::GravaPedido);
    connect(cancelOrder, &QPushButton::clicked, orderBox_, &QWidget::hide);
    // Only the new row is used; a cleared grid reports -1 and empties the note.
    connect(pricesGrid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        note_->setText(row >= 0 && row < prices_.size() ? prices_.at(row).observacao : QString());
    });
    // Room for a long description beside a long brand name on an ordinary screen.
    resize(1040, 600);
}

fmCotacaoAssociado::~fmCotacaoAssociado() = default;

// started_ makes later shows, e.g. after the window is hidden and shown again, skip the
// connection.
void fmCotacaoAssociado::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The zero delay runs Abre once control returns to the event loop, after the show has
    // finished; on failure the window closes itself.
    QTimer::singleShot(0, this, [this] {
        if (!Abre())
            forceClose();
    });
}

bool fmCotacaoAssociado::Abre()
{
    // Also set here so a direct call to Abre keeps a later showEvent from opening a second time.
    started_ = true;
    const TApplication *app = currentApplication();
    // TIV.INI is resolved against the application directory; with no application an empty
    // directory is passed.
    const QString settings = resolvePath(app ? app->cDirectory : QString(), QStringLiteral("TIV.INI"));
    const std::optional<db::ServerSettings> server = price_board::serverFor(main_.Cod_Central(), showNotice, settings);
    if (!server)
        return false;
    QStringList errors;
    // The sink captures the local list by reference, so it must be cleared before errors goes out
    // of scope.
    remote_->errorSink = [&errors](const DataError &e) { errors << e.text; };
    bool connected = false;
    {
        // Scoped so the wait box closes as soon as Connect returns. Processing events without user
        // input paints it before the blocking call starts.
        TProgressoX wait(this);
        wait.show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        connected = remote_->Connect(*server);
    }
    remote_->errorSink = nullptr;
    if (!connected) {
        MsgStop(QStringLiteral("Não foi possível conectar ao banco de dados de cotações da associação (%1).\r\n"
                               "Verifique o servidor e o usuário da seção [ODBC] de TIV.INI e se o computador está "
                               "conectado à Internet.")
                        .arg(server->where())
                    + (errors.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + errors.last()),
                kBoardTitle);
        return false;
    }
    // Atualiza already runs Filtra, but the brand combo is still empty then; an empty combo yields
    // an empty brand, so that pass is unfiltered.
    if (!Atualiza())
        return false;
    brand_->clear();
    // The empty data marks "all brands": Filtra drops the brand condition when the data is empty.
    brand_->addItem(QStringLiteral(" Todas"), QString());
    db::Statement brands(local_, QStringLiteral("SELECT DESCRI, CODIGO FROM Marcas ORDER BY DESCRI"));
    while (brands.ok() && brands.step() == db::Statement::Step::Row)
        brand_->addItem(brands.value(0).toString().trimmed(), brands.value(1).toString().trimmed());
    // Runs again now that the brand combo is filled, with " Todas" selected.
    Filtra();
    return true;
}

bool fmCotacaoAssociado::Atualiza()
{
    bool ok = false;
    QStringList errors;
    remote_->errorSink = [&errors](const DataError &e) { errors << e.text; };
    // pairs keeps the remote order: sorted by product code, then unit.
    const QList<QPair<QString, QString>> pairs = price_board::quotedProducts(*remote_, &ok);
    remote_->errorSink = nullptr;
    if (!ok) {
        MsgStop(QStringLiteral("Não foi possível ler as cotações da associação\r\n") + errors.join(QStringLiteral("\r\n")),
                kBoardTitle);
        return false;
    }
    // Stored before the local marking, so aProdutos_ matches the remote data even if markQuoted
    // fails.
    aProdutos_ = pairs;
    if (!price_board::markQuoted(local_, pairs)) {
        MsgStop(QStringLiteral("Não foi possível marcar os produtos cotados no cadastro de produtos\r\n")
                    + local_.lastError().message,
                kBoardTitle);
        return false;
    }
    Filtra();
    return true;
}

// Rebuilds rows_ and the catalogue grid from the local database. Every earlier row index,
// including current_, refers to the new list afterwards.
void fmCotacaoAssociado::Filtra()
{
    QString sql = QStringLiteral("SELECT p.CCDPROD, p.CODUNID, p.DESCR, p.CCDMARCA, m.DESCRI, p.COTADO FROM Produto p "
                                 "LEFT JOIN Marcas m ON m.CODIGO = p.CCDMARCA ");
    QVariantList params;
    // With "only quoted" checked, the brand choice and the stock condition are both ignored; e.g.
    // a quoted product with QTDE 0 still appears.
    if (onlyQuoted_->isChecked()) {
        sql += QStringLiteral("WHERE p.COTADO = 1 ");
    } else {
        // CODUNID is compared as text: '002' passes and '001' does not.
        sql += QStringLiteral("WHERE p.QTDE > 0 AND p.CODUNID > '001' ");
        if (const QString brand = brand_->currentData().toString(); !brand.isEmpty()) {
            sql += QStringLiteral("AND p.CCDMARCA = ?1 ");
            params << brand;
        }
    }
    sql += QStringLiteral("ORDER BY p.DESCR, p.CCDPROD, p.CODUNID");
    rows_.clear();
    db::Statement st(local_, sql);
    // On a prepare or bind failure rows_ stays empty, and the grid is cleared to zero rows.
    if (st.ok() && st.bindAll(params))
        while (st.step() == db::Statement::Step::Row)
            rows_ << BoardProduct{st.value(0).toString().trimmed(), st.value(1).toString().trimmed(),
                                  st.value(2).toString().trimmed(), st.value(3).toString().trimmed(),
                                  st.value(4).toString().trimmed(), st.value(5).toInt()};
    catalogue_->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const BoardProduct &p = rows_.at(r);
        const QStringList cells{p.descr, p.marca, p.ccdprod, p.codunid};
        for (int c = 0; c < cells.size(); ++c) {
            auto *cell = new QTableWidgetItem(cells.at(c));
            // Only the description cell of a quoted product gets the yellow background.
            if (c == 0 && p.cotado == 1)
                cell->setBackground(QColor(0xFF, 0xFF, 0x00));
            catalogue_->setItem(r, c, cell);
        }
    }
    // The brand, code and unit as wide as their longest value; the description takes the rest.
    catalogue_->resizeColumnsToContents();
    // Selecting the first row lets "Cotações >" open a product without a click.
    if (!rows_.isEmpty())
        catalogue_->setCurrentCell(0, 0);
}

// One-based: 1 is the catalogue and 2 is the product page.
int fmCotacaoAssociado::page() const
{
    return pages_->currentIndex() + 1;
}

void fmCotacaoAssociado::MostraProduto()
{
    const int row = catalogue_->currentRow();
    // The guard also covers an empty catalogue, where currentRow is -1.
    if (row < 0 || row >= rows_.size())
        return;
    showProduct(row);
    pages_->setCurrentIndex(1);
    // Focus on the prices grid lets the keyboard move through prices, which also updates the note.
    pricesGrid_->setFocus();
}

void fmCotacaoAssociado::showProduct(int row)
{
    // current_ is the index into rows_ that Anterior, Proximo, GravaPedido and IncluiCotacao all
    // act on.
    current_ = row;
    const BoardProduct &p = rows_.at(row);
    description_->setText(p.descr);
    brandName_->setText(p.marca);
    code_->setText(p.ccdprod + u'-' + p.codunid);
    // Any order being typed for the previous product is dropped.
    orderBox_->hide();
    // Each call re-reads both lists from the remote database, so page 2 always shows fresh data
    // after an order or a new price.
    prices_ = price_board::latestPrices(*remote_, p.ccdprod, p.codunid);
    orders_ = price_board::orderIntentions(*remote_, p.ccdprod, p.codunid);
    pricesGrid_->setRowCount(int(prices_.size()));
    for (int r = 0; r < prices_.size(); ++r) {
        const price_board::PostedPrice &c = prices_.at(r);
        // A store without a name in the main form is shown by its code instead.
        const QStringList cells{shownDate(c.data), transform(c.preco, QStringLiteral("@E 999,999,999.99")).trimmed(),
                                main_.storeName(c.ccdfic).trimmed().isEmpty() ? c.ccdfic : main_.storeName(c.ccdfic).trimmed(),
                                transform(c.loteMinimo, QStringLiteral("@E 999,999.999")).trimmed(), c.tipoDeLote, c.nomeFonte};
        for (int i = 0; i < cells.size(); ++i)
            pricesGrid_->setItem(r, i, new QTableWidgetItem(cells.at(i)));
    }
    note_->setText(prices_.isEmpty() ? QString() : prices_.first().observacao);
    // Selecting the first price keeps the note and the highlighted row in agreement.
    if (!prices_.isEmpty())
        pricesGrid_->setCurrentCell(0, 0);
    ordersGrid_->setRowCount(int(orders_.size()));
    for (int r = 0; r < orders_.size(); ++r) {
        const price_board::OrderIntention &o = orders_.at(r);
        const QString store = main_.storeName(o.ccdfic).trimmed();
        const QStringList cells{store.isEmpty() ? o.ccdfic : store, transform(o.qtde, QStringLiteral("999999")).trimmed(),
                                shownDate(o.data), o.hora};
        for (int i = 0; i < cells.size(); ++i)
            ordersGrid_->setItem(r, i, new QTableWidgetItem(cells.at(i)));
    }
    // Store names and informants whole; the first column takes what is left.
    pricesGrid_->resizeColumnsToContents();
    ordersGrid_->resizeColumnsToContents();
}

void fmCotacaoAssociado::Anterior()
{
    // Beeps at the first row, or before any product has been shown (-1).
    if (current_ <= 0) {
        QApplication::beep();
        return;
    }
    // Moving the catalogue selection too means Escape returns to the list with this product
    // selected.
    catalogue_->setCurrentCell(current_ - 1, 0);
    showProduct(current_ - 1);
}

void fmCotacaoAssociado::Proximo()
{
    // Beeps at the last row, or before any product has been shown.
    if (current_ < 0 || current_ + 1 >= rows_.size()) {
        QApplication::beep();
        return;
    }
    catalogue_->setCurrentCell(current_ + 1, 0);
    showProduct(current_ + 1);
}

// Returns the code of the lojas row whose CNPJ equals the main form's current store CNPJ. If none
// matches, it returns the first row's code, and if the table is empty, an empty string.
QString fmCotacaoAssociado::currentStore()
{
    db::Statement st(local_, QStringLiteral("SELECT CODIGO, CNPJ FROM lojas ORDER BY sr_recno"));
    const QString wanted = main_.currentStoreCnpj();
    QString first;
    while (st.ok() && st.step() == db::Statement::Step::Row) {
        const QString code = st.value(0).toString().trimmed();
        if (first.isEmpty())
            first = code;
        if (st.value(1).toString().trimmed() == wanted.trimmed())
            return code;
    }
    return first;
}

void fmCotacaoAssociado::GravaPedido()
{
    // Nothing is posted unless a product is open.
    if (current_ < 0 || current_ >= rows_.size())
        return;
    const QString typed = quantity_->text().trimmed();
    bool number = false;
    // A typed value that is not a whole number, e.g. "12,5", fails the conversion and is sent as
    // 0, which postOrder refuses with its message.
    const double quantity = typed.toLongLong(&number);
    const BoardProduct p = rows_.at(current_);
    // postOrder does all the range checks; a refusal keeps the box open with the typed text.
    const QString why = price_board::postOrder(*remote_, p.ccdprod, p.codunid, currentStore(), number ? quantity : 0);
    if (!why.isEmpty()) {
        MsgStop(why, QStringLiteral("Pedido"));
        return;
    }
    orderBox_->hide();
    // Reloads page 2 so the new intention appears in the orders grid.
    showProduct(current_);
}

void fmCotacaoAssociado::IncluiCotacao()
{
    if (current_ < 0 || current_ >= rows_.size())
        return;
    const BoardProduct p = rows_.at(current_);
    // The dialog receives a copy of the product row, so later changes to rows_ do not affect it.
    TfmCotacaoInclui window(*remote_, local_, p, this);
    if (window.ShowModal() != QDialog::Accepted)
        return;
    // Only the first own price for a product not yet quoted marks it. Repeated prices just reload
    // the page.
    const QPair<QString, QString> key{p.ccdprod, p.codunid};
    if (!aProdutos_.contains(key)) {
        aProdutos_ << key;
        db::Statement mark(local_, QStringLiteral("UPDATE Produto SET COTADO = 1 WHERE CCDPROD = ?1 AND CODUNID = ?2"));
        if (mark.ok() && mark.bind(1, p.ccdprod) && mark.bind(2, p.codunid))
            mark.exec();
        // Keeps the in-memory row in agreement with the database without re-running Filtra.
        rows_[current_].cotado = 1;
    }
    showProduct(current_);
}

// Escape steps back one level: it closes the order box first, then returns to the catalogue, and
// only on the catalogue does it close the form.
void fmCotacaoAssociado::reject()
{
    if (pages_->currentIndex() == 1) {
        if (orderBox_->isVisible()) {
            orderBox_->hide();
            return;
        }
        pages_->setCurrentIndex(0);
        catalogue_->setFocus();
        return;
    }
    TForm::reject();
}

// ---- own price --------------------------------------------------------------------------------

TfmCotacaoInclui::TfmCotacaoInclui(TBQSADSDataSource &remote, db::Connection &local, const BoardProduct &product,
                                   QWidget *parent)
    : TForm(QStringLiteral("TfmCotacaoInclui"), parent), remote_(remote), product_(product)
{
    setWindowTitle(QStringLiteral("Inclusão de Cotação"));
    heading_ = new QLabel(QStringLiteral(" Informações do Produto"), this);
    heading_->setObjectName(QStringLiteral("Cabecalho"));
    store_ = new QComboBox(this);
    store_->setObjectName(QStringLiteral("Associado"));
    // The combo shows each store's trade name and carries its code as data, which becomes ccdfic
    // of the posted price.
    db::Statement st(local, QStringLiteral("SELECT FANTASIA, CODIGO FROM lojas ORDER BY sr_recno"));
    while (st.ok() && st.step() == db::Statement::Step::Row)
        store_->addItem(st.value(0).toString().trimmed(), st.value(1).toString().trimmed());
    price_ = namedEdit(this, QStringLiteral("Preco"));
    lot_ = namedEdit(this, QStringLiteral("LoteMinimo"));
    lotKind_ = new QComboBox(this);
    lotKind_->setObjectName(QStringLiteral("TipodeLote"));
    lotKind_->addItems(price_board::kLotKinds);
    informant_ = namedEdit(this, QStringLiteral("nomeFonte"));
    note_ = namedEdit(this, QStringLiteral("Observacao"));
    auto *save = namedButton(this, QStringLiteral("Salvar"), QStringLiteral("Salvar"));
    auto *cancel = namedButton(this, QStringLiteral("&Cancela"), QStringLiteral("Cancela"));
    auto *form = new QGridLayout(this);
    int row = 0;
    form->addWidget(heading_, row++, 0, 1, 4);
    form->addWidget(new QLabel(product.descr, this), row, 0, 1, 2);
    form->addWidget(new QLabel(product.ccdprod + u'-' + product.codunid, this), row, 2);
    form->addWidget(new QLabel(product.marca, this), row++, 3);
    form->addWidget(new QLabel(QStringLiteral("Associado"), this), row, 0);
    form->addWidget(store_, row++, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Minha Cotação"), this), row++, 0, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("Informe o Preço cotado"), this), row, 0);
    form->addWidget(price_, row++, 1);
    form->addWidget(new QLabel(QStringLiteral("Lote Mín"), this), row, 0);
    form->addWidget(lot_, row, 1);
    form->addWidget(new QLabel(QStringLiteral("em"), this), row, 2);
    form->addWidget(lotKind_, row++, 3);
    form->addWidget(new QLabel(QStringLiteral("Informado por"), this), row, 0);
    form->addWidget(informant_, row++, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Informações complementares"), this), row, 0);
    form->addWidget(note_, row++, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    form->addLayout(buttons, row, 0, 1, 4);
    connect(save, &QPushButton::clicked, this, &TfmCotacaoInclui::Salva);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Validates the fields, fills a PostedPrice and posts it. The dialog is accepted only when
// postPrice returns no message, so IncluiCotacao marks the product only after a successful insert.
void TfmCotacaoInclui::Salva()
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // An empty field counts as 0 and valid. Otherwise the text is read in Brazilian form, e.g.
    // "1.234,56" gives 1234.56.
    const auto number = [&brazil](QLineEdit *e, bool *ok) {
        const QString typed = e->text().trimmed();
        *ok = true;
        return typed.isEmpty() ? 0.0 : brazil.toDouble(typed, ok);
    };
    bool priceOk = false, lotOk = false;
    price_board::PostedPrice p;
    p.preco = number(price_, &priceOk);
    p.loteMinimo = number(lot_, &lotOk);
    if (!priceOk || !lotOk) {
        // Names the lot field when the price parsed, otherwise the price field.
        MsgStop(QStringLiteral("O valor informado não é um número: ") + (priceOk ? lot_ : price_)->text(), kBoardTitle);
        return;
    }
    // A price that rounds to no cents, e.g. 0,004, is refused here before any remote call.
    if (!(quotation::cents(p.preco) > 0)) {
        MsgStop(QStringLiteral("O valor da cotação não foi informado"), kBoardTitle);
        return;
    }
    p.ccdfic = store_->currentData().toString();
    p.tipoDeLote = lotKind_->currentText();
    p.nomeFonte = informant_->text().trimmed();
    p.observacao = note_->text();
    // The heading doubles as a busy notice. Processing events paints it before postPrice blocks,
    // and the text is restored whatever the result.
    heading_->setText(QStringLiteral(" A G U A R D E   G R A V A N D O   I N F O R  M A Ç Õ ES"));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString why = price_board::postPrice(remote_, product_.ccdprod, product_.codunid, p);
    heading_->setText(QStringLiteral(" Informações do Produto"));
    if (!why.isEmpty()) {
        MsgStop(why, kBoardTitle);
        return;
    }
    accept();
}

} // namespace tivra
