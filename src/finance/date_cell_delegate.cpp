#include "finance/date_cell_delegate.h"

#include "ui/controls/t_db_date_edit.h"

namespace tivra {

QWidget *DateCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new TDBDateEdit(parent);
    edit->setObjectName(QStringLiteral("cellDate"));
    return edit;
}

void DateCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<TDBDateEdit *>(editor)->setDate(index.data(Qt::EditRole).toDate());
}

void DateCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<TDBDateEdit *>(editor)->date(), Qt::EditRole);
}

} // namespace tivra
