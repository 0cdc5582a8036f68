// Rows copied from a layout's line: most of a statement's values are texts and numbers lying in
// its columns, bound from there without a value of their own in between.
#include "comm/received_number.h"
#include "comm/statement_tables.h"
#include "data/db/database.h"

#include <QDate>

#include <iterator>
#include <optional>

namespace tivra {

namespace {

// A field of the line as a value: texts, numbers and dates read in place; anything unusual as
// the layout reads it.
QVariant cell(const TLineRead &layout, QStringView line, int at)
{
    const TLineRead::Field &f = layout.aFields().at(at);
    if (f.inLine) {
        const QStringView text = line.mid(f.start - 1, f.width);
        if (f.type == u'C')
            return text.toString();
        if (f.type == u'N') {
            if (const auto number = receivedNumber(text))
                return *number;
        } else if (f.type == u'D' && text.size() == 10 && text[2] == u'/' && text[5] == u'/') {
            return QDate(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.left(2).toInt());
        }
    }
    return layout.FieldGet(at + 1);
}

// The usual dd/mm/yyyy of a valid date as SQLite is given a date, yyyy-mm-dd, written without
// a QDate in between; false for anything else, which goes the usual way. From the line's
// characters or, on a plain ASCII line, its bytes.
template <typename Text>
bool isoDate(Text text, char (&iso)[10])
{
    const auto at = [text](qsizetype i) { return QChar(text[i]).unicode(); };
    if (text.size() != 10 || at(2) != u'/' || at(5) != u'/')
        return false;
    int value[10] = {};
    for (const qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (at(i) < u'0' || at(i) > u'9')
            return false;
        value[i] = at(i) - u'0';
    }
    if (!QDate::isValid(value[6] * 1000 + value[7] * 100 + value[8] * 10 + value[9], value[3] * 10 + value[4],
                        value[0] * 10 + value[1]))
        return false;
    const qsizetype from[10] = {6, 7, 8, 9, -1, 3, 4, -1, 0, 1};
    for (int i = 0; i < 10; ++i)
        iso[i] = from[i] < 0 ? '-' : char(at(from[i]));
    return true;
}

// A field's columns of a line, as QStringView::mid() gives them: shorter, or none, at the end
// of a short line.
template <typename View>
View columnsOf(View line, int from, int width)
{
    if (from >= line.size())
        return View();
    return line.sliced(from, std::min<qsizetype>(width, line.size() - from));
}

// The usual number of a line's bytes (blanks, a sign, digits with a point, blanks) read to the
// very double receivedNumber() reads, with its digits as a whole count and their places; nothing
// for anything else, which goes that general way.
struct PlainNumber
{
    double value = 0;
    quint64 digits = 0;
    int places = 0;
};

constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

std::optional<PlainNumber> plainNumber(QByteArrayView text)
{
    const char *p = text.data();
    qsizetype from = 0, to = text.size();
    while (from < to && p[from] == ' ')
        ++from;
    while (to > from && p[to - 1] == ' ')
        --to;
    if (from == to)
        return PlainNumber{}; // a blank field reads as 0
    const bool negative = p[from] == '-';
    if (negative || p[from] == '+')
        ++from;
    constexpr quint64 kExact = quint64(1) << 53;
    PlainNumber n;
    bool point = false, anyDigit = false;
    for (; from < to; ++from) {
        const char c = p[from];
        if (c >= '0' && c <= '9') {
            if (n.digits >= kExact / 10)
                return std::nullopt; // more digits than a double keeps: read the general way
            n.digits = n.digits * 10 + quint64(c - '0');
            anyDigit = true;
            n.places += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit || n.places >= int(std::size(kTens)))
        return std::nullopt;
    n.value = double(n.digits) / kTens[n.places];
    if (negative)
        n.value = -n.value;
    return n;
}

// Whether a number is its own rounding to `decimals` places, so that it is not worked out
// again: of no more places than that and below 2^40 in them, the double of its digits over their
// power of ten is the one roundHalfAway() gives (save -0, which rounds to 0).
bool ownRounding(const PlainNumber &n, int decimals)
{
    static constexpr quint64 kPowers[] = {1,          10,          100,          1000,          10000,         100000,
                                          1000000,    10000000,    100000000,    1000000000,    10000000000};
    return decimals >= 0 && decimals < int(std::size(kPowers)) && n.places <= decimals
           && n.digits <= ((quint64(1) << 40) - 1) / kPowers[decimals - n.places];
}

} // namespace

LineFields LineFields::saved(const TLineRead &layout)
{
    LineFields out;
    const QList<TLineRead::Field> &fields = layout.aFields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!fields.at(i).save)
            continue;
        const qsizetype at = out.names.indexOf(fields.at(i).name);
        if (at >= 0) {
            out.positions[at] = int(i);
        } else {
            out.names << fields.at(i).name;
            out.positions << int(i);
        }
    }
    return out;
}

TableRow LineFields::row(const TLineRead &layout, const TableRow &extra) const
{
    TableRow out;
    out.names = names;
    out.values.reserve(positions.size() + extra.names.size());
    const QString line = layout.Buffer();
    for (const int at : positions)
        out.values << cell(layout, line, at);
    for (qsizetype i = 0; i < extra.names.size(); ++i)
        out.set(extra.names.at(i), extra.values.at(i));
    return out;
}

StatementTables::LineShape *StatementTables::knownLineShape(const QString &table, const TLineRead &layout,
                                                             const LineFields &fields, const TableRow &extra)
{
    for (LineShape &known : lineShapes_)
        if (known.fields == &fields && known.laid == layout.aFields().constData()
            && known.laidCount == layout.aFields().size() && sameName(known.table, table)
            && known.extraNames == extra.names)
            return &known;
    return nullptr;
}

StatementTables::LineShape *StatementTables::lineShape(const QString &table, const TLineRead &layout,
                                                        const LineFields &fields, const TableRow &extra)
{
    if (LineShape *known = knownLineShape(table, layout, fields, extra))
        return known;
    LineShape made;
    made.table = table;
    made.fields = &fields;
    made.extraNames = extra.names;
    made.laid = layout.aFields().constData();
    made.laidCount = layout.aFields().size();
    // The names in the order fields.row() gives them: a value of extra takes the place of a
    // field of its name, or comes after the fields.
    QStringList names = fields.names;
    made.positions = fields.positions;
    made.extraAt.fill(-1, names.size());
    for (qsizetype i = 0; i < extra.names.size(); ++i) {
        qsizetype at = names.indexOf(extra.names.at(i));
        if (at < 0) {
            at = names.size();
            names << extra.names.at(i);
            made.positions << -1;
            made.extraAt << -1;
        }
        made.positions[at] = -1;
        made.extraAt[at] = int(i);
    }
    if (!makeInsertShape(table, names, made.insert))
        return nullptr;
    // Texts and numbers whose column has the field's type are bound from the line; so are dates
    // on SQLite, which is given them as text.
    const bool file = made.insert.statement->handle() != nullptr;
    int column = 0;
    for (qsizetype i = 0; i < made.positions.size(); ++i) {
        LineShape::Value v;
        if (made.insert.kept.at(i))
            v.column = ++column;
        const TWField *f = made.insert.fields.at(i);
        const int at = made.positions.at(i);
        if (f && at >= 0) {
            const TLineRead::Field &laid = layout.aFields().at(at);
            v.from = laid.start - 1;
            v.width = laid.width;
            v.position = at + 1;
            if (laid.inLine && laid.type == f->type)
                v.kind = f->type == u'C'   ? LineShape::Value::Text
                         : f->type == u'N' ? LineShape::Value::Number
                         : f->type == u'D' && file ? LineShape::Value::Date
                                                   : LineShape::Value::Other;
            else if (!laid.inLine && laid.type == u'C' && f->type == u'C')
                v.kind = LineShape::Value::HeldText;
        }
        made.values.push_back(v);
    }
    lineShapes_.push_back(std::move(made));
    return &lineShapes_.back();
}

qint64 StatementTables::insertLine(const QString &table, const TLineRead &layout, const LineFields &fields,
                                   const TableRow &extra)
{
    // Rows kept in memory are kept as values; a table not declared takes them as given. A table
    // found not kept stays so until another table is kept.
    LineShape *shape = knownLineShape(table, layout, fields, extra);
    if (!shape || shape->keptSeen != kept_.size()) {
        if (kept(table) || fieldsOf(table).fields.isEmpty())
            return insertRow(table, fields.row(layout, extra));
        if (!shape && !(shape = lineShape(table, layout, fields, extra)))
            return -1;
        shape->keptSeen = kept_.size();
    }
    const QStringView line = layout.bufferView();
    // A plain ASCII line's bytes are its texts' UTF-8: bound where they lie, which they do until
    // the line changes, after the statement has run. Its numbers are read there too.
    const bool ascii = layout.ascii();
    const QByteArrayView bytes = layout.asciiBytes();
    // The value of the shape's value i as its column stores it.
    const auto value = [&](qsizetype i) {
        const int at = shape->positions.at(i);
        return stored(shape->insert.fields.at(i), at >= 0 ? cell(layout, line, at) : extra.values.at(shape->extraAt.at(i)));
    };
    db::Statement *st = shape->insert.statement;
    bool refused = false;
    const auto refuse = [&refused](bool fitting) {
        refused = !fitting;
        return fitting;
    };
    const auto bindNumber = [&](int column, qsizetype i, double rounded, bool whole) {
        return refuse(fitsNumber(shape->insert, i, rounded)) && st->bindNumber(column, rounded, whole);
    };
    // As stored() makes them: texts cut to the column without trailing blanks, numbers rounded.
    const auto bind = [&](const LineShape::Value &v, qsizetype i) {
        const TWField *f = shape->insert.fields.at(i);
        switch (v.kind) {
        case LineShape::Value::Text:
            if (ascii) { // cut to its column, a text of a plain ASCII line fits it
                QByteArrayView cut = columnsOf(bytes, v.from, v.width);
                cut = cut.first(std::min<qsizetype>(cut.size(), f->length));
                while (!cut.isEmpty() && cut.back() == ' ')
                    cut.chop(1);
                return st->bindTextInPlace(v.column, cut);
            } else {
                const QStringView cut = storedText(f, columnsOf(line, v.from, v.width));
                if (!shape->insert.fits.empty() && !shape->insert.fits[size_t(i)].fitsText(cut))
                    return refuse(fits(shape->insert, i, cut.toString()));
                return st->bindText(v.column, cut);
            }
        case LineShape::Value::Number:
            if (ascii)
                if (const std::optional<PlainNumber> n = plainNumber(columnsOf(bytes, v.from, v.width))) {
                    bool whole = f->decimals == 0;
                    if (ownRounding(*n, f->decimals))
                        return bindNumber(v.column, i, n->digits == 0 ? 0.0 : n->value, whole);
                    const double rounded = storedNumber(f, n->value, whole);
                    return bindNumber(v.column, i, rounded, whole);
                }
            if (const auto number = receivedNumber(columnsOf(line, v.from, v.width))) {
                bool whole = false;
                const double rounded = storedNumber(f, *number, whole);
                return bindNumber(v.column, i, rounded, whole);
            }
            break;
        case LineShape::Value::Date: {
            char iso[10];
            if (ascii ? isoDate(QLatin1StringView(columnsOf(bytes, v.from, v.width)), iso)
                      : isoDate(columnsOf(line, v.from, v.width), iso))
                return st->bindUtf8(v.column, QByteArrayView(iso, 10));
            break;
        }
        case LineShape::Value::HeldText: {
            // A text put outside the line is bound as it was put, cut as its column stores it.
            const QVariant &held = layout.held(v.position);
            if (held.typeId() != QMetaType::QString)
                break;
            const QStringView cut = storedText(f, *static_cast<const QString *>(held.constData()));
            if (!shape->insert.fits.empty() && !shape->insert.fits[size_t(i)].fitsText(cut))
                return refuse(fits(shape->insert, i, cut.toString()));
            return st->bindText(v.column, cut);
        }
        case LineShape::Value::Other:
            break;
        }
        const QVariant made = value(i);
        if (f && f->type == u'C' && made.typeId() == QMetaType::QString) { // the usual: a text of its own
            const QString &text = *static_cast<const QString *>(made.constData());
            if (!shape->insert.fits.empty() && !shape->insert.fits[size_t(i)].fitsText(text))
                return refuse(fits(shape->insert, i, made));
            return st->bindText(v.column, text);
        }
        return refuse(fits(shape->insert, i, made)) && st->bind(v.column, made);
    };
    st->reset();
    for (qsizetype i = 0; i < qsizetype(shape->values.size()); ++i) {
        const LineShape::Value &v = shape->values[size_t(i)];
        if (v.column > 0 && !bind(v, i)) {
            if (!refused) // a refusal of fits() is the error as it stands
                fail();
            st->clearBindings(); // the texts bound so far lie in this line, which goes
            return -1;
        }
    }
    const qint64 recno = stepInsert(*st);
    if (recno < 0) {
        st->clearBindings();
        return -1;
    }
    raiseLargest(table, shape->insert, [&](qsizetype i, QString &scratch) -> QStringView {
        // A text read from the line is cut in place, as bind() bound it.
        const LineShape::Value &v = shape->values[size_t(i)];
        if (v.kind == LineShape::Value::Text)
            return storedText(shape->insert.fields.at(i), columnsOf(line, v.from, v.width));
        scratch = value(i).toString();
        return scratch;
    });
    return recno;
}

} // namespace tivra
