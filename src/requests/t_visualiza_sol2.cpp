/*
 * Shows one purchase request online: the constructor lays out six read-only header fields, an item
 * grid and an events grid, then reads the header from the local `solicit` table, by central code
 * (CCDTIV) when one is given, otherwise by internal code. When the request has a central code,
 * OnStarting runs the online refresh window, whose work is CarregaItemSol: it fetches the items
 * from the central over the socket session and echoes the session's messages into the MSG label. A
 * failed fetch closes the window. Otherwise carregaItens reads the items from `itemsol` joined to
 * `produto` into flat rows, and itemRow formats each row only when the grid asks for it.
 * "Imprimir" passes the internal code to printRequestSheet.
 */
#include "requests/t_visualiza_sol2.h"

#include "data/catalogue/key_match.h"
#include "base/main_form.h"
#include "comm/central/request_items.h"
#include "comm/socket_proposta.h"
#include "data/data_source.h"
#include "exchange/online_refresh_window.h"
#include "data/db/database.h"
#include "data/db/stored_date.h"
#include "data/sql_helpers.h"
#include "exchange/online_refresh_window.h"
#include "requests/request_sql.h"
#include "requests/t_visualiza_sol.h"
#include "base/picture.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

QLineEdit *readOnly(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// Builds a table with one column per header and no rows. Cells cannot be edited, a click selects
// the whole row, and the row numbers are hidden.
QTableWidget *grid(const QString &name, const QStringList &headers, QWidget *parent)
{
    auto *table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    return table;
}

QGroupBox *titled(const QString &title, QLayout *content, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setLayout(content);
    return box;
}

} // namespace

TVisualizaSOL2::TVisualizaSOL2(MainForm &main, const QString &ccdtiv, const QString &codigo, QWidget *parent)
    : TForm(QStringLiteral("TVisualizaSOL2"), parent), main_(main)
{
    setWindowTitle(QStringLiteral("Visualização da Solicitação de Compra"));

    auto *dados = new QFormLayout;
    // campos_ is filled in this order, and leSolicitacao writes campos_[0] to campos_[5] by
    // position, so reordering this list means reordering those writes.
    const QList<std::pair<const char *, const char *>> fields = {
        {"CCDTIV", "Documento"},   {"DATA", "Emitida em"}, {"NITEMS", "Núm Items:"},
        {"NITEMSA", "Analisados:"}, {"TOTAL", "R$"},        {"CODIGO", "Código Interno"}};
    for (const auto &[name, caption] : fields) {
        QLineEdit *edit = readOnly(QString::fromLatin1(name), this);
        campos_.append(edit);
        dados->addRow(QString::fromUtf8(caption), edit);
    }
    auto *imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("btnImprimir"));
    imprimir->setToolTip(QStringLiteral("Imprime a solicitação de Compra"));
    dados->addRow(imprimir);

    tbItemSol_ = new RowView(QStringLiteral("tbItemSol"),
                      {QStringLiteral("Item"), QStringLiteral("UC"), QStringLiteral("Descrição"), QStringLiteral("Qtde"),
                       QStringLiteral("Preço"), QStringLiteral("Sub-Total"), QStringLiteral("Status"),
                       QStringLiteral("Destino Entrega")},
                      this);
    // Columns 3, 4 and 5 are Qtde, Preço and Sub-Total, the numeric ones.
    tbItemSol_->setRightAligned({3, 4, 5});
    // The events of the online request are not sent with its items: the grid stays empty.
    eventos_ = grid(QStringLiteral("tbEventos"), {QStringLiteral("Eventos")}, this);
    auto *itensBox = new QVBoxLayout;
    itensBox->addWidget(tbItemSol_);
    auto *eventosBox = new QVBoxLayout;
    eventosBox->addWidget(eventos_);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(titled(QStringLiteral(" Items da Solicitação"), itensBox, this));
    splitter->addWidget(titled(QStringLiteral(" Eventos"), eventosBox, this));

    msg_ = new QLabel(this);
    msg_->setObjectName(QStringLiteral("MSG"));
    auto *retorna = new QPushButton(QStringLiteral("Retorna"), this);
    retorna->setObjectName(QStringLiteral("btnRetorna"));
    retorna->setToolTip(QStringLiteral("Retorna para a tela anterior"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(msg_, 1);
    bottom->addWidget(retorna);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titled(QStringLiteral(" Dados da Solicitação"), dados, this));
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(800, 600);

    // Closes the dialog with result 1.
    connect(retorna, &QPushButton::clicked, this, [this] { done(1); });
    // The sheet is the local request view's, with the products named.
    connect(imprimir, &QPushButton::clicked, this, [this] {
        // Until leSolicitacao has found a row, codigo_ is empty and the button does nothing.
        if (TBQSADSDataSource *ds = MDATASOURCE(); ds && !codigo_.isEmpty())
            printRequestSheet(ds->connection(), codigo_, this);
    });
    // The header is read here, before OnStarting, because OnStarting decides whether to refresh
    // from ccdtiv_.
    leSolicitacao(ccdtiv, codigo);
}

void TVisualizaSOL2::leSolicitacao(const QString &ccdtiv, const QString &codigo)
{
    TBQSADSDataSource *ds = MDATASOURCE();
    if (!ds)
        return;
    // A blank or all-space ccdtiv falls back to the CODIGO lookup; for example, ccdtiv "  " with
    // codigo "123" searches by CODIGO = '123'.
    const bool byCentral = !ccdtiv.trimmed().isEmpty();
    db::Statement st(ds->connection(),
                     byCentral ? QStringLiteral("SELECT CCDTIV, DATA, NITEMS, NITEMSA, TOTAL, CODIGO FROM solicit "
                                                "WHERE CCDTIV = ? ORDER BY sr_recno LIMIT 1")
                               : QStringLiteral("SELECT CCDTIV, DATA, NITEMS, NITEMSA, TOTAL, CODIGO FROM solicit "
                                                "WHERE CODIGO = ? ORDER BY sr_recno LIMIT 1"));
    // On a prepare or bind failure, or when no row matches, the fields stay empty and ccdtiv_ and
    // codigo_ keep their empty start values. OnStarting then skips the refresh and carregaItens
    // shows nothing. When several rows match, the one with the lowest sr_recno is used.
    if (!st.ok() || !st.bindAll({byCentral ? ccdtiv.trimmed() : codigo.trimmed()})
        || st.step() != db::Statement::Step::Row)
        return;
    // Both codes are trimmed because they are used as keys later: ccdtiv_ for the central and
    // codigo_ for the items query and printing.
    ccdtiv_ = st.value(0).toString().trimmed();
    codigo_ = st.value(5).toString().trimmed();
    const QDate date = storedDate(st.value(1));
    campos_[0]->setText(ccdtiv_);
    // A date that cannot be read is shown as an empty field rather than as text.
    campos_[1]->setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    campos_[2]->setText(QString::number(st.value(2).toInt()));
    campos_[3]->setText(QString::number(st.value(3).toInt()));
    campos_[4]->setText(transform(st.value(4).toDouble(), QStringLiteral("@E 999,999,999.99")));
    campos_[5]->setText(codigo_);
}

bool TVisualizaSOL2::CarregaItemSol(TConsultaDadosOnLine &refresh)
{
    TSocketProposta *session = refresh.Sock();
    if (!session)
        return false;
    // The session's own message handler is kept and chained, so both the label and the earlier
    // handler see each message. Restoring it after the run keeps later messages of the session out
    // of this window's label.
    const auto shown = session->onMessage;
    session->onMessage = [this, shown](const QString &text) {
        msg_->setText(text);
        if (shown)
            shown(text);
    };
    // Succeeds only when the item request for the central code reports ok.
    const bool arrived = central::RequestItems(*session).run(ccdtiv_).ok();
    session->onMessage = shown;
    return arrived;
}

void TVisualizaSOL2::OnStarting()
{
    // A request the central never received has nothing to refresh: its items are the local ones.
    if (!ccdtiv_.isEmpty()) {
        // The callback writes the local `arrived` by reference. The code reads it right after
        // Executa returns, so it counts on the callback having run inside Executa.
        TConsultaDadosOnLine refresh(main_, this);
        refresh.Opcao = QStringLiteral("CARREGAITEMSOL");
        bool arrived = false;
        refresh.CarregaItemSol = [this, &arrived](TConsultaDadosOnLine &window) { arrived = CarregaItemSol(window); };
        refresh.Executa();
        if (!arrived) {
            // The start-up step must end before the window may close.
            QTimer::singleShot(0, this, [this] { forceClose(); });
            return;
        }
    }
    // Reached both for a request with no central code and after a successful refresh.
    carregaItens();
}

void TVisualizaSOL2::carregaItens()
{
    TBQSADSDataSource *ds = MDATASOURCE();
    if (!ds || codigo_.isEmpty())
        return;
    // The inner join leaves out any item whose product/unit pair has no row in `produto`. Items
    // come in ITEMSEQ order, with ties broken by sr_recno. The numbered parameter ?1 is bound once
    // to codigo_ and serves each place it appears.
    itemRows_ = requests_sql::flatRows(
        ds->connection(),
        QStringLiteral("SELECT a.CCDITIV, a.CCDPROD || '-' || a.CODUNID AS uc, b.DESCR AS descricao, "
                       "a.QTDEPED, a.PRECO, (a.QTDEPED * a.PRECO) AS SUBTOTAL, a.STATUS, a.TIPOENT "
                       "FROM itemsol a INNER JOIN produto b ON (PADR(b.CCDPROD, 7) || PADR(b.CODUNID, 3) = PADR(a.CCDPROD, 7) || PADR(a.CODUNID, 3) AND b.CCDPROD = a.CCDPROD AND "
                       "b.CODUNID = a.CODUNID) WHERE ")
            + keyMatch(ds->connection(), "itemsol", {"CCDSOL"}, {"?1"}, "a")
            + QStringLiteral("a.CCDSOL = ?1 ORDER BY a.ITEMSEQ, a.sr_recno"),
        {codigo_});
    // The grid is given only the row count and a factory, so itemRow builds each row's cells on
    // demand from itemRows_.
    tbItemSol_->setRows(int(itemRows_.size()), [this](int row) { return itemRow(row); });
}

// Columns 0–2 are trimmed text. Quantity, price and subtotal (3–5) go through their picture masks.
// Status and delivery type (6 and 7) are shown as integers. The two trailing parts of the row are
// left empty.
RowGrid::Row TVisualizaSOL2::itemRow(int row) const
{
    const auto text = [this, row](int column) { return itemRows_.value(row, column).toString().trimmed(); };
    const auto number = [this, row](int column) { return itemRows_.value(row, column).toDouble(); };
    return {{text(0), text(1), text(2), transform(number(3), QStringLiteral("999999")),
             transform(number(4), QStringLiteral("@E 999,999.99")), transform(number(5), QStringLiteral("@E 999,999.99")),
             QString::number(itemRows_.value(row, 6).toInt()), QString::number(itemRows_.value(row, 7).toInt())},
            {},
            {}};
}

} // namespace tivra
