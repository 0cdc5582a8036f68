/*
 * Dialog setting one request row's quantity for each of several stores. The quantities, store
 * names and pre-approved quantities go into a StoreQuantities model shown by a TDBBrowse, with a
 * QuoteGroup below it for the buyer's note and priority. Only the quantity column is edited,
 * through QuantityDelegate. After each quantity the browse moves to the next store, and after the
 * last store the focus goes to "&Gravar". gravar() rebuilds the row's per-store quantities from
 * the model, copies the note and priority, and closes with 1. "&Cancela" closes with 2 and leaves
 * row_ as it was passed in.
 */
#include "requests/t_edit_qtde_multi.h"

#include "requests/quote_group.h"
#include "requests/store_quantities.h"
#include "base/picture.h"
#include "ui/controls/quantity_edit.h"
#include "ui/grid/t_db_browse.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Quantities are typed within what the order file carries. In a column of stores, Up and Down
// keep the typed quantity and go to the store above or below.
class QuantityDelegate : public QStyledItemDelegate
{
public:
    // Parented to the browse, so the delegate is deleted along with it.
    explicit QuantityDelegate(TBrowse *browse) : QStyledItemDelegate(browse), browse_(browse) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QuantityEdit(parent);
        editor->setRange(0, kLargestQuantity);
        return editor;
    }

protected:
    // The base delegate installs itself as the event filter of each editor it creates, which is
    // how these key presses reach it.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // Down moves one row on (+1) and Up one row back (-1), after committing the typed
                // value.
                browse_->commitAndMoveRow(editor, key == Qt::Key_Down ? 1 : -1);
                // Consuming the key keeps the spin box from stepping its own value with it.
                return true;
            }
        }
        // Every other event keeps the base delegate's handling of Tab, Enter and Esc.
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TBrowse *browse_;
};

} // namespace

TEditQtdeMulti::TEditQtdeMulti(const QString &central, const EntryRow &row, const QList<StoreSlot> &stores,
                               const QList<int> &preApproved, double unitPrice, QWidget *parent)
    : TForm(QStringLiteral("TEditQtdeMulti"), parent), central_(central), row_(row), stores_(stores),
      quantities_(new StoreQuantities(central, this)), browse_(new TDBBrowse(this)),
      quote_(new QuoteGroup(QStringLiteral("Comunique &ao comprador sobre suas cotações"), this)),
      gravar_(new QPushButton(QStringLiteral("&Gravar"), this))
{
    setWindowTitle(QStringLiteral("Inclusão de Item no Pedido para Multiplos Associados"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QFormLayout;
    auto *product = new QLabel(row.description, this);
    product->setObjectName(QStringLiteral("lbProduto"));
    product->setWordWrap(true); // a long description takes two lines, not a wider dialog
    header->addRow(QStringLiteral("Produto"), product);
    header->addRow(QStringLiteral("Preço"), new QLabel(transform(row.price, QStringLiteral("@E 999,999.99")).trimmed(), this));
    header->addRow(QStringLiteral("Unitário"), new QLabel(transform(unitPrice, QStringLiteral("@E 999,999.99")).trimmed(), this));
    layout->addLayout(header);
    layout->addWidget(new QLabel(QStringLiteral(" Informe abaixo as Qtdes para cada Associado"), this));

    QList<int> quantities;
    QStringList names;
    for (const StoreSlot &s : stores) {
        // Row i of the model belongs to stores[i], with the quantity the row already holds for
        // that store. gravar() relies on this same order.
        quantities << row.quantity(s.code);
        names << s.name;
    }
    // preApproved must follow the same order as stores, one entry per store.
    quantities_->setStores(quantities, names, preApproved);
    browse_->setObjectName(QStringLiteral("Browse"));
    TBrwColumn quantity;
    quantity.cHeader = QStringLiteral("Qtde a Pedir");
    quantity.cFieldName = QStringLiteral("1");
    quantity.cPicture = QStringLiteral("@E 999999");
    quantity.alignment = Qt::AlignRight | Qt::AlignVCenter;
    quantity.lBold = true;
    quantity.lEditable = true;
    quantity.nWidth = 90;
    TBrwColumn name;
    name.cHeader = QStringLiteral("para o Associado");
    name.cFieldName = QStringLiteral("2");
    name.nWidth = 220;
    TBrwColumn pre;
    pre.cHeader = QStringLiteral("Pré-Aprovada");
    pre.cFieldName = QStringLiteral("3");
    pre.alignment = Qt::AlignRight | Qt::AlignVCenter;
    browse_->setColumns({quantity, name, pre});
    browse_->SetDataSet(quantities_);
    // The delegate covers only column 0, the one editable column.
    browse_->setItemDelegateForColumn(0, new QuantityDelegate(browse_));
    // Typing edits in place; only moving to a row leaves it as it is, so Esc closes the window.
    browse_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    browse_->verticalHeader()->hide();
    browse_->horizontalHeader()->setStretchLastSection(true);
    // At least 440 pixels wide and tall enough for six rows at the default row height.
    browse_->setMinimumSize(440, browse_->verticalHeader()->defaultSectionSize() * 6);
    // After a quantity, the next store; after the last one, "&Gravar".
    browse_->AvancaColuna = true;
    browse_->OnAvancaColunaEdicao = [this](bool &cancel) {
        // With 3 stores, editing the last row (index 2) gives 2 + 1 >= 3, so the browse does not
        // advance and "&Gravar" takes the focus.
        if (browse_->currentIndex().row() + 1 >= quantities_->rowCount()) {
            cancel = true;
            gravar_->setFocus();
        }
    };
    layout->addWidget(browse_);

    // The dialog opens with the row's existing note and priority.
    quote_->setNote(row.note);
    quote_->setPriority(row.priority);
    layout->addWidget(quote_);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    gravar_->setObjectName(QStringLiteral("btnGravar"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancela"), this);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    buttons->addWidget(gravar_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(gravar_, &QPushButton::clicked, this, &TEditQtdeMulti::gravar);
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    browse_->setFocus();
}

void TEditQtdeMulti::gravar()
{
    // The map is rebuilt from scratch and a store is kept only with a quantity other than zero.
    // For quantities 5, 0 and 2 it ends with two entries, so typing 0 removes a store from the
    // row.
    row_.quantities.clear();
    for (int i = 0; i < stores_.size(); ++i)
        if (quantities_->quantity(i) != 0)
            row_.quantities.insert(stores_.at(i).code, quantities_->quantity(i));
    row_.note = quote_->note();
    row_.priority = quote_->priority();
    // Result 1 tells the caller that row() now holds the edited row.
    done(1);
}

} // namespace tivra
