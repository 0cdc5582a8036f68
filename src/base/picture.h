#pragma once
#include <QString>
#include <QVariant>

namespace tivra {

// A dBASE display picture such as "@E 999,999.99", "@R 99.999.999/9999-99", "@S43" or "999999":
// an optional "@" and function letters up to the first blank, then the template. Edits, grids,
// labels and printed reports all format through it, so a value reads the same everywhere.
class Picture
{
public:
    Picture() = default;
    explicit Picture(const QString &picture);

    bool isEmpty() const { return functions_.isEmpty() && template_.isEmpty(); }
    bool has(QChar function) const { return functions_.contains(function); }
    QString templateText() const { return template_; }
    int scrollWidth() const { return scroll_; }

    // The value as the picture shows it. `decimals` is the field's decimals for numbers shown
    // without a template (-1: none for whole numbers, two otherwise).
    QString format(const QVariant &value, int decimals = -1) const;

    // Edited text back into a value of the type `like` holds (number, date, logical or text):
    // thousands separators dropped, the decimal comma of "@E" read, literals of "@R" removed.
    QVariant parse(const QString &text, const QVariant &like) const;

private:
    QString formatNumber(double value, int decimals) const;
    QString formatText(const QString &value) const;

    QString functions_; // upper case, without "@"
    QString template_;
    int scroll_ = 0;
};

// The runtime's Transform(): `value` formatted with `picture`.
QString transform(const QVariant &value, const QString &picture, int decimals = -1);

} // namespace tivra
