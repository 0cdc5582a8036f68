#pragma once
#include "ui/controls/data_link.h"

#include <QComboBox>
#include <QVariantList>

namespace tivra {

// The program's combo box: each item may carry a bound value (a code), read back from the
// selection through Value.
class TComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TComboBox(QWidget *parent = nullptr);

    QVariantList aItemsBound() const { return bound_; }
    void setAItemsBound(const QVariantList &values) { bound_ = values; }

    // Items as "text", NUL, "code": the text is shown, the code becomes the item's bound value.
    // An item without NUL is bound to its own text.
    void setItemsWithCodes(const QStringList &items);

    // The bound value of the selected item; invalid when none is selected.
    QVariant Value() const;
    // Selects the first item whose bound value matches: a text matches when the bound text
    // begins with it; other values must be equal. Selects none when nothing matches.
    void setValue(const QVariant &value);

    void setDataSource(BoundDataSet *dataSet, const QString &field);

private:
    QVariantList bound_;
    DataLink *link_ = nullptr;
};

} // namespace tivra
