#pragma once
#include <QColor>
#include <QStringList>
#include <QTableWidget>

#include <functional>

// A read-only grid of whole rows for the request windows: one row selected at a time, Enter and
// a double click act on it, and each row may carry its own text and background colours.
namespace tivra {

class RowGrid : public QTableWidget
{
public:
    RowGrid(const QString &name, const QStringList &headers, QWidget *parent = nullptr);

    struct Row
    {
        QStringList cells;
        QColor text;       // invalid: the grid's own
        QColor background; // invalid: the grid's own
    };
    // Replaces the rows; the first one becomes current. `rightAligned` columns hold numbers.
    void setRows(const QList<Row> &rows);
    void setRightAligned(const QList<int> &columns) { rightAligned_ = columns; }
    // -1 when there is no row.
    int current() const { return rowCount() == 0 ? -1 : currentRow(); }

    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<int> rightAligned_;
};

} // namespace tivra
