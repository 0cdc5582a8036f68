#pragma once
#include "trading/quotation/quotation_store.h"
#include "ui/form.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace tivra {

class TBQSADSDataSource;

// "Apuração de Cotação": the best price of every item of a quotation (rows chosen by hand on
// red), the other suppliers' prices of the current item (green when lower), the choice of another
// supplier, the price window and the two printouts.
class TFmCotacaoApura : public TForm
{
    Q_OBJECT
public:
    TFmCotacaoApura(TBQSADSDataSource &ds, qint64 quotation, const QString &site = QString(), QWidget *parent = nullptr);

    void Carrega();
    // "< Trocar Fornecedor": the current other price becomes the item's best, locked.
    void TrocaFornecedor();
    // "Incluir/Alterar Preço".
    void IncluiPreco();
    // "Imprimir": "Items" or "Agrupado por Fornecedor".
    bool Imprime(bool bySupplier);
    // The current item's supplier ("Geral"): "Altera" opens its fields, "Grava" saves them.
    void AlteraFornecedor();
    void GravaFornecedor();
    // "Acessa o site": the current supplier's quotation page.
    void AcessaSite();

    const QList<quotation::Best> &best() const { return best_; }
    const QList<quotation::Price> &others() const { return others_; }

protected:
    void done(int result) override;

private:
    void showOthers();
    void showSupplier();
    bool saveHeaderIfChanged();

    TBQSADSDataSource &ds_;
    qint64 quotation_;
    quotation::Header header_;
    QList<quotation::Best> best_;
    QList<quotation::Price> others_;
    QTableWidget *bestGrid_, *othersGrid_;
    QLineEdit *responsavel_, *prazo_, *observacao_;
    QString site_;
    quotation::Supplier supplier_;
    QLineEdit *supplierName_, *seller_, *phone_, *freight_, *discount_, *supplierNote_;
};

// "Registrando preço para item": a supplier's price for an item of the quotation.
class TFmCotacaoApuraEdita : public TForm
{
    Q_OBJECT
public:
    TFmCotacaoApuraEdita(TBQSADSDataSource &ds, qint64 quotation, QWidget *parent = nullptr);

    void Grava();
    // The quotation's item chosen when the window opens.
    void selectItem(qint64 item);

private:
    void showPrice();

    TBQSADSDataSource &ds_;
    qint64 quotation_;
    QComboBox *supplier_, *item_;
    QLineEdit *price_;
};

// The printouts of the result: "CotacaoApuração-items.fr3" (datasets Cotacao, Items,
// Fornecedores) and "CotacaoApuração-forn.fr3" (Fornecedores, Cotacao, and per supplier the
// Items whose best price is that supplier's).
bool printQuotation(TForm &window, TBQSADSDataSource &ds, qint64 quotation, bool bySupplier);

} // namespace tivra
