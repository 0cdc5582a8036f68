/*
 * Lists each requested product once per status, with the purchase-request items of the selected
 * product shown below it. Filtra reads the product and status rows for the chosen status and brand
 * into rows_. When no brand is chosen, it also rebuilds the brand list from those rows. showRows
 * then sorts row indices into shown_ by the key that order_ picks, and refreshes the upper grid.
 * Both grids build their cells on demand through productRow and requestRow, and each change of the
 * current product reloads the lower grid through loadRequests. Typing in the product grid does an
 * incremental search over the sorted keys, and the typed text is echoed in seek_.
 */
#include "requests/t_consulta_por_produto.h"

#include "base/xbase_format.h"
#include "domain/agenda_codes.h"
#include "requests/row_grid.h"
#include "base/picture.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace tivra {

namespace {

const QStringList kStatusTexts = {
    QStringLiteral("Todos"), QStringLiteral("Não enviados"), QStringLiteral("Enviados"), QStringLiteral("Analisados"),
    QStringLiteral("Ordem de Compra Emitida"), QStringLiteral("Estoque disponível"), QStringLiteral("Cancelado"),
    QStringLiteral("Transferido para próx pauta"), QStringLiteral("Na Caixa de Saída"),
    QStringLiteral("Nota Fiscal Emitida (Entregue)"), QStringLiteral("Produto Subsituido "),
    QStringLiteral("Produto transferido para outros")};

} // namespace

TConsultaPorProduto::TConsultaPorProduto(db::Connection &c, QWidget *parent)
    : TForm(QStringLiteral("TConsultaPorProduto"), parent), c_(c)
{
    setWindowTitle(QStringLiteral("Consulta da Situação dos Produtos Solicitados"));
    auto *layout = new QVBoxLayout(this);
    auto *choices = new QHBoxLayout;
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("cmbStatus"));
    status_->addItems(kStatusTexts);
    brand_ = new QComboBox(this);
    brand_->setObjectName(QStringLiteral("cmbMarca"));
    choices->addWidget(new QLabel(QStringLiteral("Situação"), this));
    choices->addWidget(status_);
    choices->addWidget(new QLabel(QStringLiteral("Marca"), this));
    choices->addWidget(brand_);
    seek_ = new QLabel(this);
    seek_->setObjectName(QStringLiteral("lbPesquisa"));
    choices->addWidget(seek_, 1);
    layout->addLayout(choices);

    products_ = new RowView(QStringLiteral("oBrwProdutos"),
                            {QStringLiteral("Descrição do Produto"), QStringLiteral("Status"), QStringLiteral("Código")}, this);
    // Key presses on the product grid reach eventFilter first, which turns printable keys into the
    // incremental search.
    products_->installEventFilter(this);
    layout->addWidget(products_, 2);
    layout->addWidget(new QLabel(QStringLiteral("Solicitações de Compra") + QStringLiteral("  (REF: Produto acima selecionado)"), this));
    requests_ = new RowView(QStringLiteral("oBrwSolicitacoes"),
                            {QStringLiteral("Data"), QStringLiteral("Associado"), QStringLiteral("Qtde"), QStringLiteral("Preço"),
                             QStringLiteral("Status"), QStringLiteral("Cód.Sol"), QStringLiteral("Item")},
                            this);
    // These are the Qtde and Preço columns.
    requests_->setRightAligned({2, 3});
    layout->addWidget(requests_, 1);
    auto *back = new QPushButton(QStringLiteral("Retorna"), this);
    back->setObjectName(QStringLiteral("btnRetorna"));
    back->setToolTip(QStringLiteral("Fecha a janela e volta para a anterior"));
    back->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    layout->addLayout(buttons);

    // Either combo refilters, but Filtra ignores signals raised while it rebuilds the brand list,
    // and calls that leave both indices as they were last filtered.
    connect(status_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    connect(brand_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    // Each change of the current product reloads the lower grid for that product.
    products_->onRowChanged = [this] { loadRequests(); };
    // Double-clicking a column header picks that column as the sort key (0 description, 1 status,
    // 2 code) and re-sorts rows_ without reading the database again.
    connect(products_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        order_ = section;
        showRows();
    });
    connect(back, &QPushButton::clicked, this, [this] { done(1); });
    // nIndex and IndMarca start at -1, so this first call is never skipped as unchanged.
    Filtra();
}

void TConsultaPorProduto::Filtra()
{
    // clear, addItem and setCurrentIndex on brand_ below emit currentIndexChanged, which would
    // re-enter here halfway through the rebuild.
    if (filling_)
        return;
    const int index = status_->currentIndex();
    const int brandIndex = brand_->currentIndex();
    // Nothing changed since the last fill, for example after a rebuild left the brand at index 0
    // and IndMarca already holds 0.
    if (index == nIndex && brandIndex == IndMarca)
        return;
    filling_ = true;
    // Index 0 is "Todas" and the empty combo gives -1; both mean no brand code.
    ccdmarca = brandIndex > 0 ? brand_->currentData().toString() : QString();
    // "Produto transferido para outros" asks for status 10, which no item has.
    rows_ = productStatusRows(c_, index - 1, ccdmarca);
    // The brand list is rebuilt only while no brand is chosen, so it offers just the brands found
    // under the chosen status. A chosen brand keeps the list as it is, so the choice survives.
    if (ccdmarca.isEmpty()) {
        brand_->clear();
        brand_->addItem(QStringLiteral("Todas"), QString());
        // Holds the brand codes already added; the lookup below wraps the row's bytes without
        // copying, and only insert copies them.
        QSet<QByteArray> met;
        for (qsizetype r = 0; r < rows_.size(); ++r) {
            const QByteArrayView brand = rows_.bytes(r, PsBrand);
            // Blank codes and repeats are skipped, so each brand shows with the name from its
            // first row.
            if (brand.trimmed().isEmpty() || met.contains(QByteArray::fromRawData(brand.data(), brand.size())))
                continue;
            met.insert(brand.toByteArray());
            brand_->addItem(rows_.value(r, PsBrandName).toString().trimmed(), QString::fromUtf8(brand).trimmed());
        }
        // Emitted while filling_ is still set, so it does not refilter.
        brand_->setCurrentIndex(0);
    }
    nIndex = index;
    // Read after the rebuild, so it is 0 whenever the list was just made.
    IndMarca = brand_->currentIndex();
    filling_ = false;
    showRows();
}

// The text each row is sorted and searched by. Status compares as text, so status 10 sorts before
// 2. Descriptions are uppercased, so their order ignores case.
QString TConsultaPorProduto::orderKey(int row) const
{
    switch (order_) {
    case 1: return QString::number(rows_.value(row, PsStatus).toInt());
    case 2:
        return PRD_COD_ABREV(rows_.value(row, PsProduct).toString().trimmed(), rows_.value(row, PsUnit).toString().trimmed());
    default: return rows_.value(row, PsDescription).toString().trimmed().toUpper();
    }
}

void TConsultaPorProduto::showRows()
{
    // Each key made once for the sort; ties keep the product key and status order.
    std::vector<std::pair<QString, int>> keyed;
    keyed.reserve(std::size_t(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r)
        keyed.emplace_back(orderKey(r), r);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    shown_.clear();
    shown_.reserve(keyed.size());
    for (const auto &k : keyed)
        shown_.push_back(k.second);
    // Releases the pairs now that shown_ holds the order.
    keyed = {};
    // Only the row count is given; the grid asks productRow for the cells of each row it shows.
    products_->setRows(int(shown_.size()), [this](int row) { return productRow(row); });
    // A new order restarts the incremental search.
    typed_.clear();
    seek_->clear();
    // The current row may now point at another product, so its requests are read again.
    loadRequests();
}

RowGrid::Row TConsultaPorProduto::productRow(int row) const
{
    // row is a position in the shown order; shown_ maps it to the index in rows_.
    const int r = shown_.at(std::size_t(row));
    return {{rows_.value(r, PsDescription).toString().trimmed(), QString::number(rows_.value(r, PsStatus).toInt()),
             PRD_COD_ABREV(rows_.value(r, PsProduct).toString().trimmed(), rows_.value(r, PsUnit).toString().trimmed())},
            {},
            {}};
}

RowGrid::Row TConsultaPorProduto::requestRow(int row) const
{
    const ProductRequestRow r = productRequestRow(requestRows_, row);
    // An invalid date shows as an empty cell.
    return {{r.date.isValid() ? dateToText(r.date) : QString(), r.store, numberToText(r.quantity),
             transform(r.price, QStringLiteral("@E 999,999,999.99")), QString::number(r.status), r.centralRequest, r.centralItem},
            {},
            {}};
}

void TConsultaPorProduto::loadRequests()
{
    // -1 when no product is selected, which leaves the lower grid empty.
    const int row = products_->current();
    if (row >= 0) {
        const ProductStatusRow p = productStatusRow(rows_, shown_.at(std::size_t(row)));
        // Requests are looked up by the product, unit and status of the selected row, so the same
        // product listed under two statuses shows different requests.
        requestRows_ = productRequestRows(c_, p.product, p.unit, p.status);
    } else {
        requestRows_ = db::FlatRows();
    }
    requests_->setRows(int(requestRows_.size()), [this](int r) { return requestRow(r); });
}

bool TConsultaPorProduto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == products_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Backspace on an empty search falls through to the last branch, because its text is not
        // printable.
        if (key->key() == Qt::Key_Backspace && !typed_.isEmpty()) {
            typed_.chop(1);
        } else if (!text.isEmpty() && text.at(0).isPrint()) {
            typed_ += text.toUpper();
        } else {
            return TForm::eventFilter(watched, event);
        }
        seek_->setText(typed_);
        // The rows are in the order of their keys: the first one not below the typed text.
        const auto found = std::partition_point(shown_.begin(), shown_.end(),
                                                [this](int r) { return orderKey(r).toUpper() < typed_; });
        if (found != shown_.end())
            products_->setCurrentCell(int(found - shown_.begin()), order_);
        return true;
    }
    return TForm::eventFilter(watched, event);
}

} // namespace tivra
