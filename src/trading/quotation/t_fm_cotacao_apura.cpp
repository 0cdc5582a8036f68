/*
 * Shows the result of one quotation: the best price of each item from the quotation store, the
 * other suppliers' positive prices for the selected item, and the data of that item's supplier.
 * Carrega rebuilds the best list and keeps the selected item, then showOthers and showSupplier
 * refresh the lower panels in that order, each reading the store again. Changing the supplier,
 * registering a price through TFmCotacaoApuraEdita, or saving supplier data writes to the store
 * and reloads. Closing offers to save the header edits when they differ from the loaded header,
 * and printQuotation fills three memory tables for a report template.
 */
#include "trading/quotation/t_fm_cotacao_apura.h"

#include "base/dialogs.h"
#include "base/picture.h"
#include "data/data_source.h"
#include "data/mem_data_set.h"
#include "dialogs/desktop.h"
#include "reports/t_bqs_fast_report.h"
#include "reports/t_bqs_fr_data_set.h"
#include "trading/quotation/read_only_grid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QUrl>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <tuple>

namespace tivra {

namespace {

// The picture passed to transform for every money cell of both grids; the price window uses its
// own, narrower picture.
const QString kMoney = QStringLiteral("@EZ 999,999,999.99");

// Fills one grid row with one new cell per string, starting at column 0; the default invalid
// colour leaves the background untouched. Each cell is handed to the grid through setItem.
void paintRow(QTableWidget *g, int row, const QStringList &cells, const QColor &background = QColor())
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *cell = new QTableWidgetItem(cells.at(c));
        if (background.isValid())
            cell->setBackground(background);
        g->setItem(row, c, cell);
    }
}


} // namespace

// Builds the header edits, the two read-only grids, the "Geral" supplier box and the buttons, and
// wires them. It then loads the header and calls Carrega, so the grids are filled before the
// window is shown.
TFmCotacaoApura::TFmCotacaoApura(TBQSADSDataSource &ds, qint64 quotation, const QString &site, QWidget *parent)
    : TForm(QStringLiteral("TFmCotacaoApura"), parent), ds_(ds), quotation_(quotation), site_(site)
{
    setWindowTitle(QStringLiteral("Apuração de Cotação"));
    responsavel_ = namedEdit(this, QStringLiteral("responsavel"));
    prazo_ = namedEdit(this, QStringLiteral("Prazo"));
    observacao_ = namedEdit(this, QStringLiteral("Observacao"));
    auto *head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Responsável"), this), 0, 0);
    head->addWidget(responsavel_, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Prazo"), this), 0, 2);
    head->addWidget(prazo_, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("Observação"), this), 1, 0);
    head->addWidget(observacao_, 1, 1, 1, 3);

    bestGrid_ = readOnlyGrid(this, QStringLiteral("Melhor"),
                     {QStringLiteral("Descrição Produto"), QStringLiteral("R$"), QStringLiteral("Fornecedor"), QStringLiteral("Status")});
    othersGrid_ = readOnlyGrid(this, QStringLiteral("Outras"), {QStringLiteral("Fornecedor"), QStringLiteral("R$")});
    auto *change = namedButton(this, QStringLiteral("< Trocar Fornecedor"), QStringLiteral("TrocarFornecedor"));
    auto *price = namedButton(this, QStringLiteral("Incluir/Alterar Preço"), QStringLiteral("IncluirPreco"));
    auto *print = namedButton(this, QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    // The print button opens a menu whose two entries choose the printout layout.
    auto *menu = new QMenu(print);
    menu->addAction(QStringLiteral("Items"), this, [this] { Imprime(false); });
    menu->addAction(QStringLiteral("Agrupado por Fornecedor"), this, [this] { Imprime(true); });
    print->setMenu(menu);
    auto *leave = namedButton(this, QStringLiteral("Sair"), QStringLiteral("Sair"));
    auto *siteButton = namedButton(this, QStringLiteral("Acessa o site"), QStringLiteral("AcessaSite"));
    auto *general = new QGroupBox(QStringLiteral("Geral"), this);
    // Each "Geral" field is created inside the group box and starts read-only; AlteraFornecedor
    // opens the editable ones.
    const auto field = [general](const QString &name) {
        QLineEdit *e = namedEdit(general, name);
        e->setReadOnly(true);
        return e;
    };
    supplierName_ = field(QStringLiteral("GeralFornecedor"));
    seller_ = field(QStringLiteral("GeralVendedor"));
    phone_ = field(QStringLiteral("GeralFone"));
    freight_ = field(QStringLiteral("GeralFrete"));
    discount_ = field(QStringLiteral("GeralDesconto"));
    supplierNote_ = field(QStringLiteral("GeralObservacao"));
    auto *alter = namedButton(general, QStringLiteral("Altera"), QStringLiteral("AlteraFornecedor"));
    auto *keep = namedButton(general, QStringLiteral("Grava"), QStringLiteral("GravaFornecedor"));
    auto *generalLayout = new QGridLayout(general);
    int row = 0;
    // Lays out one caption and edit pair per grid row; row ends equal to the number of pairs, so
    // the buttons go on the row after the last field.
    for (const auto &[caption, edit] : {std::pair{QStringLiteral("Fornecedor"), supplierName_},
                                        std::pair{QStringLiteral("Vendedor"), seller_}, std::pair{QStringLiteral("Fone"), phone_},
                                        std::pair{QStringLiteral("Frete %"), freight_},
                                        std::pair{QStringLiteral("Desconto"), discount_},
                                        std::pair{QStringLiteral("Observação"), supplierNote_}}) {
        generalLayout->addWidget(new QLabel(caption, general), row, 0);
        generalLayout->addWidget(edit, row++, 1);
    }
    auto *generalButtons = new QHBoxLayout;
    generalButtons->addStretch(1);
    generalButtons->addWidget(alter);
    generalButtons->addWidget(keep);
    generalLayout->addLayout(generalButtons, row, 0, 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(new QLabel(QStringLiteral("Melhor Cotação para o produto"), this));
    layout->addWidget(bestGrid_, 2);
    auto *otherTitle = new QHBoxLayout;
    otherTitle->addWidget(new QLabel(QStringLiteral("Outras cotações para o item"), this), 1);
    otherTitle->addWidget(change);
    layout->addLayout(otherTitle);
    auto *lower = new QHBoxLayout;
    lower->addWidget(othersGrid_, 1);
    lower->addWidget(general, 1);
    layout->addLayout(lower, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(price);
    buttons->addWidget(print);
    buttons->addWidget(siteButton);
    buttons->addStretch(1);
    buttons->addWidget(leave);
    layout->addLayout(buttons);

    // Any change of the selected best row refreshes the other prices and the supplier box.
    connect(bestGrid_, &QTableWidget::currentCellChanged, this, [this] { showOthers(); });
    connect(change, &QPushButton::clicked, this, &TFmCotacaoApura::TrocaFornecedor);
    connect(price, &QPushButton::clicked, this, &TFmCotacaoApura::IncluiPreco);
    // "Sair" goes through reject, which ends in the overridden done, so the header is offered for
    // saving there too.
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    connect(alter, &QPushButton::clicked, this, &TFmCotacaoApura::AlteraFornecedor);
    connect(keep, &QPushButton::clicked, this, &TFmCotacaoApura::GravaFornecedor);
    connect(siteButton, &QPushButton::clicked, this, &TFmCotacaoApura::AcessaSite);
    resize(900, 600);
    // When no header is found, header_ keeps its default values and the edits stay empty;
    // saveHeaderIfChanged then compares against those defaults.
    if (const std::optional<quotation::Header> h = quotation::header(ds_, quotation_)) {
        header_ = *h;
        responsavel_->setText(h->responsavel);
        prazo_->setText(h->prazo);
        observacao_->setText(h->observacao);
    }
    Carrega();
}

void TFmCotacaoApura::Carrega()
{
    // Remembers the item id of the current row before best_ is replaced, so the same item can be
    // selected again after the reload; 0 when no row is current.
    const qint64 current = bestGrid_->currentRow() >= 0 && bestGrid_->currentRow() < best_.size()
                               ? best_.at(bestGrid_->currentRow()).item
                               : 0;
    QString error;
    best_ = quotation::bestPrices(ds_, quotation_, &error);
    // The error is shown, but the grid is still filled with whatever bestPrices returned.
    if (!error.isEmpty())
        MsgStop(error, QStringLiteral("Apuração de Cotação"));
    // Signals are blocked while rows are rewritten, so currentCellChanged does not call showOthers
    // for each intermediate row; showOthers runs once at the end instead.
    const QSignalBlocker hold(bestGrid_);
    bestGrid_->setRowCount(int(best_.size()));
    // Row to select after the reload. It stays 0, the first row, when the remembered item is gone:
    // if item 7 was current and is no longer listed, the first row is selected.
    int again = 0;
    for (int r = 0; r < best_.size(); ++r) {
        const quotation::Best &b = best_.at(r);
        // Rows with status 1 get the text "Bloqueado" and a red background on every cell.
        paintRow(bestGrid_, r,
               {b.descricao, transform(b.preco, kMoney).trimmed(), b.fornecedor,
                b.status == 1 ? QStringLiteral("Bloqueado") : QString()},
               b.status == 1 ? QColor(Qt::red) : QColor());
        if (b.item == current)
            again = r;
    }
    // On an empty list no cell is selected, so currentRow can stay -1 and the lower panels come
    // out empty.
    if (!best_.isEmpty())
        bestGrid_->setCurrentCell(again, 0);
    showOthers();
}

// Lists every price of the current item except the best supplier's own and those of zero cents or
// less, paints them, and selects the first.
void TFmCotacaoApura::showOthers()
{
    const int row = bestGrid_->currentRow();
    others_.clear();
    if (row >= 0 && row < best_.size()) {
        const quotation::Best &b = best_.at(row);
        // Prices are compared in cents through quotation::cents, so a price of 0 (none registered)
        // is left out.
        for (const quotation::Price &p : quotation::prices(ds_, quotation_, b.item))
            if (p.supplier != b.supplier && quotation::cents(p.preco) > 0)
                others_ << p;
    }
    othersGrid_->setRowCount(int(others_.size()));
    // Other prices lower in cents than the best one are painted green: best 10.00 and another 9.99
    // gives green. With no current row the reference is 0, but others_ is then empty.
    const double bestPrice = row >= 0 && row < best_.size() ? best_.at(row).preco : 0;
    for (int r = 0; r < others_.size(); ++r) {
        const quotation::Price &p = others_.at(r);
        paintRow(othersGrid_, r, {p.fornecedor, transform(p.preco, kMoney).trimmed()},
               quotation::cents(p.preco) < quotation::cents(bestPrice) ? QColor(Qt::green) : QColor());
    }
    if (!others_.isEmpty())
        othersGrid_->setCurrentCell(0, 0);
    // showSupplier reads the best row, not the other prices' row, so the "Geral" box shows the
    // supplier of the current best price.
    showSupplier();
}

void TFmCotacaoApura::showSupplier()
{
    const int row = bestGrid_->currentRow();
    // Supplier id 0 matches no supplier from the store, so supplier_ stays default and the box
    // shows empty texts with "0,00" for freight and discount.
    const qint64 id = row >= 0 && row < best_.size() ? best_.at(row).supplier : 0;
    supplier_ = quotation::Supplier();
    for (const quotation::Supplier &s : quotation::suppliers(ds_, quotation_))
        if (s.id == id)
            supplier_ = s;
    // Freight and discount are shown in the Brazilian locale with two decimals, so 12.5 becomes
    // "12,50". GravaFornecedor parses them back with the same locale.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    supplierName_->setText(supplier_.nome);
    seller_->setText(supplier_.vendedor);
    phone_->setText(supplier_.fone);
    freight_->setText(brazil.toString(supplier_.frete, 'f', 2));
    discount_->setText(brazil.toString(supplier_.descto, 'f', 2));
    supplierNote_->setText(supplier_.observacao);
    // Every refresh leaves the fields read-only, which ends any edit started with
    // AlteraFornecedor; the name field is never opened.
    for (QLineEdit *e : {seller_, phone_, freight_, discount_, supplierNote_})
        e->setReadOnly(true);
}

void TFmCotacaoApura::AlteraFornecedor()
{
    // Without a supplier (id 0) there is nothing to edit, so the fields stay locked.
    if (supplier_.id == 0)
        return;
    for (QLineEdit *e : {seller_, phone_, freight_, discount_, supplierNote_})
        e->setReadOnly(false);
    seller_->setFocus();
}

void TFmCotacaoApura::GravaFornecedor()
{
    // Saving needs a supplier and an edit opened by AlteraFornecedor; a read-only seller_ means
    // "Altera" was not pressed since the last refresh.
    if (supplier_.id == 0 || seller_->isReadOnly())
        return;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    bool freightOk = false, discountOk = false;
    quotation::Supplier s = supplier_;
    s.vendedor = seller_->text().trimmed();
    s.fone = phone_->text().trimmed();
    // An empty field saves 0; otherwise the text is parsed in the Brazilian locale, so "1,5" gives
    // 1.5. The ok flags stay false for empty fields, which the check below allows for.
    s.frete = freight_->text().trimmed().isEmpty() ? 0 : brazil.toDouble(freight_->text().trimmed(), &freightOk);
    s.descto = discount_->text().trimmed().isEmpty() ? 0 : brazil.toDouble(discount_->text().trimmed(), &discountOk);
    // Only a non-empty field that failed to parse stops the save, and nothing is written then.
    if ((!freight_->text().trimmed().isEmpty() && !freightOk) || (!discount_->text().trimmed().isEmpty() && !discountOk)) {
        MsgStop(QStringLiteral("O frete e o desconto devem ser números."), QStringLiteral("Apuração de Cotação"));
        return;
    }
    // The note is kept untrimmed, unlike the other texts.
    s.observacao = supplierNote_->text();
    // saveSupplierData returns an empty string on success and the reason otherwise. On success,
    // showSupplier rereads the supplier and locks the fields again.
    const QString why = quotation::saveSupplierData(ds_, s);
    if (!why.isEmpty()) {
        MsgStop(why, QStringLiteral("Apuração de Cotação"));
        return;
    }
    showSupplier();
}

void TFmCotacaoApura::AcessaSite()
{
    // The page is built from the configured site and the current supplier; an empty result is
    // reported as a missing configuration.
    const QString page = quotation::supplierPage(site_, supplier_);
    if (page.isEmpty()) {
        MsgAlert(QStringLiteral("O endereço da página de cotação dos fornecedores não está configurado ([Cotacao] Site em "
                                "tivra.ini)."),
                 QStringLiteral("Apuração de Cotação"));
        return;
    }
    openAddress(QUrl(page));
}

void TFmCotacaoApura::TrocaFornecedor()
{
    // Both a best row and an other-price row must be selected, or nothing happens.
    const int row = bestGrid_->currentRow();
    const int other = othersGrid_->currentRow();
    if (row < 0 || row >= best_.size() || other < 0 || other >= others_.size())
        return;
    const quotation::Best b = best_.at(row);
    const quotation::Price p = others_.at(other);
    // Choosing a price higher in cents than the current best needs confirmation; an equal or lower
    // price goes through without asking.
    if (quotation::cents(p.preco) > quotation::cents(b.preco)
        && !MsgYesNo(QStringLiteral("O preço selecionado é maior do que o atualmente selecionado como melhor opção para a "
                                    "compra.  Deseja realmente selecionar este?")))
        return;
    bool wasLocked = false;
    QString error;
    // chooseSupplier reports through wasLocked whether the item was already locked, so the warning
    // about automatic locking appears only when it was not.
    if (!quotation::chooseSupplier(ds_, quotation_, b.item, p.supplier, &wasLocked, &error)) {
        MsgStop(error, QStringLiteral("Apuração de Cotação"));
        return;
    }
    if (!wasLocked)
        MsgAlert(QStringLiteral("Atenção: Já que você selecionou um preço diferente para este item, ele será "
                                "automaticamente bloqueado. Com este bloqueio caso seja informado no site um preço mais "
                                "baixo este item não será atualizado."));
    // Carrega reloads and reselects the same item, which now shows the chosen supplier.
    Carrega();
}

void TFmCotacaoApura::IncluiPreco()
{
    // The price window preselects the current item; with no current row it opens on the empty
    // entries.
    TFmCotacaoApuraEdita window(ds_, quotation_, this);
    const int row = bestGrid_->currentRow();
    if (row >= 0 && row < best_.size())
        window.selectItem(best_.at(row).item);
    // The grids are reloaded only when the window is accepted, which happens only after its Grava
    // succeeds.
    if (window.ShowModal() == QDialog::Accepted)
        Carrega();
}

// Returns false only when the user agreed to save and the store failed, which keeps the window
// open. Unchanged fields or a "no" answer let it close.
bool TFmCotacaoApura::saveHeaderIfChanged()
{
    if (responsavel_->text() == header_.responsavel && prazo_->text() == header_.prazo
        && observacao_->text() == header_.observacao)
        return true;
    // Answering no lets the window close unsaved, and header_ keeps its old values.
    if (!MsgYesNo(QStringLiteral("Salvar alterações no cabeçalho da cotação?")))
        return true;
    header_.responsavel = responsavel_->text();
    header_.prazo = prazo_->text();
    header_.observacao = observacao_->text();
    QString error;
    if (quotation::saveHeader(ds_, header_, &error))
        return true;
    MsgStop(QStringLiteral("Não foi possível gravar a cotação\r\n") + error, QStringLiteral("Apuração de Cotação"));
    return false;
}

// Both reject and accept end here, so the header check runs on each attempt to close, and a failed
// save cancels the close.
void TFmCotacaoApura::done(int result)
{
    if (!saveHeaderIfChanged())
        return;
    TForm::done(result);
}

// The window itself hosts the report; the result is printQuotation's.
bool TFmCotacaoApura::Imprime(bool bySupplier)
{
    return printQuotation(*this, ds_, quotation_, bySupplier);
}

// ---- printouts --------------------------------------------------------------------------------

namespace {

using FieldList = std::initializer_list<std::tuple<const char *, const char *, int, int>>;

// Adds each field (name, type, length, decimals) in order, then opens the set. The declaration
// order fixes the 1-based positions that addRow writes to.
bool declareFields(TMemDataSet &set, FieldList fields)
{
    for (const auto &[name, type, length, decimals] : fields)
        set.AddField(QString::fromLatin1(name), QString::fromLatin1(type), length, decimals);
    return set.Open();
}

// Appends one record and writes the values to fields 1..n, so values must follow the field
// declaration order.
void addRow(TMemDataSet &set, const QVariantList &values)
{
    set.AddNew();
    for (int i = 0; i < values.size(); ++i)
        set.FieldPut(i + 1, values.at(i));
    set.Update();
}

// Status text by header status code, with index 0 empty; printQuotation indexes it only for codes
// 1 to 3.
const QString kStatusText[] = {QString(), QStringLiteral("Pendente"), QStringLiteral("Concluído"), QStringLiteral("Cancelado")};

} // namespace

// Builds one header record, one record per supplier, and item lines from the best prices with
// quantity times price as the total, then hands the three tables to the report. Returns false when
// the header is missing, a table does not open, or there is no report object; otherwise the
// report's result.
bool printQuotation(TForm &window, TBQSADSDataSource &ds, qint64 quotation, bool bySupplier)
{
    const std::optional<quotation::Header> h = quotation::header(ds, quotation);
    if (!h)
        return false;
    TMemDataSet cotacao, items, fornecedores;
    if (!declareFields(cotacao, {{"ID", "N", 15, 0}, {"DataCadastro", "D", 8, 0}, {"DataConclusao", "D", 8, 0},
                           {"responsavel", "C", 100, 0}, {"Prazo", "C", 100, 0}, {"Observacao", "M", 10, 0},
                           {"Status", "C", 20, 0}})
        || !declareFields(items, {{"descricaoProduto", "C", 200, 0}, {"ccdprod", "C", 7, 0}, {"codunid", "C", 3, 0},
                            {"Qtde", "N", 3, 0}, {"Preco", "N", 12, 2}, {"Total", "N", 15, 2},
                            {"Fornecedor", "C", 100, 0}, {"Bloqueado", "C", 10, 0}})
        || !declareFields(fornecedores, {{"fichcodigo", "C", 7, 0}, {"nomeFornecedor", "C", 100, 0}, {"Vendedor", "C", 50, 0},
                                   {"Fone", "C", 30, 0}, {"Frete", "N", 10, 2}, {"Descto", "N", 10, 2}}))
        return false;
    addRow(cotacao, {h->id, h->dataCadastro, h->dataConclusao, h->responsavel, h->prazo, h->observacao,
                  h->status >= 1 && h->status <= 3 ? kStatusText[h->status] : QString()});
    cotacao.GoTop();
    const QList<quotation::Best> best = quotation::bestPrices(ds, quotation);
    // Quantities are keyed by item id; an item missing from the list gets quantity 0 and so total
    // 0.
    QHash<qint64, double> quantities;
    for (const quotation::Item &i : quotation::items(ds, quotation))
        quantities.insert(i.id, i.qtde);
    const QList<quotation::Supplier> suppliers = quotation::suppliers(ds, quotation);
    for (const quotation::Supplier &s : suppliers)
        addRow(fornecedores, {s.fichcodigo, s.nome, s.vendedor, s.fone, s.frete, s.descto});
    fornecedores.GoTop();
    // Refills Items with the best lines of one supplier, or of all suppliers for 0; -1 matches no
    // supplier and leaves the table empty. Quantity 3 at 2.50 gives total 7.50.
    const auto fillItems = [&](qint64 supplier) {
        items.Zap();
        for (const quotation::Best &b : best) {
            if (supplier != 0 && b.supplier != supplier)
                continue;
            const double qtde = quantities.value(b.item);
            addRow(items, {b.descricao, b.ccdprod, b.codunid, qtde, b.preco, qtde * b.preco, b.fornecedor,
                        b.status == 1 ? QStringLiteral("Bloqueado") : QString()});
        }
        items.GoTop();
    };
    // The items layout uses every best line.
    fillItems(0);

    TBqsFastReport *report = window.FastReport();
    if (!report)
        return false;
    report->cFileName = bySupplier ? QStringLiteral("CotacaoApuração-forn.fr3") : QStringLiteral("CotacaoApuração-items.fr3");
    report->AddQuery(QStringLiteral("Cotacao"), &cotacao);
    TBqsFrDataSet *forn = report->AddQuery(QStringLiteral("Fornecedores"), &fornecedores);
    // In the grouped layout, Items follows the Fornecedores cursor. Each move refills it with that
    // supplier's lines, mapping the 1-based RecNo to suppliers, which were added in the same
    // order.
    if (bySupplier) {
        // The lambda captures the local tables by reference, so it can run only while Run below
        // executes.
        forn->OnChange = [&](TDataSet *) {
            const int row = fornecedores.RecNo();
            fillItems(row >= 1 && row <= suppliers.size() ? suppliers.at(row - 1).id : -1);
        };
        // Before the report starts, Items holds the first supplier's lines to match the cursor at
        // the top; with no suppliers it is left empty.
        fillItems(suppliers.isEmpty() ? -1 : suppliers.first().id);
    }
    report->AddQuery(QStringLiteral("Items"), &items);
    return report->Run();
}

// ---- price window -----------------------------------------------------------------------------

TFmCotacaoApuraEdita::TFmCotacaoApuraEdita(TBQSADSDataSource &ds, qint64 quotation, QWidget *parent)
    : TForm(QStringLiteral("TFmCotacaoApuraEdita"), parent), ds_(ds), quotation_(quotation)
{
    // Both combos start with an empty entry carrying id 0, followed by the quotation's suppliers
    // and items with their ids as data. Until one of them changes, the price edit stays empty,
    // because showPrice is not called here.
    setWindowTitle(QStringLiteral("Registrando preço para item"));
    supplier_ = new QComboBox(this);
    supplier_->setObjectName(QStringLiteral("Fornecedor"));
    item_ = new QComboBox(this);
    item_->setObjectName(QStringLiteral("Item"));
    supplier_->addItem(QString(), 0);
    for (const quotation::Supplier &s : quotation::suppliers(ds_, quotation_))
        supplier_->addItem(s.nome, s.id);
    item_->addItem(QString(), 0);
    for (const quotation::Item &i : quotation::items(ds_, quotation_))
        item_->addItem(i.descricao, i.id);
    price_ = namedEdit(this, QStringLiteral("Preco"));
    auto *save = namedButton(this, QStringLiteral("&Gravar"), QStringLiteral("Gravar"));
    auto *cancel = namedButton(this, QStringLiteral("Cancela"), QStringLiteral("Cancela"));
    auto *form = new QGridLayout(this);
    form->addWidget(new QLabel(QStringLiteral("Fornecedor"), this), 0, 0);
    form->addWidget(supplier_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Item"), this), 1, 0);
    form->addWidget(item_, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("R$"), this), 2, 0);
    form->addWidget(price_, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    form->addLayout(buttons, 3, 0, 1, 2);
    // A change of supplier or item shows the stored price for that pair; selectItem also triggers
    // this when it changes the index.
    connect(supplier_, &QComboBox::currentIndexChanged, this, [this] { showPrice(); });
    connect(item_, &QComboBox::currentIndexChanged, this, [this] { showPrice(); });
    connect(save, &QPushButton::clicked, this, &TFmCotacaoApuraEdita::Grava);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmCotacaoApuraEdita::selectItem(qint64 item)
{
    // An item not in the list (findData gives -1) falls back to the empty entry at index 0.
    item_->setCurrentIndex(qMax(0, item_->findData(item)));
}

void TFmCotacaoApuraEdita::showPrice()
{
    const qint64 supplier = supplier_->currentData().toLongLong(), item = item_->currentData().toLongLong();
    double shown = 0;
    // Shows the stored price of the chosen supplier for the item, or 0 when the pair has none.
    for (const quotation::Price &p : quotation::prices(ds_, quotation_, item))
        if (p.supplier == supplier)
            shown = p.preco;
    price_->setText(transform(shown, QStringLiteral("@E 999,999.99")).trimmed());
}

void TFmCotacaoApuraEdita::Grava()
{
    bool number = false;
    const QString typed = price_->text().trimmed();
    // An empty price saves 0; otherwise it is parsed in the Brazilian locale, so "1.234,56" gives
    // 1234.56.
    const double value = typed.isEmpty() ? 0 : QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(typed, &number);
    if (!typed.isEmpty() && !number) {
        MsgStop(QStringLiteral("O preço informado não é um número: ") + typed, QStringLiteral("Registrando preço para item"));
        return;
    }
    // registerPrice gets the ids from both combos, 0 for the empty entry, and returns an empty
    // string on success or the reason otherwise; only success accepts the window.
    const QString why = quotation::registerPrice(ds_, quotation_, item_->currentData().toLongLong(),
                                                 supplier_->currentData().toLongLong(), value);
    if (!why.isEmpty()) {
        MsgStop(why, QStringLiteral("Registrando preço para item"));
        return;
    }
    accept();
}

} // namespace tivra
