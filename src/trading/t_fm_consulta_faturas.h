#pragma once
#include <QDialog>

namespace tivra {

namespace stock {
class StockConnection;
}

// "Vencimentos do Produto": the due dates of the stock window's current product (025), on the
// stock window's connection.
class TfmConsultaFaturas : public QDialog
{
    Q_OBJECT
public:
    TfmConsultaFaturas(stock::StockConnection &connection, const QString &ccdprod, const QString &codunid,
                       QWidget *parent = nullptr);
};

} // namespace tivra
