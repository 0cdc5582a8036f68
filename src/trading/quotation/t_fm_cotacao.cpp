#include "trading/quotation/t_fm_cotacao.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/picture.h"
#include "data/data_source.h"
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
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kModuleTitle = QStringLiteral("Cotação de Preços");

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
    draft_.load(quotation, cnpj, CNOMEUSU());
    const auto edit = [this](const QString &name, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(name);
        return e;
    };
    responsavel_ = edit(QStringLiteral("responsavel"), draft_.header.responsavel);
    prazo_ = edit(QStringLiteral("Prazo"), draft_.header.prazo);
    observacao_ = edit(QStringLiteral("Observacao"), draft_.header.observacao);
    conclusion_ = new QDateEdit(draft_.header.dataConclusao, this);
    conclusion_->setObjectName(QStringLiteral("DataConclusao"));
    conclusion_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    product_ = new QComboBox(this);
    product_->setObjectName(QStringLiteral("Produto"));
    for (const auto &row : ds_.QueryArray(QStringLiteral("SELECT descr, ccdprod, codunid FROM produto "
                                                         "WHERE COALESCE(sr_deleted, '') <> 'T' ORDER BY descr"))
                               .rows)
        product_->addItem(row.at(0).toString().trimmed(),
                          QStringList{row.at(1).toString().trimmed(), row.at(2).toString().trimmed()});
    quantity_ = edit(QStringLiteral("Qtde"), QString());
    days_ = edit(QStringLiteral("DiasEntrega"), QString());
    supplier_ = new QComboBox(this);
    supplier_->setObjectName(QStringLiteral("Fornecedores"));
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
    const QStringList key = product_->currentData().toStringList();
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    bool number = false;
    const double qtde = brazil.toDouble(quantity_->text().trimmed(), &number);
    quotation::Item item;
    item.ccdprod = key.value(0);
    item.codunid = key.value(1);
    item.descricao = product_->currentText();
    item.qtde = number ? qtde : 0;
    item.diasEntrega = days_->text().trimmed().toInt();
    const QString why = draft_.addItem(item);
    if (!why.isEmpty()) {
        MsgStop(why, QStringLiteral("Edita Cotação"));
        return;
    }
    quantity_->clear();
    days_->clear();
    showRows();
}

void TFmCotacaoEdita::RemoveItem()
{
    const int row = items_->currentRow();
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
    const bool isNew = draft_.header.id == 0;
    draft_.header.responsavel = responsavel_->text();
    draft_.header.prazo = prazo_->text();
    draft_.header.observacao = observacao_->text();
    draft_.header.dataConclusao = conclusion_->date();
    const QString why = draft_.save();
    if (!why.isEmpty()) {
        MsgStop(why, QStringLiteral("Edita Cotação"));
        return false;
    }
    // The saved rows now carry their ids: reload the copies.
    draft_.load(draft_.header.id);
    showRows();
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
    for (const char *s : {"Pendente", "Concluída", "Cancelada", "Todos"})
        status_->addItem(QString::fromUtf8(s));
    const QDate today = clock::today();
    from_ = new QDateEdit(QDate(today.year(), today.month(), 1).addMonths(-1), this);
    from_->setObjectName(QStringLiteral("DataInicial"));
    to_ = new QDateEdit(this);
    to_->setObjectName(QStringLiteral("DataFinal"));
    for (QDateEdit *d : {from_, to_}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setMinimumDate(QDate(2000, 1, 1));
        d->setSpecialValueText(QStringLiteral(" ")); // the minimum shows blank: no date
    }
    to_->setDate(to_->minimumDate());
    grid_ = readOnlyGrid(this, QStringLiteral("MaisRecentes"),
                     {QStringLiteral("Responsável"), QStringLiteral("Cotação"), QStringLiteral("Cadastro"),
                      QStringLiteral("Conclusão"), QStringLiteral("Status")});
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
    layout->addWidget(new QLabel(QStringLiteral("Mais Recentes"), this));
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    connect(status_, &QComboBox::activated, this, &TFmCotacao::Filtra);
    connect(from_, &QDateEdit::dateChanged, this, &TFmCotacao::Filtra);
    connect(to_, &QDateEdit::dateChanged, this, &TFmCotacao::Filtra);
    connect(fresh, &QPushButton::clicked, this, &TFmCotacao::Nova);
    connect(change, &QPushButton::clicked, this, &TFmCotacao::Altera);
    connect(remove, &QPushButton::clicked, this, &TFmCotacao::Exclui);
    connect(result, &QPushButton::clicked, this, &TFmCotacao::Apura);
    connect(grid_, &QTableWidget::cellActivated, this, &TFmCotacao::Apura);
    resize(800, 520);
}

TFmCotacao::~TFmCotacao() = default;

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
    started_ = true;
    QString folder;
    if (const TApplication *app = currentApplication())
        folder = app->cDirectory;
    QStringList errors;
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
    cnpj_ = main_.currentStoreCnpj();
    cnpj_.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (!quotation::ensureCompany(*ds_, cnpj_, main_.tradeName(), main_.tradeName()))
        return false;
    mail_.account = SmtpAccount::fromSettings(main_.oIni());
    mail_.site = quotation::siteAddress(main_.oIni());
    Filtra();
    return true;
}

void TFmCotacao::Filtra()
{
    if (!ds_->lConnected())
        return;
    const int status = status_->currentIndex() < 3 ? status_->currentIndex() + 1 : 0;
    const auto date = [](QDateEdit *d) { return d->date() == d->minimumDate() ? QDate() : d->date(); };
    rows_.clear();
    for (const quotation::Header &h : quotation::quotations(*ds_, status, date(from_), date(to_)))
        if (h.cnpjEmpresa == cnpj_)
            rows_ << h;
    QList<QStringList> cells;
    for (const quotation::Header &h : rows_)
        cells << QStringList{h.responsavel, QString::number(h.id), h.dataCadastro.toString(QStringLiteral("dd/MM/yyyy")),
                             h.dataConclusao.toString(QStringLiteral("dd/MM/yyyy")), statusText(h.status)};
    fillGrid(grid_, cells);
}

qint64 TFmCotacao::current() const
{
    const int row = grid_->currentRow();
    return row >= 0 && row < rows_.size() ? rows_.at(row).id : 0;
}

void TFmCotacao::Nova()
{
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
    if (!quotation::deleteQuotation(*ds_, id, &error))
        MsgStop(QStringLiteral("Não foi possível excluir a cotação\r\n") + error, kModuleTitle);
    Filtra();
}

void TFmCotacao::Apura()
{
    if (const qint64 id = current()) {
        TFmCotacaoApura window(*ds_, id, this);
        window.ShowModal();
    }
}

} // namespace tivra
