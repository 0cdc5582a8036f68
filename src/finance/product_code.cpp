#include "finance/product_code.h"

#include "base/function_registry.h"

namespace tivra {

namespace {

// The text as a number and back: leading zeros and blanks gone, what is no number gives 0.
QString asNumberText(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return QString::number(ok ? n : 0);
}

} // namespace

QString PRD_ABREVIA_COD(const QString &product, const QString &unit)
{
    if (product.trimmed().isEmpty() || unit.trimmed().isEmpty())
        return {};
    return asNumberText(product) + QLatin1Char('-') + asNumberText(unit);
}

void registerProductCodeFunctions(FunctionRegistry &registry)
{
    registry.add(QStringLiteral("PRD_ABREVIA_COD"),
                 [](const Args &a) { return Value(PRD_ABREVIA_COD(argText(a, 0), argText(a, 1))); },
                 FunctionRegistry::Reach::Templates);
}

} // namespace tivra
