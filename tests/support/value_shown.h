/*
 * Renders a script Value in the notation the test cases write, recursing into arrays, so a failure
 * message can show a result next to the expected text.
 */
#pragma once
#include "base/value.h"

#include <QString>
#include <QStringList>

// A value as the script test cases write it: 12, 'text', .T., NIL, {1, 'a'}.
namespace tivra::test {

inline QString shown(const Value &v)
{
    using Type = Value::Type;
    switch (v.type()) {
    case Type::Nil:
        return QStringLiteral("NIL");
    case Type::Logical:
        return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case Type::Number:
        // Fifteen significant digits in 'g' form, so 12 prints as "12" and 0.5 as "0.5".
        return QString::number(v.toNumber(), 'g', 15);
    case Type::Text:
        return u'\'' + v.toText() + u'\'';
    case Type::Array: {
        QStringList items;
        for (const Value &e : v.list())
            items << shown(e);
        return u'{' + items.join(QStringLiteral(", ")) + u'}';
    }
    default:
        // Any other type shows as its type letter alone.
        return QString(v.typeLetter());
    }
}

} // namespace tivra::test
