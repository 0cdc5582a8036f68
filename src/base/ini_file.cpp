/*
 * Holds an INI file as its lines, read once in the constructor as Windows-1252. Sections and keys
 * are read and edited in place, so untouched lines, comments and blank lines survive a save.
 * Section and key names are matched with surrounding blanks trimmed and letter case ignored; the
 * first section of a name wins. findSection gives a section's line range and findKey searches it,
 * and the reads and edits go through them. save writes every line back with CRLF endings, but only
 * when the file was read and the path does not hold a file planted in its place.
 */
#include "base/ini_file.h"

#include "base/cp1252.h"
#include "base/own_regular_file.h"
#include "base/private_file.h"
#include "base/xbase_format.h"

#include <QFile>

#include <unistd.h>

namespace tivra {

namespace {

// A header starts with "["; its name is the text up to the first "]", trimmed. "[ Geral ] ; x"
// gives "Geral", and when there is no "]" the rest of the line is taken.
std::optional<QString> sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return t.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

std::optional<QString> keyOf(const QString &line)
{
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // Lines without "=" are never keys, so findKey, setValue and remove cannot reach them.
    if (eq < 0 || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    return t.left(eq).trimmed();
}

QString valueOf(const QString &line)
{
    // The value is everything after the first "=", so it may itself hold "=". One pair of matching
    // outer quotes is removed: "'abc'" gives abc, while "\"abc'" is kept as it is.
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && v.front() == v.back()
        && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool textToBool(const QString &text)
{
    static const QStringList yes = {QStringLiteral("T"),   QStringLiteral(".T."), QStringLiteral("TRUE"),
                                    QStringLiteral("S"),   QStringLiteral("SIM"), QStringLiteral("Y"),
                                    QStringLiteral("YES"), QStringLiteral("1")};
    // Any text outside the list, including "", reads as false.
    return yes.contains(text.trimmed().toUpper());
}

} // namespace

IniFile::IniFile(const QString &path) : path_(path)
{
    // Never through a link, waiting on a pipe, or from a file another user could have put there.
    QString why;
    const int fd = openOwnFile(path, &why);
    // A negative descriptor with no reason means the file does not exist. It is treated as empty
    // rather than as an error, so later edits and a save can create it.
    if (fd < 0 && why.isEmpty())
        return; // missing
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The descriptor is closed here because the QFile never took it over.
        if (fd >= 0)
            ::close(fd);
        readable_ = false;
        error_ = !why.isEmpty() ? why
                                : QStringLiteral("Não foi possível ler o arquivo ") + path + QStringLiteral(": ")
                                      + file.errorString();
        return;
    }
    const QString text = cp1252::toUnicode(file.readAll());
    lines_ = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last element. It is dropped because save ends every line
    // with CRLF, and keeping it would add one blank line per save.
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
    for (QString &line : lines_) {
        // Files with CRLF endings leave a "\r" on each line after the split on "\n".
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
}

std::optional<IniFile::Range> IniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const auto name = sectionOf(lines_.at(i));
        if (!name || !same(*name, section))
            continue;
        // The header line is kept in the range so removeSection can delete it too. The entries run
        // from the next line up to the next header or the end of the file.
        Range range{i, i + 1, i + 1};
        while (range.end < lines_.size() && !sectionOf(lines_.at(range.end)))
            ++range.end;
        return range;
    }
    return std::nullopt;
}

qsizetype IniFile::findKey(const Range &range, const QString &key) const
{
    for (qsizetype i = range.begin; i < range.end; ++i) {
        const auto name = keyOf(lines_.at(i));
        // The first matching key in the section wins; later lines with the same key are never
        // seen.
        if (name && same(*name, key.trimmed()))
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const auto range = findSection(section.trimmed());
    if (!range)
        return std::nullopt;
    const qsizetype line = findKey(*range, key);
    if (line < 0)
        return std::nullopt;
    return valueOf(lines_.at(line));
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    return value(section, key).value_or(fallback);
}

Value IniFile::read(const QString &section, const QString &key, const Value &fallback) const
{
    const auto text = value(section, key);
    if (!text)
        return fallback;
    // The fallback's type picks the conversion; a nil or text fallback gives the text as it is.
    switch (fallback.type()) {
    case Value::Type::Number: {
        int decimals = 0;
        const double number = textToNumber(*text, &decimals);
        return Value(number, decimals);
    }
    case Value::Type::Logical:
        return Value(textToBool(*text));
    case Value::Type::Date:
        return Value(textToDate(*text));
    default:
        return Value(*text);
    }
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const QString &line : lines_) {
        const auto name = sectionOf(line);
        if (name && !names.contains(*name, Qt::CaseInsensitive))
            names.append(*name);
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    const auto range = findSection(section.trimmed());
    // The loop condition tests the range, so an unknown section gives an empty list.
    for (qsizetype i = range ? range->begin : 0; range && i < range->end; ++i) {
        const auto name = keyOf(lines_.at(i));
        if (name && !names.contains(*name, Qt::CaseInsensitive))
            names.append(*name);
    }
    return names;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return value(section, key).has_value();
}

void IniFile::setValue(const QString &section, const QString &key, const QString &text)
{
    // A line break in a value would start new lines: new keys, even new sections.
    QString value = text;
    // For example, "a\r\nb" is stored as "a  b".
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const auto range = findSection(section.trimmed());
    if (!range) {
        // An unknown section is appended at the end of the file together with its key.
        lines_.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines_.append(key.trimmed() + QLatin1Char('=') + value);
        return;
    }
    const qsizetype line = findKey(*range, key);
    if (line >= 0) {
        // An existing key keeps its spelling from the file and only the value changes: "Porta =
        // 21" set to 8080 becomes "Porta=8080".
        lines_[line] = *keyOf(lines_.at(line)) + QLatin1Char('=') + value;
        return;
    }
    // After the section's last entry, before the blank lines that part it from the next one.
    qsizetype at = range->end;
    // For example, with "[A]", "x=1", "" and "[B]", end is the index of "[B]" (3). The blank line
    // is stepped over, so the new key goes in at index 2.
    while (at > range->begin && lines_.at(at - 1).trimmed().isEmpty())
        --at;
    lines_.insert(at, key.trimmed() + QLatin1Char('=') + value);
}

void IniFile::write(const QString &section, const QString &key, const Value &value)
{
    setValue(section, key, valueToText(value));
}

void IniFile::remove(const QString &section, const QString &key)
{
    const auto range = findSection(section.trimmed());
    const qsizetype line = range ? findKey(*range, key) : -1;
    if (line >= 0)
        lines_.removeAt(line);
}

void IniFile::removeSection(const QString &section)
{
    if (const auto range = findSection(section.trimmed()))
        lines_.remove(range->header, range->end - range->header);
}

bool IniFile::save()
{
    // Writing what was read of a file that could not be read would lose its entries; a file
    // planted in its place since is left as it is.
    if (!readable_)
        return false;
    // notOwnInPlace answers a reason, which is empty when the path may be written.
    if (const QString planted = notOwnInPlace(path_); !planted.isEmpty()) {
        error_ = planted;
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines_)
        bytes += cp1252::fromUnicode(line) + "\r\n";
    // Settings hold passwords (e-mail, proxy): the file is always owner-only.
    QString reason;
    if (!writePrivateFile(path_, bytes, reason)) {
        error_ = QStringLiteral("Não foi possível gravar o arquivo ") + path_ + QStringLiteral(": ") + reason;
        return false;
    }
    error_.clear();
    return true;
}

QString IniFile::valueToText(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Number:
        return numberToText(value.toNumber(), value.decimals());
    case Value::Type::Logical:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case Value::Type::Date:
        // An invalid date is written as an empty value.
        return value.toDate().isValid() ? dateToText(value.toDate()) : QString();
    case Value::Type::Text:
        return value.toText();
    default:
        return {};
    }
}

} // namespace tivra
