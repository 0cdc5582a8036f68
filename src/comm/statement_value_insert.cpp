// Rows written from values where they lie: texts bound as views of the line they were read
// from, numbers as numbers, with no value of their own in between; the rows kept for a block
// get values only for the fields they keep.
#include "comm/statement_tables.h"
#include "data/db/database.h"

#include <QVarLengthArray>

namespace tivra {

QVariant FieldValue::toVariant() const
{
    switch (kind) {
    case Text:
        return text.toString();
    case Number:
        return number;
    case Integer:
        return int(number);
    case Date:
        return date;
    }
    return {};
}

qint64 StatementTables::insertValues(const QString &table, const QStringList &names, std::span<const FieldValue> values)
{
    if (values.size() != size_t(names.size())) {
        error_ = QStringLiteral("A linha da tabela %1 tem %2 nome(s) e %3 valor(es).").arg(table).arg(names.size()).arg(values.size());
        return -1;
    }
    InsertShape &shape = shapes_[table];
    if (!sameShape(shape, names) && !makeInsertShape(table, names, shape))
        return -1;
    // Each value as its field stores it: a text cut where it lies, a number rounded, anything
    // else as stored() makes it.
    struct Stored
    {
        enum Kind : quint8 { Text, Number, Other } kind = Other;
        bool whole = false;
        QStringView text;
        const QString *string = nullptr; // of a text stored whole
        double number = 0;
        QVariant other;

        QVariant toVariant() const
        {
            if (kind == Text)
                return string ? *string : text.toString();
            if (kind == Number)
                return whole ? QVariant(qint64(number)) : QVariant(number);
            return other;
        }
    };
    QVarLengthArray<Stored, 16> bound(qsizetype(values.size()));
    db::Statement *st = shape.statement;
    st->reset();
    int column = 0;
    for (qsizetype i = 0; i < qsizetype(values.size()); ++i) {
        if (!shape.kept.at(i))
            continue;
        const TWField *f = shape.fields.at(i);
        const FieldValue &value = values[size_t(i)];
        Stored &s = bound[i];
        bool ok = false;
        if (f && f->type == u'C' && value.kind == FieldValue::Text) {
            s.kind = Stored::Text;
            s.text = storedText(f, value.text);
            if (value.string && s.text.size() == value.string->size())
                s.string = value.string;
            // A refusal is worded by fits(), from the value as stored.
            if (!shape.fits.empty() && !shape.fits[size_t(i)].fitsText(s.text) && !fits(shape, i, s.toVariant()))
                return -1;
            ok = st->bindText(++column, s.text);
        } else if (f && f->type == u'N' && (value.kind == FieldValue::Number || value.kind == FieldValue::Integer)) {
            s.kind = Stored::Number;
            s.number = storedNumber(f, value.number, s.whole);
            if (!shape.fits.empty()) {
                const db::FieldFit &fit = shape.fits[size_t(i)];
                if (!(s.whole ? fit.fitsInteger(qint64(s.number)) : fit.fitsNumber(s.number)) && !fits(shape, i, s.toVariant()))
                    return -1;
            }
            ok = st->bindNumber(++column, s.number, s.whole);
        } else {
            s.other = stored(f, value.toVariant());
            if (!fits(shape, i, s.other))
                return -1;
            ok = st->bind(++column, s.other);
        }
        if (!ok) {
            fail();
            return -1;
        }
    }
    const qint64 recno = stepInsert(*st);
    if (recno < 0)
        return -1;
    if (KeptTable *k = kept(table)) {
        // Values only for the fields kept, made in their place.
        const QList<int> &keptAt = writtenAt(*k, shape.columns);
        KeptRow row;
        row.values.resize(k->fields.size());
        qsizetype place = 0; // among the columns written
        for (qsizetype i = 0; i < bound.size(); ++i) {
            if (!shape.kept.at(i))
                continue;
            if (const int at = keptAt.at(place++); at >= 0) {
                QVariant value = bound[i].toVariant();
                // A date never written reads back as no value at all.
                if (value.typeId() == QMetaType::QDate && !value.toDate().isValid())
                    value = QVariant();
                row.values[at] = std::move(value);
                row.known |= quint64(1) << at;
            }
        }
        if (!k->rows.count(recno)) {
            keepInserted(*k, recno, std::move(row));
        } else { // a number still kept for a row gone: as any write over a row
            QVarLengthArray<QVariant, 16> written;
            for (qsizetype c = 0; c < keptAt.size(); ++c)
                written.append(keptAt.at(c) >= 0 ? row.values.at(keptAt.at(c)) : QVariant());
            keepWritten(table, recno, shape.columns, written, true);
        }
    }
    raiseLargest(table, shape, [&](qsizetype i, QString &scratch) -> QStringView {
        const Stored &s = bound[i];
        if (s.kind == Stored::Text)
            return s.text;
        if (s.kind == Stored::Other && s.other.typeId() == QMetaType::QString)
            return *static_cast<const QString *>(s.other.constData());
        scratch = s.toVariant().toString();
        return scratch;
    });
    return recno;
}

} // namespace tivra
