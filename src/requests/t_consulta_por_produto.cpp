#include "requests/t_consulta_por_produto.h"

#include "base/xbase_format.h"
#include "requests/row_grid.h"
#include "base/picture.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QStringList kStatusTexts = {
    QStringLiteral("Todos"), QStringLiteral("Não enviados"), QStringLiteral("Enviados"), QStringLiteral("Analisados"),
    QStringLiteral("Ordem de Compra Emitida"), QStringLiteral("Estoque disponível"), QStringLiteral("Cancelado"),
    QStringLiteral("Transferido para próx pauta"), QStringLiteral("Na Caixa de Saída"),
    QStringLiteral("Nota Fiscal Emitida (Entregue)"), QStringLiteral("Produto Subsituido "),
    QStringLiteral("Produto transferido para outros")};

QString orderKey(const ProductStatusRow &r, int order)
{
    switch (order) {
    case 1: return QString::number(r.status);
    case 2: return r.code;
    default: return r.description.toUpper();
    }
}

} // namespace

TConsultaPorProduto::TConsultaPorProduto(db::Connection &c, QWidget *parent)
    : TForm(QStringLiteral("TConsultaPorProduto"), parent), c_(c)
{
    setWindowTitle(QStringLiteral("Consulta da Situação dos Produtos Solicitados"));
    auto *layout = new QVBoxLayout(this);
    auto *choices = new QHBoxLayout;
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("cmbStatus"));
    status_->addItems(kStatusTexts);
    brand_ = new QComboBox(this);
    brand_->setObjectName(QStringLiteral("cmbMarca"));
    choices->addWidget(new QLabel(QStringLiteral("Situação"), this));
    choices->addWidget(status_);
    choices->addWidget(new QLabel(QStringLiteral("Marca"), this));
    choices->addWidget(brand_);
    seek_ = new QLabel(this);
    seek_->setObjectName(QStringLiteral("lbPesquisa"));
    choices->addWidget(seek_, 1);
    layout->addLayout(choices);

    products_ = new RowGrid(QStringLiteral("oBrwProdutos"),
                            {QStringLiteral("Descrição do Produto"), QStringLiteral("Status"), QStringLiteral("Código")}, this);
    products_->installEventFilter(this);
    layout->addWidget(products_, 2);
    layout->addWidget(new QLabel(QStringLiteral("Solicitações de Compra") + QStringLiteral("  (REF: Produto acima selecionado)"), this));
    requests_ = new RowGrid(QStringLiteral("oBrwSolicitacoes"),
                            {QStringLiteral("Data"), QStringLiteral("Associado"), QStringLiteral("Qtde"), QStringLiteral("Preço"),
                             QStringLiteral("Status"), QStringLiteral("Cód.Sol"), QStringLiteral("Item")},
                            this);
    requests_->setRightAligned({2, 3});
    layout->addWidget(requests_, 1);
    auto *back = new QPushButton(QStringLiteral("Retorna"), this);
    back->setObjectName(QStringLiteral("btnRetorna"));
    back->setToolTip(QStringLiteral("Fecha a janela e volta para a anterior"));
    back->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    layout->addLayout(buttons);

    connect(status_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    connect(brand_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    connect(products_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            loadRequests();
    });
    connect(products_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        order_ = section;
        showRows();
    });
    connect(back, &QPushButton::clicked, this, [this] { done(1); });
    Filtra();
}

void TConsultaPorProduto::Filtra()
{
    if (filling_)
        return;
    const int index = status_->currentIndex();
    const int brandIndex = brand_->currentIndex();
    if (index == nIndex && brandIndex == IndMarca)
        return;
    filling_ = true;
    ccdmarca = brandIndex > 0 ? brand_->currentData().toString() : QString();
    // "Produto transferido para outros" asks for status 10, which no item has.
    rows_ = productStatusRows(c_, index - 1, ccdmarca);
    if (ccdmarca.isEmpty()) {
        brand_->clear();
        brand_->addItem(QStringLiteral("Todas"), QString());
        for (const ProductStatusRow &r : rows_) {
            if (!r.brand.isEmpty() && brand_->findData(r.brand) < 0)
                brand_->addItem(r.brandName, r.brand);
        }
        brand_->setCurrentIndex(0);
    }
    nIndex = index;
    IndMarca = brand_->currentIndex();
    filling_ = false;
    showRows();
}

void TConsultaPorProduto::showRows()
{
    std::stable_sort(rows_.begin(), rows_.end(), [this](const ProductStatusRow &a, const ProductStatusRow &b) {
        return orderKey(a, order_) < orderKey(b, order_);
    });
    QList<RowGrid::Row> shown;
    for (const ProductStatusRow &r : rows_)
        shown << RowGrid::Row{{r.description, QString::number(r.status), r.code}, {}, {}};
    products_->setRows(shown);
    typed_.clear();
    seek_->clear();
    loadRequests();
}

void TConsultaPorProduto::loadRequests()
{
    const int row = products_->current();
    QList<RowGrid::Row> shown;
    if (row >= 0) {
        const ProductStatusRow &p = rows_.at(row);
        for (const ProductRequestRow &r : productRequestRows(c_, p.product, p.unit, p.status))
            shown << RowGrid::Row{{r.date.isValid() ? dateToText(r.date) : QString(), r.store, numberToText(r.quantity),
                                   transform(r.price, QStringLiteral("@E 999,999,999.99")), QString::number(r.status),
                                   r.centralRequest, r.centralItem},
                                  {},
                                  {}};
    }
    requests_->setRows(shown);
}

bool TConsultaPorProduto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == products_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace && !typed_.isEmpty()) {
            typed_.chop(1);
        } else if (!text.isEmpty() && text.at(0).isPrint()) {
            typed_ += text.toUpper();
        } else {
            return TForm::eventFilter(watched, event);
        }
        seek_->setText(typed_);
        for (int r = 0; r < rows_.size(); ++r) {
            if (orderKey(rows_.at(r), order_).toUpper() >= typed_) {
                products_->setCurrentCell(r, order_);
                break;
            }
        }
        return true;
    }
    return TForm::eventFilter(watched, event);
}

} // namespace tivra
