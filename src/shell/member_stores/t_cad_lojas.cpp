/*
 * Lists every member store in a grid fed by a TSQLQuery running StoreRecords::listQuery, with
 * buttons and keys to add, edit and delete. Each action runs the TEditaLojas dialog modally
 * through openEditor. refresh then reruns the query and reselects the affected row by sr_recno. On
 * an empty table, OnStarting asks for a new store at once. Once a row exists, it starts a
 * single-shot timer that closes the list with result 1. Retorna closes with result 2.
 */
#include "shell/member_stores/t_cad_lojas.h"

#include "base/clock.h"
#include "base/cnpj.h"
#include "base/dialogs.h"
#include "data/tsql_query.h"
#include "shell/member_stores/store_records.h"
#include "shell/member_stores/t_edita_lojas.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/t_db_browse.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

QPushButton *bandButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// The colour callback keeps a reference to stores, so the adapter must live as long as the grid
// uses these columns.
QList<TBrwColumn> storeColumns(const DataSetAdapter &stores)
{
    TBrwColumn code{QStringLiteral("Código"), QStringLiteral("CODIGO")};
    code.lBold = true;
    TBrwColumn cnpj{QStringLiteral("CNPJ"), QStringLiteral("CNPJ")};
    // The CNPJ is stored bare and only formatted for display.
    cnpj.OnGetValue = [](const QVariant &value) { return QVariant(cnpjFormatted(value.toString().trimmed())); };
    TBrwColumn position{QStringLiteral("Seq"), QStringLiteral("SEQUEN")};
    position.alignment = Qt::AlignRight | Qt::AlignVCenter;
    TBrwColumn legal{QStringLiteral("Razão Social"), QStringLiteral("RAZAO")};
    // A store the network has not given a code yet stands out.
    legal.OnClrText = [&stores](int row) {
        // Trimmed, so a code made of spaces also shows in red.
        const QString code = stores.value(row, stores.fieldIndex(QStringLiteral("codigo"))).toString().trimmed();
        return code.isEmpty() ? QColor(Qt::red) : QColor(Qt::black);
    };
    TBrwColumn trade{QStringLiteral("Nome de Fantasia"), QStringLiteral("FANTASIA")};
    trade.lBold = true;
    code.nWidth = 80;
    cnpj.nWidth = 150;
    position.nWidth = 50;
    legal.nWidth = 320;
    trade.nWidth = 220;
    return {code, cnpj, position, legal, trade};
}

} // namespace

TCadLojas::TCadLojas(TBQSADSDataSource &ds, QWidget *parent)
    : TForm(QStringLiteral("TCadLojas"), parent), ds_(ds), tbLojas_(std::make_unique<TSQLQuery>(&ds))
{
    setWindowTitle(QStringLiteral("Cadastro de Associados"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Only the statement is set here; the query is opened in OnStarting.
    tbLojas_->cSelect = StoreRecords::listQuery();

    auto *band = new QWidget(this);
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("background-color: white;"));
    auto *buttons = new QHBoxLayout(band);
    QPushButton *add = bandButton(QStringLiteral("btnIncluir"), QStringLiteral("Incluir associado"), band);
    QPushButton *edit = bandButton(QStringLiteral("btnAltera"), QStringLiteral("Altera"), band);
    edit->setToolTip(QStringLiteral("Altera informações deste cadastro"));
    QPushButton *remove = bandButton(QStringLiteral("btnExcluir"), QStringLiteral("Excluir\nAssociado"), band);
    QPushButton *back = bandButton(QStringLiteral("btnRetorna"), QStringLiteral("Retorna"), band);
    for (QPushButton *button : {add, edit, remove})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(back);

    adapter_ = new DataSetAdapter(*tbLojas_, this);
    grid_ = new TDBBrowse(this);
    grid_->setObjectName(QStringLiteral("oDbBrowse1"));
    grid_->setFont(QFont(QStringLiteral("MS Sans Serif"), 10));
    grid_->setColumns(storeColumns(*adapter_));
    grid_->verticalHeader()->hide(); // no row selector
    // The filter turns Enter and Insert on the grid into edit and add.
    grid_->installEventFilter(this);

    auto *strip = new QWidget(this);
    strip->setFixedHeight(12);
    strip->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(band);
    layout->addWidget(grid_, 1);
    layout->addWidget(strip);
    resize(860, 420);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    // 100 ms after the first store is saved, the list closes itself with result 1; OnStarting
    // starts the timer through clock::start.
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { done(1); });
    connect(add, &QPushButton::clicked, this, &TCadLojas::Incluir);
    connect(edit, &QPushButton::clicked, this, &TCadLojas::Altera);
    connect(remove, &QPushButton::clicked, this, &TCadLojas::Excluir);
    // Result 2 tells a plain return apart from the automatic close's result 1.
    connect(back, &QPushButton::clicked, this, [this] { done(2); });
    connect(grid_, &QAbstractItemView::doubleClicked, this, &TCadLojas::Altera);
    AddGrid(QStringLiteral("oDbBrowse1"));
}

TCadLojas::~TCadLojas() = default;

void TCadLojas::OnStarting()
{
    // The query opens only when the form starts, before the grid is given the adapter.
    tbLojas_->Open();
    grid_->SetDataSet(adapter_);
    if (adapter_->rowCount() == 0) {
        lInsert = true;
        // The editor opens blank. A cancelled entry returns 0, and refresh then selects the first
        // row, if there is one.
        refresh(openEditor());
        // Only a store actually saved makes the list close itself; a cancelled first entry leaves
        // the empty list open.
        if (adapter_->rowCount() > 0)
            clock::start(*timer_);
    } else {
        adapter_->setCurrentRow(0);
    }
    grid_->setFocus();
}

bool TCadLojas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter edits the current store and Insert adds one. Both keys are consumed, so the grid
        // does not also handle them.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Altera();
            return true;
        }
        if (key == Qt::Key_Insert) {
            Incluir();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

qint64 TCadLojas::currentRecno() const
{
    // No valid current row gives 0. The editor treats 0 as a new store, so Altera and Excluir
    // check for it first.
    const int row = adapter_->currentRow();
    if (row < 0 || row >= adapter_->rowCount())
        return 0;
    return adapter_->value(row, adapter_->fieldIndex(QStringLiteral("sr_recno"))).toLongLong();
}

qint64 TCadLojas::openEditor()
{
    // lInsert picks between a blank editor (record 0) and the current store.
    TEditaLojas editor(ds_, lInsert ? 0 : currentRecno(), this);
    // Only result 1, given after a successful save, counts; any other result gives 0.
    return editor.ShowModal() == 1 ? editor.store().recno : 0;
}

void TCadLojas::refresh(qint64 recno)
{
    // Reopening reloads the rows, so the current row has to be found again by record number.
    tbLojas_->ReOpen();
    const int field = adapter_->fieldIndex(QStringLiteral("sr_recno"));
    for (int row = 0; row < adapter_->rowCount(); ++row) {
        if (adapter_->value(row, field).toLongLong() == recno) {
            adapter_->setCurrentRow(row);
            return;
        }
    }
    // When the record is not among the rows (deleted, or 0), the first row becomes current.
    if (adapter_->rowCount() > 0)
        adapter_->setCurrentRow(0);
}

void TCadLojas::Incluir()
{
    lInsert = true;
    refresh(openEditor());
}

void TCadLojas::Altera()
{
    const qint64 recno = currentRecno();
    if (recno == 0)
        return;
    lInsert = false;
    // The record number is already known, so the editor's result is not needed; the list is
    // refreshed even after a cancel.
    openEditor();
    refresh(recno);
}

void TCadLojas::Excluir()
{
    const qint64 recno = currentRecno();
    if (recno == 0)
        return;
    // A second confirmation follows when it is the only store; No at either prompt leaves the
    // table unchanged.
    if (!MsgNoYes(QStringLiteral("Tem certeza que deseja excluir este cadastro?"), QStringLiteral("BQS")))
        return;
    StoreRecords records(ds_);
    if (records.count() == 1
        && !MsgNoYes(QStringLiteral("Só tem um associado cadastrado, não é aconselhável excluir. \r\n\r\n"
                                    "Tem certeza que deseja removê-lo?"),
                     QStringLiteral("BQS")))
        return;
    // refresh(0) then selects the first row, whether or not the delete went through.
    records.remove(recno);
    refresh(0);
}

} // namespace tivra
