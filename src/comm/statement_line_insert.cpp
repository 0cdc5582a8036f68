// Rows copied from a layout's line: most of a statement's values are texts and numbers lying in
// its columns, bound from there without a value of their own in between.
#include "comm/received_number.h"
#include "comm/statement_tables.h"
#include "data/db/database.h"

#include <QDate>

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
// a QDate in between; false for anything else, which goes the usual way.
bool isoDate(QStringView text, char16_t (&iso)[10])
{
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/')
        return false;
    int value[10] = {};
    for (const qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        value[i] = text[i].unicode() - u'0';
    }
    if (!QDate::isValid(value[6] * 1000 + value[7] * 100 + value[8] * 10 + value[9], value[3] * 10 + value[4],
                        value[0] * 10 + value[1]))
        return false;
    const qsizetype from[10] = {6, 7, 8, 9, -1, 3, 4, -1, 0, 1};
    for (int i = 0; i < 10; ++i)
        iso[i] = from[i] < 0 ? u'-' : text[from[i]].unicode();
    return true;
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

StatementTables::LineShape *StatementTables::lineShape(const QString &table, const LineFields &fields,
                                                        const TableRow &extra)
{
    for (LineShape &known : lineShapes_)
        if (known.fields == &fields && sameName(known.table, table) && known.extraNames == extra.names)
            return &known;
    LineShape made;
    made.table = table;
    made.fields = &fields;
    made.extraNames = extra.names;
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
    lineShapes_.push_back(std::move(made));
    return &lineShapes_.back();
}

qint64 StatementTables::insertLine(const QString &table, const TLineRead &layout, const LineFields &fields,
                                   const TableRow &extra)
{
    // Rows kept in memory are kept as values; a table not declared takes them as given.
    if (kept(table) || fieldsOf(table).fields.isEmpty())
        return insertRow(table, fields.row(layout, extra));
    LineShape *shape = lineShape(table, fields, extra);
    if (!shape)
        return -1;
    const QString line = layout.Buffer();
    const QList<TLineRead::Field> &laid = layout.aFields();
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
    // Texts and numbers whose column has the field's type are bound from the line: as stored()
    // makes them, texts cut to the column without trailing blanks, numbers rounded.
    const auto bind = [&](int column, qsizetype i) {
        const TWField *f = shape->insert.fields.at(i);
        const int at = shape->positions.at(i);
        if (at >= 0 && laid.at(at).inLine && laid.at(at).type == f->type) {
            const QStringView text = QStringView(line).mid(laid.at(at).start - 1, laid.at(at).width);
            if (f->type == u'C') {
                const QStringView cut = storedText(f, text);
                // A text of a plain ASCII line, cut to its column, fits it.
                if (!shape->insert.fits.empty() && !layout.ascii() && !shape->insert.fits[size_t(i)].fitsText(cut))
                    return refuse(fits(shape->insert, i, cut.toString()));
                return st->bindText(column, cut);
            }
            if (f->type == u'N')
                if (const auto number = receivedNumber(text)) {
                    bool whole = false;
                    const double rounded = storedNumber(f, *number, whole);
                    return refuse(fitsNumber(shape->insert, i, rounded)) && st->bindNumber(column, rounded, whole);
                }
            if (f->type == u'D' && st->handle()) {
                char16_t iso[10];
                if (isoDate(text, iso))
                    return st->bindText(column, QStringView(iso, 10));
            }
        }
        const QVariant v = value(i);
        return refuse(fits(shape->insert, i, v)) && st->bind(column, v);
    };
    st->reset();
    int column = 0;
    for (qsizetype i = 0; i < shape->positions.size(); ++i)
        if (shape->insert.kept.at(i) && !bind(++column, i)) {
            if (!refused) // a refusal of fits() is the error as it stands
                fail();
            return -1;
        }
    if (!st->exec()) {
        fail();
        return -1;
    }
    const qint64 recno = conn_.lastInsertRowId();
    raiseLargest(table, shape->insert, [&](qsizetype i, QString &scratch) -> QStringView {
        // A text read from the line is cut in place, as bind() bound it.
        const TWField *f = shape->insert.fields.at(i);
        const int at = shape->positions.at(i);
        if (f && f->type == u'C' && at >= 0 && laid.at(at).inLine && laid.at(at).type == u'C')
            return storedText(f, QStringView(line).mid(laid.at(at).start - 1, laid.at(at).width));
        scratch = value(i).toString();
        return scratch;
    });
    return recno;
}

} // namespace tivra
