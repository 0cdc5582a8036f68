/*
 * Turns a window layout into its 17-character text and back. Each bound passes through a 16-bit
 * two's-complement form both ways, so a value outside -32768..32767 keeps only its low 16 bits and
 * comes back changed.
 */
#include "ui/form_layout.h"

namespace tivra {

namespace {

QString hex16(int value)
{
    // The value wraps to 16 bits before it is written: 70000 becomes 4464, written 1170.
    return QString::number(quint16(qint16(value)), 16).toUpper().rightJustified(4, u'0');
}

std::optional<int> signed16(const QString &digits)
{
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    // Digits above 7FFF read back as negatives: 8000 gives -32768.
    return int(qint16(quint16(value)));
}

} // namespace

QString encodeFormLayout(const FormLayout &layout)
{
    const QRect &r = layout.bounds;
    return hex16(r.left()) + hex16(r.top()) + hex16(r.width()) + hex16(r.height()) + layout.state;
}

std::optional<FormLayout> decodeFormLayout(const QString &text)
{
    if (text.size() != 17 || !QStringLiteral("NXMnxm").contains(text[16]))
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> n = signed16(text.mid(i * 4, 4));
        if (!n)
            return std::nullopt;
        numbers[i] = *n;
    }
    return FormLayout{QRect(numbers[0], numbers[1], numbers[2], numbers[3]), text[16]};
}

} // namespace tivra
