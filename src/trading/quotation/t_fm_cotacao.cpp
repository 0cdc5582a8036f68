/*
 * Holds the two windows of the purchasing quotations. TFmCotacao opens its own data source on the
 * quotation database the first time it is shown. It then checks the tables and the company's row,
 * and lists the company's quotations for the chosen status and period on three pages: newest, by
 * supplier and by item. The side lists of each page come from maps that each filter loads once.
 * Its buttons open TFmCotacaoEdita on a new or the current quotation, delete a quotation, or open
 * the best-price result window. TFmCotacaoEdita edits a quotation::Draft: items and suppliers go
 * into the draft's copies, only Grava writes them, and afterwards it can mail invitations.
 */
#include "trading/quotation/t_fm_cotacao.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/picture.h"
#include "data/data_source.h"
#include "dialogs/desktop.h"
#include "trading/quotation/read_only_grid.h"
#include "trading/quotation/t_fm_cotacao_apura.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QMap>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kModuleTitle = QStringLiteral("Cotação de Preços");

// Any status other than concluded or cancelled, an unknown value included, shows as pending.
QString statusText(int status)
{
    switch (status) {
    case quotation::Concluida:
        return QStringLiteral("Concluído");
    case quotation::Cancelada:
        return QStringLiteral("Cancelado");
    default:
        return QStringLiteral("Pendente");
    }
}

} // namespace

// ---- edit window ------------------------------------------------------------------------------

TFmCotacaoEdita::TFmCotacaoEdita(TBQSADSDataSource &ds, qint64 quotation, const QString &cnpj,
                                 const QuotationMail &mail, QWidget *parent)
    : TForm(QStringLiteral("TFmCotacaoEdita"), parent), ds_(ds), draft_(ds), mail_(mail)
{
    setWindowTitle(QStringLiteral("Edita Cotação"));
    // Id 0 opens a new draft for the company and the logged-in user; the edits below start from
    // the header that the draft loaded.
    draft_.load(quotation, cnpj, CNOMEUSU());
    responsavel_ = namedEdit(this, QStringLiteral("responsavel"), draft_.header.responsavel);
    prazo_ = namedEdit(this, QStringLiteral("Prazo"), draft_.header.prazo);
    observacao_ = namedEdit(this, QStringLiteral("Observacao"), draft_.header.observacao);
    conclusion_ = new QDateEdit(draft_.header.dataConclusao, this);
    conclusion_->setObjectName(QStringLiteral("DataConclusao"));
    conclusion_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    product_ = new QComboBox(this);
    product_->setObjectName(QStringLiteral("Produto"));
    // Each product entry keeps {code, unit} as its item data, which AdicionaItem reads back as the
    // item key; rows marked deleted are left out.
    for (const auto &row : ds_.QueryArray(QStringLiteral("SELECT descr, ccdprod, codunid FROM produto "
                                                         "WHERE COALESCE(sr_deleted, '') <> 'T' ORDER BY descr"))
                               .rows)
        product_->addItem(row.at(0).toString().trimmed(),
                          QStringList{row.at(1).toString().trimmed(), row.at(2).toString().trimmed()});
    quantity_ = namedEdit(this, QStringLiteral("Qtde"), QString());
    days_ = namedEdit(this, QStringLiteral("DiasEntrega"), QString());
    supplier_ = new QComboBox(this);
    supplier_->setObjectName(QStringLiteral("Fornecedores"));
    // Each supplier entry keeps its ficficha code as item data; the list is sorted by name.
    for (const auto &row : ds_.QueryArray(QStringLiteral("SELECT nome, fichcodigo FROM ficficha "
                                                         "WHERE COALESCE(sr_deleted, '') <> 'T' ORDER BY nome"))
                               .rows)
        supplier_->addItem(row.at(0).toString().trimmed(), row.at(1).toString().trimmed());
    items_ = readOnlyGrid(this, QStringLiteral("Items"), {QStringLiteral("Produto"), QStringLiteral("Qtde"), QStringLiteral("Dias")});
    suppliers_ = readOnlyGrid(this, QStringLiteral("GradeFornecedores"), {QStringLiteral("Fornecedor"), QStringLiteral("Código")});

    auto *head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Responsável"), this), 0, 0);
    head->addWidget(responsavel_, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Prazo"), this), 0, 2);
    head->addWidget(prazo_, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("Conclusão"), this), 1, 0);
    head->addWidget(conclusion_, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Observação"), this), 2, 0);
    head->addWidget(observacao_, 2, 1, 1, 3);
    auto *itemBar = new QHBoxLayout;
    itemBar->addWidget(product_, 1);
    itemBar->addWidget(new QLabel(QStringLiteral("Qtde"), this));
    itemBar->addWidget(quantity_);
    itemBar->addWidget(new QLabel(QStringLiteral("Dias"), this));
    itemBar->addWidget(days_);
    auto *addItem = namedButton(this, QStringLiteral("Adiciona\nItem"), QStringLiteral("AdicionaItem"));
    auto *removeItem = namedButton(this, QStringLiteral("Remove\nItem"), QStringLiteral("RemoveItem"));
    itemBar->addWidget(addItem);
    itemBar->addWidget(removeItem);
    auto *supplierBar = new QHBoxLayout;
    supplierBar->addWidget(supplier_, 1);
    auto *addSupplier = namedButton(this, QStringLiteral("Adiciona\nFornecedor"), QStringLiteral("AdicionaFornecedor"));
    auto *removeSupplier = namedButton(this, QStringLiteral("Remove\nFornecedor"), QStringLiteral("RemoveFornecedor"));
    auto *mailOne = namedButton(this, QStringLiteral("Enviar e-mail para o fornecedor selecionado"), QStringLiteral("EnviaEmail"));
    supplierBar->addWidget(addSupplier);
    supplierBar->addWidget(removeSupplier);
    supplierBar->addWidget(mailOne);
    auto *site = namedButton(this, QStringLiteral("Site"), QStringLiteral("Site"));
    supplierBar->addWidget(site);
    // supplierPage is only asked for a row inside supplierRows_; with no current row, or when it
    // returns an empty page, the alert shows instead of a browser opening.
    connect(site, &QPushButton::clicked, this, [this] {
        const int row = suppliers_->currentRow();
        const QString page = row >= 0 && row < supplierRows_.size() ? quotation::supplierPage(mail_.site, supplierRows_.at(row))
                                                                    : QString();
        if (page.isEmpty())
            MsgAlert(QStringLiteral("Grave a cotação e configure o endereço da página de cotação ([Cotacao] Site em "
                                    "tivra.ini) para acessar o site do fornecedor."),
                     QStringLiteral("Edita Cotação"));
        else
            openAddress(QUrl(page));
    });
    auto *save = namedButton(this, QStringLiteral("&Grava"), QStringLiteral("Grava"));
    auto *cancel = namedButton(this, QStringLiteral("Cancela"), QStringLiteral("Cancela"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(itemBar);
    layout->addWidget(items_, 1);
    layout->addLayout(supplierBar);
    layout->addWidget(suppliers_, 1);
    layout->addLayout(buttons);
    connect(addItem, &QPushButton::clicked, this, &TFmCotacaoEdita::AdicionaItem);
    connect(removeItem, &QPushButton::clicked, this, &TFmCotacaoEdita::RemoveItem);
    connect(addSupplier, &QPushButton::clicked, this, &TFmCotacaoEdita::AdicionaFornecedor);
    connect(removeSupplier, &QPushButton::clicked, this, &TFmCotacaoEdita::RemoveFornecedor);
    connect(mailOne, &QPushButton::clicked, this, &TFmCotacaoEdita::EnviaEmail);
    // The window closes with accept only when Grava saved; after a refusal it stays open with the
    // user's edits.
    connect(save, &QPushButton::clicked, this, [this] {
        if (Grava())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 560);
    showRows();
}

void TFmCotacaoEdita::showRows()
{
    // The grids and these two lists share one order, so a grid's current row indexes them
    // directly; every change to the draft calls this to refresh both.
    itemRows_ = draft_.items();
    supplierRows_ = draft_.suppliers();
    QList<QStringList> items, suppliers;
    for (const quotation::Item &i : itemRows_)
        items << QStringList{i.descricao, QString::number(i.qtde), QString::number(i.diasEntrega)};
    for (const quotation::Supplier &s : supplierRows_)
        suppliers << QStringList{s.nome, s.fichcodigo};
    fillGrid(items_, items);
    fillGrid(suppliers_, suppliers);
}

void TFmCotacaoEdita::AdicionaItem()
{
    // The key holds code, then unit; value() gives empty strings when no product is selected, and
    // the draft decides whether to refuse.
    const QStringList key = product_->currentData().toStringList();
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    bool number = false;
    // The Brazilian locale reads the decimal comma, so "1,5" becomes 1.5; text that is not a
    // number becomes 0, and addItem decides what to do with it.
    const double qtde = brazil.toDouble(quantity_->text().trimmed(), &number);
    quotation::Item item;
    item.ccdprod = key.value(0);
    item.codunid = key.value(1);
    item.descricao = product_->currentText();
    item.qtde = number ? qtde : 0;
    // toInt gives 0 for empty or non-numeric text.
    item.diasEntrega = days_->text().trimmed().toInt();
    const QString why = draft_.addItem(item);
    if (!why.isEmpty()) {
        MsgStop(why, QStringLiteral("Edita Cotação"));
        return;
    }
    // The inputs are cleared only after the draft accepted the item; a refusal leaves them in
    // place for correction.
    quantity_->clear();
    days_->clear();
    showRows();
}

void TFmCotacaoEdita::RemoveItem()
{
    const int row = items_->currentRow();
    // Nothing happens without a current row or when the user declines. The draft's row number, not
    // the grid row, names the item to remove.
    if (row < 0 || row >= itemRows_.size() || !MsgYesNo(QStringLiteral("Certeza que irá remover este item?")))
        return;
    draft_.removeItem(itemRows_.at(row).row);
    showRows();
}

void TFmCotacaoEdita::AdicionaFornecedor()
{
    quotation::Supplier s;
    s.fichcodigo = supplier_->currentData().toString();
    s.nome = supplier_->currentText();
    // A refused supplier shows the draft's sentence and leaves both grids as they were.
    const QString why = draft_.addSupplier(s);
    if (!why.isEmpty()) {
        MsgAlert(why, QStringLiteral("Edita Cotação"));
        return;
    }
    showRows();
}

void TFmCotacaoEdita::RemoveFornecedor()
{
    const int row = suppliers_->currentRow();
    if (row < 0 || row >= supplierRows_.size() || !MsgYesNo(QStringLiteral("Certeza que irá remover este fornecedor?")))
        return;
    draft_.removeSupplier(supplierRows_.at(row).row);
    showRows();
}

bool TFmCotacaoEdita::Grava()
{
    // Read before save, because save gives a new quotation its id.
    const bool isNew = draft_.header.id == 0;
    draft_.header.responsavel = responsavel_->text();
    draft_.header.prazo = prazo_->text();
    draft_.header.observacao = observacao_->text();
    draft_.header.dataConclusao = conclusion_->date();
    // The header fields are copied from the edits first, so save writes what the user typed.
    const QString why = draft_.save();
    if (!why.isEmpty()) {
        MsgStop(why, QStringLiteral("Edita Cotação"));
        return false;
    }
    // The saved rows now carry their ids: reload the copies.
    draft_.load(draft_.header.id);
    showRows();
    // Invitations are offered only for a quotation that was new at this save. The supplier ids
    // come from the database, so every supplier has its saved id.
    if (isNew && MsgYesNo(QStringLiteral("Deseja enviar os e-mails para os fornecedores?"))) {
        QList<qint64> all;
        for (const quotation::Supplier &s : quotation::suppliers(ds_, draft_.header.id))
            all << s.id;
        send(all);
    }
    return true;
}

void TFmCotacaoEdita::EnviaEmail()
{
    const int row = suppliers_->currentRow();
    if (row < 0 || row >= supplierRows_.size())
        return;
    // An unsaved supplier has id 0 and no access code yet, so there is no page to invite it to.
    if (supplierRows_.at(row).id == 0) {
        MsgAlert(QStringLiteral("Grave a cotação antes de enviar o e-mail ao fornecedor."), QStringLiteral("Edita Cotação"));
        return;
    }
    if (MsgYesNo(QStringLiteral("Enviar e-mail para o fornecedor selecionado?")))
        send({supplierRows_.at(row).id});
}

void TFmCotacaoEdita::send(const QList<qint64> &suppliers)
{
    QStringList problems;
    // Every supplier is tried even after a failure; the errors, each naming its recipient, show
    // together in one alert.
    for (qint64 id : suppliers) {
        QString error;
        if (!quotation::sendInvitation(ds_, mail_.account, id, mail_.site, &error))
            problems << error;
    }
    if (!problems.isEmpty())
        MsgAlert(problems.join(QStringLiteral("\r\n")), QStringLiteral("Edita Cotação"));
}

// ---- main window ------------------------------------------------------------------------------

TFmCotacao::TFmCotacao(MainForm &main, QWidget *parent)
    : TForm(QStringLiteral("TFmCotacao"), parent), main_(main), ds_(std::make_unique<TBQSADSDataSource>())
{
    setWindowTitle(QStringLiteral(" Módulo Cotação de Preços"));
    ds_->cProcessName = QStringLiteral("COTACAO");
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("Status"));
    // Combo indexes 0 to 2 are statuses 1 to 3, and index 3 means all; Filtra does the mapping.
    for (const char *s : {"Pendente", "Concluída", "Cancelada", "Todos"})
        status_->addItem(QString::fromUtf8(s));
    const QDate today = clock::today();
    // The period starts on the first day of the previous month: on 15/03 it starts on 01/02.
    from_ = new QDateEdit(QDate(today.year(), today.month(), 1).addMonths(-1), this);
    from_->setObjectName(QStringLiteral("DataInicial"));
    to_ = new QDateEdit(this);
    to_->setObjectName(QStringLiteral("DataFinal"));
    for (QDateEdit *d : {from_, to_}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setMinimumDate(QDate(2000, 1, 1));
        // The minimum date, 01/01/2000, means no bound; Filtra turns it into a null date.
        d->setSpecialValueText(QStringLiteral(" ")); // the minimum shows blank: no date
    }
    // The end date starts at that minimum, so the first list has no upper bound.
    to_->setDate(to_->minimumDate());
    const QStringList quotationHeaders{QStringLiteral("Responsável"), QStringLiteral("Cotação"), QStringLiteral("Cadastro"),
                                       QStringLiteral("Conclusão"), QStringLiteral("Status")};
    const QStringList supplierHeaders{QStringLiteral("Fornecedor"), QStringLiteral("Código")};
    const QStringList itemHeaders{QStringLiteral("Produto"), QStringLiteral("Qtde")};
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Pastas"));
    // A page: its main list on the left, the two lists that follow it on the right.
    const auto page = [this](const QString &title, QTableWidget *&main, const QString &name, const QStringList &headers,
                             QTableWidget *&first, const QStringList &firstHeaders, QTableWidget *&second,
                             const QStringList &secondHeaders) {
        auto *w = new QWidget(pages_);
        main = readOnlyGrid(w, name, headers);
        // The side grids take the main grid's name with 1 and 2 appended.
        first = readOnlyGrid(w, name + QStringLiteral("1"), firstHeaders);
        second = readOnlyGrid(w, name + QStringLiteral("2"), secondHeaders);
        auto *right = new QVBoxLayout;
        right->addWidget(first);
        right->addWidget(second);
        auto *l = new QHBoxLayout(w);
        l->addWidget(main, 3);
        l->addLayout(right, 2);
        pages_->addTab(w, title);
    };
    // The order of these three calls sets the tab indexes that current() switches on: 0 newest, 1
    // by supplier, 2 by item.
    page(QStringLiteral("Mais Recentes"), grid_, QStringLiteral("MaisRecentes"), quotationHeaders, recentSuppliers_,
         supplierHeaders, recentItems_, itemHeaders);
    page(QStringLiteral("Por Fornecedor"), suppliers_, QStringLiteral("PorFornecedor"), supplierHeaders,
         supplierQuotationsGrid_, quotationHeaders, supplierItems_, itemHeaders);
    page(QStringLiteral("Por Item"), items_, QStringLiteral("PorItem"), {QStringLiteral("Produto"), QStringLiteral("Código")},
         itemQuotationsGrid_, quotationHeaders, itemSuppliers_, supplierHeaders);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Status"), this));
    filters->addWidget(status_);
    filters->addWidget(new QLabel(QStringLiteral("Período"), this));
    filters->addWidget(from_);
    filters->addWidget(to_);
    filters->addStretch(1);
    auto *fresh = namedButton(this, QStringLiteral("Nova\nCotação"), QStringLiteral("Nova"));
    auto *change = namedButton(this, QStringLiteral("Altera"), QStringLiteral("Altera"));
    auto *remove = namedButton(this, QStringLiteral("Exclui"), QStringLiteral("Exclui"));
    auto *result = namedButton(this, QStringLiteral("Apuração do melhor preço de cotação"), QStringLiteral("Apuracao"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {fresh, change, remove, result})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    connect(status_, &QComboBox::activated, this, &TFmCotacao::Filtra);
    connect(from_, &QDateEdit::dateChanged, this, &TFmCotacao::Filtra);
    connect(to_, &QDateEdit::dateChanged, this, &TFmCotacao::Filtra);
    connect(fresh, &QPushButton::clicked, this, &TFmCotacao::Nova);
    connect(change, &QPushButton::clicked, this, &TFmCotacao::Altera);
    connect(remove, &QPushButton::clicked, this, &TFmCotacao::Exclui);
    connect(result, &QPushButton::clicked, this, &TFmCotacao::Apura);
    // Activating a row in any quotation list opens its result window, as the button does; Apura
    // takes the id from current(), which follows the page shown.
    for (QTableWidget *g : {grid_, supplierQuotationsGrid_, itemQuotationsGrid_})
        connect(g, &QTableWidget::cellActivated, this, &TFmCotacao::Apura);
    // Moving through a main list rebuilds its side lists from the maps Filtra loaded; no query
    // runs.
    connect(grid_, &QTableWidget::currentCellChanged, this, &TFmCotacao::showRecent);
    connect(suppliers_, &QTableWidget::currentCellChanged, this, &TFmCotacao::showSupplier);
    connect(items_, &QTableWidget::currentCellChanged, this, &TFmCotacao::showItem);
    connect(supplierQuotationsGrid_, &QTableWidget::currentCellChanged, this,
            [this] { showDetails(supplierQuotationsGrid_, supplierQuotations_, supplierItems_, true); });
    connect(itemQuotationsGrid_, &QTableWidget::currentCellChanged, this,
            [this] { showDetails(itemQuotationsGrid_, itemQuotations_, itemSuppliers_, false); });
    // The side lists show a long product description and a supplier's full name on an ordinary
    // screen.
    resize(1260, 600);
}

TFmCotacao::~TFmCotacao() = default;

// Connecting waits for the first show and runs from a zero timer, after the show event has
// finished; a failed connection closes the window.
void TFmCotacao::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    if (started_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!Conecta())
            forceClose();
    });
}

bool TFmCotacao::Conecta()
{
    // Also set here, so that a direct call keeps a later showEvent from connecting again.
    started_ = true;
    QString folder;
    if (const TApplication *app = currentApplication())
        folder = app->cDirectory;
    QStringList errors;
    // Data errors during the connection are collected and listed under the message instead of
    // shown one by one. The sink is cleared before `errors` goes out of scope.
    ds_->errorSink = [&errors](const DataError &e) { errors << e.text; };
    const bool connected = quotation::connectDatabase(*ds_, main_.oIni(), folder);
    ds_->errorSink = nullptr;
    if (!connected) {
        MsgStop(QStringLiteral("Não foi possível conectar ao banco de dados da cotacao\r\n") + errors.join(QStringLiteral("\r\n")),
                kModuleTitle);
        return false;
    }
    QString error;
    if (!quotation::CHECK_ESTRUTURA_COTACAO(*ds_, &error)) {
        MsgStop(error, kModuleTitle);
        return false;
    }
    // Only the digits of the store's CNPJ are kept, so "12.345.678/0001-90" becomes
    // "12345678000190"; Filtra compares each quotation's company against this form.
    cnpj_ = main_.currentStoreCnpj();
    cnpj_.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // The company row takes the trade name as both names; a failure here ends the connection with
    // no message from this window.
    if (!quotation::ensureCompany(*ds_, cnpj_, main_.tradeName(), main_.tradeName()))
        return false;
    // The mail account and site are read once and passed to every edit and result window.
    mail_.account = SmtpAccount::fromSettings(main_.oIni());
    mail_.site = quotation::siteAddress(main_.oIni());
    Filtra();
    return true;
}

namespace {

QList<QStringList> quotationCells(const QList<quotation::Header> &list)
{
    QList<QStringList> cells;
    for (const quotation::Header &h : list)
        cells << QStringList{h.responsavel, QString::number(h.id), h.dataCadastro.toString(QStringLiteral("dd/MM/yyyy")),
                             h.dataConclusao.toString(QStringLiteral("dd/MM/yyyy")), statusText(h.status)};
    return cells;
}

} // namespace

void TFmCotacao::Filtra()
{
    // Until Conecta succeeds, filter changes load nothing.
    if (!ds_->lConnected())
        return;
    const int status = status_->currentIndex() < 3 ? status_->currentIndex() + 1 : 0;
    const auto date = [](QDateEdit *d) { return d->date() == d->minimumDate() ? QDate() : d->date(); };
    rows_.clear();
    itemsOf_.clear();
    suppliersOf_.clear();
    QMap<QString, QStringList> suppliers, items; // by name, by description: the pages' order
    // Only the current company's quotations are kept; the items and suppliers of each one are
    // loaded once into maps keyed by quotation id, which every later list change reads.
    for (const quotation::Header &h : quotation::quotations(*ds_, status, date(from_), date(to_))) {
        if (h.cnpjEmpresa != cnpj_)
            continue;
        rows_ << h;
        itemsOf_.insert(h.id, quotation::items(*ds_, h.id));
        suppliersOf_.insert(h.id, quotation::suppliers(*ds_, h.id));
        for (const quotation::Supplier &s : suppliersOf_.value(h.id))
            suppliers.insert(s.nome + QChar(0) + s.fichcodigo, {s.fichcodigo, s.nome});
        for (const quotation::Item &i : itemsOf_.value(h.id))
            items.insert(i.descricao + QChar(0) + i.ccdprod + i.codunid, {i.ccdprod, i.codunid, i.descricao});
    }
    supplierKeys_ = suppliers.values();
    itemKeys_ = items.values();
    QList<QStringList> supplierCells, itemCells;
    for (const QStringList &k : supplierKeys_)
        supplierCells << QStringList{k.at(1), k.at(0)};
    for (const QStringList &k : itemKeys_)
        itemCells << QStringList{k.at(2), k.at(0) + u'-' + k.at(1)};
    fillGrid(grid_, quotationCells(rows_));
    fillGrid(suppliers_, supplierCells);
    fillGrid(items_, itemCells);
    // Moving to the first row emits no change when that row was already current, so the side lists
    // are refreshed here directly.
    showRecent();
    showSupplier();
    showItem();
}

void TFmCotacao::setPage(int page)
{
    pages_->setCurrentIndex(page);
}

void TFmCotacao::showDetails(QTableWidget *grid, const QList<quotation::Header> &list, QTableWidget *details, bool items)
{
    const int row = grid->currentRow();
    // No current row gives id 0, and value() on an id the map lacks returns an empty list.
    const qint64 id = row >= 0 && row < list.size() ? list.at(row).id : 0;
    QList<QStringList> cells;
    if (items) {
        for (const quotation::Item &i : itemsOf_.value(id))
            cells << QStringList{i.descricao, QString::number(i.qtde)};
    } else {
        for (const quotation::Supplier &s : suppliersOf_.value(id))
            cells << QStringList{s.nome, s.fichcodigo};
    }
    fillGrid(details, cells);
}

void TFmCotacao::showRecent()
{
    showDetails(grid_, rows_, recentSuppliers_, false);
    showDetails(grid_, rows_, recentItems_, true);
}

void TFmCotacao::showSupplier()
{
    const int row = suppliers_->currentRow();
    // supplierKeys_ rows are {code, name}. Each quotation of rows_ that invited that code is
    // listed once; the break stops the search at the first match.
    const QString code = row >= 0 && row < supplierKeys_.size() ? supplierKeys_.at(row).at(0) : QString();
    supplierQuotations_.clear();
    for (const quotation::Header &h : rows_)
        for (const quotation::Supplier &s : suppliersOf_.value(h.id))
            if (s.fichcodigo == code) {
                supplierQuotations_ << h;
                break;
            }
    fillGrid(supplierQuotationsGrid_, quotationCells(supplierQuotations_));
    showDetails(supplierQuotationsGrid_, supplierQuotations_, supplierItems_, true);
}

void TFmCotacao::showItem()
{
    const int row = items_->currentRow();
    const QStringList key = row >= 0 && row < itemKeys_.size() ? itemKeys_.at(row) : QStringList();
    itemQuotations_.clear();
    for (const quotation::Header &h : rows_)
        for (const quotation::Item &i : itemsOf_.value(h.id))
            if (!key.isEmpty() && i.ccdprod == key.at(0) && i.codunid == key.at(1)) {
                itemQuotations_ << h;
                break;
            }
    fillGrid(itemQuotationsGrid_, quotationCells(itemQuotations_));
    showDetails(itemQuotationsGrid_, itemQuotations_, itemSuppliers_, false);
}

qint64 TFmCotacao::current() const
{
    // Gives the id of the current row in the visible page's quotation list, or 0 when there is
    // none, which Altera, Exclui and Apura treat as nothing to do.
    const auto at = [](QTableWidget *grid, const QList<quotation::Header> &list) {
        const int row = grid->currentRow();
        return row >= 0 && row < list.size() ? list.at(row).id : 0;
    };
    switch (pages_->currentIndex()) {
    case 1:
        return at(supplierQuotationsGrid_, supplierQuotations_);
    case 2:
        return at(itemQuotationsGrid_, itemQuotations_);
    default:
        return at(grid_, rows_);
    }
}

void TFmCotacao::Nova()
{
    // The edit window shares this window's data source and mail settings; the lists reload after
    // it closes, whether or not it saved.
    TFmCotacaoEdita window(*ds_, 0, cnpj_, mail_, this);
    window.ShowModal();
    Filtra();
}

void TFmCotacao::Altera()
{
    if (const qint64 id = current()) {
        TFmCotacaoEdita window(*ds_, id, cnpj_, mail_, this);
        window.ShowModal();
        Filtra();
    }
}

void TFmCotacao::Exclui()
{
    const qint64 id = current();
    if (!id || !MsgYesNo(QStringLiteral("Tem certeza que deseja excluir esta cotação?")))
        return;
    QString error;
    // The delete is all or nothing; on failure the message carries its error, and the lists reload
    // in both cases.
    if (!quotation::deleteQuotation(*ds_, id, &error))
        MsgStop(QStringLiteral("Não foi possível excluir a cotação\r\n") + error, kModuleTitle);
    Filtra();
}

void TFmCotacao::Apura()
{
    if (const qint64 id = current()) {
        // The result window gets the suppliers' site address for their pages; these lists do not
        // reload after it closes.
        TFmCotacaoApura window(*ds_, id, mail_.site, this);
        window.ShowModal();
    }
}

} // namespace tivra
