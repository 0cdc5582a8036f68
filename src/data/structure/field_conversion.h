#pragma once
#include <QVariant>

namespace tivra {

struct TWField;

// A stored value carried into a field whose type or size changed, as a rebuild keeps rows.
struct ConvertedValue
{
    QVariant value; // as bound to the new column; the field's empty value when !ok
    bool ok = true; // false: the value cannot be written to the new field
};

// oldType is the xBase type the value was stored under; the value is as read from SQLite.
ConvertedValue convertFieldValue(QChar oldType, const QVariant &value, const TWField &to);

// The numeric value of a text as xBase reads it: leading blanks, a sign, digits and a decimal
// point; reading stops at the first other character ("12,5" is 12).
double xbaseVal(const QString &text);

// The empty value of a field of that type as stored: '' , 0, NULL (date), 0 (logical).
QVariant emptyFieldValue(QChar type);

} // namespace tivra
