#pragma once
#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>

namespace tivra {

// One grid column: the field it shows, how it shows it, and how it sorts and searches.
struct TBrwColumn
{
    QString cHeader;
    QString cFieldName;   // empty: the column shows only what OnGetData answers
    QString cPicture;     // dBASE picture; empty: the value as plain text
    QString cSortEval;    // SQL expression to sort and search by, when not the field itself
    QString cColFix;      // the field's qualified column in the query ("a." takes the field name)
    bool noSort = false;  // a header click never sorts by this column
    bool lEditable = false;
    bool lBold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int nWidth = 0;       // 0: the grid's default

    // Data handler: a valid answer replaces the field's value of that row.
    std::function<QVariant(int row)> OnGetData;
    // Value handler: turns the value before it is formatted.
    std::function<QVariant(const QVariant &value)> OnGetValue;
    // Per-cell colours; an invalid colour keeps the grid's own.
    std::function<QColor(int row)> OnClrText;
    std::function<QColor(int row)> OnClrPane;

    // The SQL expression searches and filters use: cColFix (with the field name after a final
    // point), else cSortEval, else the field name.
    QString searchExpression() const;
};

} // namespace tivra
