/*
 * Prints proposals for a chosen store: either the selected one or all open ones. The lists, the
 * selected id and the quotation types are fixed at construction. The session is borrowed and must
 * outlive the dialog; it is never ended here. Imprimir fills a proposal table and an empty item
 * table. As the report moves through the proposals, each one's items are fetched once per run
 * through the session, from the central's reply for that store.
 */
#include "trading/t_fm_imprime_proposta.h"

#include "comm/socket_proposta.h"
#include "data/db/database.h"
#include "data/mem_data_set.h"
#include "reports/t_bqs_fast_report.h"
#include "trading/proposal_tables.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tivra {

TFmImprimeProposta::TFmImprimeProposta(db::Connection &connection, TSocketProposta &session, QList<Proposal> listed,
                                       qint64 current, QList<Proposal> open,
                                       QList<central::Proposals::TipoCotacao> types, QWidget *parent)
    : TForm(QStringLiteral("TFmImprimeProposta"), parent), session_(session), listed_(std::move(listed)),
      open_(std::move(open)), current_(current), types_(std::move(types))
{
    setWindowTitle(QStringLiteral("Impressão de Propostas"));
    auto *choice = new QGroupBox(QStringLiteral("Seleção"), this);
    only_ = new QRadioButton(QStringLiteral("Imprimir somente a proposta selecionada"), choice);
    only_->setObjectName(QStringLiteral("Selecionada"));
    only_->setChecked(true);
    all_ = new QRadioButton(QStringLiteral("Imprimir todas as disponíveis"), choice);
    all_->setObjectName(QStringLiteral("Todas"));
    auto *choiceLayout = new QVBoxLayout(choice);
    choiceLayout->addWidget(only_);
    choiceLayout->addWidget(all_);
    auto *storeBox = new QGroupBox(QStringLiteral("Loja"), this);
    store_ = new QComboBox(storeBox);
    store_->setObjectName(QStringLiteral("Loja"));
    {
        db::Statement st(connection, QStringLiteral("SELECT FANTASIA, CODIGO FROM lojas ORDER BY sr_recno"));
        while (st.ok() && st.step() == db::Statement::Step::Row)
            store_->addItem(st.value(0).toString().trimmed(), st.value(1).toString().trimmed());
    }
    (new QVBoxLayout(storeBox))->addWidget(store_);
    auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
    print->setObjectName(QStringLiteral("Imprimir"));
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("Cancelar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addWidget(storeBox);
    layout->addLayout(buttons);
    // The dialog closes only when printing succeeds; otherwise it stays open.
    connect(print, &QPushButton::clicked, this, [this] {
        if (Imprimir())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFmImprimeProposta::Imprimir()
{
    const bool individual = only_->isChecked();
    // Even "only the selected" loads the whole listed_ list and then positions the cursor on the
    // current proposal.
    const QList<Proposal> &chosen = individual ? listed_ : open_;
    TMemDataSet proposta, produtos;
    if (!fillProposalTable(proposta, chosen) || !openItemTable(produtos))
        return false;
    // This relies on table row r holding chosen[r - 1]. If current_ is absent, the cursor stays
    // where filling left it; if it appears twice, the last match wins.
    if (individual)
        for (int row = 1; row <= proposta.RowCount(); ++row)
            if (chosen.at(row - 1).id == current_)
                proposta.GoRow(row);
    const QString store = store_->currentData().toString();
    // The report may walk the proposals more than once (page counts): each proposal's items
    // are fetched once a run.
    QHash<qint64, QList<ProposalItem>> fetched;
    // An id of 0 stands for end of data. No fetch is made when the id is 0, the session is down or
    // closed, or the load fails, and an empty list is cached instead, so a failed proposal is not
    // retried within the run.
    const auto load = [&] {
        const qint64 id = proposta.Eof() ? 0 : proposta.FieldGet(1).toLongLong();
        if (!fetched.contains(id)) {
            QList<ProposalItem> items;
            if (id == 0 || !session_.lConectado || session_.lClose || !loadProposalItems(session_, id, store, items))
                items.clear();
            fetched.insert(id, items);
        }
        setItemRows(produtos, fetched.value(id));
    };
    // Loads once before the report starts, so Produtos matches the starting row.
    load();

    TBqsFastReport *report = FastReport();
    if (!report)
        return false;
    report->cFileName = individual ? QStringLiteral("propostaIndividual.fr3") : QStringLiteral("propostasGeral.fr3");
    TBqsFrDataSet *proposals = report->AddQuery(QStringLiteral("Proposta"), &proposta);
    addProposalCalcFields(*proposals, types_);
    // The handler captures load, fetched and both datasets by reference, so it is valid only while
    // this call runs.
    proposals->OnChange = [&](TDataSet *) { load(); };
    addItemCalcFields(*report->AddQuery(QStringLiteral("Produtos"), &produtos));
    report->AddPublic(QStringLiteral("Geral"), QStringLiteral("codigoLoja"), Value(store));
    report->AddPublic(QStringLiteral("Geral"), QStringLiteral("nomeLoja"), Value(store_->currentText()));
    return report->Run();
}

} // namespace tivra
