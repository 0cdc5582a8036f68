#pragma once
#include "comm/central/proposals.h"
#include "trading/proposal_data.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace tivra {

class MainForm;
class TSocketProposta;

// The supplier proposals of the central: the proposals of one view, the items of one proposal
// or of all, every store's order of one item, and the saving of the own stores' quantities and
// notes. Everything goes through the main window's logged-in session; only the marks of the
// typing sheet stay (IProSel).
class TFmSelecionaProposta : public QDialog
{
    Q_OBJECT
public:
    enum Page { PageProposals, PageItems, PageOrders, PageLoading };

    TFmSelecionaProposta(MainForm &main, db::Connection &connection, TSocketProposta &session,
                         const QList<QStringList> &proposals, const QList<central::Proposals::TipoCotacao> &types,
                         const QList<QPair<QString, QString>> &brands, QWidget *parent = nullptr);
    ~TFmSelecionaProposta() override;

    // Loads the items of a proposal (0: of all proposals); true when they came.
    bool BuscaProdutos(qint64 proposalId);
    // Reloads the proposal list of a view (1 open, 2 closed, 3 cancelled).
    void FiltraProposta(int view);
    // Opens the current item's orders; false when they did not come.
    bool abrirItem();
    // Saves the own stores' orders of the open item.
    void gravar();
    // Applies the brand filter (empty code: every item).
    void Filtra(const QString &brand);
    double pegaValorproposta();

    int page() const;
    const QList<Proposal> &proposals() const { return proposals_; }
    const QList<ProposalItem> &items() const { return items_; }
    const QList<ItemOrder> &orders() const { return orders_; }
    const QSet<qint64> &marks() const { return aProSel; }
    // The menu of "Impressão": the proposal printout and the typing sheet while proposals are
    // listed (the sheet only with marked items), and the period listing.
    QMenu *printMenu();
    // The store list sent with 034: every own store's code quoted, in sequence order.
    QString storeList() const { return storeList_; }
    // The clock of the deadline colours.
    std::function<QDateTime()> now;
    // A new session when the connection was lost (the main window's reconnection); null: none.
    std::function<TSocketProposta *()> reconnect;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildStores();
    void showProposals();
    void showItems();
    void showOrders();
    void showPage(Page page);
    void fillPanel();
    void syncProposalToItem();
    void toggleMark(int row);
    void markAll(bool on);
    void orderEdited(int row, int column);
    void back();
    bool ServidorConectado();
    int currentProposalIndex() const;
    int currentItemIndex() const;
    EditCheck editCheck(const ItemOrder &order) const;
    QString tipoTexto(const QString &code, bool anyEntry, int *colour = nullptr) const;
    void typeAhead(const QString &text);

    MainForm &main_;
    db::Connection &db_;
    TSocketProposta *session_;
    QList<Proposal> proposals_;
    QList<Proposal> openAtStart_; // the open proposals the session began with
    QList<ProposalItem> items_;
    QList<ItemOrder> orders_;
    QList<central::Proposals::TipoCotacao> aTipoCotacao;
    QList<QPair<QString, QString>> aMarcas;
    QList<QPair<QString, QString>> aFichas;
    QString storeList_;
    QSet<qint64> aProSel;
    int view_ = 1;
    qint64 loadedProposal_ = -1;
    int openItem_ = -1;
    bool carregando = true;
    bool carregandoItens = false;
    bool alterouRegistro = false;
    bool filling_ = false;
    QString search_;
    QTimer blink_;

    QStackedWidget *pages_;
    QComboBox *viewCombo_;
    QTableWidget *proposalGrid_;
    QLabel *pastDeadline_;
    QTableWidget *itemGrid_;
    QComboBox *brandCombo_;
    QTableWidget *orderGrid_;
    QPushButton *save_;
    QList<QLabel *> supplierLabels_, deadlineLabels_, typeLabels_, deliveryLabels_, freightLabels_, totalLabels_,
        statusLabels_, noteLabels_;
    QLabel *itemLabel_;
    QLabel *lockedText_;
};

// Connects the main window's proposal session, fetches the notice, the brands and the open
// proposals, and shows the proposal window (always, or only when a proposal is open).
void conectarPropostas(MainForm &main, bool always);

} // namespace tivra
