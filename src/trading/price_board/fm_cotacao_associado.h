#pragma once
#include "trading/price_board/price_board.h"
#include "ui/form.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableWidget;
class QWidget;

namespace tivra {

class MainForm;
class TBQSADSDataSource;
namespace db {
class Connection;
}

// "Aguarde": shown while the board connects to the network's database.
class TProgressoX : public QDialog
{
    Q_OBJECT
public:
    explicit TProgressoX(QWidget *parent = nullptr);
};

// One catalogue row of the board.
struct BoardProduct
{
    QString ccdprod, codunid, descr, ccdmarca, marca;
    int cotado = 0;
};

// "Cotação de Produtos" ("Integrador de Cotações e Negociações"): the catalogue with the prices
// the network's member stores posted, the own price, the order intentions.
class fmCotacaoAssociado : public TForm
{
    Q_OBJECT
public:
    fmCotacaoAssociado(MainForm &main, db::Connection &local, QWidget *parent = nullptr);
    ~fmCotacaoAssociado() override;

    // The opening: the central's code, the connection, the COTADO refresh, the brands. False
    // (after telling why) when the window cannot work.
    bool Abre();
    // Reads the quoted pairs again and refreshes the catalogue's flags and list.
    bool Atualiza();
    void Filtra();
    // Page 2 for the current catalogue row.
    void MostraProduto();
    void Anterior();
    void Proximo();
    // "&Pedir", "Gravar": the order intention of the typed quantity.
    void GravaPedido();
    // "&Incluir minha cotação".
    void IncluiCotacao();

    int page() const;
    const QList<BoardProduct> &rows() const { return rows_; }
    const QList<price_board::PostedPrice> &prices() const { return prices_; }
    const QList<price_board::OrderIntention> &orders() const { return orders_; }
    const QList<QPair<QString, QString>> &aProdutos() const { return aProdutos_; }
    TBQSADSDataSource *remote() const { return remote_.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void showProduct(int row);
    QString currentStore();

    MainForm &main_;
    db::Connection &local_;
    std::unique_ptr<TBQSADSDataSource> remote_;
    QList<QPair<QString, QString>> aProdutos_;
    QList<BoardProduct> rows_;
    QList<price_board::PostedPrice> prices_;
    QList<price_board::OrderIntention> orders_;
    int current_ = -1;
    QStackedWidget *pages_;
    QComboBox *brand_;
    QCheckBox *onlyQuoted_;
    QTableWidget *catalogue_, *pricesGrid_, *ordersGrid_;
    QLabel *description_, *brandName_, *code_, *note_;
    QWidget *orderBox_;
    QLineEdit *quantity_;
    bool started_ = false;
};

// "Inclusão de Cotação": the store's own price for a product.
class TfmCotacaoInclui : public TForm
{
    Q_OBJECT
public:
    TfmCotacaoInclui(TBQSADSDataSource &remote, db::Connection &local, const BoardProduct &product,
                     QWidget *parent = nullptr);

    void Salva();

private:
    TBQSADSDataSource &remote_;
    BoardProduct product_;
    QLabel *heading_;
    QComboBox *store_, *lotKind_;
    QLineEdit *price_, *lot_, *informant_, *note_;
};

} // namespace tivra
