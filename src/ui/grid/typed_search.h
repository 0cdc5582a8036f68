#pragma once
#include <QString>
#include <QVariantList>

namespace tivra {

// What a text typed into a grid column asks of the dataset. Typed text never reaches SQL: text
// columns search by prefix in the dataset, numbers and dates bind the values read from it.
struct SearchStep
{
    enum Kind {
        Refuse,  // no search; the text is not kept
        Accept,  // no search yet (a date half typed); the text is kept
        Seek,    // prefix search on the field's text, in the current order
        Locate,  // first row in the current order that meets the condition
    };
    Kind kind = Refuse;
    QString condition;
    QVariantList parameters;
};

// Typed search in a column of that xBase type (C N D L M) whose SQL expression is given:
// a number searches rows whose text begins with it ("07" finds 7, 70, 712; 0 is refused);
// a date, typed as dd/mm/yyyy, searches the day, then the month, then the year as far as typed.
SearchStep typedSearchStep(QChar type, const QString &expression, const QString &text);

} // namespace tivra
