#pragma once
#include <QList>
#include <QWidget>

class QHeaderView;
class QLineEdit;

namespace tivra {

// The row of per-column filter entries under a grid's header, kept over the columns as they
// move, resize or hide. Enter in any entry asks for the filter to be applied.
class FilterBar : public QWidget
{
    Q_OBJECT
public:
    FilterBar(QHeaderView *header, QWidget *parent);

    void setColumnCount(int columns);
    QString entry(int column) const;
    void setEntry(int column, const QString &text);
    QLineEdit *editor(int column) const { return edits_.value(column); }
    void clearEntries();
    // Places the entries under their header sections.
    void sync();

Q_SIGNALS:
    void applyRequested();

private:
    QHeaderView *header_;
    QList<QLineEdit *> edits_;
};

} // namespace tivra
