/*
 * Maps a fixed-column text line to named, typed fields. `Add` declares fields in order, and
 * in-line ones take consecutive columns. Reads and writes go by 1-based position: in-line fields
 * live in `buffer_`, the others in `slots_`. Types are N (number), D (date) and L (logical), and
 * anything else is text. `setBufferBytes` loads a raw line; while every character is ASCII,
 * `bytes_` keeps the same line as bytes and `FieldPut` writes into both. `get` and `put` look
 * fields up by name and throw on an unknown one.
 */
#include "comm/line_read.h"

#include "base/cp1252.h"
#include "base/runtime_error.h"
#include "base/xbase_format.h"
#include "comm/received_number.h"

#include <cstring>

namespace tivra {

namespace {

// ORing every unit gives a value below 0x80 only if each unit is; empty text counts as ASCII.
bool isAscii(QStringView text)
{
    char16_t any = 0;
    for (const QChar c : text)
        any |= c.unicode();
    return any < 0x80;
}

QString dateText(const QDate &date, TLineRead::DateForm form)
{
    // An invalid date is written as eight blanks, keeping the field's width.
    if (form == TLineRead::DateForm::YearMonthDay)
        return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("        ");
    return dateToText(date);
}

QDate textDate(const QString &text, TLineRead::DateForm form)
{
    if (form == TLineRead::DateForm::YearMonthDay)
        return QDate::fromString(text.trimmed(), QStringLiteral("yyyyMMdd"));
    return textToDate(text);
}

} // namespace

void TLineRead::Add(const QString &name, int width, QChar type, bool save, bool inLine,
                    int decimals)
{
    Field field;
    field.name = name.trimmed().toUpper();
    // Negative widths and decimals become 0; the name is trimmed and uppercased for `FieldPos`.
    field.width = qMax(0, width);
    field.type = type.toUpper();
    field.decimals = qMax(0, decimals);
    field.save = save;
    field.inLine = inLine;
    // `start` is 1-based, used as start - 1; fields not in the line take no columns, so inline
    // widths 2 then 6 start the second field 2 columns after the first.
    if (inLine) {
        field.start = nIni_;
        nIni_ += field.width;
    }
    fields_.append(field);
    // `slots_` runs parallel to `fields_`, so one position indexes both.
    slots_.append(QVariant());
}

int TLineRead::FieldPos(const QString &name) const
{
    // Answers the 1-based position, or 0 when no field has the name.
    for (int i = 0; i < fields_.size(); ++i) // most names come as declared
        if (fields_.at(i).name == name)
            return i + 1;
    const QString wanted = name.trimmed().toUpper();
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).name == wanted)
            return i + 1;
    return 0;
}

QVariant TLineRead::convert(const Field &field, const QVariant &raw) const
{
    // An unset slot (invalid QVariant) is converted through its empty text.
    const bool isText = raw.typeId() == QMetaType::QString || !raw.isValid();
    const QString text = raw.toString();
    switch (field.type.unicode()) {
    case u'N':
        if (!isText)
            return raw.toDouble();
        // A text that is no number reads as 0; numberFault() names it.
        return receivedNumber(text, decimalSign).value_or(0.0);
    case u'D':
        return isText ? textDate(text, dateForm) : raw.toDate();
    case u'L':
        // Only exactly "T" is true.
        return isText ? QVariant(text == u"T") : QVariant(raw.toBool());
    default:
        return text;
    }
}

QVariant TLineRead::FieldGet(int position) const
{
    // An out-of-range position reads as empty text rather than failing.
    if (position < 1 || position > fields_.size())
        return QString();
    const Field &field = fields_.at(position - 1);
    if (!field.inLine)
        return convert(field, slots_.at(position - 1));
    // On a line shorter than the field, `mid` yields a shorter or empty view.
    const QStringView text = QStringView(buffer_).mid(field.start - 1, field.width);
    if (field.type == u'N') // most of a line: read in place, no string made
        return receivedNumber(text, decimalSign).value_or(0.0);
    return convert(field, text.toString());
}

const QVariant &TLineRead::held(int position) const
{
    static const QVariant none;
    // Answers a shared empty value for in-line or out-of-range positions.
    if (position < 1 || position > fields_.size() || fields_.at(position - 1).inLine)
        return none;
    return slots_.at(position - 1);
}

QStringView TLineRead::view(int position) const
{
    if (position < 1 || position > fields_.size() || !fields_.at(position - 1).inLine)
        return {};
    const Field &field = fields_.at(position - 1);
    return QStringView(buffer_).mid(field.start - 1, field.width);
}

QString TLineRead::numberFault() const
{
    // Answers the first faulty in-line number field in declaration order, so one message names one
    // field.
    for (const Field &field : fields_) {
        if (!field.inLine || field.type != u'N')
            continue;
        const QString fault = receivedNumberFault(
            field.name, QStringView(buffer_).mid(field.start - 1, field.width), field.width, field.decimals, decimalSign);
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

QString TLineRead::format(const Field &field, const QVariant &value) const
{
    switch (field.type.unicode()) {
    case u'N': {
        QString text = numberToText(value.toDouble(), field.decimals);
        if (decimalSign != u'.')
            text.replace(u'.', decimalSign);
        return text;
    }
    case u'D':
        return dateText(value.toDate(), dateForm);
    case u'L':
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return value.toString();
    }
}

bool TLineRead::FieldPut(int position, const QVariant &value)
{
    // Cleared on each call, so it describes only the last put.
    error_.clear();
    if (position < 1 || position > fields_.size()) {
        error_ = QStringLiteral("Campo inexistente na posição %1").arg(position);
        return false;
    }
    const Field &field = fields_.at(position - 1);
    if (!field.inLine) {
        slots_[position - 1] = value;
        return true;
    }
    const QString text = format(field, value);
    // A value too wide is refused and the line is left unchanged.
    if (text.size() > field.width) {
        error_ = QStringLiteral("O valor \"%1\" não cabe nas %2 colunas do campo %3")
                     .arg(text)
                     .arg(field.width)
                     .arg(field.name);
        return false;
    }
    const int end = field.start - 1 + field.width;
    // A short line is space-padded up to the field's end; the text is right-aligned, so "12" in
    // width 5 becomes "   12".
    if (buffer_.size() < end)
        buffer_ = buffer_.leftJustified(end, u' ');
    const QString written = text.rightJustified(field.width, u' ');
    buffer_.replace(field.start - 1, field.width, written);
    // Once any non-ASCII text is written, `bytes_` is no longer updated.
    ascii_ = ascii_ && isAscii(text);
    if (ascii_) { // the bytes written over too
        if (bytes_.size() < end)
            bytes_ = bytes_.leftJustified(end, ' ');
        char *to = bytes_.data() + field.start - 1;
        for (const QChar c : written)
            *to++ = char(c.unicode());
    }
    return true;
}

QVariant TLineRead::get(const QString &name) const
{
    const int position = FieldPos(name);
    // An unknown name throws rather than answering an empty value.
    if (position == 0)
        throw RuntimeError(u"Erro BASE/1004 Método inexistente: TLINEREAD:" + name.trimmed().toUpper());
    return FieldGet(position);
}

bool TLineRead::put(const QString &name, const QVariant &value)
{
    const int position = FieldPos(name);
    if (position == 0)
        throw RuntimeError(u"Erro BASE/1005 Método inexistente: TLINEREAD:_" + name.trimmed().toUpper());
    return FieldPut(position, value);
}

void TLineRead::setBufferBytes(QByteArrayView line)
{
    qsizetype size = line.size();
    // Any run of trailing CR and LF is dropped.
    while (size > 0 && (line[size - 1] == '\n' || line[size - 1] == '\r'))
        --size;
    // Eight bytes at a time.
    const char *data = line.data();
    quint64 any = 0;
    qsizetype i = 0;
    // A 13-byte line is tested as one 8-byte word, then 5 single bytes; any byte with its high bit
    // set makes the line non-ASCII.
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        any |= word;
    }
    for (; i < size; ++i)
        any |= static_cast<unsigned char>(data[i]);
    ascii_ = (any & 0x8080808080808080ull) == 0;
    if (ascii_) {
        // Widened into the storage of the last line, which no one else holds by now; the bytes
        // kept as they came, so a text of the line can be handed on without a conversion.
        buffer_ = QLatin1StringView(data, size);
        bytes_.resize(size);
        if (size > 0)
            std::memcpy(bytes_.data(), data, size_t(size));
    } else {
        // Non-ASCII lines are decoded as CP1252 into `buffer_`; `bytes_` is not refreshed here.
        cp1252::toUnicode(data, size, buffer_);
    }
}

void TLineRead::setBuffer(const QString &line)
{
    buffer_ = line;
    ascii_ = isAscii(buffer_);
    // `bytes_` is rebuilt only when every character is ASCII.
    if (ascii_) {
        bytes_.resize(buffer_.size());
        char *to = bytes_.data();
        for (const QChar c : std::as_const(buffer_))
            *to++ = char(c.unicode());
    }
}

QByteArray TLineRead::bufferBytes() const
{
    // Always re-encodes `buffer_` from Unicode, whatever `bytes_` holds.
    return cp1252::fromUnicode(buffer_);
}

} // namespace tivra
