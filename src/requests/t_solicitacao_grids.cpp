/*
 * Sets up and fills the two grids of the request window. The item grid shows the agenda items from
 * a flat row set. Its column callbacks compute, per row, the shown code, the colours and the
 * invoice price. Pre-approval is looked up only for rows that are shown, and cached in
 * preApproved_. The request grid shows rows_ as in-memory rows whose field numbers match the ones
 * given to column(). Double clicks and header clicks reach IncluiItem, FiltraItems or
 * AtualizaTotal, both from each grid and from the item grid's frozen-column view.
 */
#include "requests/t_solicitacao.h"
#include "domain/agenda_codes.h"

#include "data/data_source.h"
#include "requests/request_checks.h"
#include "requests/request_sql.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/flat_data_set.h"
#include "ui/grid/frozen_columns.h"
#include "ui/grid/t_db_browse.h"
#include "ui/fit_content.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>

namespace tivra {

namespace {

using namespace requests_sql;

const QString kMoney = QStringLiteral("@E 999,999.99");
// The Z pictures leave a zero blank, which the R$ NF column and both variation columns rely on.
const QString kMoneyOrBlank = QStringLiteral("@EZ 999,999.99");
const QString kPercentOrBlank = QStringLiteral("@EZ 999.999");
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// kPreApproved paints the P column, kInRequest the code of an item already in the request, and
// kAskedBefore the description of an item with an earlier quantity.
const QColor kPreApproved(128, 0, 0);
const QColor kInRequest(212, 212, 212);
const QColor kAskedBefore(0, 240, 215);
const QColor kDarkGreen(0, 128, 0);
const QColor kBrightGreen(0, 255, 0);
const QColor kDarkRed(128, 0, 0);
const QColor kBrightRed(255, 0, 0);

TBrwColumn column(const QString &header, int field, int width, const QString &picture = {})
{
    // A field below 0 leaves the column with no field name, for columns that supply their value
    // through OnGetData. A picture also right-aligns the column. For example, field 3 is named
    // "4".
    TBrwColumn c;
    c.cHeader = header;
    if (field >= 0)
        c.cFieldName = QString::number(field + 1); // in-memory rows name their fields from 1
    c.cPicture = picture;
    c.nWidth = width;
    if (!picture.isEmpty())
        c.alignment = kRight;
    c.noSort = true; // the window orders its lists itself
    return c;
}

// Double clicks on the frozen columns land on their own view.
template <typename Slot>
void onDoubleClick(TDBBrowse *grid, QObject *receiver, Slot slot)
{
    QObject::connect(grid, &QAbstractItemView::doubleClicked, receiver, slot);
    if (auto *frozen = grid->findChild<FrozenColumns *>())
        QObject::connect(frozen, &QAbstractItemView::doubleClicked, receiver, slot);
}

// Tooltips on header sections, which the grid's model does not carry.
class HeaderTips : public QObject
{
public:
    // The header is the QObject parent, so the filter is deleted together with the header.
    HeaderTips(QHeaderView *header, QHash<int, QString> tips) : QObject(header), header_(header), tips_(std::move(tips))
    {
        header->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == header_ && event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            // Off any section, logicalIndexAt gives -1. That key has no tip, so the tooltip is
            // hidden.
            const QString tip = tips_.value(header_->logicalIndexAt(help->pos()));
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, header_);
            // The event is consumed either way, so the header never shows a tooltip of its own.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QHeaderView *header_;
    QHash<int, QString> tips_;
};

// The selected row keeps the cells' own text colours (yellow, bright green, bright red stand out
// on the highlight), which the style would otherwise paint in the highlight's text colour.
class SelectedRowColours : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant colour = index.data(Qt::ForegroundRole);
        // Only selected cells that carry their own foreground colour are changed. All others keep
        // the style's highlighted text colour.
        if ((option->state & QStyle::State_Selected) && colour.isValid())
            option->palette.setColor(QPalette::HighlightedText, colour.value<QColor>());
    }
};

void prepare(TDBBrowse *grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false); // Tab goes on to the next control, not the next cell
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
}

} // namespace

void TSolicitacao::setupItemGrid()
{
    prepare(itemGrid_);
    QList<TBrwColumn> columns;
    // The P column shows no text; only its pane colour marks pre-approval.
    TBrwColumn p = column(QStringLiteral("P"), -1, 18);
    p.OnGetData = [](int) { return QVariant(QString()); };
    p.OnClrPane = [this](int row) { return itemPreApproved(row) ? kPreApproved : QColor(); };
    columns << p;
    TBrwColumn code = column(QStringLiteral("Código"), -1, 70);
    code.OnGetData = [this](int row) { return QVariant(itemCodeShown(item(row, IcCoduc).toString())); };
    code.OnClrPane = [this](int row) {
        if (inRequest_.isEmpty())
            return QColor();
        return inRequest_.contains(item(row, IcCodigo).toString().trimmed()) ? kInRequest : QColor();
    };
    columns << code;
    TBrwColumn description = column(QStringLiteral("Descrição do Produto"), IcDescri, 320);
    description.lBold = true;
    description.OnClrText = [this](int row) { return itemTextColour(row, IcClassif); };
    description.OnClrPane = [this](int row) {
        return item(row, IcQtdePed).toInt() > 0 ? kAskedBefore : QColor();
    };
    columns << description;
    columns << column(QStringLiteral("Preco"), IcPreco, 80, kMoney);
    TBrwColumn unit = column(QStringLiteral("Unitário"), IcUnitario, 80, kMoney);
    unit.lBold = true;
    columns << unit;
    // R$ NF shows the invoice price only where it differs from the price, and 0 otherwise, which
    // its picture leaves blank. For example, price 10.00 with NF 9.50 shows 9,50, while both at
    // 10.00 shows a blank.
    TBrwColumn nf = column(QStringLiteral("R$ NF"), -1, 80, kMoneyOrBlank);
    nf.OnGetData = [this](int row) {
        const double value = item(row, IcPrecoNf).toDouble();
        return QVariant(value != item(row, IcPreco).toDouble() ? value : 0.0);
    };
    columns << nf;
    columns << column(QStringLiteral("R$ Ant"), IcPrecoAn, 80, kMoney);
    TBrwColumn varCost = column(QStringLiteral("Variação%"), IcVarCust, 75, kPercentOrBlank);
    varCost.OnClrText = [this](int row) { return itemTextColour(row, IcVarCust); };
    columns << varCost;
    columns << column(QStringLiteral("r$ Bruto"), IcPrecoVar, 80, kMoney);
    TBrwColumn varRetail = column(QStringLiteral("Variação%"), IcVarVare, 75, kPercentOrBlank);
    varRetail.OnClrText = [this](int row) { return itemTextColour(row, IcVarVare); };
    columns << varRetail;
    columns << column(QStringLiteral("Marca"), IcMarca, 140) << column(QStringLiteral("Pauta"), IcAgenda, 70)
            << column(QStringLiteral("EAN"), IcSku, 110);
    itemGrid_->setColumns(columns);
    itemGrid_->SetDataSet(itemData_);
    // The first five columns, P to Unitário, stay fixed while the others scroll.
    itemGrid_->setFrozenColumns(5);
    // Every column shows on an ordinary screen; a long description takes two lines.
    fillWithDescription(*itemGrid_, 2);
    itemGrid_->setItemDelegate(new SelectedRowColours(itemGrid_));
    // The keys are logical column indexes: 3 is Preco, 7 the cost variation, 8 r$ Bruto and 9 the
    // retail variation.
    const QHash<int, QString> tips{
        {3, QStringLiteral("Valor negociado pelo comprador. Para haver ganho de negociação deve estar diferente de 'R$ Bruto'")},
        {7, QStringLiteral("Variação do produto em relação à cotação anterior")},
        {8, QStringLiteral("Valor Bruto do produto, sem desconto de negociação")},
        {9, QStringLiteral("Variação do produto em relação ao Custo no Varejo")}};
    new HeaderTips(itemGrid_->horizontalHeader(), tips);
    // The frozen view has its own header and delegate, so it gets the same tips and colours
    // separately.
    if (auto *frozen = itemGrid_->findChild<FrozenColumns *>()) {
        new HeaderTips(frozen->horizontalHeader(), tips);
        frozen->setItemDelegate(new SelectedRowColours(frozen));
    }

    connect(itemData_, &BoundDataSet::currentRowChanged, this, [this] {
        showItemDetail();
        itemGrid_->viewport()->update(); // colours that follow the selected row
    });
    onDoubleClick(itemGrid_, this, [this] { IncluiItem(1); });
    // Clicking the Código header (1) orders by product code and unit, and clicking Descrição (2)
    // orders by description; either one refilters. Every other section is ignored.
    const auto orderBy = [this](int section) {
        if (section != 1 && section != 2)
            return;
        filter_.order = section == 1 ? QStringLiteral("a.ccdprod, a.codunid") : QStringLiteral("b.descr");
        FiltraItems();
    };
    connect(itemGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this, orderBy);
    if (auto *frozen = itemGrid_->findChild<FrozenColumns *>())
        connect(frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, orderBy);
}

// The text colours of the item list: the quotation class of the description while every class
// is listed, and the variations (green when the price fell), brighter on the selected row.
QColor TSolicitacao::itemTextColour(int row, int column) const
{
    const bool selected = row == itemData_->currentRow();
    if (column == IcClassif) {
        // While a single class is chosen in the filter (index above 0), the description takes the
        // default colour.
        if (cbClassif_->currentIndex() > 0)
            return {};
        static const QColor classes[] = {Qt::black, kDarkGreen, Qt::blue, Qt::cyan, Qt::red};
        // The class is clamped to 0 to 4: class 7 shows red and class -1 shows black. Class 0 on
        // the selected row turns yellow so that it reads against the highlight.
        const int cls = qBound(0, item(row, IcClassif).toInt(), 4);
        return cls == 0 && selected ? QColor(Qt::yellow) : classes[cls];
    }
    // A negative variation is a price fall and shows green. Zero or a rise shows red only in the
    // retail column; the cost column keeps the default colour.
    const double variation = item(row, column).toDouble();
    if (variation < 0)
        return selected ? kBrightGreen : kDarkGreen;
    if (column == IcVarVare)
        return selected ? kBrightRed : kDarkRed;
    return {};
}

void TSolicitacao::fillItemGrid(std::shared_ptr<const db::FlatRows> found)
{
    items_ = std::move(found);
    preApproved_ = QList<qint8>(items_ ? items_->size() : 0, -1); // before the grid asks for the new rows
    itemData_->setRows(items_);
    // The detail labels follow the new list's current row.
    showItemDetail();
}

QVariant TSolicitacao::item(int row, int column) const
{
    return itemData_->value(row, column);
}

// Asked when a row is shown: a list of the whole agenda is not looked up row by row to open.
bool TSolicitacao::itemPreApproved(int row)
{
    if (row < 0 || row >= preApproved_.size())
        return false;
    // The lookup is built at the first need and kept. Each row is asked only once, and after that
    // the cached 0 or 1 answers.
    if (preApproved_.at(row) < 0) {
        if (!preApprovedLookup_)
            preApprovedLookup_ = preApprovedLookup(ds_.connection());
        const QString code = item(row, IcCodigo).toString().trimmed();
        const QStringList codes = aLojas();
        preApproved_[row] = std::any_of(codes.cbegin(), codes.cend(),
                                        [&](const QString &s) { return preApprovedLookup_(code, s); });
    }
    return preApproved_.at(row) == 1;
}

QVariantList TSolicitacao::selectedItem() const
{
    // currentRow is the position in the grid; rowAt maps that position to its row in the stored
    // rows.
    return itemData_->rows().row(itemData_->rowAt(itemData_->currentRow()));
}

void TSolicitacao::selectItem(const QString &code)
{
    // Compared as read, without a value made per row.
    const QByteArray wanted = code.toUtf8();
    // If no row matches, the selection stays as it was.
    for (int r = 0; r < itemData_->rowCount(); ++r)
        if (itemData_->rows().bytes(itemData_->rowAt(r), IcCodigo).trimmed() == wanted) {
            itemData_->setCurrentRow(r);
            return;
        }
}

void TSolicitacao::setupRequestGrid()
{
    prepare(requestGrid_);
    QList<TBrwColumn> columns;
    // The field numbers index the list built in fillRequestGrid: 0 code, 1 description, 2 term, 3
    // quantity, 4 price, 5 subtotal, 6 weight, 7 recno (shown as Ordem), 8 brand.
    columns << column(QStringLiteral("Código"), 0, 70) << column(QStringLiteral("Descrição do Produto"), 1, 320);
    TBrwColumn term = column(QStringLiteral("Prazo"), 2, 50);
    term.alignment = kRight;
    TBrwColumn quantity = column(QStringLiteral("Qtde"), 3, 60);
    quantity.alignment = kRight;
    quantity.lBold = true;
    // A row with no quantity yet, such as a multi-store row that was just added, shows its 0 in
    // red.
    quantity.OnClrText = [this](int row) { return rows_.value(row).totalQuantity() == 0 ? QColor(Qt::red) : QColor(); };
    TBrwColumn order = column(QStringLiteral("Ordem"), 7, 55);
    order.alignment = kRight;
    columns << term << quantity << column(QStringLiteral("Preço"), 4, 80, kMoney)
            << column(QStringLiteral("Total do Item"), 5, 100, QStringLiteral("@E 999,999,999.99"))
            << column(QStringLiteral("Peso"), 6, 110, QStringLiteral("@E 999,999,999.9999")) << order
            << column(QStringLiteral("Marca"), 8, 140);
    requestGrid_->setColumns(columns);
    requestGrid_->SetDataSet(requestData_);
    fillWithDescription(*requestGrid_, 1);
    requestGrid_->setItemDelegate(new SelectedRowColours(requestGrid_));

    onDoubleClick(requestGrid_, this, [this] { IncluiItem(2); });
    // Double-clicking Descrição orders the request by brand and description, and Ordem restores
    // entry order. AtualizaTotal applies the new order.
    connect(requestGrid_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        if (section != 1 && section != 7)
            return;
        byBrand_ = section == 1;
        AtualizaTotal();
    });
}

void TSolicitacao::fillRequestGrid()
{
    // The selection is kept by position and clamped to the new size. For example, with row 5
    // selected and 3 rows left, row 2 is selected.
    const int current = requestRow();
    QList<QVariantList> shown;
    for (const EntryRow &row : rows_)
        shown << QVariantList{itemCodeShown(row.coduc), row.description, row.termDays, row.totalQuantity(), row.price,
                              row.subtotal(), row.weight, row.recno, row.brand};
    requestData_->setRows(shown);
    if (!rows_.isEmpty())
        setRequestRow(qBound(0, current, int(rows_.size()) - 1));
}

int TSolicitacao::requestRow() const
{
    return requestData_->currentRow();
}

void TSolicitacao::setRequestRow(int row)
{
    requestData_->setCurrentRow(row);
}

} // namespace tivra
