/*
 * Reads fixed-width text records. A TEXStruct lists its members in order, each with a type letter
 * and a length. SetBuffer cuts the text into consecutive slices of those lengths and converts each
 * slice through fixedWidthValue. get looks a member up by name, and nRecordLength is the sum of
 * all the lengths.
 */
#include "base/record_buffer.h"

#include "base/date_text.h"
#include "base/xbase_format.h"

#include <QRegularExpression>

namespace tivra {

namespace {
QDate pieceDate(const QString &piece)
{
    const QString t = piece.trimmed();
    // Eight characters without a "/" are read by STOD; any other text goes to textToDate.
    if (t.size() == 8 && !t.contains(u'/'))
        return STOD(t);
    return textToDate(t);
}

double pieceNumber(const QString &piece)
{
    // Only the leading numeric part counts, so "12.5kg" gives 12.5. A piece with no digits gives
    // 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*[-+]?\\d*(\\.\\d*)?"));
    return leading.match(piece).captured(0).trimmed().toDouble();
}
} // namespace

Value fixedWidthValue(const QString &piece, QChar type)
{
    switch (type.toUpper().unicode()) {
    case u'L':
        // A logical is true only for a trimmed "T", in either case.
        return piece.trimmed().compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0;
    case u'D':
        return pieceDate(piece);
    case u'N':
        return pieceNumber(piece);
    default:
        // Pieces of other types stay as cut, with no trimming.
        return piece;
    }
}

void TEXStruct::AddMember(const QString &name, QChar type, int length, const Value &value)
{
    aMembers.append({name.trimmed().toUpper(), type.toUpper(), length, value});
}

void TEXStruct::SetBuffer(const QString &text)
{
    int at = 0;
    for (Member &m : aMembers) {
        // The offsets come from member order. Text that is too short gives short or empty pieces,
        // which are converted as they are.
        m.value = fixedWidthValue(text.mid(at, m.length), m.type);
        at += m.length;
    }
}

Value TEXStruct::get(const QString &name) const
{
    for (const Member &m : aMembers) {
        // The first member with that name wins. An unknown name gives the nil Value.
        if (m.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return m.value;
    }
    return {};
}

int TEXStruct::nRecordLength() const
{
    int total = 0;
    for (const Member &m : aMembers)
        total += m.length;
    return total;
}

} // namespace tivra
