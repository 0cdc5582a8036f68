/*
 * Shows the product catalogue in three linked grids: products filtered by the brand combo and an
 * applied text, and the purchase request items and entry invoice items of the current product.
 * Filtra reloads the product rows and makes the first one current. Each change of current row, or
 * reset of the product rows, runs showDetails, which reloads both detail grids. The text filter
 * sits on the second page of a stacked widget, which hides the detail area while it is open. Only
 * applyText copies the typed text into lastText_, the value Filtra uses and texto() returns.
 */
#include "requests/t_cadastro_produto.h"

#include "base/class_registry.h"
#include "base/dialogs.h"
#include "dialogs/run_modal.h"
#include "data/data_source.h"
#include "domain/agenda_codes.h"
#include "requests/product_catalogue.h"
#include "requests/request_sql.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");
const QString kMoney = QStringLiteral("@E 9,999,999.99");

// Builds a grid column over data column `field`. The field name is the 1-based position as text,
// so data column 0 becomes field "1". A picture right-aligns the column, and header sorting stays
// off unless the caller turns it back on.
TBrwColumn column(const QString &header, int field, int width, const QString &picture = {})
{
    TBrwColumn c;
    c.cHeader = header;
    c.cFieldName = QString::number(field + 1);
    c.cPicture = picture;
    c.nWidth = width;
    if (!picture.isEmpty())
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.noSort = true;
    return c;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false); // Enter in the filter box filters, it presses no button
    return b;
}

// Formats a date cell as two-digit day and month and four-digit year, separated by slashes. A
// value that is not a date gives an empty string.
QString dateText(const QVariant &v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// The registry is asked first, so a class it does not know produces a message rather than a null
// window. A dialog runs modally and is deleted as soon as it returns. Any other widget is shown
// non-modally and deletes itself when closed. In both cases the "codigo" property is set before
// the window runs.
void openLinkedWindow(const QString &className, const QString &code, QWidget *parent)
{
    ClassRegistry &registry = ClassRegistry::instance();
    if (!registry.hasWindow(className)) {
        MsgInfo(QStringLiteral("Esta consulta ainda não está disponível nesta versão do TIVRA."), kTitle);
        return;
    }
    QWidget *window = registry.createWindow(className, parent);
    if (!window)
        return;
    window->setProperty("codigo", code);
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        runModal(*dialog);
        delete dialog;
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

TCadastroProduto::TCadastroProduto(TBQSADSDataSource &ds, QWidget *parent)
    : TForm(QStringLiteral("TCadastroProduto"), parent), ds_(ds)
{
    setWindowTitle(QStringLiteral("Produtos Cadastrados"));
    setWindowIcon(QApplication::windowIcon());
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Marca"), this));
    cmbMarca_ = new QComboBox(this);
    cmbMarca_->setObjectName(QStringLiteral("cmbMarca"));
    top->addWidget(cmbMarca_, 1);
    pages_ = new QStackedWidget(this);
    auto *first = new QWidget(pages_);
    auto *firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    btnOpcoes_ = button("btnOpcoes", QStringLiteral("Mais Opções"), first);
    firstRow->addWidget(btnOpcoes_);
    firstRow->addStretch();
    auto *second = new QWidget(pages_);
    auto *secondRow = new QHBoxLayout(second);
    secondRow->setContentsMargins(0, 0, 0, 0);
    secondRow->addWidget(new QLabel(QStringLiteral(" Filtrar"), second));
    secondRow->addWidget(new QLabel(QStringLiteral("Contendo o texto"), second));
    edTexto_ = new QLineEdit(second);
    edTexto_->setObjectName(QStringLiteral("edTexto"));
    secondRow->addWidget(edTexto_, 1);
    secondRow->addWidget(new QLabel(QStringLiteral("(na descrição do produto)"), second));
    btnFiltrar_ = button("btnFiltrar", QStringLiteral("FILTRAR"), second);
    btnFiltrar_->setToolTip(QStringLiteral("Clique aqui para ativar o filtro"));
    btnCancela_ = button("btnCancela", QStringLiteral("Cancela"), second);
    btnLimpa_ = button("btnLimpa", QStringLiteral("Limpa o Filltro"), second);
    for (QPushButton *b : {btnFiltrar_, btnCancela_, btnLimpa_})
        secondRow->addWidget(b);
    pages_->addWidget(first);
    pages_->addWidget(second);
    top->addWidget(pages_, 3);
    layout->addLayout(top);

    productGrid_ = new TDBBrowse(this);
    productGrid_->setObjectName(QStringLiteral("oBrwProdutos"));
    productData_ = new ArrayDataSet(this);
    TBrwColumn code = column(QStringLiteral("Código"), CpProduct, 90);
    // The code cell is computed by PRD_COD_ABREV from the product and unit columns rather than
    // read from a single field.
    code.OnGetData = [this](int row) {
        return QVariant(PRD_COD_ABREV(productData_->value(row, CpProduct).toString(),
                                      productData_->value(row, CpUnit).toString()));
    };
    // The brand has a column of its own: under the description it would need a second line that
    // a grid row does not have.
    TBrwColumn description = column(QStringLiteral("Descrição"), CpDescr, 380);
    // Description and brand are trimmed only for display; the stored values keep their padding.
    description.OnGetData = [this](int row) { return QVariant(productData_->value(row, CpDescr).toString().trimmed()); };
    TBrwColumn brand = column(QStringLiteral("Marca"), CpBrand, 120);
    brand.OnGetData = [this](int row) { return QVariant(productData_->value(row, CpBrand).toString().trimmed()); };
    // A header click orders by the product key or by the description; typing seeks in that order.
    code.noSort = description.noSort = false;
    productGrid_->AutoOrder = true;
    productGrid_->setColumns({code, description, brand, column(QStringLiteral("IPI"), CpIpi, 60, QStringLiteral("@E 999.99")),
                              column(QStringLiteral("PESO"), CpPeso, 70, QStringLiteral("@E 99,999.999")),
                              column(QStringLiteral("Cód.Fornecedor"), CpSku, 120)});
    productGrid_->SetDataSet(productData_);
    layout->addWidget(productGrid_, 3);

    details_ = new QWidget(this);
    auto *detailRow = new QHBoxLayout(details_);
    detailRow->setContentsMargins(0, 0, 0, 0);
    auto *requests = new QVBoxLayout;
    auto *requestHead = new QHBoxLayout;
    requestHead->addWidget(new QLabel(QStringLiteral("Solicitações de Compra"), details_));
    btnSol_ = button("btnVisualizaSol", QStringLiteral("+"), details_);
    btnSol_->setToolTip(QStringLiteral("Visualiza Solicitação de compra"));
    requestHead->addWidget(btnSol_);
    requests->addLayout(requestHead);
    requestGrid_ = new TDBBrowse(details_);
    requestGrid_->setObjectName(QStringLiteral("oBrwSol"));
    requestData_ = new ArrayDataSet(this);
    requestGrid_->setColumns({column(QStringLiteral("Data"), 0, 80), column(QStringLiteral("Qtde"), 1, 60),
                              column(QStringLiteral("Preço"), 2, 90, kMoney), column(QStringLiteral("Prazo"), 3, 50),
                              column(QStringLiteral("Status"), 4, 50), column(QStringLiteral("Análise"), 5, 70),
                              column(QStringLiteral("Destino"), 6, 60)});
    requestGrid_->SetDataSet(requestData_);
    requests->addWidget(requestGrid_);
    auto *invoices = new QVBoxLayout;
    auto *invoiceHead = new QHBoxLayout;
    invoiceHead->addWidget(new QLabel(QStringLiteral("Entradas"), details_));
    btnNfs_ = button("btnVisualizaNfs", QStringLiteral("+"), details_);
    btnNfs_->setToolTip(QStringLiteral("Visualiza Nota Fiscal de Entrada"));
    invoiceHead->addWidget(btnNfs_);
    invoices->addLayout(invoiceHead);
    invoiceGrid_ = new TDBBrowse(details_);
    invoiceGrid_->setObjectName(QStringLiteral("oBrwNfs"));
    invoiceData_ = new ArrayDataSet(this);
    invoiceGrid_->setColumns({column(QStringLiteral("Nota Fiscal"), 0, 90), column(QStringLiteral("Data"), 1, 80),
                              column(QStringLiteral("Qtde"), 2, 60, QStringLiteral("999999")),
                              column(QStringLiteral("Preço"), 3, 90, kMoney), column(QStringLiteral("IPI"), 4, 50),
                              column(QStringLiteral("ICMS"), 5, 50), column(QStringLiteral("REDUCAO"), 6, 60),
                              column(QStringLiteral("SITUA"), 7, 40)});
    invoiceGrid_->SetDataSet(invoiceData_);
    invoices->addWidget(invoiceGrid_);
    detailRow->addLayout(requests, 1);
    detailRow->addLayout(invoices, 1);
    layout->addWidget(details_, 2);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnImprimir_ = button("btnImprimir", QStringLiteral("Imprimir Cadastros"), this);
    btnRetorna_ = button("btnRetorna", QStringLiteral("&Retorna"), this);
    bottom->addWidget(btnImprimir_);
    bottom->addWidget(btnRetorna_);
    layout->addLayout(bottom);
    // These names are the objectName values set on the three grids above.
    AddGrid(QStringLiteral("oBrwProdutos"));
    AddGrid(QStringLiteral("oBrwSol"));
    AddGrid(QStringLiteral("oBrwNfs"));

    connect(cmbMarca_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    // Both a current-row change and a full reset refresh the details, so the detail grids follow
    // the product cursor however the rows change.
    connect(productData_, &BoundDataSet::currentRowChanged, this, [this] { showDetails(); });
    connect(productData_, &BoundDataSet::rowsReset, this, [this] { showDetails(); });
    connect(btnOpcoes_, &QPushButton::clicked, this, [this] { showFilterPage(true); });
    connect(btnFiltrar_, &QPushButton::clicked, this, &TCadastroProduto::applyText);
    // Filtrar is enabled only while the box holds text, and the same state gates Enter in
    // eventFilter. Limpa applies the empty text directly instead.
    connect(edTexto_, &QLineEdit::textChanged, this, [this] { btnFiltrar_->setEnabled(!edTexto_->text().isEmpty()); });
    connect(btnCancela_, &QPushButton::clicked, this, [this] { showFilterPage(false); });
    connect(btnLimpa_, &QPushButton::clicked, this, [this] {
        edTexto_->clear();
        applyText();
    });
    connect(btnSol_, &QPushButton::clicked, this, &TCadastroProduto::openRequest);
    connect(btnNfs_, &QPushButton::clicked, this, &TCadastroProduto::openInvoice);
    connect(btnImprimir_, &QPushButton::clicked, this, [this] { openLinkedWindow(QStringLiteral("TImprimeProduto"), {}, this); });
    connect(btnRetorna_, &QPushButton::clicked, this, [this] { done(2); });
    edTexto_->installEventFilter(this);
    btnFiltrar_->setEnabled(false);

    // NaoFiltra holds Filtra off while the brand combo fills. The first addItem moves the current
    // index from -1 to 0 and emits currentIndexChanged, which would otherwise query products
    // before the list is complete. Filtra then runs once by hand.
    NaoFiltra = true;
    // The first entry carries an empty brand code, and that code is what Filtra passes while this
    // entry is selected.
    cmbMarca_->addItem(QStringLiteral("Todas"), QString());
    for (const QVariantList &r : requests_sql::rows(ds_.connection(), QStringLiteral("SELECT descri, codigo FROM marcas ORDER BY sr_recno")))
        cmbMarca_->addItem(r.value(0).toString().trimmed(), r.value(1).toString());
    cmbMarca_->setCurrentIndex(0);
    NaoFiltra = false;
    Filtra();
    productGrid_->setFocus();
}

int TCadastroProduto::productCount() const { return productData_->rowCount(); }

// Uses lastText_, not the live text box, so text that is typed and then cancelled changes nothing.
void TCadastroProduto::Filtra()
{
    if (NaoFiltra)
        return;
    bool ok = true;
    productData_->setRows(catalogueProducts(ds_.connection(), cmbMarca_->currentData().toString(), lastText_, &ok));
    // A failed query shows the SQL error, but the rows that came back are still put in the grid.
    if (!ok)
        ds_.ShowSQLError();
    // showDetails also runs directly here, so an empty result still clears both detail grids.
    if (productData_->rowCount() > 0)
        productData_->setCurrentRow(0);
    showDetails();
}

void TCadastroProduto::showDetails()
{
    // Without a valid current row both lists stay empty, and both detail grids end up cleared.
    const int row = productData_->currentRow();
    QList<QVariantList> requests, invoices;
    if (row >= 0 && row < productData_->rowCount()) {
        const QString product = productData_->value(row, CpProduct).toString();
        const QString unit = productData_->value(row, CpUnit).toString();
        for (QVariantList r : productRequestItems(ds_.connection(), product, unit)) {
            // The date cell is replaced by its text before display. Requests carry the date in
            // column 0 and invoices in column 1, matching the "Data" columns above.
            r[0] = dateText(r.value(0));
            requests << r;
        }
        for (QVariantList r : productInvoiceItems(ds_.connection(), product, unit)) {
            r[1] = dateText(r.value(1));
            invoices << r;
        }
    }
    requestData_->setRows(requests);
    invoiceData_->setRows(invoices);
}

void TCadastroProduto::showFilterPage(bool show)
{
    // Limpa is offered only when the box is not empty as the page opens.
    if (show)
        btnLimpa_->setVisible(!edTexto_->text().isEmpty());
    pages_->setCurrentIndex(show ? 1 : 0);
    details_->setVisible(!show);
    if (show)
        edTexto_->setFocus();
    else
        productGrid_->setFocus();
}

void TCadastroProduto::applyText()
{
    // The typed text becomes the filter only here. Cancel and Escape leave the last applied text
    // in force.
    lastText_ = edTexto_->text();
    setProperty("texto", lastText_); // the products report takes it over
    showFilterPage(false);
    Filtra();
}

bool TCadastroProduto::eventFilter(QObject *watched, QEvent *event)
{
    // Escape and Enter in the text box are consumed, so they never reach the form's own key
    // handling. Escape closes the page without applying. Enter applies only when Filtrar is
    // enabled, which means the box has text.
    if (watched == edTexto_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            showFilterPage(false);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (btnFiltrar_->isEnabled())
                applyText();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TCadastroProduto::openRequest()
{
    // Field 7 lies past the seven displayed request columns (0–6); its value is the code handed to
    // TVisualizaSOL.
    const int row = requestData_->currentRow();
    if (row < 0 || row >= requestData_->rowCount())
        return;
    openLinkedWindow(QStringLiteral("TVisualizaSOL"), requestData_->value(row, 7).toString(), this);
}

void TCadastroProduto::openInvoice()
{
    const int row = invoiceData_->currentRow();
    // A row with a blank invoice number in column 0 opens nothing. Field 8, past the eight
    // displayed columns, supplies the code. Focus returns to the product grid either way.
    if (row >= 0 && row < invoiceData_->rowCount() && !invoiceData_->value(row, 0).toString().trimmed().isEmpty())
        openLinkedWindow(QStringLiteral("TVisualizaNFS"), invoiceData_->value(row, 8).toString(), this);
    productGrid_->setFocus();
}

} // namespace tivra
