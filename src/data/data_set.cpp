/*
 * Implements the non-virtual helpers of the dataset interface on top of its pure virtual field
 * calls. Name lookup drives the by-name accessors and the cargo value. User edits pass through
 * VarPut so numeric fields accept logicals.
 */
#include "data/data_set.h"

namespace tivra {

// Linear, case-insensitive search; the first matching field wins, and 0 means no match.
int TDataSet::FieldPos(const QString &name) const
{
    for (int i = 1; i <= FieldCount(); ++i) {
        if (FieldInfo(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

// A user's true into a numeric field is stored as 1.0. OnEditChange fires only after FieldPut
// succeeds.
bool TDataSet::VarPut(int pos, const QVariant &value, bool fromUser)
{
    QVariant v = value;
    if (fromUser && v.typeId() == QMetaType::Bool && FieldInfo(pos).isNumeric())
        v = QVariant(v.toBool() ? 1.0 : 0.0);
    if (!FieldPut(pos, v))
        return false;
    if (fromUser && OnEditChange)
        OnEditChange(pos);
    return true;
}

// Outside editing nothing changes and false is returned.
bool TDataSet::Modified(bool modified)
{
    if (!IsEditing())
        return false;
    if (modified)
        SetFieldModified(1, true);
    else {
        for (int i = 1; i <= FieldCount(); ++i)
            SetFieldModified(i, false);
    }
    return true;
}

// The dataset's own "cargo" field takes precedence over the stored value.
QVariant TDataSet::Cargo() const
{
    const int pos = FieldPos(QStringLiteral("cargo"));
    return pos > 0 ? FieldGet(pos) : cargo_;
}

void TDataSet::SetCargo(const QVariant &value)
{
    const int pos = FieldPos(QStringLiteral("cargo"));
    if (pos > 0)
        FieldPut(pos, value);
    else
        cargo_ = value;
}

} // namespace tivra
