/*
 * Edits grid date cells with a TDBDateEdit. The editor starts from the cell's edit-role date. It
 * writes back only when the typed digits read as a date; otherwise it alerts the user, and the
 * cell keeps its previous value.
 */
#include "finance/date_cell_delegate.h"

#include "base/dialogs.h"
#include "finance/receipt_date.h"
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
    // toDate() gives an invalid QDate when the cell holds no date, and the editor then shows
    // blank.
    static_cast<TDBDateEdit *>(editor)->setDate(index.data(Qt::EditRole).toDate());
}

void DateCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = static_cast<TDBDateEdit *>(editor);
    // Digits that make no date would otherwise reach the grid as the empty date.
    if (edit->hasUnreadableDate()) {
        MsgAlert(unreadableDateText(), QStringLiteral("TIVRA"));
        return;
    }
    model->setData(index, edit->date(), Qt::EditRole);
}

} // namespace tivra
