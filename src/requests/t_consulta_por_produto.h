#pragma once
#include "requests/product_status_query.h"
#include "requests/row_grid.h"
#include "ui/form.h"

#include <vector>

class QComboBox;
class QLabel;

// The status of the requested products: each product once per status, with the request items
// behind the selected one. Opened by name only.
namespace tivra {


class TConsultaPorProduto : public TForm
{
public:
    explicit TConsultaPorProduto(db::Connection &c, QWidget *parent = nullptr);

    int nIndex = -1;
    int IndMarca = -1;
    QString ccdmarca;

    // Refills the upper grid when either choice changed.
    void Filtra();
    // The cells of a row of either grid, made when the grid shows it: the row-th product in the
    // order shown, and the row-th request item of the selected product.
    virtual RowGrid::Row productRow(int row) const;
    virtual RowGrid::Row requestRow(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRows();
    void loadRequests();

    db::Connection &c_;
    QComboBox *status_ = nullptr;
    QComboBox *brand_ = nullptr;
    QString orderKey(int row) const;

    RowView *products_ = nullptr;
    RowView *requests_ = nullptr;
    QLabel *seek_ = nullptr;
    db::FlatRows rows_;         // as read, in product key and status order
    std::vector<int> shown_;    // rows_ in the order shown
    db::FlatRows requestRows_;  // of the selected product
    int order_ = 0; // 0 description, 1 status, 2 code
    QString typed_;
    bool filling_ = false;
};

} // namespace tivra
