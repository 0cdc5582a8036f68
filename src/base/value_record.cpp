/*
 * Converts value lists to compact byte records and back, and rebuilds registered objects from
 * their records. saveList writes each element as a type letter, a 16-bit little-endian length and
 * its text, recursing into nested lists as whole records. readList walks the same layout with
 * bounds checks, leaving unread elements nil. The registered script functions carry records as
 * Windows-1252 text, converting to bytes and back at the edges.
 */
#include "base/value_record.h"

#include "base/class_registry.h"
#include "base/cp1252.h"
#include "base/function_registry.h"
#include "base/runtime_error.h"
#include "base/value_text.h"
#include "base/xbase_format.h"

#include <QtEndian>

namespace tivra {

namespace {

QByteArray int16(qsizetype n)
{
    // Lengths are signed 16-bit: 32767 is the largest; 32768 throws.
    if (n > 0x7FFF)
        throw RuntimeError(QStringLiteral("Registro grande demais para gravar: %1 bytes").arg(n));
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian<qint16>(qint16(n), bytes.data());
    return bytes;
}

int readInt16(const QByteArray &bytes, qsizetype at)
{
    // Past the end of the record it answers 0, so a cut record reads as empty lengths and counts.
    return at + 2 <= bytes.size() ? qFromLittleEndian<qint16>(bytes.constData() + at) : 0;
}

Value fromText(char letter, const QString &text)
{
    switch (letter) {
    case 'C':
        return Value(text);
    case 'D':
        return Value(textToDate(text));
    case 'L':
        // Only the exact text ".T." is true; anything else, ".t." included, is false.
        return Value(text == QLatin1String(".T."));
    case 'N': {
        int decimals = 0;
        const double n = textToNumber(text, &decimals);
        return Value(n, decimals);
    }
    default:
        return {};
    }
}

} // namespace

namespace {

[[noreturn]] void tooDeep(const char *function)
{
    throw RuntimeError(QString::fromLatin1(function) + QStringLiteral(": array aninhado demais (mais de %1 níveis)")
                                                           .arg(kMaxNesting));
}

// A list that holds itself is deeper than any limit: it ends there.
QByteArray saveList(const Value &list, int depth)
{
    // Depth starts at 1, so up to kMaxNesting levels are written.
    if (depth > kMaxNesting)
        tooDeep("ASAVE");
    QByteArray elements;
    for (const Value &v : list.list()) {
        if (v.isArray()) {
            elements += saveList(v, depth + 1);
        } else if (v.isObject()) {
            elements += v.toObject()->save();
        } else {
            const QByteArray text = cp1252::fromUnicode(CVALTOCHAR(v));
            // Example: the text "ab" gives 'C', 02 00, "ab"; a list holding only it becomes "A",
            // 07 00, 01 00 and those five bytes, ten bytes in all.
            elements += QByteArray(1, v.typeLetter().toLatin1()) + int16(text.size()) + text;
        }
        int16(elements.size()); // stops a list too large to write before it grows further
    }
    return QByteArray("A") + int16(2 + elements.size()) + int16(list.size()) + elements;
}

Value readList(const QByteArray &record, int depth)
{
    if (depth > kMaxNesting)
        tooDeep("AREAD");
    // A count read as negative (a first byte pair of 0x8000 or more) becomes 0.
    const int count = qMax(0, readInt16(record, 3));
    // Elements are made nil up front, so those a short record does not reach stay nil.
    Value list = Value::array(count);
    ValueList &items = *list.mutableList();
    qsizetype at = 5;
    // At least three bytes, letter and length, must remain to read an element.
    for (int i = 0; i < count && at + 3 <= record.size(); ++i) {
        const char letter = record.at(at);
        const int length = qMax(0, readInt16(record, at + 1));
        const QByteArray body = record.mid(at + 3, length);
        // A nested list is passed as its own record starting at its 'A', so its count sits at
        // offset 3 again.
        items[i] = letter == 'A' ? readList(record.mid(at, 3 + length), depth + 1)
                                 : fromText(letter, cp1252::toUnicode(body));
        at += 3 + length;
    }
    return list;
}

} // namespace

QByteArray ASAVE(const Value &list)
{
    return saveList(list, 1);
}

Value AREAD(const QByteArray &record)
{
    return readList(record, 1);
}

Value OREAD(const QByteArray &record)
{
    // Layout: the class-name length at offset 0, the name from offset 2, and the rest is handed to
    // the object's load().
    const int length = qMax(0, readInt16(record, 0));
    const QString className = cp1252::toUnicode(record.mid(2, length));
    std::shared_ptr<ValueObject> object = ClassRegistry::instance().createObject(className);
    object->load(record.mid(2 + length));
    return Value(object);
}

void registerValueRecordFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    // The bytes go out as Windows-1252 text so a script can hold them in a text value; AREAD and
    // OREAD convert them back.
    r.add(QStringLiteral("ASAVE"), [](const Args &a) { return Value(cp1252::toUnicode(ASAVE(arg(a, 0)))); }, Reach::Templates);
    r.add(QStringLiteral("AREAD"), [](const Args &a) { return AREAD(cp1252::fromUnicode(argText(a, 0))); }, Reach::Templates);
    r.add(QStringLiteral("OREAD"), [](const Args &a) { return OREAD(cp1252::fromUnicode(argText(a, 0))); });
}

} // namespace tivra
