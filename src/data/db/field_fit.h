#pragma once
#include <QString>
#include <QStringView>
#include <QVariant>

namespace tivra::db {

// What a declared field holds, by the one rule both backends keep: a server keeps a C field as
// VARCHAR(n) in Windows-1252 (latin1) and an N w,d field as DECIMAL(max(w, d+1), d), strictly;
// the database file refuses the same values before they are kept (Connection). A text fits when
// it has at most n characters, trailing blanks aside, all of Windows-1252; a memo (TEXT on the
// file, LONGTEXT on a server, Windows-1252 there too) when every character is of Windows-1252,
// whatever its length; a number when, rounded to d places, it has at most max(w, d+1) - d whole
// digits, whatever its sign.
struct FieldFit
{
    enum Kind : quint8 { Free, Text, Number };
    Kind kind = Free;
    bool windows1252 = false; // the server keeps the field's text in Windows-1252
    int width = 0;
    int decimals = 0;
    double limit = 0; // 10^(whole digits): a rounded number must stay below it
    double safe = 0;  // below this no rounding can reach the limit

    // From a declared column type: CHAR(n) (a declared C field), VARCHAR(n), NUMERIC(w,d),
    // DECIMAL(w,d), and a memo's TEXT, MEDIUMTEXT or LONGTEXT; any other type is Free.
    static FieldFit fromDeclaredType(QStringView type);
    static FieldFit number(int width, int decimals);
    static FieldFit memo();
    static constexpr int kNoWidth = 0x7fffffff;
    bool isMemo() const { return kind == Text && width == kNoWidth; }

    bool fitsNumber(double value) const;
    bool fitsInteger(qint64 value) const;
    bool fitsUtf8(const char *text, int bytes) const;
    bool fitsText(QStringView text) const;
    // "C 10", "N 3", "N 5,2", "M".
    QString describe() const;
};

// "O valor 1000 não cabe no campo NITEMS (N 3) da tabela solicit: nada foi gravado." The same
// words whichever backend refused the value.
QString fieldRefusal(const QString &table, const QString &field, const FieldFit &fit, const QString &value);
// A value as the refusal shows it: a number in its shortest digits, a text in quotes.
QString refusedValueText(const FieldFit &fit, const QVariant &value);

} // namespace tivra::db
