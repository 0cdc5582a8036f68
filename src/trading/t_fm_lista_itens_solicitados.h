#pragma once
#include "comm/central/proposals.h"
#include "trading/requested_items.h"
#include "ui/form.h"

#include <memory>

class QComboBox;
class QStackedWidget;
class QTableWidget;

namespace tivra {

class MainForm;
class TDBDateEdit;
class TSocketProposta;
namespace db {
class Connection;
}

// "Listar solicitações do período": the proposal items one store requested between two dates
// (044), narrowed by the proposal's status, delivery place and negotiation type (133), then the
// chosen proposals printed through "ListaSolProposta.fr3". Without a session it opens its own,
// ended with the window.
class TFmListaItensSolicitados : public TForm
{
    Q_OBJECT
public:
    enum Page { PageFilter, PageProposals };

    TFmListaItensSolicitados(MainForm &main, db::Connection &connection, QWidget *parent = nullptr,
                             TSocketProposta *session = nullptr);
    ~TFmListaItensSolicitados() override;

    // "Continua >>": asks for the period's requests and lists the proposals that pass the filters.
    void Continua();
    // "Imprime": the request lines of the selected proposals.
    bool Imprime();

    int page() const;
    const QList<RequestedItem> &rows() const { return rows_; }
    const QList<ListedProposal> &listed() const { return listed_; }

protected:
    void OnStarting() override;

private:
    MainForm &main_;
    TSocketProposta *session_;
    std::unique_ptr<TSocketProposta> own_;
    QList<central::Proposals::TipoCotacao> types_;
    QList<RequestedItem> rows_;
    QList<ListedProposal> listed_;
    QStackedWidget *pages_;
    TDBDateEdit *from_, *to_;
    QComboBox *store_, *status_, *delivery_, *type_;
    QTableWidget *grid_;
};

} // namespace tivra
