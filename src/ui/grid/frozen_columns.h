#pragma once
#include <QTableView>

namespace tivra {

// The first columns of a grid kept in place while the others scroll sideways: a second view
// over the same model and selection laid over the grid's left edge, rows and widths in step.
class FrozenColumns : public QTableView
{
    Q_OBJECT
public:
    explicit FrozenColumns(QTableView *grid);

    void setCount(int columns);
    int count() const { return count_; }
    // Space between the header and the rows (a filter row), so rows line up with the grid's.
    void setGap(int pixels);
    // Follows the grid's columns, widths and size; the grid calls it when its geometry changes.
    void follow();

protected:
    void updateGeometries() override;

private:
    QTableView *grid_;
    int count_ = 0;
    int gap_ = 0;
};

} // namespace tivra
