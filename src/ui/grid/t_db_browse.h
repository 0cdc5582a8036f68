#pragma once
#include "ui/controls/bound_data_set.h"
#include "ui/grid/browse_model.h"
#include "ui/grid/t_browse.h"

#include <QPointer>
#include <functional>

class QAbstractButton;

namespace tivra {

class FilterBar;

// The data grid over a dataset: typed search in the selected column, sorting by a header click
// (refused for columns that cannot sort), the filter bar (Ctrl+F2), formatted copy (Ctrl+C),
// Ctrl+Home/End/Left/Right, and sensitive fields kept out while scripting.
class TDBBrowse : public TBrowse
{
    Q_OBJECT
public:
    explicit TDBBrowse(QWidget *parent = nullptr);

    bool AutoRefresh = true;
    // Header clicks (and Ctrl+Left/Right) sort by the column.
    bool AutoOrder = false;
    QPointer<QAbstractButton> btnFilter;

    // Binds the grid. Without columns it builds one per field, skipping the sensitive fields
    // while scripting is on; with columns it keeps them unless told otherwise.
    void SetDataSet(BoundDataSet *dataSet, bool refresh = true, bool keepColumns = false);
    BoundDataSet *dataSet() const { return model_->dataSet(); }
    void setColumns(const QList<TBrwColumn> &columns);
    TBrwColumn &column(int index) { return model_->column(index); }
    int columnTotal() const { return int(model_->columns().size()); }
    BrowseModel *browseModel() const { return model_; }

    // Typed search. The handler answers whether the text may be kept; by default Localiza.
    using SeekHandler = std::function<bool(TDBBrowse &grid, const QString &text)>;
    void setOnSeek(SeekHandler handler) { onSeek_ = std::move(handler); }
    void Seek(const QString &text);
    void clearSearch();
    QString searchText() const { return searchText_; }
    // Where the kept search text is shown (an edit gets it as text, a label as caption).
    void setSearchDisplay(QWidget *display) { searchDisplay_ = display; }
    bool Localiza(const QString &text);

    // Header-click sort; false when refused (no dataset, no field, noSort) or not accepted.
    bool Sort(int column);
    int ColIndex() const; // creation number of the selected column, 0 when none
    void NextCol();
    void PriorCol();
    // Ctrl+C: the selected cell's text as shown, trimmed; an empty cell empties the clipboard.
    void CopyCell();

    FilterBar *filterBar() const { return filterBar_; }
    bool isFilterBarVisible() const { return filterVisible_; }
    void setFilterBarVisible(bool visible);
    // Turns the filter entries into one bound condition and applies it to the dataset.
    bool applyFilter();

    // SETBOOKMARK: rows are marked by the dataset's SR_RECNO (Ctrl+Space or Ctrl+click marks and
    // unmarks one), and the bookmark of a row is its record number. False when the dataset has no
    // SR_RECNO.
    bool SetBookmarkByRecno();
    QVariant Bookmark() const;                // the current row's record number
    bool GotoBookmark(const QVariant &recno); // seeks sr_recno in the dataset
    QList<qint64> MarkedRecnos() const { return model_->markedRecnos(); }

Q_SIGNALS:
    void beep();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;

private:
    // Makes the row current and, unless told otherwise, scrolls to it.
    void goToRow(int row, bool scroll = true);
    void readRowsLeft();
    void followAfterReread();
    void fetchRowsAbove();
    void fitColumnsToFields(const BoundDataSet *dataSet);
    void showSearch();
    void selectColumn(int column);
    int firstVisibleColumn(bool last) const;
    int filterBarHeight() const;

    BrowseModel *model_;
    QPointer<BoundDataSet> dataSet_;
    FilterBar *filterBar_;
    bool filterVisible_ = false;
    SeekHandler onSeek_;
    QString searchText_;
    QPointer<QWidget> searchDisplay_;
    bool selfMove_ = false; // a move the grid started itself: not echoed back between grid and dataset
    bool rereadWasSelfMove_ = false;
    bool seeking_ = false;       // inside Seek: it goes to the dataset's row when done
    bool followPending_ = false; // rows were read again meanwhile
    // Where the last move left the grid; cleared when the rows change under it. A move to the
    // same cell with the grid still there changes nothing (keys typed on to the same match).
    struct Placed
    {
        int row = -1, column = -1, across = -1, down = -1;
        QRect cell; // the column's place and the cell's size, which the scroll depends on
        QSize size;
        bool operator==(const Placed &) const = default;
    };
    Placed placed_;
    Placed placedNow(const QModelIndex &cell) const;
    int sortColumn_ = -1;
    int lastColumn_ = -1;
    bool sortDescending_ = false;
};

} // namespace tivra
