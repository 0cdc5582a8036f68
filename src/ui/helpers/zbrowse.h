#pragma once
#include "ui/form.h"

namespace tivra {

class BoundDataSet;
class TDBBrowse;

// A quick look at any dataset: its rows read only in a grid, with first, prior, next and last
// above it and "Sair". Double click or Enter closes it; the dataset stays on the row last chosen.
class TZBrowse : public TForm
{
    Q_OBJECT
public:
    explicit TZBrowse(BoundDataSet *dataSet, QWidget *parent = nullptr);
    TDBBrowse *grid() const { return grid_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void move(int row);

    BoundDataSet *dataSet_;
    TDBBrowse *grid_;
};

// Shows the dataset in a TZBrowse over the active window. `edit` is accepted and ignored: the
// rows are always read only.
void ZBROWSE(BoundDataSet *dataSet, const QString &title = {}, bool edit = false);

} // namespace tivra
