/*
 * Slides the ticker's fixed window along its text, one character per call.
 */
#include "shell/ticker.h"

namespace tivra {

QString TickerText::text()
{
    return QString(24, QLatin1Char(' '))
           + QStringLiteral("Mantenha o TIVRA atualizado, clique aqui para verificar se já existe uma nova versão");
}

QString TickerText::next()
{
    const QString all = text();
    // position_ is 1-based; near the end mid() returns fewer than kWidth characters.
    const QString window = all.mid(position_ - 1, kWidth);
    if (++position_ > all.size())
        position_ = 1;
    return window;
}

} // namespace tivra
