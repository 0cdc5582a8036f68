#pragma once
#include "requests/product_status_query.h"
#include "ui/form.h"

class QComboBox;
class QLabel;

// The status of the requested products: each product once per status, with the request items
// behind the selected one. Opened by name only.
namespace tivra {

class RowGrid;

class TConsultaPorProduto : public TForm
{
public:
    explicit TConsultaPorProduto(db::Connection &c, QWidget *parent = nullptr);

    int nIndex = -1;
    int IndMarca = -1;
    QString ccdmarca;

    // Refills the upper grid when either choice changed.
    void Filtra();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRows();
    void loadRequests();

    db::Connection &c_;
    QComboBox *status_ = nullptr;
    QComboBox *brand_ = nullptr;
    RowGrid *products_ = nullptr;
    RowGrid *requests_ = nullptr;
    QLabel *seek_ = nullptr;
    QList<ProductStatusRow> rows_;
    int order_ = 0; // 0 description, 1 status, 2 code
    QString typed_;
    bool filling_ = false;
};

} // namespace tivra
