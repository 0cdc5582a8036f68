#pragma once
#include <QTableView>
#include <functional>

namespace tivra {

class FrozenColumns;

// The base of the program's grids: Tab to the grid's next control, the cell editor moving on by
// itself after an accepted edit, and the saved column layout.
class TBrowse : public QTableView
{
    Q_OBJECT
public:
    explicit TBrowse(QWidget *parent = nullptr);

    // After an accepted cell edit, move the editor to the next editable column, wrapping to
    // column primeiraColuna (counted from 1) of the next row.
    bool AvancaColuna = false;
    int primeiraColuna = 1;
    // Asked before moving on; setting the flag cancels the move.
    std::function<void(bool &cancel)> OnAvancaColunaEdicao;
    void AvancaColunaEdicao(bool &cancel);
    // Keeps what the open editor holds and moves the cursor `step` rows in the same column,
    // without moving on by itself.
    void commitAndMoveRow(QWidget *editor, int step);

    // The layout file of the grid ("17;3:80:S;1:120:S;2:60:H"): saved whole, restored as far
    // as its entries fit the grid's columns.
    void SaveGrid(const QString &fileName) const;
    void RestoreGrid(const QString &fileName);

    // The first columns (in display order) stay in place while the others scroll sideways.
    void setFrozenColumns(int columns);
    int frozenColumns() const;
    // A cell of a column that stays in place is always in sight sideways: only the rows scroll.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    bool event(QEvent *event) override;
    void updateGeometries() override;
    FrozenColumns *frozen() const { return frozen_; }
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveEditorTo(int row, int column);

    FrozenColumns *frozen_ = nullptr;
};

} // namespace tivra
