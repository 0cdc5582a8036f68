#pragma once
#include <QDate>
#include <QDialog>
#include <QList>

namespace tivra {

// "Consulta - Nota Fiscal a retirar": the items of one document to collect, with their cost
// after allowances and recoveries. Nothing in the program opens it; it is registered by name.
class TFmEstoqueConsultaMinhasReservasItens : public QDialog
{
    Q_OBJECT
public:
    struct Document
    {
        QString documento;
        QDate data;
        double vlrTotal = 0, peso = 0;
    };
    struct Item
    {
        QString produto;
        double qtde = 0, preco = 0, verba = 0, recuperacoes = 0;
    };

    TFmEstoqueConsultaMinhasReservasItens(const Document &document, const QList<Item> &items,
                                                   QWidget *parent = nullptr);
};

} // namespace tivra
