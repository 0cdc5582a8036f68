/*
 * Writes values as text: ASTR and CSTR for single values, CVALTOCHAR for any value with arrays
 * listed element by element, and ASX for a list written one element per line. CVALTOCHAR and ASX
 * write through a ListWriter, which collects the output, keeps the lists on the current path to
 * refuse self-containing or too-deep nesting, and stops output longer than kMaxTextLength.
 * writeValue and writeList recurse through nested lists, calling enter before and leave after each
 * one. The register function exposes them to templates by name.
 */
#include "base/value_text.h"

#include "base/error_object.h"
#include "base/function_registry.h"
#include "base/xbase_format.h"

#include <QSet>

namespace tivra {

namespace {
// Line ends of the written listings.
const QString crlf = QStringLiteral("\r\n");
}

QString ASTR(double number, int width, int decimals)
{
    checkWritable(number, QStringLiteral("ASTR"));
    return numberToText(number, width, decimals).trimmed();
}

QString CSTR(const Value &value, int width, int decimals)
{
    switch (value.type()) {
    case Value::Type::Number:
        checkWritable(value.toNumber(), QStringLiteral("CSTR"));
        return numberToText(value.toNumber(), width, decimals).trimmed();
    case Value::Type::Logical:
        // Single letters here, unlike the ".T."/".F." that CVALTOCHAR writes.
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case Value::Type::Date:
        return dateToText(value.toDate());
    case Value::Type::Text:
        return value.toText().trimmed();
    default:
        return {};
    }
}

namespace {

// Writes values into one text for CVALTOCHAR and ASX. A list nested past kMaxNesting, a list
// inside itself and a text past kMaxTextLength end in the function's error; every element is
// written once into the one text, so the time is that of the text written.
class ListWriter
{
public:
    explicit ListWriter(const char *function) : function_(QString::fromLatin1(function)) {}

    QString out;

    void enter(const Value &list)
    {
        // Keyed by the shared storage, so two Values holding the same array count as one list.
        const void *key = list.mutableList();
        if (path_.size() >= kMaxNesting)
            fail(QStringLiteral("Array aninhado demais (mais de %1 níveis)").arg(kMaxNesting));
        // path_ holds only the lists being written now, not all written: the same list in two
        // sibling elements is written twice, while a list inside itself is refused.
        if (path_.contains(key))
            fail(QStringLiteral("Array contém a si mesmo"));
        path_.insert(key);
    }
    void leave(const Value &list) { path_.remove(list.mutableList()); }
    qsizetype depth() const { return path_.size(); }

    void append(const QString &text)
    {
        // Example: with 1048570 characters written, appending 10 would reach 1048580, past
        // 1048576, and fails before anything is added.
        if (out.size() + text.size() > kMaxTextLength)
            fail(QStringLiteral("Texto longo demais (o limite é %1 caracteres)").arg(kMaxTextLength));
        out += text;
    }
    void append(qsizetype blanks)
    {
        append(QString(blanks, QLatin1Char(' ')));
    }
    void number(const Value &v)
    {
        checkWritable(v.toNumber(), function_);
        append(numberToText(v.toNumber(), v.decimals()));
    }

private:
    [[noreturn]] void fail(const QString &description) const
    {
        throw ProgramError(GERAERROR(0, description, function_));
    }

    QString function_;
    QSet<const void *> path_;
};

void writeValue(ListWriter &w, const Value &value, const QString &indent)
{
    switch (value.type()) {
    case Value::Type::Text:
        w.append(value.textRef());
        return;
    case Value::Type::Date:
        w.append(dateToText(value.toDate()));
        return;
    case Value::Type::Logical:
        w.append(value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F."));
        return;
    case Value::Type::Number:
        w.number(value);
        return;
    case Value::Type::Block:
        w.append(QStringLiteral("{|| ... }"));
        return;
    case Value::Type::Object:
        w.append(QStringLiteral("Object"));
        return;
    case Value::Type::Array: {
        // Nested lists one blank further in than the list that holds them.
        const qsizetype blanks = w.depth();
        w.enter(value);
        const ValueList &items = value.list();
        const QString count = numberToText(double(items.size()), 10, 0);
        for (qsizetype i = 0; i < items.size(); ++i) {
            w.append(indent);
            w.append(blanks);
            w.append(QStringLiteral("Elem. ") + numberToText(double(i + 1), 10, 0) + QLatin1Char('-') + count +
                     QStringLiteral(" : "));
            writeValue(w, items.at(i), indent);
            w.append(crlf);
        }
        w.leave(value);
        return;
    }
    // Nil, timestamps and hashes write nothing.
    default:
        return;
    }
}

void writeList(ListWriter &w, const Value &list, int indent)
{
    w.enter(list);
    // A negative indent counts as none.
    const qsizetype blanks = qMax(0, indent);
    for (const Value &v : list.list()) {
        switch (v.type()) {
        case Value::Type::Nil:
            // Nil elements leave no line at all.
            continue;
        case Value::Type::Array:
            w.append(blanks);
            // Nested lists always use three blanks, whatever indent the caller asked for.
            writeList(w, v, 3);
            break;
        case Value::Type::Number:
            w.append(blanks);
            w.number(v);
            break;
        case Value::Type::Logical:
        case Value::Type::Date:
            w.append(blanks);
            w.append(CSTR(v));
            break;
        default:
            w.append(blanks);
            // Texts as they are; a timestamp, hash, object or block gives an empty text, so only
            // the blanks and the line end are written.
            w.append(v.toText());
        }
        w.append(crlf);
    }
    w.leave(list);
}

} // namespace

QString CVALTOCHAR(const Value &value, const QString &indent)
{
    ListWriter w("CVALTOCHAR");
    writeValue(w, value, indent);
    return w.out;
}

void checkWritableNumbers(const ValueList &values, const QString &function)
{
    for (const Value &v : values)
        if (v.isNumber())
            checkWritable(v.toNumber(), function);
}

QString ASX(const Value &list, int indent)
{
    checkWritableNumbers({list}, QStringLiteral("ASX"));
    ListWriter w("ASX");
    if (list.isArray())
        writeList(w, list, indent);
    return w.out;
}

void registerValueTextFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    r.add(QStringLiteral("ASTR"), [](const Args &a) {
        // Width defaults to 19 and decimals to 0 when not passed.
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
            // Timestamps, arrays, hashes, objects and blocks come back unchanged rather than as
            // text.
            return v;
        }
    }, Reach::Templates);
    // CVALTOCHAR and VALTOCHAR share one implementation under both names.
    const auto valToChar = [](const Args &a) { return Value(CVALTOCHAR(arg(a, 0), argText(a, 1))); };
    r.add(QStringLiteral("CVALTOCHAR"), valToChar, Reach::Templates);
    r.add(QStringLiteral("VALTOCHAR"), valToChar, Reach::Templates);
    r.add(QStringLiteral("ASX"), [](const Args &a) { return Value(ASX(arg(a, 0), argInt(a, 1))); }, Reach::Templates);
}

} // namespace tivra
