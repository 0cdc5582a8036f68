/*
 * Shows one outgoing invoice found by its code and writes nothing back. The constructor builds the
 * header box, the receivables grid, the items grid and the totals block, and registers every value
 * label in values_ under its column name. load() then runs three queries on the data source's
 * connection and fills those labels and the two ArrayDataSet models. Loading happens in the
 * constructor when a code is given, otherwise once in OnStarting(), and loaded_ limits it to one
 * attempt even when the invoice is missing.
 */
#include "finance/t_visualiza_nfs.h"

#include "data/catalogue/key_match.h"
#include "base/dialogs.h"
#include "data/data_source.h"
#include "data/db/stored_date.h"
#include "finance/finance_grid.h"
#include "finance/finance_sql.h"
#include "domain/agenda_codes.h"
#include "base/picture.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

using namespace finance_ui;

namespace {

const QString kTotal = QStringLiteral("@E 999,999,999.99");

// Each entry is a caption and its column, listed in the order the invoice query selects them from
// baseicms to vlrtotal. load() reads entry i from result column 4 + i, so changing the order of
// this list or of that SELECT alone puts values under the wrong captions.
const QList<std::pair<const char *, const char *>> &totals()
{
    static const QList<std::pair<const char *, const char *>> t{
        {"Base de Cálculo", "BASEICMS"}, {"Valor ICMS", "VLRICMS"},   {"Base Subst Trib", "BASEICMSS"},
        {"ICMS Subt", "VLRICMSS"},       {"R$ Total Produtos", "VLRPROD"}, {"Frete", "VLRFRETE"},
        {"Seguro", "VLRSEGUR"},          {"Outras Despesas", "VLROUTRA"}, {"IPI", "VLRIPI"},
        {"Total da Nota", "VLRTOTAL"}};
    return t;
}

// An item's number as stored: every stored decimal that is not a trailing zero, and at least
// `least` of them (498,41; 1,2345; 5). The grid's own display would round to whole units.
TBrwColumn exactColumn(const QString &header, int field, int least, int most)
{
    TBrwColumn c = column(header, field);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.OnGetValue = [least, most](const QVariant &value) -> QVariant {
        // Empty or null cells show blank, not zero.
        if (!value.isValid() || value.isNull())
            return QString();
        QString text = transform(value.toDouble(), QStringLiteral("@E 999,999,999,999.") + QString(most, QLatin1Char('9')))
                           .trimmed();
        // Trailing zeros are stripped until `least` decimals remain, and stripping stops at the
        // first nonzero digit. For 498.41 with least 2 and most 3, the text 498,410 becomes
        // 498,41. For 5 with least 0 and most 4, 5,0000 loses all four zeros and then the bare
        // comma, leaving 5. For 10.5 it stops at 10,5.
        int decimals = most;
        while (decimals > least && text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
            --decimals;
        }
        if (decimals == 0)
            text.chop(1); // the comma
        return text;
    };
    return c;
}

} // namespace

TVisualizaNFS::TVisualizaNFS(TBQSADSDataSource &ds, const QString &code, QWidget *parent)
    : TForm(QStringLiteral("TVisualizaNFS"), parent), ds_(ds), code_(code)
{
    setWindowTitle(QStringLiteral("Visualização da Nota Fiscal"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *dados = new QGroupBox(QStringLiteral(" Dados da NFS"), this);
    auto *dadosLayout = new QGridLayout(dados);
    // Creates a value label, optionally bold, and records it in values_ under the column name.
    // load() finds each label only through that name, so every field passed here must be a key
    // that load() looks up.
    const auto value = [this](const char *field, QWidget *parent, bool bold = false) {
        auto *l = label(field, QString(), parent);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        values_.insert(QString::fromLatin1(field), l);
        return l;
    };
    int row = 0;
    // Only the first row, the document number, is bold.
    for (const auto &[caption, field] : {std::pair{"Documento", "DOCUM"}, std::pair{"Emitida em", "DTEMI"},
                                         std::pair{"Associado", "CCDFIC"}, std::pair{"CFOP", "CCDCFOP"}}) {
        dadosLayout->addWidget(new QLabel(QString::fromUtf8(caption), dados), row, 0);
        dadosLayout->addWidget(value(field, dados, row == 0), row, 1);
        ++row;
    }
    top->addWidget(dados);
    auto *faturas = new QGroupBox(QStringLiteral(" Faturas"), this);
    auto *faturasLayout = new QVBoxLayout(faturas);
    accounts_ = new ArrayDataSet(this);
    // Grid columns 0 to 5 follow the column order of the finarec query in load().
    faturasLayout->addWidget(grid("oBrwFaturas", accounts_,
                                  {column(QStringLiteral("Vencto"), 0),
                                   column(QStringLiteral("Valor"), 1, QStringLiteral("@E 99,999,999.99"), true),
                                   column(QStringLiteral("Descrição"), 2), column(QStringLiteral("Docto"), 3),
                                   column(QStringLiteral("CSITAP"), 4), column(QStringLiteral("CSITPG"), 5)},
                                  faturas));
    top->addWidget(faturas, 1);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral(" Items da Nota Fiscal"), this));
    items_ = new ArrayDataSet(this);
    // Column indices 0 to 8 match the row that load() builds for each item. ICMS and Redução keep
    // two or three decimals, Qtde keeps up to four with none forced, and the money columns keep
    // two to four.
    layout->addWidget(grid("oBrwItems", items_,
                           {column(QStringLiteral("Código"), 0), column(QStringLiteral("Descrição"), 1),
                            column(QStringLiteral("ST"), 2), exactColumn(QStringLiteral("ICMS"), 3, 2, 3),
                            exactColumn(QStringLiteral("Redução"), 4, 2, 3), exactColumn(QStringLiteral("Qtde"), 5, 0, 4),
                            exactColumn(QStringLiteral("Preço"), 6, 2, 4), exactColumn(QStringLiteral("Sub-Total"), 7, 2, 4),
                            exactColumn(QStringLiteral("IPI"), 8, 2, 4)},
                           this),
                      1);

    auto *totalsLayout = new QGridLayout;
    int i = 0;
    for (const auto &[caption, field] : totals()) {
        // The ten totals sit in two bands of five, each caption above its value. For example, i =
        // 6 (Seguro) puts its caption in row 2 and its value in row 3, both in column 1. Only
        // Total da Nota is bold.
        totalsLayout->addWidget(new QLabel(QString::fromUtf8(caption), this), (i / 5) * 2, i % 5);
        totalsLayout->addWidget(value(field, this, QLatin1String(field) == QLatin1String("VLRTOTAL")), (i / 5) * 2 + 1,
                                i % 5);
        ++i;
    }
    layout->addLayout(totalsLayout);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Código"), this));
    bottom->addWidget(value("CODIGO", this));
    bottom->addStretch();
    auto *retorna = button("btRetorna", QStringLiteral("Retorna"), this);
    retorna->setToolTip(QStringLiteral("Retorna para a tela anterior"));
    bottom->addWidget(retorna);
    layout->addLayout(bottom);
    connect(retorna, &QPushButton::clicked, this, [this] { done(1); });
    // When a code is given, loading happens here and OnStarting() then does nothing.
    if (!code_.isEmpty())
        load(code_);
}

void TVisualizaNFS::OnStarting()
{
    // Returns if the invoice was already loaded, or already tried and not found; a missing invoice
    // is not searched for again.
    if (loaded_)
        return;
    // The window's "codigo" property comes first; the opener's "tbNfsaida" is used only when that
    // is empty and a parent exists.
    QString code = property("codigo").toString();
    if (code.isEmpty() && parentWidget())
        code = parentWidget()->property("tbNfsaida").toString();
    load(code);
}

void TVisualizaNFS::load(const QString &code)
{
    // Set before the query, so a failed search also counts as loaded.
    loaded_ = true;
    db::Connection &c = ds_.connection();
    // If the code repeats, only the first row by sr_recno is used.
    const QList<QVariantList> invoice = finance_sql::rows(
        c, QStringLiteral("SELECT docum, dtemi, ccdfic, ccdcfop, baseicms, vlricms, baseicmss, vlricmss, vlrprod, "
                          "vlrfrete, vlrsegur, vlroutra, vlripi, vlrtotal, codigo FROM nfsaida WHERE codigo = ?1 "
                          "ORDER BY sr_recno LIMIT 1"),
        {code});
    found_ = !invoice.isEmpty();
    // Without an invoice, the alert is shown and every label and both grids stay empty as built.
    if (!found_) {
        MsgAlert(QStringLiteral("Nota Fiscal não foi encontrada..."), CNOMEUSU());
        return;
    }
    const QVariantList &r = invoice.first();
    values_.value(QStringLiteral("DOCUM"))->setText(r.at(0).toString());
    values_.value(QStringLiteral("DTEMI"))->setText(storedDate(r.at(1)).toString(QStringLiteral("dd/MM/yyyy")));
    values_.value(QStringLiteral("CCDFIC"))->setText(r.at(2).toString());
    values_.value(QStringLiteral("CCDCFOP"))->setText(r.at(3).toString());
    // Result columns 4 to 13 fill the totals in totals() order, each formatted through kTotal.
    for (int i = 0; i < totals().size(); ++i)
        values_.value(QString::fromLatin1(totals().at(i).second))->setText(transform(r.at(4 + i).toDouble(), kTotal));
    values_.value(QStringLiteral("CODIGO"))->setText(r.at(14).toString());

    // Each item row becomes the nine grid columns. The code comes from PRD_ABREVIA_COD applied to
    // product code and unit. The description comes from the LEFT-joined produto row, so it is
    // blank when no product matches. Sub-Total is computed here as quantity times price (3 × 12.5
    // = 37.5) rather than read from the table.
    QList<QVariantList> items;
    for (const QVariantList &it : finance_sql::rows(
             c, QStringLiteral("SELECT i.ccdprod, i.codunid, p.descr, i.situa, i.icms, i.reducao, i.qtde, i.preco, i.ipi "
                               "FROM itemnfs i LEFT JOIN produto p ON PADR(p.ccdprod, 7) || PADR(p.codunid, 3) = PADR(i.ccdprod, 7) || PADR(i.codunid, 3) AND p.ccdprod = i.ccdprod AND p.codunid = i.codunid "
                               "WHERE ")
                    + keyMatch(c, "itemnfs", {"ccdnf"}, {"?1"}, "i") + QStringLiteral("i.ccdnf = ?1 ORDER BY i.itemseq"),
             {code}))
        items << QVariantList{PRD_ABREVIA_COD(it.at(0).toString(), it.at(1).toString()), it.at(2).toString(), it.at(3),
                              it.at(4), it.at(5), it.at(6), it.at(7), it.at(6).toDouble() * it.at(7).toDouble(), it.at(8)};
    items_->setRows(items);
    // Receivables of this invoice carry its code with an X prefix in codmov, so code 123 is looked
    // up as X123.
    QList<QVariantList> accounts = finance_sql::rows(
        c, QStringLiteral("SELECT ddtdoc, nvalor, cdescr, cdocum, csitap, csitpg FROM finarec WHERE codmov = ?1 "
                          "ORDER BY sr_recno"),
        QVariantList{QString(QStringLiteral("X") + code)});
    // The due date is converted with storedDate before the grid sees it, like the invoice date
    // above.
    for (QVariantList &a : accounts)
        a[0] = storedDate(a.at(0));
    accounts_->setRows(accounts);
}

} // namespace tivra
