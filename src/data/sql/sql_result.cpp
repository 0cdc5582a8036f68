/*
 * Maps SQLite's declared column types to one-letter field kinds and moves values between SQLite
 * and QVariants under those kinds. describeColumn derives the type, length and decimals;
 * emptyValue, loadValue and storedValue convert in each direction, and storedValue also refuses
 * values a field cannot hold, using db::FieldFit. Rows are read either straight into QVariants
 * (readCell, fetchAll) or captured as compact RawCell records whose text and blob bytes live in
 * one shared buffer, to be turned into values later by loadCell. fetchAll fills a Result, can stop
 * once an optional memory budget is passed, and then types expression columns from the values they
 * hold.
 */
#include "data/sql/sql_result.h"

#include "base/decimal_round.h"
#include "data/db/field_fit.h"
#include "data/db/huge_pages.h"
#include "data/db/statement.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sqlite3.h>

namespace tivra::sql {

namespace {

// The letter of a one-letter type, else 0. Record sets and imports ask a column's kind for every
// value they read or write: one character compared, not a text.
char16_t typeLetter(const Column &c)
{
    return c.type.size() == 1 ? c.type.front().unicode() : u'\0';
}

} // namespace

// Looks only at one-letter types, compared as written: "C", "V" and "Q" count, while "CHAR" or a
// lower-case "c" does not.
bool Column::isCharacter() const
{
    const char16_t t = typeLetter(*this);
    return t == u'C' || t == u'V' || t == u'Q';
}

bool Column::isText() const
{
    return isCharacter() || typeLetter(*this) == u'M';
}

bool Column::isNumeric() const
{
    const char16_t t = typeLetter(*this);
    return t == u'N' || t == u'I' || t == u'B';
}

// Reduces a one-letter or long type name to a filter letter, compared in upper case. The N test
// runs before the M test, so "B" alone is numeric while "BLOB" is M. An empty type counts as N.
// Any other type, such as "D" or "L", is returned upper-cased as it stands.
QString Column::basicType() const
{
    const QString t = type.toUpper();
    if (isCharacter() || t == QLatin1StringView("TIME") || t == QLatin1StringView("TIMESTAMP"))
        return QStringLiteral("C");
    if (t.isEmpty() || isNumeric() || t == QLatin1StringView("Y") || t == QLatin1StringView("Z")
        || t == QLatin1StringView("+") || t == QLatin1StringView("INTEGER") || t == QLatin1StringView("SHORTINT")
        || t == QLatin1StringView("CURDOUBLE") || t == QLatin1StringView("DOUBLE")
        || t == QLatin1StringView("AUTOINC") || t == QLatin1StringView("MONEY"))
        return QStringLiteral("N");
    if (t == QLatin1StringView("M") || t.startsWith(u'B') || t == QLatin1StringView("IMAGE")
        || t == QLatin1StringView("RAW"))
        return QStringLiteral("M");
    return t;
}

// The first column whose name matches, ignoring case, or -1 when none does.
int Result::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList Result::names() const
{
    QStringList out;
    for (const Column &c : columns)
        out << c.name;
    return out;
}

// The checks are substring tests, so their order decides the outcome: VARCHAR before CHAR, a DATE
// without TIME before TIME, NUM or DEC before INT. So "DATETIME" becomes C of width 19, and
// "BIGINT" becomes I. The size pattern reads "(n)" or "(n,d)": "NUMERIC(12,2)" gives N with length
// 12 and 2 decimals, and "CHAR" with no size gets length 1.
Column describeColumn(const QString &name, const QString &declaredType)
{
    Column c;
    c.name = name;
    const QString t = declaredType.toUpper();
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = size.match(t);
    // Without a size in the type, both n and d are 0.
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int d = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (t.isEmpty()) {
        c.type.clear(); // an expression: typed from its values
    } else if (t.contains(QLatin1StringView("VARCHAR"))) {
        c.type = QStringLiteral("V");
        c.length = n;
    } else if (t.contains(QLatin1StringView("CHAR"))) {
        c.type = QStringLiteral("C");
        c.length = n > 0 ? n : 1;
    } else if (t.contains(QLatin1StringView("TEXT")) || t.contains(QLatin1StringView("MEMO"))
               || t.contains(QLatin1StringView("CLOB"))) {
        c.type = QStringLiteral("M");
        c.length = 10;
    } else if (t.contains(QLatin1StringView("DATE")) && !t.contains(QLatin1StringView("TIME"))) {
        c.type = QStringLiteral("D");
        c.length = 8;
    } else if (t.contains(QLatin1StringView("LOGICAL")) || t.contains(QLatin1StringView("BOOL"))) {
        c.type = QStringLiteral("L");
        c.length = 1;
    } else if (t.contains(QLatin1StringView("NUM")) || t.contains(QLatin1StringView("DEC"))) {
        c.type = QStringLiteral("N");
        c.length = n > 0 ? n : 10;
        c.decimals = d;
    } else if (t.contains(QLatin1StringView("INT"))) {
        c.type = QStringLiteral("I");
        c.length = 10;
    } else if (t.contains(QLatin1StringView("REAL")) || t.contains(QLatin1StringView("DOUB"))
               || t.contains(QLatin1StringView("FLOA"))) {
        c.type = QStringLiteral("B");
        c.length = 19;
        c.decimals = 4;
    } else if (t.contains(QLatin1StringView("TIME"))) {
        c.type = QStringLiteral("C");
        c.length = 19;
    } else {
        c.type = QStringLiteral("C");
        c.length = n;
    }
    return c;
}

// The empty value for each kind: blanks of the full width for character fields, an invalid QDate
// for dates, and an invalid QVariant for untyped or unknown kinds.
QVariant emptyValue(const Column &c)
{
    if (c.isCharacter())
        return QVariant(QString(c.length, u' '));
    switch (typeLetter(c)) {
    case u'M':
        return QVariant(QStringLiteral(""));
    case u'N':
    case u'B':
        return QVariant(0.0);
    case u'I':
        return QVariant(qint64(0));
    case u'D':
        return QVariant(QDate());
    case u'L':
        return QVariant(false);
    default:
        return QVariant();
    }
}

// Untyped columns keep the stored value as it is, and NULL becomes the kind's empty value.
// Character text is padded to the width but never cut. A date is read from the first ten
// characters as ISO. A logical is true for "T" or any nonzero number, so "F" and 0 are false.
QVariant loadValue(const Column &c, const QVariant &stored)
{
    if (c.type.isEmpty())
        return stored;
    if (!stored.isValid())
        return emptyValue(c);
    if (c.isCharacter()) {
        const QString s = stored.toString();
        return s.size() >= c.length ? QVariant(s) : QVariant(s.leftJustified(c.length, u' '));
    }
    switch (typeLetter(c)) {
    case u'N':
    case u'B':
        return stored.typeId() == QMetaType::Double ? stored : QVariant(stored.toDouble());
    case u'I':
        return stored.typeId() == QMetaType::LongLong ? stored : QVariant(stored.toLongLong());
    case u'D':
        return QVariant(QDate::fromString(stored.toString().left(10), Qt::ISODate));
    case u'L':
        return QVariant(stored.toString() == QLatin1StringView("T") || stored.toLongLong() != 0);
    default:
        return stored;
    }
}

// Tries ISO on the first ten characters, then dd/MM/yyyy on the whole trimmed text. If neither
// reads, the result is an invalid QDate, which binds as NULL.
static QDate toDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    return d;
}

bool fitsNumberColumn(double value, int length, int decimals)
{
    return db::FieldFit::number(length, decimals).fitsNumber(value);
}

namespace {

QString refusal(const Column &c, const db::FieldFit &fit, const QVariant &value)
{
    // The refusal names the origin column when SQLite reported one, otherwise the result column's
    // name.
    return db::fieldRefusal(c.table, c.origin.isEmpty() ? c.name : c.origin, fit, db::refusedValueText(fit, value));
}

} // namespace

// Trailing spaces are removed before the width check, so the padding loadValue adds never counts
// toward the width. A length of 0 skips the check. The Windows-1252 flag of the fit is set only
// for C, not for V or Q. A null text is stored as "", so it binds as empty text rather than NULL.
bool storedValue(const Column &c, const QVariant &v, QVariant &out, QString &why)
{
    const char16_t letter = typeLetter(c);
    if (c.isCharacter()) {
        QString s = v.toString();
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == u' ')
            --n;
        s.truncate(n); // one copy at most, for a text shared with its reader
        if (c.length > 0) {
            db::FieldFit fit;
            fit.kind = db::FieldFit::Text;
            fit.width = c.length;
            fit.windows1252 = letter == u'C';
            if (!fit.fitsText(s)) {
                why = refusal(c, fit, s);
                return false;
            }
        }
        out = QVariant(s.isNull() ? QStringLiteral("") : s);
    } else if (letter == u'M') {
        const QString s = v.toString();
        const db::FieldFit fit = db::FieldFit::memo();
        if (!fit.fitsText(s)) {
            why = refusal(c, fit, s);
            return false;
        }
        out = QVariant(s.isNull() ? QStringLiteral("") : s);
    } else if (letter == u'N') {
        // A logical counts as 1 or 0. The value is rounded to the column's decimals before the fit
        // check, so the check and the stored value both see the rounded number.
        double x = v.typeId() == QMetaType::Bool ? (v.toBool() ? 1.0 : 0.0) : v.toDouble();
        x = roundHalfAway(x, c.decimals);
        const db::FieldFit fit = db::FieldFit::number(c.length, c.decimals);
        if (!fit.fitsNumber(x)) {
            why = refusal(c, fit, x);
            return false;
        }
        // Nineteen digits may pass the largest integer: such a value stays a double.
        out = c.decimals == 0 && std::fabs(x) < 9.2e18 ? QVariant(qint64(x)) : QVariant(x);
    } else if (letter == u'I') {
        out = QVariant(v.toLongLong());
    } else if (letter == u'B') {
        out = QVariant(v.toDouble());
    } else if (letter == u'D') {
        out = QVariant(toDate(v)); // the empty date binds as NULL
    } else if (letter == u'L') {
        // Logicals are stored as the integers 1 and 0.
        out = QVariant(v.toBool() ? 1 : 0);
    } else {
        out = v;
    }
    return true;
}


namespace {

// 'YYYY-MM-DD' read by hand: QDate::fromString costs more than the rest of a row.
QDate isoDate(const unsigned char *p, int n)
{
    // Needs at least ten bytes with "-" at positions 4 and 7; any non-digit in the number fields
    // gives an invalid date. QDate itself rejects an out-of-range month or day. Bytes after the
    // tenth, such as a time, are ignored.
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return QDate();
    auto digits = [p](int at, int count) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

// A text padded to the width in one allocation; plain ASCII copied without decoding.
QString paddedText(const unsigned char *p, int n, int width)
{
    // Only pure ASCII takes the byte-copy path; any byte of 0x80 or above means the text is
    // decoded as UTF-8 and then padded.
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i)
        ascii = p[i] < 0x80;
    if (!ascii) {
        QString s = QString::fromUtf8(reinterpret_cast<const char *>(p), n);
        if (s.size() < width)
            s.resize(width, u' ');
        return s;
    }
    // qMax keeps text longer than the width whole: it is never cut to the width.
    QString s(qMax(n, width), Qt::Uninitialized);
    QChar *out = s.data();
    for (int i = 0; i < n; ++i)
        out[i] = QChar(p[i]);
    for (int i = n; i < width; ++i)
        out[i] = u' ';
    return s;
}

} // namespace

// Reads straight from the statement, switching on the first character of the type. Untyped columns
// and blobs go through db::columnValue, and NULL gives the kind's empty value. Numeric kinds read
// what SQLite converts, so an integer or text in an N column comes back as a double.
// sqlite3_column_text is called before sqlite3_column_bytes, so the count is of the UTF-8 form.
QVariant readCell(sqlite3_stmt *st, int i, const Column &c)
{
    const int storage = sqlite3_column_type(st, i);
    if (c.type.isEmpty() || storage == SQLITE_BLOB)
        return db::columnValue(st, i);
    if (storage == SQLITE_NULL)
        return emptyValue(c);
    switch (c.type.at(0).unicode()) {
    case u'C':
    case u'V':
    case u'Q': {
        const unsigned char *p = sqlite3_column_text(st, i);
        return QVariant(paddedText(p, sqlite3_column_bytes(st, i), c.length));
    }
    case u'N':
    case u'B':
        return QVariant(sqlite3_column_double(st, i));
    case u'I':
        return QVariant(qint64(sqlite3_column_int64(st, i)));
    case u'D':
        return QVariant(isoDate(sqlite3_column_text(st, i), sqlite3_column_bytes(st, i)));
    case u'L':
        if (storage == SQLITE_TEXT)
            return loadValue(c, db::columnValue(st, i));
        return QVariant(sqlite3_column_int64(st, i) != 0);
    default:
        return loadValue(c, db::columnValue(st, i));
    }
}

namespace {

// The offset is set even for an empty cell. When more room is needed, the buffer at least doubles,
// starting at 4096 bytes. Example: at offset 3000 with capacity 3000, a 200-byte cell reserves
// 6400.
void appendBytes(RawCell &cell, const char *p, QByteArray &bytes)
{
    cell.offset = bytes.size();
    if (cell.size <= 0)
        return;
    if (bytes.capacity() < cell.offset + cell.size)
        bytes.reserve(qMax(qsizetype(4096), 2 * (cell.offset + cell.size)));
    bytes.resize(cell.offset + cell.size);
    memcpy(bytes.data() + cell.offset, p, std::size_t(cell.size));
}

// The cell as it is stored: a number, text or blob bytes appended to the buffer.
RawCell captureStored(sqlite3_stmt *st, int i, int storage, QByteArray &bytes)
{
    RawCell cell;
    switch (storage) {
    case SQLITE_INTEGER:
        cell.kind = RawCell::Integer;
        cell.integer = sqlite3_column_int64(st, i);
        break;
    case SQLITE_FLOAT:
        cell.kind = RawCell::Real;
        cell.real = sqlite3_column_double(st, i);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const char *p = storage == SQLITE_TEXT ? reinterpret_cast<const char *>(sqlite3_column_text(st, i))
                                               : static_cast<const char *>(sqlite3_column_blob(st, i));
        cell.kind = storage == SQLITE_TEXT ? RawCell::Text : RawCell::Blob;
        cell.size = sqlite3_column_bytes(st, i);
        appendBytes(cell, p, bytes);
        break;
    }
    default:
        break;
    }
    return cell;
}

// Asks SQLite for the text form whatever the storage class, for character fields, dates and
// logicals stored as text.
RawCell captureText(sqlite3_stmt *st, int i, QByteArray &bytes)
{
    RawCell cell;
    cell.kind = RawCell::Text;
    const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    cell.size = sqlite3_column_bytes(st, i);
    appendBytes(cell, p, bytes);
    return cell;
}

// As db::columnValue gives the stored cell.
QVariant storedValue(const RawCell &cell, const char *bytes)
{
    switch (cell.kind) {
    case RawCell::Integer:
        return QVariant(cell.integer);
    case RawCell::Real:
        return QVariant(cell.real);
    case RawCell::Text: {
        QString s = QString::fromUtf8(bytes + cell.offset, cell.size);
        if (s.isNull())
            s = QLatin1String(""); // empty text stays apart from NULL
        return QVariant(s);
    }
    case RawCell::Blob: // SQLite gives no bytes at all for an empty blob
        return QVariant(cell.size == 0 ? QByteArray() : QByteArray(bytes + cell.offset, cell.size));
    default:
        return QVariant();
    }
}

} // namespace

// Does the same work as readCell but only captures the cell: the conversion to a QVariant waits
// for loadCell. Dates are kept as their text and parsed when loaded.
RawCell captureCell(sqlite3_stmt *st, int i, const Column &c, QByteArray &bytes)
{
    const int storage = sqlite3_column_type(st, i);
    if (c.type.isEmpty() || storage == SQLITE_BLOB || storage == SQLITE_NULL)
        return captureStored(st, i, storage, bytes);
    RawCell cell;
    switch (c.type.at(0).unicode()) {
    case u'C':
    case u'V':
    case u'Q':
    case u'D':
        return captureText(st, i, bytes);
    case u'N':
    case u'B':
        cell.kind = RawCell::Real;
        cell.real = sqlite3_column_double(st, i);
        return cell;
    case u'I':
        cell.kind = RawCell::Integer;
        cell.integer = sqlite3_column_int64(st, i);
        return cell;
    case u'L':
        if (storage == SQLITE_TEXT)
            return captureText(st, i, bytes);
        cell.kind = RawCell::Integer;
        cell.integer = sqlite3_column_int64(st, i);
        return cell;
    default:
        return captureStored(st, i, storage, bytes);
    }
}

QVariant readCell(const db::Statement &statement, int column, const Column &c)
{
    // Without a raw handle, the value goes through Statement::value and loadValue.
    if (sqlite3_stmt *raw = statement.handle())
        return readCell(raw, column, c);
    return loadValue(c, statement.value(column));
}

// Builds a RawCell from a value already read, with the cell's kind chosen by the column's letter.
// Example: the text "12.5" in an N column becomes Real 12.5, while in a C column its UTF-8 bytes
// go into the buffer. An invalid value gives the cell as constructed.
RawCell captureValue(const QVariant &stored, const Column &c, QByteArray &bytes)
{
    RawCell cell;
    if (!stored.isValid())
        return cell;
    const QChar type = c.type.isEmpty() ? QChar() : c.type.at(0);
    const auto text = [&](const QByteArray &utf8, RawCell::Kind kind) {
        cell.kind = kind;
        cell.size = int(utf8.size());
        appendBytes(cell, utf8.constData(), bytes);
        return cell;
    };
    switch (stored.typeId()) {
    case QMetaType::QByteArray:
        return text(stored.toByteArray(), RawCell::Blob);
    case QMetaType::QString:
        if (type == u'N' || type == u'B') {
            cell.kind = RawCell::Real;
            cell.real = stored.toDouble();
            return cell;
        }
        if (type == u'I') {
            cell.kind = RawCell::Integer;
            cell.integer = stored.toLongLong();
            return cell;
        }
        return text(stored.toString().toUtf8(), RawCell::Text);
    case QMetaType::Double:
        if (type != u'I' && type != u'L') {
            cell.kind = RawCell::Real;
            cell.real = stored.toDouble();
            return cell;
        }
        break;
    default:
        break;
    }
    if (type == u'N' || type == u'B') {
        cell.kind = RawCell::Real;
        cell.real = stored.toDouble();
    } else if (type.isNull() || type == u'I' || type == u'L') {
        cell.kind = RawCell::Integer;
        cell.integer = stored.toLongLong();
    } else {
        return text(stored.toString().toUtf8(), RawCell::Text); // a number in a text column
    }
    return cell;
}

// With padded false, character text is not padded, since the width passed is 0. Blobs and untyped
// columns come back as SQLite stores them.
QVariant loadCell(const Column &c, const RawCell &cell, const char *bytes, bool padded)
{
    if (c.type.isEmpty() || cell.kind == RawCell::Blob)
        return storedValue(cell, bytes);
    if (cell.kind == RawCell::Null)
        return emptyValue(c);
    const auto *text = reinterpret_cast<const unsigned char *>(bytes + cell.offset);
    switch (c.type.at(0).unicode()) {
    case u'C':
    case u'V':
    case u'Q':
        return QVariant(paddedText(text, cell.size, padded ? c.length : 0));
    case u'N':
    case u'B':
        return QVariant(cell.real);
    case u'I':
        return QVariant(cell.integer);
    case u'D':
        return QVariant(isoDate(text, cell.size));
    case u'L':
        if (cell.kind == RawCell::Text)
            return loadValue(c, storedValue(cell, bytes));
        return QVariant(cell.integer != 0);
    default:
        return loadValue(c, storedValue(cell, bytes));
    }
}

namespace {

// Expression columns take their type from what they hold, as the engine would report it.
void typeFromValues(Column &c, int index, const Rows &rows)
{
    int longest = 0;
    bool text = false, real = false, integer = false;
    for (const Rows::Row row : rows) {
        const QVariant &v = row.at(index);
        switch (v.typeId()) {
        case QMetaType::QString:
            text = true;
            longest = qMax(longest, int(v.toString().size()));
            break;
        case QMetaType::Double:
            real = true;
            break;
        case QMetaType::LongLong:
            integer = true;
            break;
        default:
            break;
        }
    }
    if (text) {
        c.type = QStringLiteral("C");
        c.length = longest;
    } else if (real) {
        c.type = QStringLiteral("N");
        c.length = 20;
        c.decimals = 4;
    } else if (integer) {
        c.type = QStringLiteral("N");
        c.length = 20;
    } else {
        c.type = QStringLiteral("C");
        c.length = 0;
    }
}

} // namespace

// QList::value gives an invalid QVariant past the end of the list, so a short row is filled out
// with invalid cells and a long one is cut to columns_.
void Rows::append(const QVariantList &row)
{
    for (int i = 0; i < columns_; ++i)
        appendCell(row.value(i));
    ++count_;
}

// Growth goes through grow() only when the list is full, so every larger block is allocated there.
void Rows::appendCell(QVariant &&value)
{
    if (cells_.size() == cells_.capacity())
        grow();
    cells_.append(std::move(value));
}

// Twice the room each time, in fresh memory advised into huge pages before it is first written.
void Rows::grow()
{
    QList<QVariant> bigger;
    // The first block holds 64 cells.
    bigger.reserve(std::max<qsizetype>(64, 2 * cells_.capacity()));
    db::adviseHugePages(bigger.data(), size_t(bigger.capacity()) * sizeof(QVariant));
    for (QVariant &cell : cells_)
        bigger.append(std::move(cell));
    cells_.swap(bigger);
}

namespace {

// What a cell holds in memory, near enough to bound a result.
qint64 cellBytes(const QVariant &v)
{
    constexpr qint64 kCell = sizeof(QVariant);
    switch (v.typeId()) {
    case QMetaType::QString:
        return kCell + qint64(v.toString().size()) * 2;
    case QMetaType::QByteArray:
        return kCell + v.toByteArray().size();
    default:
        return kCell;
    }
}

// An expression's text is padded to its widest value only while that is a character field's
// width: one long value must not be copied into every row.
constexpr int kWidestPadded = 254;

} // namespace

// The result is reset first. Each column is described from its declared type and keeps its origin
// table and column for refusal messages; columns without a type are noted for typing later. The
// budget is checked after each whole row, so a stopped result still ends on a row boundary, keeps
// the rows it read, sets exceeded and returns false. Otherwise the result is true only when
// stepping ends with Done, not with an error.
bool fetchAll(db::Statement &st, Result &result, FetchBudget *budget)
{
    result = Result();
    const int n = st.columnCount();
    result.columns.reserve(n);
    QList<int> untyped;
    for (int i = 0; i < n; ++i) {
        Column c = describeColumn(st.columnName(i), st.declaredType(i));
        c.table = st.originTable(i);
        c.origin = st.originColumn(i);
        if (c.type.isEmpty())
            untyped << i;
        result.columns << c;
    }
    result.rows = Rows(n);
    sqlite3_stmt *raw = st.handle();
    const Column *columns = result.columns.constData();
    qint64 used = 0;
    db::Statement::Step s;
    while ((s = st.step()) == db::Statement::Step::Row) {
        for (int i = 0; i < n; ++i) {
            QVariant v = raw ? readCell(raw, i, columns[i]) : loadValue(columns[i], st.value(i));
            if (budget)
                used += cellBytes(v);
            result.rows.appendCell(std::move(v));
        }
        result.rows.endRow();
        if (budget && used > budget->bytes) {
            budget->exceeded = true;
            // Resets the statement so it can be run again.
            st.reset();
            return false;
        }
    }
    st.reset();
    // Expression columns are typed only once every row is in. Those that turn out to be character
    // fields of at most kWidestPadded are padded, and their NULLs become blanks of that width.
    // Example: the values "ab" and "abcd" give C of width 4, and "ab" becomes "ab  ".
    for (int i : untyped) {
        typeFromValues(result.columns[i], i, result.rows);
        const Column &c = result.columns.at(i);
        if (!c.isCharacter() || c.length > kWidestPadded)
            continue;
        for (qsizetype r = 0; r < result.rows.size(); ++r) {
            QVariant &v = result.rows.cell(r, i);
            if (!v.isValid())
                v = QVariant(QString(c.length, u' '));
            else if (v.typeId() == QMetaType::QString)
                v = QVariant(v.toString().leftJustified(c.length, u' '));
        }
    }
    return s == db::Statement::Step::Done;
}

} // namespace tivra::sql
