#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// One fixed-width record type of the central's text files: an ordered list of named, typed
// fields over one line. Fields that lie in the line take the next free columns (counted from
// 1, in characters of the Windows-1252 code page); fields that do not keep a value of their
// own. Values are read and written by field name, without case and surrounding blanks.
namespace tivra {

class TLineRead
{
public:
    // How the layout writes dates and decimal numbers.
    enum class DateForm { DayMonthYear, YearMonthDay };  // "dd/mm/yyyy", "yyyymmdd"
    DateForm dateForm = DateForm::DayMonthYear;
    QChar decimalSign = u'.';

    struct Field
    {
        QString name;       // trimmed, upper case
        int start = 0;      // first column, from 1; 0 for a field outside the line
        int width = 0;
        QChar type;         // C text, N number, D date, L logical
        int decimals = 0;   // places written for N
        bool save = true;   // copied by SaveTO
        bool inLine = true;
    };

    // Declares the next field.
    void Add(const QString &name, int width, QChar type = u'C', bool save = true,
             bool inLine = true, int decimals = 0);
    const QList<Field> &aFields() const { return fields_; }

    // 1-based position of a field, 0 when unknown.
    int FieldPos(const QString &name) const;
    // Typed value: QString, double, QDate (null for the empty date) or bool; an empty text
    // for position 0. Columns beyond the end of a short line read as blanks; a number's text
    // that is no number reads as 0 (see numberFault()).
    QVariant FieldGet(int position) const;
    // The value a field outside the line holds, as it was put; none for a field in the line.
    const QVariant &held(int position) const;
    // The columns of a field in the current line as they lie (shorter at a short line's end),
    // without a value made of them; empty for a field outside the line.
    QStringView view(int position) const;
    // Writes the value in the field's columns, right-aligned in its exact width, or in the
    // field's own slot. False, with error(), when it does not fit: nothing is cut.
    bool FieldPut(int position, const QVariant &value);

    // By name; an unknown name raises a RuntimeError naming the field.
    QVariant get(const QString &name) const;
    bool put(const QString &name, const QVariant &value);
    QString text(const QString &name) const { return get(name).toString(); }
    double number(const QString &name) const { return get(name).toDouble(); }
    QDate date(const QString &name) const { return get(name).toDate(); }
    bool logical(const QString &name) const { return get(name).toBool(); }

    // The current line.
    QString Buffer() const { return buffer_; }
    void setBuffer(const QString &line);
    // A line as read from a file: Windows-1252, its line end dropped.
    void setBufferBytes(QByteArrayView line);
    QByteArray bufferBytes() const;
    // Whether the line is all plain ASCII, as most lines are: a text cut from it fits any code page.
    bool ascii() const { return ascii_; }
    // While ascii(): the line's own bytes, one a character of Buffer(), which are its UTF-8 too.
    // They stay where they are until the line is set or written again.
    QByteArrayView asciiBytes() const { return bytes_; }
    // The current line without a copy of it.
    QStringView bufferView() const { return buffer_; }

    // The message naming the first number field of the line whose text is no number; empty
    // when every one is a number or blank.
    QString numberFault() const;

    // Columns taken by the fields that lie in the line.
    int LenBuffer() const { return nIni_ - 1; }
    QString error() const { return error_; }

    // Copies every field with the save flag into the record's field of the same name, when the
    // record has one. The record offers FieldPos(name) (1-based, 0 when absent) and
    // FieldPut(position, QVariant), and is being edited or appended.
    template <class Record>
    void SaveTO(Record &record) const
    {
        for (int i = 0; i < fields_.size(); ++i) {
            if (!fields_.at(i).save)
                continue;
            if (const int target = record.FieldPos(fields_.at(i).name))
                record.FieldPut(target, FieldGet(i + 1));
        }
    }

private:
    QVariant convert(const Field &field, const QVariant &raw) const;
    QString format(const Field &field, const QVariant &value) const;

    QList<Field> fields_;
    QList<QVariant> slots_;
    bool ascii_ = true; // of buffer_
    QString buffer_;
    QByteArray bytes_;  // buffer_ narrowed to bytes while ascii_
    int nIni_ = 1;
    QString error_;
};

} // namespace tivra
