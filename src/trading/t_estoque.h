#pragma once
#include "comm/stock/stock_connection.h"
#include "ui/form.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tivra {

class FilterBar;
class MainForm;
namespace db {
class Connection;
}

// "Consulta ON-Line de Estoque": a connection of its own with the stock server, logged in as one
// store, the stock list downloaded into the SaldoAss cache and shown with what is still
// available; reservations of the current row for the logged-in store. The connection ends
// (QUIT) when the window closes, whatever happened.
class TEstoque : public TForm
{
    Q_OBJECT
public:
    TEstoque(MainForm &main, db::Connection &connection, QWidget *parent = nullptr);
    ~TEstoque() override;

    // The opening steps (connect, login, download), run once the window shows; false when the
    // window closed.
    bool start();
    // The store login: at most three attempts per opening.
    bool SenhaOK();
    // Downloads the stock list into the cache and shows it.
    void Atualiza();
    // Reserves `quantity` of the current row for the logged-in store, after the purchase-limit
    // check; true when done.
    bool Reserva(qint64 quantity);
    // Shows the rows of the brand (empty: every brand).
    void Filtra(const QString &brand);
    // Hides the rows a filled entry of the filter bar does not find in its column (any case).
    void applyBarFilter();
    // "Imprimir Relatório do estoque": the cache through "estoque.fr3" (dataset "Estoque").
    void Imprime();

    QString loggedStore() const { return store_; }
    stock::StockConnection &oServer() { return server_; }
    // The purchase-limit check of a store for a value; true lets the reservation go. The
    // program's check by default.
    std::function<bool(MainForm &, const QString &store, double value)> limitCheck;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void openReserve();
    void openDueDates();
    void openReservations();
    // Shows the rows again and goes back to the product "code|unit".
    void refreshKeeping(const QString &key);
    void showAvailableValue();
    void fillBrands();
    void showCurrent();

    MainForm &main_;
    db::Connection &db_;
    stock::StockConnection server_;
    QString store_;
    int Tentativa = 0;
    bool started_ = false;
    bool lFiltra = false;
    QWidget *panel_;
    QLabel *status_;
    QTableWidget *grid_;
    FilterBar *filterBar_;
    QPushButton *filterButton_;
    // Reserve, print, due dates and reservations: offered only once a list came without error.
    QList<QPushButton *> actions_;
    bool listed_ = false;
    QComboBox *brands_;
    QLabel *total_;
    QLabel *count_;
    QLabel *valid_;
    QLabel *due_;
    QLabel *message_;
};

} // namespace tivra
