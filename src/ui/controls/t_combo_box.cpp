/*
 * Keeps a list of bound values that matches the items by index. When the user chooses an item, its
 * bound value is written to the linked field. When the link shows a new value, setValue selects
 * the item that matches it.
 */
#include "ui/controls/t_combo_box.h"

namespace tivra {

TComboBox::TComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] {
        // activated is emitted only for the user's choice, not for setCurrentIndex, so a value
        // shown by the link is never written back.
        if (link_ && link_->isBound())
            link_->write(Value());
    });
}

void TComboBox::setItemsWithCodes(const QStringList &items)
{
    clear();
    bound_.clear();
    for (const QString &item : items) {
        // For example, "Sim", NUL, "S" shows "Sim" and binds "S"; an item without NUL shows and
        // binds its own text.
        const qsizetype nul = item.indexOf(QChar(0));
        addItem(nul < 0 ? item : item.left(nul));
        bound_ << (nul < 0 ? item : item.mid(nul + 1));
    }
}

QVariant TComboBox::Value() const
{
    const int index = currentIndex();
    return index >= 0 && index < bound_.size() ? bound_[index] : QVariant();
}

void TComboBox::setValue(const QVariant &value)
{
    // The loop stops at the shorter list, since setAItemsBound can change the bound values without
    // changing the items.
    for (int i = 0; i < bound_.size() && i < count(); ++i) {
        const QVariant &candidate = bound_[i];
        const bool text = candidate.typeId() == QMetaType::QString && value.typeId() == QMetaType::QString;
        // Texts match by prefix, so "S" selects the first bound text that begins with S, which
        // could be "SP".
        if (text ? candidate.toString().startsWith(value.toString()) : candidate == value) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void TComboBox::setDataSource(BoundDataSet *dataSet, const QString &field)
{
    if (!link_)
        link_ = new DataLink(this, [this](const QVariant &v) { setValue(v); });
    link_->bind(dataSet, field);
}

} // namespace tivra
