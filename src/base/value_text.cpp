#include "base/value_text.h"

#include "base/function_registry.h"
#include "base/xbase_format.h"

namespace tivra {

namespace {
const QString crlf = QStringLiteral("\r\n");
}

QString ASTR(double number, int width, int decimals)
{
    return numberToText(number, width, decimals).trimmed();
}

QString CSTR(const Value &value, int width, int decimals)
{
    switch (value.type()) {
    case Value::Type::Number:
        return numberToText(value.toNumber(), width, decimals).trimmed();
    case Value::Type::Logical:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case Value::Type::Date:
        return dateToText(value.toDate());
    case Value::Type::Text:
        return value.toText().trimmed();
    default:
        return {};
    }
}

QString CVALTOCHAR(const Value &value, const QString &indent)
{
    switch (value.type()) {
    case Value::Type::Text:
        return value.toText();
    case Value::Type::Date:
        return dateToText(value.toDate());
    case Value::Type::Logical:
        return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case Value::Type::Number:
        return numberToText(value.toNumber(), value.decimals());
    case Value::Type::Block:
        return QStringLiteral("{|| ... }");
    case Value::Type::Object:
        return QStringLiteral("Object");
    case Value::Type::Array: {
        QString text;
        const ValueList &items = value.list();
        const QString count = numberToText(double(items.size()), 10, 0);
        for (qsizetype i = 0; i < items.size(); ++i)
            text += indent + QStringLiteral("Elem. ") + numberToText(double(i + 1), 10, 0)
                    + QLatin1Char('-') + count + QStringLiteral(" : ")
                    + CVALTOCHAR(items.at(i), indent + QLatin1Char(' ')) + crlf;
        return text;
    }
    default:
        return {};
    }
}

QString ASX(const Value &list, int indent)
{
    QString text;
    const QString blanks(qMax(0, indent), QLatin1Char(' '));
    for (const Value &v : list.list()) {
        switch (v.type()) {
        case Value::Type::Nil:
            continue;
        case Value::Type::Array:
            text += blanks + ASX(v, 3) + crlf;
            continue;
        case Value::Type::Number:
            text += blanks + numberToText(v.toNumber(), v.decimals()) + crlf;
            continue;
        case Value::Type::Logical:
        case Value::Type::Date:
            text += blanks + CSTR(v) + crlf;
            continue;
        default:
            text += blanks + v.toText() + crlf;
        }
    }
    return text;
}

void registerValueTextFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    r.add(QStringLiteral("ASTR"), [](const Args &a) {
        return Value(ASTR(argNumber(a, 0), argInt(a, 1, 19), argInt(a, 2, 0)));
    }, Reach::Templates);
    r.add(QStringLiteral("CSTR"), [](const Args &a) {
        const Value v = arg(a, 0);
        switch (v.type()) {
        case Value::Type::Nil:
        case Value::Type::Number:
        case Value::Type::Logical:
        case Value::Type::Date:
        case Value::Type::Text:
            return Value(CSTR(v, argInt(a, 1, 15), argInt(a, 2, 0)));
        default:
            return v;
        }
    }, Reach::Templates);
    const auto valToChar = [](const Args &a) { return Value(CVALTOCHAR(arg(a, 0), argText(a, 1))); };
    r.add(QStringLiteral("CVALTOCHAR"), valToChar, Reach::Templates);
    r.add(QStringLiteral("VALTOCHAR"), valToChar, Reach::Templates);
    r.add(QStringLiteral("ASX"), [](const Args &a) { return Value(ASX(arg(a, 0), argInt(a, 1))); }, Reach::Templates);
}

} // namespace tivra
