#pragma once
#include <QColor>
#include <QStringList>
#include <QAbstractTableModel>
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

// A RowGrid for long lists: the rows stay with the window that read them and a row's cells and
// colours are made only when the grid paints or asks for that row, so a list of tens of
// thousands of rows costs what its screen shows, not one item per cell.
class RowView : public QTableView
{
public:
    RowView(const QString &name, const QStringList &headers, QWidget *parent = nullptr);

    // Replaces the rows: `count` of them, each made by `row` when shown; the first becomes current.
    void setRows(int count, std::function<RowGrid::Row(int)> row);
    void setRightAligned(const QList<int> &columns);
    int rowCount() const;
    // -1 when there is no row.
    int current() const;
    void setCurrentCell(int row, int column);

    std::function<void()> onEnter;
    // The current row moved to another, not by setRows.
    std::function<void()> onRowChanged;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Model;
    Model *model_;
    bool filling_ = false;
};

} // namespace tivra
