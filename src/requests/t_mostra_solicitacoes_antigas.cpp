/*
 * Warns at start that the newest agenda has ended, lists the unsent requests not in flight, and
 * deletes the unsent requests when it goes away. The grid rows and codes_ are filled in the same
 * loop, so a grid row index is also an index into codes_, which the view button uses to open one
 * request. Deletion runs through ExcluiPendentes, which deleted_ limits to one call that does the
 * work: from OnClose, which warns on failure but still lets the window close, or else from the
 * destructor, which stays silent.
 */
#include "requests/t_mostra_solicitacoes_antigas.h"

#include "base/dialogs.h"
#include "base/xbase_format.h"
#include "comm/order_in_flight.h"
#include "data/db/stored_date.h"
#include "domain/request_status.h"
#include "requests/request_actions.h"
#include "requests/request_sql.h"
#include "requests/row_grid.h"
#include "requests/t_visualiza_sol.h"
#include "base/picture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

TMostraSolicitacoesAntigas::TMostraSolicitacoesAntigas(db::Connection &c, QWidget *parent)
    : TForm(QStringLiteral("TMostraSolicitacoesAntigas"), parent), c_(c)
{
    setWindowTitle(QStringLiteral("Atenção"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("LEIA ATENTAMENTE"), this);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(14);
    heading->setFont(font);
    heading->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("A pauta mais recente está vencida"), this));
    layout->addWidget(new QLabel(
        QStringLiteral("As solicitações abaixo não foram enviadas para a Associação e serão excluídas automaticamente"), this));

    grid_ = new RowGrid(QStringLiteral("oBrwSolicit"),
                        {QStringLiteral("Código"), QStringLiteral("Sub-Cód"), QStringLiteral("Pauta"), QStringLiteral("Total"),
                         QStringLiteral("Data"), QStringLiteral("Origem"), QStringLiteral("Items")},
                        this);
    // Columns 3 and 6 are Total and Items.
    grid_->setRightAligned({3, 6});
    // The same requests the close deletes: those whose order file may be at the central wait
    // for the next send to settle them.
    ensureInFlightTable(c_);
    // The status is bound as a parameter to RequestNotSent; rows come ordered by status, CCDFIC
    // and sr_recno, the order the grid and codes_ share.
    const auto rows = requests_sql::rows(
        c_, QStringLiteral("SELECT CCDTIV, CODIGO, CCDLIS, IFNULL(TOTAL, 0), DATA, IFNULL(ORIGEM, 0), IFNULL(NITEMS, 0) "
                           "FROM solicit WHERE ")
                + requestStatusIs() + QStringLiteral(" AND ") + notInFlightCondition()
                + QStringLiteral(" ORDER BY STATUS, CCDFIC, sr_recno"),
        {int(RequestNotSent)});
    QList<RowGrid::Row> shown;
    for (const QVariantList &r : rows) {
        // codes_ keeps CODIGO, the "Sub-Cód" column, at the same index as its grid row.
        codes_ << r.at(1).toString().trimmed();
        const QDate date = storedDate(r.at(4));
        // IFNULL turns a missing total, origin or item count into 0; an unreadable date shows as
        // blank text.
        shown << RowGrid::Row{{r.at(0).toString().trimmed(), r.at(1).toString().trimmed(), r.at(2).toString().trimmed(),
                               transform(r.at(3).toDouble(), QStringLiteral("@E 999,999,999.99")),
                               date.isValid() ? dateToText(date) : QString(), QString::number(r.at(5).toInt()),
                               QString::number(r.at(6).toInt())},
                              {},
                              {}};
    }
    grid_->setRows(shown);
    layout->addWidget(grid_, 1);

    auto *next = new QPushButton(QStringLiteral("Continuar >>"), this);
    next->setObjectName(QStringLiteral("btnContinuar"));
    next->setAutoDefault(false);
    auto *view = new QPushButton(QStringLiteral("Visualiza Solicitação"), this);
    view->setObjectName(QStringLiteral("btnVisualiza"));
    view->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(view);
    buttons->addStretch();
    buttons->addWidget(next);
    layout->addLayout(buttons);
    // Closes with 1; the deletion still follows through OnClose or the destructor.
    connect(next, &QPushButton::clicked, this, [this] { done(1); });
    connect(view, &QPushButton::clicked, this, [this] {
        // A negative row means nothing is selected, and nothing opens.
        const int row = grid_->current();
        if (row < 0)
            return;
        // The chosen code is also kept on the window as the "tbSolicit" property before the view
        // opens.
        setProperty("tbSolicit", codes_.at(row));
        showRequestView(c_, codes_.at(row), this);
    });
}

TMostraSolicitacoesAntigas::~TMostraSolicitacoesAntigas()
{
    // A window closed without its close step (the program ending) still leaves no unsent request.
    // A failure leaves them for the next start, which shows this window again.
    ExcluiPendentes();
}

bool TMostraSolicitacoesAntigas::OnClose()
{
    if (!ExcluiPendentes())
        MsgAlert(QStringLiteral("Não foi possível excluir as solicitações não enviadas agora. Elas serão excluídas na "
                                "próxima vez que o TIVRA for aberto."),
                 QStringLiteral("BQS"));
    return true;
}

// deleted_ is set before deleting, so a later call, the destructor's included, returns true
// without retrying, even after a failure here.
bool TMostraSolicitacoesAntigas::ExcluiPendentes()
{
    if (deleted_)
        return true;
    deleted_ = true;
    // Only a negative count means failure; deleting zero requests counts as success.
    return deleteAllUnsent(c_) >= 0;
}

} // namespace tivra
