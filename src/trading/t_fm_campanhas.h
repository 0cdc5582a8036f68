#pragma once
#include <QDate>
#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class QComboBox;
class QStackedWidget;
class QTableWidget;

namespace tivra {

class MainForm;
class TSocketProposta;
namespace db {
class Connection;
}

// Why a purchase date cannot be declared; empty when it can (today back to 60 days ago).
QString purchaseDateRefusal(const QDate &date, const QDate &today);
// Why a declared purchase cannot be deleted; empty when it can (registered this month, with an id).
QString purchaseDeleteRefusal(const QDate &registered, qint64 id, const QDate &today);

// "Campanhas - Fornecedores Parceiros": the campaign purchases declared by the installation's
// stores (058), their registration per store (059, resumable after a refusal: stores already
// registered are not sent again) and the deletion of this month's (060). Every exchange is a
// session of its own with the central's server, ended on every path.
class TFmCampanhas : public QDialog
{
    Q_OBJECT
public:
    struct Purchase
    {
        QString codigoloja;
        QDate dataCompra;
        double valorCompra = 0;
        QString ccdforn, nomeForn, ccdloja, nomeLoja, observacao;
        QDate datacad;
        int origem = 0;
        qint64 idregistro = 0;
    };
    struct Inclusion
    {
        QString codigo, nome;
        QDate dataCompra;
        double valorCompra = 0;
        QString observacao;
        bool gravou = false;
        qint64 idRegistro = 0;
    };

    TFmCampanhas(MainForm &main, db::Connection &connection, QWidget *parent = nullptr);

    // Fetches the purchases and the partners.
    void BuscaCampanhas();
    void adicionar();
    void gravarCompras();
    void excluir();

    int page() const;
    const QList<Purchase> &purchases() const { return purchases_; }
    const QList<Inclusion> &inclusions() const { return inclusions_; }
    std::function<QDate()> today;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<TSocketProposta> openSession();
    void showPurchases();
    void showInclusions();
    void inclusionEdited(int row, int column);

    MainForm &main_;
    db::Connection &db_;
    QList<Purchase> purchases_;
    QList<Inclusion> inclusions_;
    QList<QPair<QString, QString>> partners_;
    bool started_ = false;
    bool filling_ = false;
    QStackedWidget *pages_;
    QTableWidget *purchaseGrid_;
    QTableWidget *inclusionGrid_;
    QComboBox *partner_;
};

} // namespace tivra
