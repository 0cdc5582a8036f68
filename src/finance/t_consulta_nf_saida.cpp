/*
 * Lists the invoices held in nfsaida, filtered by store and by product brand, with the current
 * invoice's bills, its items and the request behind each item. Filtra loads the invoices. Each
 * change of current invoice runs invoiceMoved, which shows the NF-e key and reloads the items
 * through FiltraItems and the bills through loadAccounts. Each change of current item runs
 * itemMoved to look up its request. The receipt date is the only editable cell: CheckedRows sends
 * that edit to storeReceiptDate, which checks it with receiptDateProblem and writes nfsaida before
 * the grid keeps it, and MarcaRetirada does the same through a dialog. NaoFiltra stops Filtra
 * while the brand combo is refilled.
 */
#include "finance/t_consulta_nf_saida.h"

#include "data/catalogue/key_match.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "data/data_source.h"
#include "data/db/stored_date.h"
#include "dialogs/desktop.h"
#include "finance/date_cell_delegate.h"
#include "finance/finance_grid.h"
#include "finance/finance_sql.h"
#include "finance/finance_windows.h"
#include "finance/nfe_fetch.h"
#include "finance/nfe_key_format.h"
#include "finance/receipt_date.h"
#include "finance/receipt_rows.h"
#include "finance/t_nota_retirada.h"
#include "finance/t_visualiza_nfs.h"
#include "base/picture.h"
#include "ui/grid/t_db_browse.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

namespace tivra {

using namespace finance_ui;
using finance_sql::rows;

namespace {

// The picture with the z flag is used on the tax, freight, insurance, other, IPI and discount
// columns.
const QString kMoney = QStringLiteral("@E 9,999,999.99");
const QString kMoneyZ = QStringLiteral("@Ez 9,999,999.99");
// The national portal's public consultation page, unless the settings name another.
const QString kPortal = QStringLiteral("https://www.nfe.fazenda.gov.br/portal/consultaRecaptcha.aspx");

// The select list is read by position through the f* field indices, so its order must match them.
// The placeholders are appended store first and brand second, the same order in which Filtra fills
// params. With a brand, an invoice is kept when at least one of its items has a product of that
// brand. Results run newest issue date first, with sr_recno breaking ties.
QString invoiceSql(const db::Connection &c, bool byStore, bool byBrand)
{
    QString sql = QStringLiteral(
        "SELECT a.docum, a.dtemi, a.dataret, a.dtretirada, a.ccdcfop, a.vlrtotal, a.pesobruto, a.baseicms, "
        "a.vlricms, a.baseicmss, a.codigo, a.vlricmss, a.vlrprod, a.vlrfrete, a.vlrsegur, a.vlroutra, a.vlripi, "
        "a.vlrdesco, a.data, a.chavenfe, l.fantasia FROM nfsaida a "
        "LEFT JOIN lojas l ON l.codigo = a.ccdfic WHERE a.codigo IS NOT NULL");
    if (byStore)
        sql += QStringLiteral(" AND a.ccdfic = :loja");
    if (byBrand)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM itemnfs b JOIN produto c ON PADR(c.ccdprod, 7) || PADR(c.codunid, 3) = PADR(b.ccdprod, 7) || PADR(b.codunid, 3) AND c.ccdprod = b.ccdprod "
                              "AND c.codunid = b.codunid WHERE ")
               + keyMatch(c, "itemnfs", {"ccdnf"}, {"a.codigo"}, "b") + QStringLiteral("b.ccdnf = a.codigo AND c.ccdmarca = :marca)");
    return sql + QStringLiteral(" ORDER BY a.dtemi DESC, a.sr_recno");
}

} // namespace

TConsultaNFSaida::TConsultaNFSaida(TBQSADSDataSource &ds, QWidget *parent)
    : TForm(QStringLiteral("TConsultaNFSaida"), parent), ds_(ds)
{
    setWindowTitle(QStringLiteral("Notas Fiscais Emitidas pela Associação"));
    setWindowState(windowState() | Qt::WindowMaximized); // a saved layout decides after
    buildControls();
    AutoSave = true;
    AddGrid(QStringLiteral("oBrwNotas"));
    AddGrid(QStringLiteral("oBrwItems"));
    AddGrid(QStringLiteral("oBrwFaturas"));

    fillStores(cbLoja_, lbLoja_, ds_.connection());
    // Without a main form, the labels stay visible and the item pictures stay as built. With
    // lConsultaOnLine set, the two "generated at" labels are hidden.
    if (MainForm *main = mainForm()) {
        if (main->lConsultaOnLine) {
            lbGeradas_->hide();
            lbExtrato_->hide();
        }
        // When Cod_Central is 004, item columns 2 and 3 (Qtde and Preço) get other pictures.
        if (main->Cod_Central() == u"004") {
            oBrwItems_->column(2).cPicture = QStringLiteral("@E 9999999,9999");
            oBrwItems_->column(3).cPicture = QStringLiteral("@E 99,999,999.9999");
        }
    }
    // The brands are loaded before the first Filtra, so the brand combo already reads Todas, whose
    // empty data means no brand filter.
    AtualizaArrayMarcas();
    Filtra();
    // A store change refills the brands, which resets the brand to Todas, and then filters once.
    // The brand connection below is made after the first fill, and NaoFiltra keeps later refills
    // from filtering on their own.
    connect(cbLoja_, &QComboBox::currentIndexChanged, this, [this] {
        AtualizaArrayMarcas();
        Filtra();
        oBrwNotas_->setFocus();
    });
    connect(cbMarca_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
}

void TConsultaNFSaida::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buildTopBar());
    // The invoice and bill grids are created before the panes that place them, because
    // buildInvoicePane and buildAccountPane add oBrwNotas_ and oBrwFaturas_ to their layouts.
    buildInvoiceGrid();
    accounts_ = new ArrayDataSet(this);
    oBrwFaturas_ = grid("oBrwFaturas", accounts_,
                        {column(QStringLiteral("Vencto"), 0), column(QStringLiteral("Valor"), 1, kMoney),
                         column(QStringLiteral("Docto"), 2), column(QStringLiteral("Descrição"), 3),
                         column(QStringLiteral("Situação"), 4), column(QStringLiteral("CSITPG"), 5)},
                        this);
    oBrwFaturas_->setToolTip(QStringLiteral("Faturas referentes à Nota Fiscal selecionada à direita"));
    oBrwFaturas_->installEventFilter(this);

    QWidget *left = buildInvoicePane();
    QWidget *right = buildAccountPane();
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 3);
    layout->addLayout(buildKeyStrip());

    auto *itemStrip = new QHBoxLayout;
    itemStrip->addWidget(new QLabel(QStringLiteral("Itens da Nota Fiscal"), this), 1);
    lbGeradas_ = label("lbGeradas", QStringLiteral("Informações geradas em"), this);
    lbExtrato_ = label("lbExtrato", QString(), this);
    itemStrip->addWidget(lbGeradas_);
    itemStrip->addWidget(lbExtrato_);
    layout->addLayout(itemStrip);
    layout->addWidget(buildItemGrid(), 2);
    layout->addLayout(buildRequestDetails());

    connect(oBrwNotas_, &QAbstractItemView::doubleClicked, this, [this] { VisualizaNota(); });
    connect(oBrwFaturas_, &QAbstractItemView::doubleClicked, this, [this] { VisualizaFatura(); });
    // invoices_ and items_ exist only after buildInvoiceGrid and buildItemGrid, so these
    // connections come last.
    connect(invoices_, &BoundDataSet::currentRowChanged, this, [this] { invoiceMoved(); });
    // A new current item clears the items grid's search and the search label before the request
    // details reload.
    connect(items_, &BoundDataSet::currentRowChanged, this, [this] {
        oBrwItems_->clearSearch();
        lbSearch_->clear();
        itemMoved();
    });
}

QLayout *TConsultaNFSaida::buildTopBar()
{
    auto *top = new QHBoxLayout;
    auto *btVisualiza = button("btVisualiza", QStringLiteral("Visualizar \nNota Fiscal"), this);
    btVisualiza->setToolTip(QStringLiteral("Abre a Nota Fiscal posicionada abaixo para melhor visualização"));
    auto *btRetirada = button("btRetirada", QStringLiteral("Marcar como retirada"), this);
    btImprimir_ = button("btImprimir", QStringLiteral("Imprimir"), this);
    btImprimir_->setToolTip(QStringLiteral("Imprimir Relatórios Referentes às Notas Fiscais emitidas pela associação"));
    cbMarca_ = new QComboBox(this);
    cbMarca_->setObjectName(QStringLiteral("cbMarca"));
    cbLoja_ = new QComboBox(this);
    cbLoja_->setObjectName(QStringLiteral("cmbLoja"));
    lbLoja_ = label("lbLoja", QStringLiteral("Associado"), this);
    auto *btRetorna = button("btRetorna", QStringLiteral("&Retorna"), this);
    btRetorna->setToolTip(QStringLiteral("Retorna para a tela anterior"));
    top->addWidget(btVisualiza);
    top->addWidget(btRetirada);
    top->addWidget(btImprimir_);
    top->addWidget(label("lbMarca", QStringLiteral("Marca"), this));
    top->addWidget(cbMarca_, 1);
    top->addWidget(lbLoja_);
    top->addWidget(cbLoja_, 2);
    top->addStretch();
    top->addWidget(btRetorna);

    connect(btVisualiza, &QPushButton::clicked, this, [this] { VisualizaNota(); });
    connect(btRetirada, &QPushButton::clicked, this, [this] { MarcaRetirada(); });
    connect(btRetorna, &QPushButton::clicked, this, [this] { done(1); });
    // The menu is rebuilt on each click and lives on the stack. "Nota Fiscal atual" passes the
    // current invoice code, which is empty when the list is empty.
    connect(btImprimir_, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Nota Fiscal atual"), this, [this] {
            openFinanceWindow(QStringLiteral("TImprimeNFS1"), this, currentInvoice());
        });
        menu.addAction(QStringLiteral("Relação de Notas Fiscais"), this,
                       [this] { openFinanceWindow(QStringLiteral("TImprimeNFS"), this, {}); });
        menu.exec(btImprimir_->mapToGlobal(QPoint(0, btImprimir_->height())));
    });
    return top;
}

void TConsultaNFSaida::buildInvoiceGrid()
{
    invoices_ = new CheckedRows(this);
    QList<TBrwColumn> notas{column(QStringLiteral("Documento"), fDocum, {}, true),
                            column(QStringLiteral("Emitida em"), fDtEmi),
                            column(QStringLiteral("Saida em"), fDataRet),
                            column(QStringLiteral("Recepcionado em"), fDtRetirada),
                            column(QStringLiteral("CFOP"), fCfop),
                            column(QStringLiteral("Total"), fTotal, kMoney, true),
                            column(QStringLiteral("Peso Bruto"), fPeso, QStringLiteral("@E 999,999,999.9")),
                            column(QStringLiteral("Base ICMS"), fBaseIcms, kMoneyZ),
                            column(QStringLiteral("Vlr ICMS"), fVlrIcms, kMoneyZ),
                            column(QStringLiteral("Base ICMS Subst"), fBaseIcmsS, kMoneyZ),
                            column(QStringLiteral("Código"), fCodigo),
                            column(QStringLiteral("ICMS Subst"), fVlrIcmsS, kMoneyZ),
                            column(QStringLiteral("Vlr Produtos"), fVlrProd, kMoney),
                            column(QStringLiteral("Frete"), fFrete, kMoneyZ),
                            column(QStringLiteral("Seguro"), fSeguro, kMoneyZ),
                            column(QStringLiteral("Outra"), fOutra, kMoneyZ),
                            column(QStringLiteral("IPI"), fIpi, kMoneyZ),
                            column(QStringLiteral("Desconto"), fDesconto, kMoneyZ),
                            column(QStringLiteral("Data"), fData)};
    // Column 3, Recepcionado em, is the only editable cell; its index must match the column that
    // gets the date delegate below.
    notas[3].lEditable = true;
    notas[3].cSortEval = QStringLiteral("a.DTRetirada");
    // Edits to any other field pass unchecked. A receipt date is kept in the row only when
    // storeReceiptDate accepts and writes it, so a refused date or a failed write leaves the cell
    // at its old value.
    invoices_->onEdit = [this](int row, int field, const QVariant &value) {
        return field != fDtRetirada || storeReceiptDate(row, value.toDate());
    };
    oBrwNotas_ = grid("oBrwNotas", invoices_, notas, this);
    oBrwNotas_->verticalHeader()->hide();
    oBrwNotas_->setItemDelegateForColumn(3, new DateCellDelegate(oBrwNotas_));
    // Lets eventFilter turn Enter into VisualizaNota; the bills grid gets the same for
    // VisualizaFatura.
    oBrwNotas_->installEventFilter(this);
}

// The invoices and the search typed in them.
QWidget *TConsultaNFSaida::buildInvoicePane()
{
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral(" Notas Fiscais"), left));
    leftLayout->addWidget(oBrwNotas_);
    lbSearch_ = label("lbSearch", QString(), left);
    lbSearch_->setStyleSheet(QStringLiteral("color: blue"));
    // The blue label under the invoices shows the text typed to search them.
    oBrwNotas_->setSearchDisplay(lbSearch_);
    leftLayout->addWidget(lbSearch_);
    return left;
}

// The current invoice's NF-e key with its actions, across the window under the invoices and bills.
QLayout *TConsultaNFSaida::buildKeyStrip()
{
    auto *strip = new QHBoxLayout;
    auto *keyCaption = label("lbChaveTitulo", QStringLiteral("Chave NF-e"), this);
    keyCaption->setStyleSheet(QStringLiteral("background: yellow"));
    lbChave_ = label("lbChave", QString(), this);
    QFont keyFont = lbChave_->font();
    keyFont.setPointSize(12);
    keyFont.setBold(true);
    lbChave_->setFont(keyFont);
    lbChave_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *btCopia = button("btCopiaChave", QStringLiteral("Copiar chave"), this);
    auto *btPortal = button("btPortal", QStringLiteral("Consultar no Portal da Receita"), this);
    auto *btXml = button("btBuscaXML", QStringLiteral("Buscar XML na Associação"), this);
    strip->addWidget(keyCaption);
    strip->addWidget(lbChave_, 1);
    strip->addWidget(btCopia);
    strip->addWidget(btPortal);
    strip->addWidget(btXml);
        connect(btCopia, &QPushButton::clicked, this, [this] { CopiaChave(); });
    connect(btPortal, &QPushButton::clicked, this, [this] { ConsultaPortal(); });
    connect(btXml, &QPushButton::clicked, this, [this] { BuscaXML(); });
    return strip;
}

QWidget *TConsultaNFSaida::buildAccountPane()
{
    auto *right = new QWidget(this);
    // Kept so that fitAccountPane can set the pane's minimum width.
    accountPane_ = right;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *rightTop = new QHBoxLayout;
    rightTop->addWidget(new QLabel(QStringLiteral(" Faturas da Nota Fiscal"), right), 1);
    auto *btFatura = button("btFatura", QStringLiteral("+"), right);
    btFatura->setToolTip(QStringLiteral("Visualizar fatura"));
    rightTop->addWidget(btFatura);
    rightLayout->addLayout(rightTop);
    rightLayout->addWidget(oBrwFaturas_);
    connect(btFatura, &QPushButton::clicked, this, [this] { VisualizaFatura(); });
    return right;
}

QWidget *TConsultaNFSaida::buildItemGrid()
{
    items_ = new ArrayDataSet(this);
    // Fields follow FiltraItems' select list. Field 7 holds the unit cost computed there, and
    // field 15, the invoice code, has no column and feeds itemMoved.
    QList<TBrwColumn> itemColumns{column(QStringLiteral("Item"), 0),
                                  column(QStringLiteral("Produto"), 1),
                                  column(QStringLiteral("Qtde"), 2, QStringLiteral("999999")),
                                  column(QStringLiteral("Preço"), 3, kMoney, true),
                                  column(QStringLiteral("Total Item"), 4, kMoney),
                                  column(QStringLiteral("Verba"), 5, QStringLiteral("@EZ 99,999.99")),
                                  column(QStringLiteral("Recuperações"), 6, QStringLiteral("@Ez 99,999.99")),
                                  column(QStringLiteral("Custo Unit"), 7, QStringLiteral("@E 999,999.99"), true),
                                  column(QStringLiteral("IPI"), 8, QStringLiteral("@EZ 999.999")),
                                  column(QStringLiteral("ICMS"), 9, QStringLiteral("@EZ 999.999")),
                                  column(QStringLiteral("Redução"), 10, QStringLiteral("@EZ 999.999")),
                                  column(QStringLiteral("ST"), 11, QStringLiteral("99")),
                                  column(QStringLiteral("ID Produto"), 12),
                                  column(QStringLiteral("ID Unidade"), 13),
                                  column(QStringLiteral("CFOP"), 14)};
    itemColumns[7].OnClrText = [](int) { return QColor(0, 0, 128); };
    oBrwItems_ = grid("oBrwItems", items_, itemColumns, this);
    oBrwItems_->setToolTip(QStringLiteral("Produtos referentes à Nota Fiscal acima selecionada"));
    return oBrwItems_;
}

// The request item the current invoice item answers.
QLayout *TConsultaNFSaida::buildRequestDetails()
{
    auto *details = new QHBoxLayout;
    details->addWidget(new QLabel(QStringLiteral(" Detalhes da Solicitação"), this));
    // Adds a caption and an empty value label side by side, and returns the value label for
    // itemMoved to fill.
    const auto pair = [&](const QString &caption, const char *name) {
        details->addWidget(new QLabel(caption, this));
        QLabel *value = label(name, QString(), this);
        details->addWidget(value);
        return value;
    };
    lbSolCodigo_ = pair(QStringLiteral("Código"), "lbSolCodigo");
    lbSolData_ = pair(QStringLiteral("Data"), "lbSolData");
    lbSolQtde_ = pair(QStringLiteral("Qtde"), "lbSolQtde");
    lbSolPreco_ = pair(QStringLiteral("R$"), "lbSolPreco");
    details->addStretch();
    return details;
}

void TConsultaNFSaida::OnStarting()
{
    oBrwNotas_->setFocus();
}

bool TConsultaNFSaida::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the invoices opens the invoice unless a persistent editor is open on the
        // current cell. Enter in the bills opens the bill. Returning true consumes the key; every
        // other event goes on to TForm.
        if (enter && watched == oBrwNotas_ && !oBrwNotas_->isPersistentEditorOpen(oBrwNotas_->currentIndex())) {
            VisualizaNota();
            return true;
        }
        if (enter && watched == oBrwFaturas_) {
            VisualizaFatura();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TConsultaNFSaida::AtualizaArrayMarcas()
{
    const QString store = cbLoja_->currentData().toString();
    // Lists only brands of products that appear on some invoice item, limited to the current store
    // when one is chosen. Grouping lists each brand once, sorted by description.
    QString sql = QStringLiteral("SELECT m.codigo, m.descri FROM nfsaida e JOIN itemnfs i ON ")
                  + keyMatch(ds_.connection(), "itemnfs", {"ccdnf"}, {"e.codigo"}, "i") + QStringLiteral("i.ccdnf = e.codigo "
                                 "JOIN produto p ON PADR(p.ccdprod, 7) || PADR(p.codunid, 3) = PADR(i.ccdprod, 7) || PADR(i.codunid, 3) AND p.ccdprod = i.ccdprod AND p.codunid = i.codunid "
                                 "JOIN marcas m ON m.codigo = p.ccdmarca");
    QVariantList params;
    if (!store.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE e.ccdfic = ?1");
        params << store;
    }
    sql += QStringLiteral(" GROUP BY m.codigo, m.descri ORDER BY m.descri");
    // NaoFiltra covers clear, addItem and setCurrentIndex, so the brand combo's index changes do
    // not run Filtra for each item added.
    NaoFiltra = true;
    cbMarca_->clear();
    cbMarca_->addItem(QStringLiteral("Todas"), QString());
    for (const QVariantList &r : rows(ds_.connection(), sql, params))
        cbMarca_->addItem(r.at(1).toString().trimmed(), r.at(0).toString());
    cbMarca_->setCurrentIndex(0);
    NaoFiltra = false;
}

void TConsultaNFSaida::Filtra()
{
    if (NaoFiltra)
        return;
    const QString store = cbLoja_->currentData().toString();
    const QString brand = cbMarca_->currentData().toString();
    const bool byStore = !store.trimmed().isEmpty();
    const bool byBrand = !brand.trimmed().isEmpty();
    // Values go in the order in which invoiceSql appends its placeholders: store, then brand.
    QVariantList params;
    if (byStore)
        params << store;
    if (byBrand)
        params << brand;
    QList<QVariantList> found = rows(ds_.connection(), invoiceSql(ds_.connection(), byStore, byBrand), params);
    for (QVariantList &r : found)
        for (int f : {fDtEmi, fDataRet, fDtRetirada, fData})
            r[f] = storedDate(r.at(f));
    invoices_->setRows(found);
    // With a store chosen, lbExtrato_ shows that store's exdata as dd/MM/yyyy followed by exhora;
    // a store with no lojas row gets an empty text.
    if (byStore) {
        const QList<QVariantList> stamp =
            rows(ds_.connection(), QStringLiteral("SELECT exdata, exhora FROM lojas WHERE codigo = ?1"), {store});
        lbExtrato_->setText(stamp.isEmpty() ? QString()
                                            : storedDate(stamp.first().at(0)).toString(QStringLiteral("dd/MM/yyyy"))
                                                  + QLatin1Char(' ') + stamp.first().at(1).toString());
    }
    // The first invoice becomes current and invoiceMoved runs directly, so the key, items and
    // bills all match it.
    invoices_->setCurrentRow(found.isEmpty() ? -1 : 0);
    invoiceMoved();
}

QString TConsultaNFSaida::currentInvoice() const
{
    const int row = invoices_->currentRow();
    // Empty for row -1 or an index past the end; FiltraItems and loadAccounts then show nothing.
    return row >= 0 && row < invoices_->rowCount() ? invoices_->value(row, fCodigo).toString() : QString();
}

QString TConsultaNFSaida::currentKey() const
{
    const int row = invoices_->currentRow();
    return row >= 0 && row < invoices_->rowCount() ? invoices_->value(row, fChave).toString().trimmed() : QString();
}

void TConsultaNFSaida::invoiceMoved()
{
    // The label shows the key through nfeKeyMasked, while CopiaChave copies the bare key.
    lbChave_->setText(nfeKeyMasked(currentKey()).trimmed());
    FiltraItems();
    loadAccounts();
}

void TConsultaNFSaida::loadAccounts()
{
    // The invoice's bills are the finarec rows whose codmov is X followed by the invoice code,
    // e.g. invoice 123 matches X123. Field 6, ccodig, has no column and is what VisualizaFatura
    // opens.
    QList<QVariantList> found = rows(ds_.connection(),
                                     QStringLiteral("SELECT ddtdoc, nvalor, cdocum, cdescr, csitap, csitpg, ccodig "
                                                    "FROM finarec WHERE codmov = ?1 ORDER BY sr_recno"),
                                     QVariantList{QString(QStringLiteral("X") + currentInvoice())});
    for (QVariantList &r : found)
        r[0] = storedDate(r.at(0));
    accounts_->setRows(currentInvoice().isEmpty() ? QList<QVariantList>() : found);
    accounts_->setCurrentRow(accounts_->rowCount() > 0 ? 0 : -1);
    // Runs after the rows are in, because the column widths depend on them.
    fitAccountPane();
}

// The bills beside the invoices show every column whole: their pane is as wide as its columns,
// within half the screen; the invoices, made to scroll sideways, take the rest.
void TConsultaNFSaida::fitAccountPane()
{
    // Few bills to an invoice: each column as wide as its caption and its values.
    oBrwFaturas_->resizeColumnsToContents();
    QHeaderView *rows = oBrwFaturas_->verticalHeader();
    // Width needed: the total column width, the row header when it is shown, both sides of the
    // frame, and the vertical scroll bar. E.g. columns 500, a hidden row header, frame 1 and
    // scroll bar 17 give 500 + 0 + 2 + 17 = 519; on a screen 1920 wide, half is 960, so the
    // minimum is 519. With no screen the cap is 640.
    const int need = oBrwFaturas_->horizontalHeader()->length() + (rows->isHidden() ? 0 : rows->sizeHint().width())
                     + 2 * oBrwFaturas_->frameWidth() + oBrwFaturas_->verticalScrollBar()->sizeHint().width();
    const QScreen *shown = screen();
    const int half = shown ? shown->availableGeometry().width() / 2 : 640;
    // Only a minimum is set; the splitter's 3 to 1 stretch shares out the rest.
    accountPane_->setMinimumWidth(qMin(need, half));
}

void TConsultaNFSaida::FiltraItems()
{
    const QString brand = cbMarca_->currentData().toString();
    // Items whose product row is missing are listed too, with an empty description.
    QString sql = QStringLiteral(
        "SELECT i.itemseq, p.descr, i.qtde, i.preco, i.preco * i.qtde, i.verba, i.recup, p.qtde, i.ipi, i.icms, "
        "i.reducao, i.situa, i.ccdprod, i.codunid, i.ccdcfop, i.ccdnf FROM itemnfs i "
        "LEFT JOIN produto p ON PADR(p.ccdprod, 7) || PADR(p.codunid, 3) = PADR(i.ccdprod, 7) || PADR(i.codunid, 3) AND p.ccdprod = i.ccdprod AND p.codunid = i.codunid WHERE ")
                  + keyMatch(ds_.connection(), "itemnfs", {"ccdnf"}, {"?1"}, "i") + QStringLiteral("i.ccdnf = ?1");
    QVariantList params{currentInvoice()};
    // With a brand, the condition on p.ccdmarca also drops items whose product row is missing,
    // because their p columns are null.
    if (!brand.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND p.ccdmarca = ?2");
        params << brand;
    }
    sql += QStringLiteral(" ORDER BY i.itemseq");
    // With no current invoice the list is empty and no query runs.
    QList<QVariantList> found = currentInvoice().isEmpty() ? QList<QVariantList>() : rows(ds_.connection(), sql, params);
    for (QVariantList &r : found) {
        // Unit cost is price minus verba plus recovery, divided by the product's p.qtde when both
        // are positive, otherwise left undivided. E.g. price 10, verba 1, recovery 0.5 and p.qtde
        // 3 give 9.5 / 3, about 3.17; with p.qtde 0 it stays 9.5. Field 1 is made text so a
        // missing description shows as empty.
        const double numerator = r.at(3).toDouble() - r.at(5).toDouble() + r.at(6).toDouble();
        const double pack = r.at(7).toDouble();
        r[1] = r.at(1).toString();
        r[7] = numerator > 0 && pack > 0 ? numerator / pack : numerator;
    }
    items_->setRows(found);
    items_->setCurrentRow(found.isEmpty() ? -1 : 0);
    itemMoved();
}

void TConsultaNFSaida::itemMoved()
{
    // Cleared first, so a lookup that finds nothing leaves the details blank or only partly
    // filled.
    lbSolCodigo_->clear();
    lbSolData_->clear();
    lbSolQtde_->clear();
    lbSolPreco_->clear();
    const int row = items_->currentRow();
    if (row < 0 || row >= items_->rowCount())
        return;
    db::Connection &c = ds_.connection();
    // The itemana key is the invoice code followed by the item sequence, both as text.
    const QString nfs = items_->value(row, 15).toString() + items_->value(row, 0).toString();
    // Three lookups, each stopping on an empty result: itemana gives the request code and item,
    // solicit gives the request's code and date, and itemsol gives its quantity and price.
    const QList<QVariantList> event =
        rows(c, QStringLiteral("SELECT ccdsol, ccdisol FROM itemana WHERE ccdnfs = ?1 ORDER BY sr_recno LIMIT 1"), {nfs});
    if (event.isEmpty())
        return;
    const QList<QVariantList> request = rows(
        c, QStringLiteral("SELECT codigo, data FROM solicit WHERE ccdtiv = ?1 ORDER BY sr_recno LIMIT 1"), {event.first().at(0)});
    if (request.isEmpty())
        return;
    lbSolCodigo_->setText(request.first().at(0).toString());
    lbSolData_->setText(storedDate(request.first().at(1)).toString(QStringLiteral("dd/MM/yyyy")));
    const QList<QVariantList> item = rows(c,
                                          QStringLiteral("SELECT qtdeped, preco FROM itemsol WHERE ")
                                              + keyMatch(c, "itemsol", {"ccdtiv", "ccditiv"}, {"?1", "?2"})
                                              + QStringLiteral("ccdtiv = ?1 AND ccditiv = ?2 ORDER BY sr_recno LIMIT 1"),
                                          {event.first().at(0), event.first().at(1)});
    if (item.isEmpty())
        return;
    // The quantity is cut to a whole number, e.g. 12.7 shows as 12.
    lbSolQtde_->setText(QString::number(qint64(item.first().at(0).toDouble())));
    lbSolPreco_->setText(transform(item.first().at(1).toDouble(), QStringLiteral("@E 999,999,999.99")).trimmed());
}

bool TConsultaNFSaida::storeReceiptDate(int row, const QDate &date)
{
    // The issue date comes from the row, already turned into a date by Filtra. The write's result
    // is returned, so a failed UPDATE also leaves the cell unchanged.
    const QString problem = receiptDateProblem(date, invoices_->value(row, fDtEmi).toDate(), clock::today());
    if (!problem.isEmpty()) {
        MsgAlert(problem, QStringLiteral("TIVRA"));
        return false;
    }
    // An empty date passes the checks and is stored too: the grid shows what the table holds.
    return finance_sql::run(ds_.connection(), QStringLiteral("UPDATE nfsaida SET dtretirada = ?1 WHERE codigo = ?2"),
                            QVariantList{date, invoices_->value(row, fCodigo)});
}

void TConsultaNFSaida::VisualizaNota()
{
    const QString code = currentInvoice();
    if (code.isEmpty())
        return;
    // The viewer lives on the stack, and ShowModal blocks until it closes.
    TVisualizaNFS view(ds_, code, this);
    view.ShowModal();
}

void TConsultaNFSaida::MarcaRetirada()
{
    const int row = invoices_->currentRow();
    if (row < 0 || row >= invoices_->rowCount())
        return;
    // The dialog starts at the row's receipt date and checks with the same rule as the grid edit,
    // against the row's issue date and today.
    TNotaRetirada window(invoices_->value(row, fDtRetirada).toDate(), this);
    window.check = [this, row](const QDate &date) {
        return receiptDateProblem(date, invoices_->value(row, fDtEmi).toDate(), clock::today());
    };
    window.ShowModal();
    // The row changes only after the dialog saved and the UPDATE succeeded. The qualified
    // ArrayDataSet::setValue skips CheckedRows' onEdit, so the date is not checked or written a
    // second time.
    if (window.lGravou && finance_sql::run(ds_.connection(),
                                           QStringLiteral("UPDATE nfsaida SET dtretirada = ?1 WHERE codigo = ?2"),
                                           QVariantList{window.date(), invoices_->value(row, fCodigo)}))
        invoices_->ArrayDataSet::setValue(row, fDtRetirada, window.date());
}

void TConsultaNFSaida::VisualizaFatura()
{
    const int row = accounts_->currentRow();
    if (row < 0 || row >= accounts_->rowCount())
        return;
    // Field 6 is the account's ccodig, loaded by loadAccounts.
    openFinanceWindow(QStringLiteral("TEditaFatura"), this, accounts_->value(row, 6).toString());
}

void TConsultaNFSaida::CopiaChave()
{
    // Copies the bare trimmed key, not the masked text shown; it is empty when there is no
    // invoice.
    QApplication::clipboard()->setText(currentKey());
}

void TConsultaNFSaida::ConsultaPortal()
{
    const QString key = currentKey();
    // Only a well-formed key goes into the address.
    if (!isNfeKey(key)) {
        MsgAlert(QStringLiteral("A chave da NF-e desta nota não é válida; não é possível consultá-la no portal."),
                 CNOMEUSU());
        return;
    }
    QString portal = kPortal;
    // The Portal entry in the settings' NFE section, trimmed, overrides the built-in address;
    // without a main form the built-in one is used.
    if (MainForm *main = mainForm())
        portal = main->oIni().value(QStringLiteral("NFE"), QStringLiteral("Portal"), kPortal).trimmed();
    QUrl url(portal);
    // setQuery replaces any query already in the configured address, and the key goes last.
    url.setQuery(QStringLiteral("tipoConsulta=completa&tipoConteudo=XbSeqxE8pl8=&nfe=") + key);
    openAddress(url);
}

void TConsultaNFSaida::BuscaXML()
{
    const int row = invoices_->currentRow();
    if (row < 0 || row >= invoices_->rowCount())
        return;
    // Passes the invoice code and its key, which may be empty.
    fetchInvoiceXml(this, invoices_->value(row, fCodigo).toString(), currentKey());
}

} // namespace tivra
