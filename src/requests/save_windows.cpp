/*
 * Builds the three windows shown while requests are saved. TMostraItemsErros lists the rows that
 * block a save, and TMostraErrosPreDef previews a store's pre-approved items. Each returns a fixed
 * result code through done() and shows its lines through readOnlyGrid, which loads the rows into
 * an ArrayDataSet and describes the columns for a TDBBrowse. TGravaSol wraps a write function that
 * runs on the GUI thread, passing it progress callbacks that update its labels and bars and let
 * the window repaint between steps.
 */
#include "requests/save_windows.h"

#include "base/picture.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

// One shown column: its header, a display picture (empty for text) and a width.
struct Column
{
    QString header;
    QString picture;
    int width;
};

// A read-only grid over rows held by the grid itself.
TDBBrowse *readOnlyGrid(QWidget *parent, const QList<Column> &columns, const QList<QVariantList> &rows)
{
    // The data set and the grid both get `parent` as their QObject parent, so they live as long as
    // the window.
    auto *data = new ArrayDataSet(parent);
    data->setRows(rows);
    auto *grid = new TDBBrowse(parent);
    grid->setObjectName(QStringLiteral("Browse"));
    QList<TBrwColumn> shown;
    for (const Column &c : columns) {
        TBrwColumn column;
        column.cHeader = c.header;
        // Fields are named by position, "1" for the first column, matching the order of the values
        // in each row.
        column.cFieldName = QString::number(shown.size() + 1);
        column.cPicture = c.picture;
        column.nWidth = c.width;
        // A column with a picture holds numbers and is right-aligned; text columns keep the
        // default alignment.
        if (!c.picture.isEmpty())
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        shown << column;
    }
    grid->setColumns(shown);
    grid->SetDataSet(data);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QLabel *heading(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"), 14);
    label->setFont(font);
    label->setStyleSheet(style);
    return label;
}

} // namespace

TMostraItemsErros::TMostraItemsErros(const QStringList &descriptions, QWidget *parent)
    : TForm(QStringLiteral("TMostraItemsErros"), parent)
{
    setWindowTitle(QStringLiteral("Atenção"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading(QStringLiteral("Não é possível gravar sem informar a qtde para os produtos abaixo"),
                              QStringLiteral("color: red"), this));
    layout->addWidget(new QLabel(QStringLiteral("Vá em 'MINHA SOLICITAÇÃO DE COMPRA'  e confira a qtde de cada um "
                                                "dos  items abaixo"),
                                 this));
    QList<QVariantList> rows;
    for (const QString &d : descriptions)
        rows << QVariantList{d};
    // A single text column; being the last, it stretches across the grid.
    layout->addWidget(readOnlyGrid(this, {{QStringLiteral("Mensagem"), {}, 0}}, rows));
    auto *back = new QPushButton(QStringLiteral("Retorna para revistar"), this);
    back->setObjectName(QStringLiteral("btnRetorna"));
    layout->addWidget(back);
    // Result 3 is the only close this window offers through its button.
    connect(back, &QPushButton::clicked, this, [this] { done(3); });
}

TMostraErrosPreDef::TMostraErrosPreDef(const PreApprovedPreview &preview, const QString &storeName, QWidget *parent)
    : TForm(QStringLiteral("TMostraErrosPreDef"), parent)
{
    setWindowTitle(QStringLiteral("Atenção"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading(QStringLiteral(" SOLICITAÇÃO DE COMPRA PRÉ-APROVADA"),
                              QStringLiteral("color: white; background: red"), this));
    layout->addWidget(new QLabel(
        QStringLiteral("  Será gerada na Associação um Solicitação de Compra Pré-Aprovada com os items abaixo"), this));
    auto *info = new QHBoxLayout;
    info->addWidget(new QLabel(QStringLiteral("Associado"), this));
    auto *store = new QLabel(storeName, this);
    store->setObjectName(QStringLiteral("lbAssociado"));
    info->addWidget(store);
    info->addStretch();
    info->addWidget(new QLabel(QStringLiteral("Total da Pré-Aprovada"), this));
    // Formatted with the same picture as the Preço column, and trimmed so the label holds the
    // number without surrounding blanks.
    auto *total = new QLabel(transform(preview.total, QStringLiteral("@E 999,999,999.99")).trimmed(), this);
    total->setObjectName(QStringLiteral("lbTotal"));
    info->addWidget(total);
    layout->addLayout(info);
    QList<QVariantList> rows;
    // The values follow the order of the six columns below; Qtde, Preço, Sub-Total and %Particip
    // have pictures and so are right-aligned.
    for (const PreviewLine &l : preview.lines)
        rows << QVariantList{l.coduc, l.description, l.quantity, l.price, l.subtotal, l.participation};
    layout->addWidget(readOnlyGrid(this,
                                   {{QStringLiteral("Código"), {}, 70},
                                    {QStringLiteral("Descrição"), {}, 260},
                                    {QStringLiteral("Qtde"), QStringLiteral("999999"), 60},
                                    {QStringLiteral("Preço"), QStringLiteral("@E 999,999,999.99"), 100},
                                    {QStringLiteral("Sub-Total"), QStringLiteral("@E 999,999.99"), 90},
                                    {QStringLiteral("%Particip"), QStringLiteral("@E 999.999"), 70}},
                                   rows));
    auto *buttons = new QHBoxLayout;
    auto *back = new QPushButton(QStringLiteral("Volta sem gravar\nRevisar Solicitação"), this);
    back->setObjectName(QStringLiteral("btnVolta"));
    auto *go = new QPushButton(QStringLiteral("Continua a gravação da \nSolicitação"), this);
    go->setObjectName(QStringLiteral("btnContinua"));
    buttons->addWidget(back);
    buttons->addWidget(go);
    layout->addLayout(buttons);
    setMinimumWidth(760); // every column in sight
    // Result 2 goes back to review without writing; result 1 lets the save go on.
    connect(back, &QPushButton::clicked, this, [this] { done(2); });
    connect(go, &QPushButton::clicked, this, [this] { done(1); });
}

TGravaSol::TGravaSol(QWidget *parent)
    : TForm(QStringLiteral("TGravaSol"), parent), store_(new QLabel(this)), item_(new QLabel(this)),
      stores_(new QProgressBar(this)), items_(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Gravando Solicitação de Compra"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Associado"), this));
    layout->addWidget(store_);
    layout->addWidget(stores_);
    layout->addWidget(item_);
    layout->addWidget(items_);
}

WriteOutcome TGravaSol::run(const std::function<WriteOutcome(const WriteProgress &)> &write,
                            const std::function<QString(const QString &)> &storeName)
{
    // Application modal, so no other window takes input while the write runs on the GUI thread.
    setWindowModality(Qt::ApplicationModal);
    show();
    WriteProgress progress;
    // Each store restarts the item bar at 0 and shows the store's name, which storeName gives for
    // the store code.
    progress.onStore = [&](int n, int count, const QString &code) {
        stores_->setMaximum(count);
        stores_->setValue(n);
        items_->setValue(0);
        store_->setText(storeName(code));
        // The write blocks the event loop, so each step handles pending events to repaint the
        // bars. User input is excluded, so clicks and keys are not acted on during the write.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    progress.onItem = [&](int k, int count) {
        // The bar runs one step ahead of the count: with 10 items, item 1 shows 2 of 11, and item
        // 10 fills the bar at 11 of 11.
        items_->setMaximum(count + 1);
        items_->setValue(k + 1);
        // Both numbers are padded to three places: item 7 of 120 reads "  7 de 120".
        item_->setText(QString::number(k).rightJustified(3) + QStringLiteral(" de ")
                       + QString::number(count).rightJustified(3));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The callbacks hold references to this call's locals, so write must not keep them after it
    // returns.
    const WriteOutcome outcome = write(progress);
    // The window is hidden whatever the outcome; the caller learns the result only from the
    // returned value.
    hide();
    return outcome;
}

} // namespace tivra
