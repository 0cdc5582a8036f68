/*
 * Builds the widgets the finance windows share: named buttons and labels, and grids bound to their
 * in-memory rows. Grid columns address fields by 1-based name. Also here are the store combo and
 * the date check that stops a filter or printout.
 */
#include "finance/finance_grid.h"

#include "base/dialogs.h"
#include "finance/finance_sql.h"
#include "finance/receipt_date.h"
#include "ui/controls/t_db_date_edit.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace tivra::finance_ui {

// A negative field leaves cFieldName empty, which gives a column with no field.
TBrwColumn column(const QString &header, int field, const QString &picture, bool bold)
{
    TBrwColumn c;
    c.cHeader = header;
    if (field >= 0)
        c.cFieldName = QString::number(field + 1); // in-memory rows name their fields from 1
    c.cPicture = picture;
    c.lBold = bold;
    // A picture containing the digit 9 right-aligns the column; an empty picture keeps the default
    // alignment.
    if (!picture.isEmpty() && picture.contains(QLatin1Char('9')))
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel *label(const char *name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

TDBBrowse *grid(const char *name, ArrayDataSet *rows, const QList<TBrwColumn> &columns, QWidget *parent)
{
    auto *g = new TDBBrowse(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumns(columns);
    g->SetDataSet(rows, true, true);
    return g;
}

void fillStores(QComboBox *combo, QLabel *caption, db::Connection &c)
{
    // Signals stay blocked while the combo is refilled, so clearing it, adding items and selecting
    // the first fire nothing to the window's slots.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const finance_sql::Store &s : finance_sql::stores(c))
        combo->addItem(s.name.trimmed() + QStringLiteral(" - ") + s.code, s.code);
    // With no stores the index is -1, meaning no selection.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    const bool several = combo->count() > 1;
    combo->setVisible(several);
    if (caption)
        caption->setVisible(several);
}

bool datesReadable(std::initializer_list<TDBDateEdit *> fields)
{
    // Fields are checked in the order given, and only the first unreadable one is reported and
    // focused.
    for (TDBDateEdit *field : fields) {
        if (field->hasUnreadableDate()) {
            MsgAlert(unreadableDateText(), CNOMEUSU());
            field->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace tivra::finance_ui
