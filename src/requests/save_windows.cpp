#include "requests/save_windows.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tivra {

namespace {

QString money(double value) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2); }

QTableWidget *readOnlyGrid(QWidget *parent, const QStringList &headers, const QList<QStringList> &rows)
{
    auto *grid = new QTableWidget(int(rows.size()), int(headers.size()), parent);
    grid->setObjectName(QStringLiteral("Browse"));
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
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
    QList<QStringList> rows;
    for (const QString &d : descriptions)
        rows << QStringList{d};
    layout->addWidget(readOnlyGrid(this, {QStringLiteral("Mensagem")}, rows));
    auto *back = new QPushButton(QStringLiteral("Retorna para revistar"), this);
    back->setObjectName(QStringLiteral("btnRetorna"));
    layout->addWidget(back);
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
    auto *total = new QLabel(money(preview.total), this);
    total->setObjectName(QStringLiteral("lbTotal"));
    info->addWidget(total);
    layout->addLayout(info);
    QList<QStringList> rows;
    for (const PreviewLine &l : preview.lines)
        rows << QStringList{l.coduc, l.description, QString::number(l.quantity), money(l.price), money(l.subtotal),
                            QLocale(QLocale::Portuguese, QLocale::Brazil).toString(l.participation, 'f', 3)};
    layout->addWidget(readOnlyGrid(this,
                                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Qtde"),
                                    QStringLiteral("Preço"), QStringLiteral("Sub-Total"), QStringLiteral("%Particip")},
                                   rows));
    auto *buttons = new QHBoxLayout;
    auto *back = new QPushButton(QStringLiteral("Volta sem gravar\nRevisar Solicitação"), this);
    back->setObjectName(QStringLiteral("btnVolta"));
    auto *go = new QPushButton(QStringLiteral("Continua a gravação da \nSolicitação"), this);
    go->setObjectName(QStringLiteral("btnContinua"));
    buttons->addWidget(back);
    buttons->addWidget(go);
    layout->addLayout(buttons);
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
    setWindowModality(Qt::ApplicationModal);
    show();
    WriteProgress progress;
    progress.onStore = [&](int n, int count, const QString &code) {
        stores_->setMaximum(count);
        stores_->setValue(n);
        items_->setValue(0);
        store_->setText(storeName(code));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    progress.onItem = [&](int k, int count) {
        items_->setMaximum(count + 1);
        items_->setValue(k + 1);
        item_->setText(QString::number(k).rightJustified(3) + QStringLiteral(" de ")
                       + QString::number(count).rightJustified(3));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const WriteOutcome outcome = write(progress);
    hide();
    return outcome;
}

} // namespace tivra
