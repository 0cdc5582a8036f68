#include "requests/t_consulta_sol2.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "comm/online_refresh_window.h"
#include "comm/send_window.h"
#include "comm/socket_proposta.h"
#include "data/ads_data_source.h"
#include "data/db/database.h"
#include "requests/request_actions.h"
#include "requests/t_visualiza_sol.h"
#include "requests/t_visualiza_sol2.h"
#include "base/picture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");

enum Column { Codigo, Data, Total, NItems, Analisados, Observacoes, DataImport, Hora, Usuario, Origem, Status };
// Where the query's columns land in a row: the grid's eleven, then the situation and own code.
enum Extra { Situacao = Status + 1, CodigoProprio };

QList<QVariantList> query(db::Connection &c, const QString &sql, const QVariantList &values)
{
    QList<QVariantList> out;
    db::Statement st(c, sql);
    if (!st.ok() || !st.bindAll(values))
        return out;
    while (st.step() == db::Statement::Step::Row) {
        QVariantList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row.append(st.value(i));
        out.append(row);
    }
    return out;
}

QString dateText(const QVariant &iso)
{
    const QDate date = QDate::fromString(iso.toString().left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QPushButton *button(const QString &name, const QString &caption, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}

} // namespace

TConsultaSol2::TConsultaSol2(MainForm &main, QWidget *parent) : TForm(QStringLiteral("TConsultaSol2"), parent), main_(main)
{
    setWindowTitle(QStringLiteral("Consulta das Solicitações de Compra"));
    setWindowState(Qt::WindowMaximized);

    loja_ = new QComboBox(this);
    loja_->setObjectName(QStringLiteral("cmbLoja"));
    auto *lojaLabel = new QLabel(QStringLiteral("Associado"), this);
    lojaLabel->setObjectName(QStringLiteral("lbLojas"));
    dataInicial_ = new QDateEdit(this);
    dataInicial_->setObjectName(QStringLiteral("DataInicial"));
    dataInicial_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dataInicial_->setCalendarPopup(true);
    const TApplication *app = currentApplication();
    dataInicial_->setDate(app && app->IsXailerRunning ? QDate(2010, 1, 1) : clock::today().addDays(-360));
    situacao_ = new QComboBox(this);
    situacao_->setObjectName(QStringLiteral("cmbStatus"));
    situacao_->addItems({QStringLiteral("Todas"), QStringLiteral("Implantadas"), QStringLiteral("Enviadas"),
                         QStringLiteral("Não enviadas")});
    origem_ = new QComboBox(this);
    origem_->setObjectName(QStringLiteral("cmbOrigem"));
    origem_->addItems({QStringLiteral("Todas"), QStringLiteral("0-Associado (TIVRA)"),
                       QStringLiteral("1-Digitadas na Associação"), QStringLiteral("3-Geradas por análise"),
                       QStringLiteral("4-Pré-Aprovadas")});
    marca_ = new QComboBox(this);
    marca_->setObjectName(QStringLiteral("cmbMarca"));

    NaoFiltra = true;
    if (TBQSADSDataSource *ds = main_.ADS()) {
        for (const QVariantList &r : query(ds->connection(), QStringLiteral("SELECT codigo, fantasia FROM lojas"), {}))
            loja_->addItem(r.value(1).toString().trimmed(), r.value(0).toString().trimmed());
        marca_->addItem(QStringLiteral("Todas"), QString());
        for (const QVariantList &r :
             query(ds->connection(), QStringLiteral("SELECT CODIGO, DESCRI FROM Marcas ORDER BY sr_recno"), {}))
            marca_->addItem(r.value(1).toString().trimmed(), r.value(0).toString().trimmed());
    }
    NaoFiltra = false;
    const bool oneStore = loja_->count() == 1;
    loja_->setVisible(!oneStore);
    lojaLabel->setVisible(!oneStore);

    auto *filters = new QHBoxLayout;
    filters->addWidget(lojaLabel);
    filters->addWidget(loja_);
    for (const auto &[caption, control] : {std::pair<const char *, QWidget *>{"Data Inicial", dataInicial_},
                                           {"Situação", situacao_},
                                           {"Origem", origem_},
                                           {"Marca", marca_}}) {
        filters->addWidget(new QLabel(QString::fromUtf8(caption), this));
        filters->addWidget(control);
    }
    filters->addStretch();

    mSolicitacao_ = new QTableWidget(0, 11, this);
    mSolicitacao_->setObjectName(QStringLiteral("oBrwSolicitacao"));
    mSolicitacao_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Data"), QStringLiteral("Total"),
                                              QStringLiteral("Núm Items"), QStringLiteral("Analisados"),
                                              QStringLiteral("Observações"), QStringLiteral("Data Import"),
                                              QStringLiteral("Hora"), QStringLiteral("Usuário"), QStringLiteral("Origem"),
                                              QStringLiteral("Status")});
    mSolicitacao_->setSelectionBehavior(QAbstractItemView::SelectRows);
    mSolicitacao_->setSelectionMode(QAbstractItemView::SingleSelection);
    mSolicitacao_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mSolicitacao_->verticalHeader()->hide();
    mSolicitacao_->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: blue; }"));
    mSolicitacao_->installEventFilter(this);

    enviar_ = button(QStringLiteral("btnEnviar"), QStringLiteral("Enviar"),
                     QStringLiteral("Envia as solicitações de compra que ainda não foram enviadas...."), this);
    excluir_ = button(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"),
                      QStringLiteral("Excluir a solicitação de compra (somente as que ainda não foram enviadas)"), this);
    visualiza_ = button(QStringLiteral("btnVisualiza"), QStringLiteral("Visualiza\nSolicitação"), QString(), this);
    imprimir_ = button(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QString(), this);
    notaFiscal_ = button(QStringLiteral("btnNotaFiscal"), QStringLiteral("Visualiza Nota Fiscal"), QString(), this);
    notaFiscal_->setEnabled(false);
    auto *retornar = button(QStringLiteral("btnRetornar"), QStringLiteral("Retornar"),
                            QStringLiteral("Retorna ao menu principal do TIVRA"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {enviar_, excluir_, visualiza_, imprimir_, notaFiscal_})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(retornar);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(mSolicitacao_, 1);
    layout->addLayout(buttons);

    for (QComboBox *combo : {situacao_, origem_, marca_})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!NaoFiltra)
                Filtra();
        });
    connect(mSolicitacao_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateState(); });
    connect(mSolicitacao_, &QTableWidget::cellDoubleClicked, this, [this] { visualiza(); });
    connect(enviar_, &QPushButton::clicked, this, &TConsultaSol2::enviar);
    connect(excluir_, &QPushButton::clicked, this, &TConsultaSol2::excluir);
    connect(visualiza_, &QPushButton::clicked, this, &TConsultaSol2::visualiza);
    connect(imprimir_, &QPushButton::clicked, this, &TConsultaSol2::imprimir);
    connect(retornar, &QPushButton::clicked, this, [this] { done(1); });
    UpdateState();
}

bool TConsultaSol2::BuscaSolicitacoes(TConsultaDadosOnLine &refresh)
{
    TSocketProposta *session = refresh.Sock();
    if (!session)
        return false;
    return session->ListaSolicitacoesCompra(loja_->currentData().toString(), dataInicial_->date(), clock::today());
}

void TConsultaSol2::OnStarting()
{
    TConsultaDadosOnLine refresh(main_, this);
    refresh.Opcao = QStringLiteral("CONSULTASOLICITACOES");
    bool arrived = false;
    refresh.BuscaSolicitacoes = [this, &arrived](TConsultaDadosOnLine &window) { arrived = BuscaSolicitacoes(window); };
    refresh.Executa();
    if (!arrived) {
        // The start-up step must end before the window may close.
        QTimer::singleShot(0, this, [this] { forceClose(); });
        return;
    }
    Filtra();
}

void TConsultaSol2::Filtra()
{
    if (NaoFiltra)
        return;
    const bool resend = situacao_->currentIndex() == 2;
    enviar_->setText(resend ? QStringLiteral("Re-Enviar") : QStringLiteral("Enviar"));
    enviar_->setToolTip(resend ? QStringLiteral("Enviar novamente a solicitação selecionada")
                               : QStringLiteral("Enviar a solicitação selecionada"));
    TBQSADSDataSource *ds = main_.ADS();
    if (!ds)
        return;
    QString sql = QStringLiteral(
        "SELECT a.CCDTIV, a.DATA, a.TOTAL, a.NITEMS, a.NITEMSA, a.OBSERV, a.DTIMPORT, a.HORIMPOR, a.USERIMPO, "
        "a.ORIGEM, a.STATUS, a.SITUACAO, a.CODIGO, b.FANTASIA AS loja FROM solicit a "
        "INNER JOIN lojas b ON b.CODIGO = a.CCDFIC WHERE COALESCE(a.CCDFIC, '') <> ''");
    QVariantList values;
    if (loja_->currentIndex() >= 0) {
        sql += QStringLiteral(" AND a.CCDFIC = ?");
        values << loja_->currentData().toString();
    }
    if (situacao_->currentIndex() > 0) {
        sql += QStringLiteral(" AND a.STATUS = ?");
        values << 4 - (situacao_->currentIndex() + 1);
    }
    if (origem_->currentIndex() > 0) {
        sql += QStringLiteral(" AND a.ORIGEM = ?");
        values << origem_->currentText().left(1).toInt();
    }
    if (marca_->currentIndex() > 0) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM itemsol i INNER JOIN produto p ON p.CCDPROD = i.CCDPROD "
                              "AND p.CODUNID = i.CODUNID WHERE i.CCDSOL = a.CODIGO AND p.CCDMARCA = ?)");
        values << marca_->currentData().toString();
    }
    sql += QStringLiteral(" ORDER BY a.DATA DESC, a.sr_recno DESC");
    rows_ = query(ds->connection(), sql, values);

    mSolicitacao_->setRowCount(int(rows_.size()));
    QFont dateFont(QStringLiteral("MS Sans Serif"), 10);
    QFont bold = mSolicitacao_->font();
    bold.setBold(true);
    for (int row = 0; row < rows_.size(); ++row) {
        const QVariantList &r = rows_.at(row);
        const int status = r.value(Status).toInt();
        const QColor text = status == 0 ? QColor(Qt::red) : status == 1 ? QColor(0, 128, 0) : QColor(Qt::black);
        const bool situation = r.value(Situacao).toInt() > 0;
        const QStringList cells = {r.value(Codigo).toString().trimmed(),
                                   dateText(r.value(Data)),
                                   transform(r.value(Total).toDouble(), QStringLiteral("@E 9,999,999.99")),
                                   QString::number(r.value(NItems).toInt()),
                                   QString::number(r.value(Analisados).toInt()),
                                   r.value(Observacoes).toString(),
                                   dateText(r.value(DataImport)),
                                   r.value(Hora).toString().trimmed(),
                                   r.value(Usuario).toString().trimmed(),
                                   QString::number(r.value(Origem).toInt()),
                                   QString::number(status)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            item->setForeground(column == Data ? QColor(Qt::gray) : text);
            if (column == Data)
                item->setFont(dateFont);
            if (column == Total) {
                item->setFont(bold);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (situation)
                item->setBackground(QColor(Qt::red));
            mSolicitacao_->setItem(row, column, item);
        }
    }
    if (!rows_.isEmpty())
        mSolicitacao_->selectRow(0);
    UpdateState();
}

TConsultaSol2::Selecao TConsultaSol2::selecionada() const
{
    const int row = mSolicitacao_->currentRow();
    if (row < 0 || row >= rows_.size() || mSolicitacao_->selectedItems().isEmpty())
        return {};
    const QVariantList &r = rows_.at(row);
    return {r.value(CodigoProprio).toString().trimmed(), r.value(Codigo).toString().trimmed(), r.value(Status).toInt()};
}

void TConsultaSol2::UpdateState()
{
    const Selecao selected = selecionada();
    const bool any = !selected.codigo.isEmpty();
    const int choice = situacao_->currentIndex();
    enviar_->setEnabled((choice == 2 && selected.status == 1) || (choice == 3 && !rows_.isEmpty()));
    excluir_->setEnabled(any && selected.status == 0);
    visualiza_->setEnabled(any);
    imprimir_->setEnabled(any);
}

void TConsultaSol2::enviar()
{
    Selecao selected = selecionada();
    if (situacao_->currentIndex() == 2 && !selected.codigo.isEmpty()) {
        if (!MsgNoYes(QStringLiteral("Deseja enviar novamente a solicitação de compra selecionada?"), kTitle))
            return;
        // Only a sent request goes back to unsent; one changed meanwhile is left as it is.
        if (!markForResend(main_.ADS()->connection(), selected.codigo)) {
            Filtra();
            return;
        }
        selected.status = 0;
        situacao_->setCurrentIndex(3);
    }
    if (selected.status != 0)
        return;
    if (!sendUnsentRequests(main_, this))
        MsgAlert(QStringLiteral("Não foi possível enviar agora. Tente mais tarde"), kTitle);
    Filtra();
}

void TConsultaSol2::excluir()
{
    const Selecao selected = selecionada();
    if (selected.codigo.isEmpty() || selected.status != 0)
        return;
    if (!MsgNoYes(QStringLiteral("A solicitação ainda não foi enviada, você deseja exclui-la?"), kTitle))
        return;
    // Items and request go together, only while the request is unsent and its order file is not
    // waiting for the central's answer.
    if (const QString message = deleteOutcomeMessage(deleteUnsentRequest(main_.ADS()->connection(), selected.codigo));
        !message.isEmpty())
        MsgAlert(message, kTitle);
    Filtra();
}

void TConsultaSol2::visualiza()
{
    const Selecao selected = selecionada();
    if (selected.codigo.isEmpty())
        return;
    TVisualizaSOL2 view(main_, selected.ccdtiv, selected.codigo, this);
    runModal(view);
}

void TConsultaSol2::imprimir()
{
    const Selecao selected = selecionada();
    TBQSADSDataSource *ds = main_.ADS();
    if (selected.codigo.isEmpty() || !ds)
        return;
    printRequestSheet(ds->connection(), selected.codigo, this);
}

bool TConsultaSol2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mSolicitacao_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            visualiza();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

} // namespace tivra
