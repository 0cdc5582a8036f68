/*
 * Lists what the central holds reserved for one store, with totals, and prints that list. The
 * constructor fills the store box from the local lojas table. The first show queues Filtra. Filtra
 * runs one session: it sends 053 and parses the reply into rows_, sorted by description, then
 * rebuilds the grid and the three total labels. Imprime reads both rows_ and those labels, so a
 * printout always matches the last successful load.
 */
#include "trading/t_fm_consulta_reservas.h"

#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/picture.h"
#include "comm/reply_records.h"
#include "comm/socket_proposta.h"
#include "data/db/database.h"
#include "data/mem_data_set.h"
#include "reports/t_bqs_fast_report.h"
#include "ui/fit_content.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace tivra {

QList<ReservedProduct> parseReservedProducts(const QString &payload)
{
    QList<ReservedProduct> out;
    for (const QStringList &r : replyRecords(payload)) {
        if (r.size() < 7)
            continue;
        QString fault;
        const ReplyFields f(r, &fault);
        // The reply carries quantity in field 4 and price in field 5, while the struct lists price
        // before quantity, so the two positions are crossed here. The quantity is truncated toward
        // zero, so 2.7 becomes 2.
        out.append({f.key(1), f.key(2), f.text(3), f.number(5), qint64(f.number(4)), f.date(6).toDate(), f.text(7)});
    }
    return out;
}

TFmConsultaReservas::TFmConsultaReservas(MainForm &main, db::Connection &connection, QWidget *parent)
    : TForm(QStringLiteral("TFmConsultaReservas"), parent), main_(main)
{
    setWindowTitle(QStringLiteral("Consulta os produtos Reservados"));
    store_ = new QComboBox(this);
    store_->setObjectName(QStringLiteral("Loja"));
    {
        // The box shows each store's trimmed FANTASIA and keeps its CODIGO as item data, which
        // Filtra sends. The statement lives only in this block. If it fails, the box stays empty
        // and Filtra loads nothing.
        db::Statement st(connection, QStringLiteral("SELECT FANTASIA, CODIGO FROM lojas ORDER BY sr_recno"));
        while (st.ok() && st.step() == db::Statement::Step::Row)
            store_->addItem(st.value(0).toString().trimmed(), st.value(1).toString().trimmed());
    }
    bonus_ = new QCheckBox(QStringLiteral("Bonificacoes"), this);
    bonus_->setObjectName(QStringLiteral("Bonificacoes"));
    auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
    auto *leave = new QPushButton(QStringLiteral("Sair"), this);
    grid_ = new QTableWidget(0, 7, this);
    grid_->setObjectName(QStringLiteral("Grade"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Descricao"), QStringLiteral("Qtde"), QStringLiteral("R$"),
                                      QStringLiteral("UC"), QStringLiteral("Unidade"), QStringLiteral("Data"),
                                      QStringLiteral("Etapa-Fase")});
    // The description takes the room the numbers and codes leave, on one line; they are as wide as
    // their values.
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This comes after the global ResizeToContents, so it overrides only column 0.
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->setWordWrap(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    count_ = new QLabel(QStringLiteral("0"), this);
    count_->setObjectName(QStringLiteral("QtdeItems"));
    units_ = new QLabel(QStringLiteral("0"), this);
    units_->setObjectName(QStringLiteral("Unidades"));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Total"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Loja"), this));
    top->addWidget(store_, 1);
    top->addWidget(bonus_);
    top->addWidget(print);
    top->addWidget(leave);
    auto *sums = new QHBoxLayout;
    for (const auto &[caption, label] : {std::pair{QStringLiteral("Qtde de Items"), count_},
                                         std::pair{QStringLiteral("Unidades"), units_},
                                         std::pair{QStringLiteral("Total da Mercadoria"), total_}}) {
        sums->addWidget(new QLabel(caption, this));
        sums->addWidget(label);
    }
    sums->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(sums);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    print->setObjectName(QStringLiteral("Imprimir"));
    connect(print, &QPushButton::clicked, this, &TFmConsultaReservas::Imprime);
    // activated fires only on a user's choice, not on programmatic index changes; the checkbox
    // reloads on every toggle.
    connect(store_, &QComboBox::activated, this, &TFmConsultaReservas::Filtra);
    connect(bonus_, &QCheckBox::toggled, this, &TFmConsultaReservas::Filtra);
    resize(820, 480);
}

void TFmConsultaReservas::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The zero-delay timer lets the window paint before the blocking session starts. Because
    // Filtra also sets started_, a caller that runs Filtra before the first show suppresses this
    // automatic load.
    QTimer::singleShot(0, this, &TFmConsultaReservas::Filtra);
}

void TFmConsultaReservas::Filtra()
{
    started_ = true;
    if (store_->count() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto session = AbreConexao(main_, showNotice);
    // The steps short-circuit: there is no validation without a connection and no command after a
    // failed validation. The request is the store code, a NUL, and then '3' for bonus items only
    // or '0' otherwise. For example, store "01" with the box checked sends "01", NUL, "3".
    const bool came = session->lConectado && session->ValidaUsuario()
                      && session->Comando(QStringLiteral("053"), store_->currentData().toString() + QChar(0)
                                                                     + (bonus_->isChecked() ? u'3' : u'0'));
    // The reply is taken before End, and End runs on both outcomes, so the session is closed
    // before the early return.
    const QString payload = session->replyText();
    session->End();
    QApplication::restoreOverrideCursor();
    if (!came)
        return; // the session told why; the list stays as it was
    rows_ = parseReservedProducts(payload);
    // The stable sort keeps the reply order among equal descriptions. QString's operator< compares
    // UTF-16 code units, not locale order.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const ReservedProduct &a, const ReservedProduct &b) { return a.descri < b.descri; });
    qint64 units = 0;
    double value = 0;
    grid_->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const ReservedProduct &p = rows_.at(r);
        // Units add up quantities, and the value adds up price times quantity. For example, rows
        // of 3 at 10.50 and 2 at 4.00 give 5 units and a value of 39.50, while the item count is
        // 2.
        units += p.qtde;
        value += p.preco * double(p.qtde);
        const QStringList cells = {p.descri, QString::number(p.qtde), transform(p.preco, QStringLiteral("@E 999,999,999.99")),
                                   p.ccdprod, p.codunid, p.data.toString(QStringLiteral("dd/MM/yyyy")), p.statusSituacao};
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    count_->setText(QString::number(rows_.size()));
    units_->setText(QString::number(units));
    total_->setText(transform(value, QStringLiteral("@E 999,999,999.99")).trimmed());
    if (!rows_.isEmpty())
        grid_->setCurrentCell(0, 0);
    fitToContent(*this);
}

// Declares seven fields in the struct's order, opens the dataset and appends one record per row.
// It returns false only when Open fails; an empty list gives an open, empty dataset.
bool fillReservedProducts(TMemDataSet &dados, const QList<ReservedProduct> &rows)
{
    for (const auto &[name, type, length, decimals] :
         {std::tuple{"ccdprod", "C", 6, 0}, std::tuple{"codunid", "C", 3, 0}, std::tuple{"descri", "C", 100, 0},
          std::tuple{"Preco", "N", 19, 2}, std::tuple{"qtde", "N", 10, 0}, std::tuple{"data", "D", 8, 0},
          std::tuple{"StatusSituacao", "C", 20, 0}})
        dados.AddField(QString::fromLatin1(name), QString::fromLatin1(type), length, decimals);
    if (!dados.Open())
        return false;
    for (const ReservedProduct &p : rows) {
        dados.AddNew();
        const QVariantList values{p.ccdprod, p.codunid, p.descri, p.preco, p.qtde, p.data, p.statusSituacao};
        for (int i = 0; i < values.size(); ++i)
            dados.FieldPut(i + 1, values.at(i));
        dados.Update();
    }
    // Rewinds so the report starts at the first record.
    dados.GoTop();
    return true;
}

void TFmConsultaReservas::Imprime()
{
    // The report receives this local's address, so the dataset exists only for the duration of
    // this call.
    TMemDataSet dados;
    if (!fillReservedProducts(dados, rows_))
        return;
    TBqsFastReport *report = FastReport();
    // Without a report engine, nothing is printed and nothing is said.
    if (!report)
        return;
    report->cFileName = QStringLiteral("consultaReservas.fr3");
    report->AddQuery(QStringLiteral("dados"), &dados);
    const QString geral = QStringLiteral("Geral");
    // The totals are the labels' texts, so the printout carries exactly what the screen shows.
    report->AddPublic(geral, QStringLiteral("Loja"), Value(store_->currentText()));
    report->AddPublic(geral, QStringLiteral("Rede"), Value(main_.tradeName()));
    report->AddPublic(geral, QStringLiteral("Qtde"), Value(count_->text()));
    report->AddPublic(geral, QStringLiteral("Caixas"), Value(units_->text()));
    report->AddPublic(geral, QStringLiteral("Total"), Value(total_->text()));
    report->Run();
}

} // namespace tivra
