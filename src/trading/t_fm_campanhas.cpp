/*
 * Shows the purchases registered for supplier campaigns across the local stores and lets new ones
 * be entered per store or an existing one deleted, all through the central server. Two stacked
 * pages: the list, filled by BuscaCampanhas once the window first shows, and the inclusion page,
 * where one row per store takes date, value and observation, checked by inclusionEdited as typed
 * and sent by gravarCompras. Each server action opens its own session through openSession and ends
 * it when done. Saved and deleted purchases change purchases_ locally and redraw the list, with no
 * new fetch.
 */
#include "trading/t_fm_campanhas.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/picture.h"
#include "base/wait_until.h"
#include "comm/central/campaigns.h"
#include "comm/central/delete_purchase.h"
#include "comm/central/save_purchase.h"
#include "comm/reply_records.h"
#include "comm/socket_proposta.h"
#include "data/db/database.h"
#include "ui/fit_content.h"

#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kCampaignTitle = QStringLiteral("TIVRA");
// Columns of the inclusion grid; the purchase grid uses its own indexes 0 to 4.
enum { CData, CValor, CObs, CLoja };

QTableWidgetItem *fixed(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

double typedValue(QString text)
{
    text = text.trimmed();
    if (text.contains(u',')) {
        text.remove(u'.');
        text.replace(u',', u'.');
    }
    return text.toDouble();
}

} // namespace

// An empty or unreadable date is not refused, so clearing the cell clears the date; dates after
// today are refused, as are dates more than 60 days back: exactly 60 days before today passes, 61
// does not.
QString purchaseDateRefusal(const QDate &date, const QDate &today)
{
    if (!date.isValid())
        return {};
    if (date > today)
        return QStringLiteral("Informe uma data igual ou menor que a atual");
    if (date < today.addDays(-60))
        return QStringLiteral("A data está superior a 60 dias. Digite uma data de compra mais próxima");
    return {};
}

// Records registered before the first day of the current month can't be deleted; a record without
// a valid registration date skips that check. The id check comes second, so an old record with no
// id gets the month message.
QString purchaseDeleteRefusal(const QDate &registered, qint64 id, const QDate &today)
{
    if (registered.isValid() && registered < QDate(today.year(), today.month(), 1))
        return QStringLiteral("Não é possível excluir registro lançado no mês anterior.");
    if (id <= 0)
        return QStringLiteral("O ID do registro está vazio");
    return {};
}

TFmCampanhas::TFmCampanhas(MainForm &main, db::Connection &connection, QWidget *parent)
    : QDialog(parent), main_(main), db_(connection)
{
    setObjectName(QStringLiteral("TFmCampanhas"));
    setWindowTitle(kCampaignTitle);
    // Kept as a member so the current date can be replaced; every date rule in this dialog goes
    // through it.
    today = [] { return clock::today(); };
    pages_ = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Campanhas - Fornecedores Parceiros"), this));
    layout->addWidget(pages_, 1);

    auto *p1 = new QWidget(pages_);
    auto *l1 = new QVBoxLayout(p1);
    purchaseGrid_ = new QTableWidget(0, 5, p1);
    purchaseGrid_->setObjectName(QStringLiteral("GradeCompras"));
    purchaseGrid_->setHorizontalHeaderLabels({QStringLiteral("Data Compra"), QStringLiteral("R$"), QStringLiteral("Observação"),
                                              QStringLiteral("Fornecedor"), QStringLiteral("Loja")});
    purchaseGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    purchaseGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The supplier takes the room the others leave; the rest are as wide as their values.
    purchaseGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    purchaseGrid_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    purchaseGrid_->setWordWrap(false);
    l1->addWidget(purchaseGrid_, 1);
    auto *b1 = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Adicionar"), p1);
    add->setObjectName(QStringLiteral("Adicionar"));
    auto *remove = new QPushButton(QStringLiteral("Excluir"), p1);
    remove->setObjectName(QStringLiteral("Excluir"));
    auto *leave = new QPushButton(QStringLiteral("Sair"), p1);
    b1->addWidget(add);
    b1->addWidget(remove);
    b1->addStretch();
    b1->addWidget(leave);
    l1->addLayout(b1);
    pages_->addWidget(p1);

    auto *p2 = new QWidget(pages_);
    auto *l2 = new QVBoxLayout(p2);
    l2->addWidget(new QLabel(QStringLiteral("Informe abaixo o valor das compras"), p2));
    auto *chooser = new QHBoxLayout;
    chooser->addWidget(new QLabel(QStringLiteral("Informe o Fornecedor"), p2));
    partner_ = new QComboBox(p2);
    partner_->setObjectName(QStringLiteral("Fornecedor"));
    chooser->addWidget(partner_, 1);
    l2->addLayout(chooser);
    inclusionGrid_ = new QTableWidget(0, 4, p2);
    inclusionGrid_->setObjectName(QStringLiteral("GradeInclusao"));
    inclusionGrid_->setHorizontalHeaderLabels({QStringLiteral("Data Compra"), QStringLiteral("Valor Compra"),
                                               QStringLiteral("Observacao"), QStringLiteral("Loja")});
    // Only the inclusion grid is editable; its Loja cells are made fixed in showInclusions.
    inclusionGrid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                    | QAbstractItemView::EditKeyPressed);
    inclusionGrid_->horizontalHeader()->setStretchLastSection(true);
    l2->addWidget(inclusionGrid_, 1);
    auto *b2 = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("Gravar Compras"), p2);
    save->setObjectName(QStringLiteral("Gravar"));
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), p2);
    b2->addWidget(save);
    b2->addWidget(cancel);
    b2->addStretch();
    l2->addLayout(b2);
    pages_->addWidget(p2);
    // No button is auto-default, so Enter pressed while editing a cell does not click a button of
    // the dialog.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    connect(add, &QPushButton::clicked, this, &TFmCampanhas::adicionar);
    connect(remove, &QPushButton::clicked, this, &TFmCampanhas::excluir);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &TFmCampanhas::gravarCompras);
    // Cancel returns to the list and keeps the typed rows; Adicionar starts them over.
    connect(cancel, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(0); });
    connect(inclusionGrid_, &QTableWidget::cellChanged, this, &TFmCampanhas::inclusionEdited);
    resize(760, 480);
}

// 1 for the list page, 2 for the inclusion page.
int TFmCampanhas::page() const { return pages_->currentIndex() + 1; }

void TFmCampanhas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The fetch is deferred so the window shows first, and runs only on the first show.
    QTimer::singleShot(0, this, &TFmCampanhas::BuscaCampanhas);
}

std::unique_ptr<TSocketProposta> TFmCampanhas::openSession()
{
    // A session that did not connect, was closed, meets the program ending or fails user
    // validation is ended here and null is returned; a returned session must be ended by the
    // caller.
    auto session = AbreConexao(main_, showNotice);
    if (!session->lConectado || session->lClose || programEnding() || !session->ValidaUsuario()) {
        session->End();
        return nullptr;
    }
    return session;
}

void TFmCampanhas::BuscaCampanhas()
{
    started_ = true;
    QStringList stores;
    // Each purchase names its store as the local store table does (the first row of a code).
    QHash<QString, QString> storeNames;
    {
        // stores keeps every code in table order, repeated codes included, for the server request.
        db::Statement st(db_, QStringLiteral("SELECT CODIGO, FANTASIA FROM lojas ORDER BY sr_recno"));
        while (st.ok() && st.step() == db::Statement::Step::Row) {
            const QString code = st.value(0).toString().trimmed();
            stores << code;
            if (!storeNames.contains(code))
                storeNames.insert(code, st.value(1).toString().trimmed());
        }
    }
    auto session = openSession();
    if (!session)
        return;
    central::Campaigns list(*session);
    // The session is ended before the reply is read; on failure the list and suppliers already
    // shown are kept.
    const bool came = list.run(stores, true).ok();
    session->End();
    if (!came)
        return;
    purchases_.clear();
    partners_.clear();
    for (const QStringList &r : list.records) {
        QString fault;
        const ReplyFields f(r, &fault);
        // Records are told apart by their first field: "01" is a purchase, "02" a supplier, others
        // are ignored. The store name comes from the local table, empty for a store not found
        // there.
        if (f.key(1) == QLatin1String("01")) {
            Purchase p;
            p.dataCompra = f.date(2).toDate();
            p.valorCompra = f.number(3);
            p.observacao = f.text(4);
            p.ccdforn = f.key(5);
            p.nomeForn = f.text(6);
            p.ccdloja = f.key(7);
            p.nomeLoja = storeNames.value(p.ccdloja);
            p.datacad = f.date(8).toDate();
            p.origem = int(f.number(9));
            p.idregistro = qint64(f.number(10));
            purchases_.append(p);
        } else if (f.key(1) == QLatin1String("02")) {
            partners_.append({f.key(2), f.text(3)});
        }
    }
    partner_->clear();
    // The first supplier entry has empty data, which gravarCompras reads as no supplier chosen.
    partner_->addItem(QString(), QString());
    for (const auto &[code, name] : std::as_const(partners_))
        partner_->addItem(name, code);
    showPurchases();
}

void TFmCampanhas::showPurchases()
{
    // Rows follow purchases_ order, so a grid row index is also the purchases_ index that excluir
    // relies on.
    purchaseGrid_->setRowCount(int(purchases_.size()));
    for (int r = 0; r < purchases_.size(); ++r) {
        const Purchase &p = purchases_.at(r);
        purchaseGrid_->setItem(r, 0, fixed(p.dataCompra.toString(QStringLiteral("dd/MM/yyyy"))));
        purchaseGrid_->setItem(r, 1, fixed(transform(p.valorCompra, QStringLiteral("@E 999,999,999.99"))));
        purchaseGrid_->setItem(r, 2, fixed(p.observacao));
        purchaseGrid_->setItem(r, 3, fixed(p.nomeForn));
        purchaseGrid_->setItem(r, 4, fixed(p.nomeLoja));
    }
    if (!purchases_.isEmpty())
        purchaseGrid_->setCurrentCell(0, 0);
    fitToContent(*this);
}

void TFmCampanhas::adicionar()
{
    inclusions_.clear();
    // One blank row per store with a non-blank code, none marked saved; earlier typing is
    // discarded.
    db::Statement st(db_, QStringLiteral("SELECT CODIGO, FANTASIA FROM lojas WHERE TRIM(COALESCE(CODIGO, '')) <> '' "
                                         "ORDER BY sr_recno"));
    while (st.ok() && st.step() == db::Statement::Step::Row)
        inclusions_.append({st.value(0).toString().trimmed(), st.value(1).toString().trimmed(), {}, 0, {}, false, 0});
    showInclusions();
    partner_->setCurrentIndex(0);
    pages_->setCurrentIndex(1);
    partner_->setFocus();
}

void TFmCampanhas::showInclusions()
{
    // filling_ keeps the cellChanged signals raised by setItem from being taken as edits.
    filling_ = true;
    inclusionGrid_->setRowCount(int(inclusions_.size()));
    for (int r = 0; r < inclusions_.size(); ++r) {
        const Inclusion &i = inclusions_.at(r);
        inclusionGrid_->setItem(r, CData, new QTableWidgetItem(i.dataCompra.toString(QStringLiteral("dd/MM/yyyy"))));
        // A zero value shows as an empty cell.
        inclusionGrid_->setItem(r, CValor, new QTableWidgetItem(i.valorCompra > 0 ? transform(i.valorCompra, QStringLiteral("@E 999,999,999.99")).trimmed()
                                                                                  : QString()));
        inclusionGrid_->setItem(r, CObs, new QTableWidgetItem(i.observacao));
        // The store cell is fixed and marked once its row was saved.
        inclusionGrid_->setItem(r, CLoja, fixed(i.nome + (i.gravou ? QStringLiteral(" (gravada)") : QString())));
    }
    filling_ = false;
    fitToContent(*this);
}

void TFmCampanhas::inclusionEdited(int row, int column)
{
    // Ignores the grid's own writes and rows outside inclusions_.
    if (filling_ || row < 0 || row >= inclusions_.size())
        return;
    Inclusion &i = inclusions_[row];
    QTableWidgetItem *cell = inclusionGrid_->item(row, column);
    // Writes back a previous value without re-entering this handler.
    const auto show = [&](const QString &text) {
        filling_ = true;
        cell->setText(text);
        filling_ = false;
    };
    if (column == CData) {
        const QString typed = cell->text().trimmed();
        const QDate date = QDate::fromString(typed, QStringLiteral("dd/MM/yyyy"));
        // Text that is not dd/MM/yyyy reverts to the last accepted date without a message; empty
        // text gives an invalid date, which clears it.
        if (!typed.isEmpty() && !date.isValid()) {
            show(i.dataCompra.toString(QStringLiteral("dd/MM/yyyy")));
            return;
        }
        if (const QString why = purchaseDateRefusal(date, today()); !why.isEmpty()) {
            show(i.dataCompra.toString(QStringLiteral("dd/MM/yyyy")));
            MsgAlert(why, kCampaignTitle);
            return;
        }
        i.dataCompra = date;
    } else if (column == CValor) {
        // Unreadable or negative values become 0, which counts as no value; the cell keeps what
        // was typed.
        i.valorCompra = qMax(0.0, typedValue(cell->text()));
    } else if (column == CObs) {
        // At most the first 100 characters are kept.
        i.observacao = cell->text().left(100);
    }
}

void TFmCampanhas::gravarCompras()
{
    const QString partner = partner_->currentData().toString();
    if (partner.isEmpty()) {
        MsgAlert(QStringLiteral("Selecione o fornecedor"), kCampaignTitle);
        partner_->setFocus();
        return;
    }
    int purchases = 0;
    for (const Inclusion &i : std::as_const(inclusions_)) {
        // Each row must have both a date and a value or neither; the first row breaking this stops
        // the save with a message.
        if (i.dataCompra.isValid() && i.valorCompra <= 0) {
            MsgAlert(QStringLiteral("O valor da compra deve ser informado"), kCampaignTitle);
            return;
        }
        if (i.valorCompra > 0 && !i.dataCompra.isValid()) {
            MsgAlert(QStringLiteral("A data de compra deve ser informado"), kCampaignTitle);
            return;
        }
        if (i.dataCompra.isValid())
            ++purchases;
    }
    // Rows with a date count as purchases; none means nothing to send.
    if (purchases == 0) {
        MsgAlert(QStringLiteral("Você não informou nenhuma compra. Digite diretamente na coluna os valores"), kCampaignTitle);
        return;
    }
    if (!MsgYesNo(QStringLiteral("Gravar inclusão de compras?"), kCampaignTitle))
        return;
    auto session = openSession();
    // Without a session nothing is registered: the typed rows and the page stay for another try.
    if (!session)
        return;
    bool refused = false;
    // Rows already saved, or lacking a date or value, are skipped, so another try after a refusal
    // sends only what was not yet registered. The first refusal stops the loop, leaving later rows
    // for that try.
    for (Inclusion &i : inclusions_) {
        if (!i.dataCompra.isValid() || i.valorCompra <= 0 || i.gravou)
            continue;
        central::SavePurchase save(*session);
        if (!save.run(0, partner, i.codigo, i.dataCompra, i.valorCompra, i.observacao).ok()) {
            refused = true;
            break;
        }
        // A saved row joins the list at once, registered today for the chosen supplier, with
        // origem 3 and the id the server returned, so excluir can delete it without a new fetch.
        i.gravou = true;
        i.idRegistro = save.idRegistro;
        Purchase p;
        p.codigoloja = p.ccdloja = i.codigo;
        p.nomeLoja = i.nome;
        p.dataCompra = i.dataCompra;
        p.valorCompra = i.valorCompra;
        p.observacao = i.observacao;
        p.ccdforn = partner;
        p.nomeForn = partner_->currentText();
        p.datacad = today();
        p.origem = 3;
        p.idregistro = save.idRegistro;
        purchases_.append(p);
    }
    session->End();
    showPurchases();
    showInclusions();
    // After a refusal the inclusion page stays, showing which stores were saved.
    if (!refused)
        pages_->setCurrentIndex(0);
}

void TFmCampanhas::excluir()
{
    const int row = purchaseGrid_->currentRow();
    if (row < 0 || row >= purchases_.size())
        return;
    // A copy, since the row is removed from purchases_ below.
    const Purchase p = purchases_.at(row);
    if (const QString why = purchaseDeleteRefusal(p.datacad, p.idregistro, today()); !why.isEmpty()) {
        MsgAlert(why, kCampaignTitle);
        return;
    }
    if (!MsgNoYes(QStringLiteral("Tem certeza que irá excluir o lançamento da compra?"), kCampaignTitle))
        return;
    auto session = openSession();
    if (!session)
        return;
    // The purchase leaves the list only when the server confirms the deletion.
    const bool deleted = central::DeletePurchase(*session).run(p.idregistro).ok();
    session->End();
    if (deleted) {
        purchases_.removeAt(row);
        showPurchases();
    }
}

} // namespace tivra
