#include "requests/t_edit_qtde_multi.h"

#include "base/dialogs.h"
#include "requests/quantity_rules.h"
#include "requests/quote_group.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Quantities are typed within what the order file carries.
class QuantityDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QSpinBox(parent);
        editor->setRange(0, kLargestQuantity);
        return editor;
    }
};

QString money(double value) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2); }

} // namespace

TEditQtdeMulti::TEditQtdeMulti(const QString &central, const EntryRow &row, const QList<StoreSlot> &stores,
                               const QList<int> &preApproved, double unitPrice, QWidget *parent)
    : TForm(QStringLiteral("TEditQtdeMulti"), parent), central_(central), row_(row), stores_(stores),
      preApproved_(preApproved), browse_(new QTableWidget(int(stores.size()), 3, this)),
      quote_(new QuoteGroup(QStringLiteral("Comunique &ao comprador sobre suas cotações"), this)),
      gravar_(new QPushButton(QStringLiteral("&Gravar"), this))
{
    setWindowTitle(QStringLiteral("Inclusão de Item no Pedido para Multiplos Associados"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QFormLayout;
    header->addRow(QStringLiteral("Produto"), new QLabel(row.description, this));
    header->addRow(QStringLiteral("Preço"), new QLabel(money(row.price), this));
    header->addRow(QStringLiteral("Unitário"), new QLabel(money(unitPrice), this));
    layout->addLayout(header);
    layout->addWidget(new QLabel(QStringLiteral(" Informe abaixo as Qtdes para cada Associado"), this));

    browse_->setObjectName(QStringLiteral("Browse"));
    browse_->setHorizontalHeaderLabels({QStringLiteral("Qtde a Pedir"), QStringLiteral("para o Associado"),
                                        QStringLiteral("Pré-Aprovada")});
    browse_->setItemDelegateForColumn(0, new QuantityDelegate(browse_));
    browse_->horizontalHeader()->setStretchLastSection(true);
    filling_ = true;
    for (int i = 0; i < stores.size(); ++i) {
        const int quantity = row.quantity(stores.at(i).code);
        quantities_ << quantity;
        auto *cell = new QTableWidgetItem;
        cell->setData(Qt::EditRole, quantity);
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
        browse_->setItem(i, 0, cell);
        auto *name = new QTableWidgetItem(stores.at(i).name);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        browse_->setItem(i, 1, name);
        const int pre = preApproved.value(i);
        auto *preCell = new QTableWidgetItem(pre > 0 ? QString::number(pre) : QString(6, QLatin1Char(' ')));
        preCell->setFlags(preCell->flags() & ~Qt::ItemIsEditable);
        browse_->setItem(i, 2, preCell);
    }
    filling_ = false;
    browse_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    layout->addWidget(browse_);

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

    connect(browse_, &QTableWidget::itemChanged, this, &TEditQtdeMulti::quantityEdited);
    connect(gravar_, &QPushButton::clicked, this, &TEditQtdeMulti::gravar);
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    browse_->setCurrentCell(0, 0);
    browse_->setFocus();
}

void TEditQtdeMulti::quantityEdited(QTableWidgetItem *cell)
{
    if (filling_ || cell->column() != 0)
        return;
    const int r = cell->row();
    const int typed = qBound(0, cell->data(Qt::EditRole).toInt(), kLargestQuantity);
    filling_ = true;
    if (quantityBelowPreApproved(central_, preApproved_.value(r), typed)) {
        cell->setData(Qt::EditRole, quantities_.at(r));
        filling_ = false;
        MsgAlert(quantityBelowPreApprovedText());
        return;
    }
    cell->setData(Qt::EditRole, typed);
    quantities_[r] = typed;
    filling_ = false;
    if (r + 1 < browse_->rowCount())
        browse_->setCurrentCell(r + 1, 0);
    else
        gravar_->setFocus();
}

void TEditQtdeMulti::gravar()
{
    row_.quantities.clear();
    for (int i = 0; i < stores_.size(); ++i)
        if (quantities_.at(i) != 0)
            row_.quantities.insert(stores_.at(i).code, quantities_.at(i));
    row_.note = quote_->note();
    row_.priority = quote_->priority();
    done(1);
}

} // namespace tivra
