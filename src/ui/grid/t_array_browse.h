#pragma once
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_db_browse.h"

namespace tivra {

// The grid over an in-memory list of rows. It keeps copies of the rows deleted from it since
// the last Zap.
class TArrayBrowse : public TDBBrowse
{
    Q_OBJECT
public:
    explicit TArrayBrowse(QWidget *parent = nullptr);

    QList<QVariantList> aExclused;

    // Shows the rows; the headers name the columns (one column per value when none are given).
    void DefineArray(const QList<QVariantList> &rows, const QStringList &headers = {});
    QList<QVariantList> aArrayData() const { return array_.rows(); }
    int nArrayAt() const { return array_.currentRow() + 1; } // 0: no row

    void DelRow();
    void Zap();

private:
    ArrayDataSet array_;
};

} // namespace tivra
