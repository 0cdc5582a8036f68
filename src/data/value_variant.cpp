/*
 * Converts between script values and QVariant, one switch per direction over the kinds both sides
 * share.
 */
#include "data/value_variant.h"

#include <QDate>
#include <QDateTime>

namespace tivra {

QVariant toVariant(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Logical:
        return value.toBool();
    case Value::Type::Number:
        return value.toNumber();
    case Value::Type::Text:
        return value.toText();
    case Value::Type::Date:
        return value.toDate();
    case Value::Type::Timestamp:
        return value.toTimestamp();
    default:
        // Nil and any other kind have no variant counterpart and become the null variant.
        return {};
    }
}

Value toValue(const QVariant &variant)
{
    switch (variant.typeId()) {
    case QMetaType::Bool:
        return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Every integer kind, signed or not, becomes a number through a 64-bit signed read.
        return Value(variant.toLongLong());
    case QMetaType::Double:
        return Value(variant.toDouble());
    case QMetaType::QDate:
        return Value(variant.toDate());
    case QMetaType::QDateTime:
        return Value(variant.toDateTime());
    default:
        // Strings and kinds without a case arrive as their text; only the invalid variant gives
        // nil.
        return variant.isValid() ? Value(variant.toString()) : Value();
    }
}

} // namespace tivra
