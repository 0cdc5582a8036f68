/*
 * Shared setup for the quotation tests. QuotationMain answers the main window's questions with
 * fixed values and a data source pointer that the test sets. QuotationDatabase owns a temporary
 * directory and a data source. prepare must run before quotation: it checks the structure and
 * seeds three suppliers, two products and the invitation e-mail. bestCases lists best-price
 * scenarios. runBestCase replays one scenario on a fresh quotation through registerPrice and
 * chooseSupplier, then compares what bestPrices reports for the first item.
 */
#pragma once
#include "base/application.h"
#include "stub_main_form.h"
#include "data/data_source.h"
#include "trading/quotation/quotation_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra::test {

// The main window as the quotation windows and the board see it: the central, the current store
// and the settings.
struct QuotationMain : StubMainForm
{
    // Null until the test assigns ds.
    TBQSADSDataSource *ADS() override { return ds; }
    QString tradeName() const override { return QStringLiteral("REDE TESTE"); }
    QString storeName(const QString &code) override
    {
        // Only 000101 has a name. Any other code gets an empty string.
        return code == QLatin1String("000101") ? QStringLiteral("MERCADO EXEMPLO") : QString();
    }
    QString currentStoreCnpj() override { return QStringLiteral("11222333000181"); }
    TBQSADSDataSource *ds = nullptr;
};

// A quotation database with its structure checked, two suppliers that have e-mails, a third
// without, and the invitation text.
struct QuotationDatabase
{
    // Declared before ds, so the directory is built first and removed only after ds is destroyed.
    QTemporaryDir dir;
    TBQSADSDataSource ds;
    QStringList errors; // what the data source reported

    // The sink captures this, so reported errors collect in this object's list.
    QuotationDatabase() { ds.errorSink = [this](const DataError &e) { errors << e.text; }; }

    // Checks the structure and fills the look-up tables; false with a failure added.
    bool prepare()
    {
        QString error;
        // Only this step adds a test failure. A failed insert below just returns false.
        if (!quotation::CHECK_ESTRUTURA_COTACAO(ds, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        // Supplier 0000003 has an empty e-mail, for the cases that need a supplier without one.
        const QList<QVariantList> suppliers{{QStringLiteral("0000001"), QStringLiteral("ATACADO ALFA"), QStringLiteral("vendas@alfa.test")},
                                            {QStringLiteral("0000002"), QStringLiteral("DISTRIBUIDORA BETA"), QStringLiteral("beta@beta.test")},
                                            {QStringLiteral("0000003"), QStringLiteral("GAMA SEM EMAIL"), QString()}};
        for (const QVariantList &s : suppliers)
            if (!ds.RunDirect(QStringLiteral("INSERT INTO ficficha (fichcodigo, nome, email, sr_deleted) VALUES (?, ?, ?, ' ')"), true, s))
                return false;
        for (const QVariantList &p : {QVariantList{QStringLiteral("0000001"), QStringLiteral("001"), QStringLiteral("ARROZ TIPO 1 5KG")},
                                      QVariantList{QStringLiteral("0000002"), QStringLiteral("001"), QStringLiteral("FEIJAO CARIOCA 1KG")}})
            if (!ds.RunDirect(QStringLiteral("INSERT INTO produto (ccdprod, codunid, descr, sr_deleted) VALUES (?, ?, ?, ' ')"), true, p))
                return false;
        // The invitation text keeps its CRLF breaks and the <SITECOTACAO> placeholder as stored.
        return ds.RunDirect(QStringLiteral("INSERT INTO emailPadrao (assunto, texto, sr_deleted) VALUES (?, ?, ' ')"), true,
                            {QStringLiteral("Convite para cotação"),
                             QStringLiteral("Prezado fornecedor,\r\ninforme seus preços em <SITECOTACAO>\r\nObrigado.")});
    }

    // A saved quotation with the items (description, quantity) and the suppliers (codes) given.
    qint64 quotation(const QList<std::pair<QString, double>> &items, const QStringList &suppliers)
    {
        quotation::Draft draft(ds);
        // Returns 0 when the draft cannot be loaded. runBestCase asserts on that.
        if (!draft.load(0, QStringLiteral("11222333000181"), QStringLiteral("ADM")))
            return 0;
        int n = 0;
        for (const auto &[description, qtde] : items) {
            // Item codes count up padded to seven digits, so the first two items are 0000001 and
            // 0000002, the product codes seeded in prepare.
            const QString why = draft.addItem({0, 0, QStringLiteral("%1").arg(++n, 7, 10, QLatin1Char('0')),
                                               QStringLiteral("001"), description, qtde, 5});
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        }
        for (const QString &code : suppliers) {
            // The supplier name is read back from ficficha and trimmed. An unknown code gives an
            // empty name.
            const QString name = ds.QueryValue(QStringLiteral("SELECT nome FROM ficficha WHERE fichcodigo = ?"), {code}).toString();
            quotation::Supplier s;
            s.fichcodigo = code;
            s.nome = name.trimmed();
            EXPECT_TRUE(draft.addSupplier(s).isEmpty());
        }
        // A save failure is a non-fatal expectation, so the header id is still returned and
        // checked by the caller.
        const QString why = draft.save();
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        return draft.header.id;
    }
};

// One step of a best-price case: a supplier's price for an item, or the user's choice of it.
struct PriceStep
{
    // Choose ignores value and refusal. Price registers value and expects refusal, or an empty
    // reply when refusal is nullptr.
    enum Kind { Price, Choose } kind;
    int item, supplier; // 0-based, in the quotation's order
    double value;
    const char *refusal; // expected refusal of a price, or nullptr
};

struct BestCase
{
    const char *name;
    QList<PriceStep> steps;
    int supplier; // holding item 0 at the end (-1: no best row)
    double price;
    int status;
};

inline const QList<BestCase> &bestCases()
{
    // Example, HolderRaisingLetsTheCheaperIn: supplier 0 at 8 beats 1 at 10; when 0 raises to 12,
    // supplier 1 at 10 takes the item. In the two Choice cases the chosen supplier keeps the item
    // against a lower price and status becomes 1.
    static const QList<BestCase> cases{
        {"LowestWins", {{PriceStep::Price, 0, 0, 10, nullptr}, {PriceStep::Price, 0, 1, 8, nullptr}}, 1, 8, 0},
        {"TieKeepsTheHolder", {{PriceStep::Price, 0, 0, 10, nullptr}, {PriceStep::Price, 0, 1, 10, nullptr}}, 0, 10, 0},
        {"HolderRaisingLetsTheCheaperIn",
         {{PriceStep::Price, 0, 0, 8, nullptr}, {PriceStep::Price, 0, 1, 10, nullptr}, {PriceStep::Price, 0, 0, 12, nullptr}},
         1, 10, 0},
        {"ZeroIsRefusedForANewPrice", {{PriceStep::Price, 0, 0, 0, "Não é possível registrar com preço zerado."}}, -1, 0, 0},
        {"NegativeIsRefused", {{PriceStep::Price, 0, 0, -3, "O preço não pode ser negativo."}}, -1, 0, 0},
        {"ChoiceLocksAgainstALowerPrice",
         {{PriceStep::Price, 0, 0, 8, nullptr},
          {PriceStep::Price, 0, 1, 10, nullptr},
          {PriceStep::Choose, 0, 1, 0, nullptr},
          {PriceStep::Price, 0, 0, 5, nullptr}},
         1, 10, 1},
        {"ChoiceOfTheCheaperAlsoLocks",
         {{PriceStep::Price, 0, 0, 8, nullptr}, {PriceStep::Price, 0, 1, 6, nullptr}, {PriceStep::Choose, 0, 0, 0, nullptr},
          {PriceStep::Price, 0, 1, 4, nullptr}},
         0, 8, 1},
    };
    return cases;
}

// Lets gtest name a failing parameter by its case name.
inline void PrintTo(const BestCase &c, std::ostream *os) { *os << c.name; }

// Runs a case on a fresh quotation of two items and two suppliers.
inline void runBestCase(QuotationDatabase &db, const BestCase &c)
{
    // Only item 0 is ever priced. Item 1 has no price, and the single best row expected shows it
    // gets no row.
    const qint64 q = db.quotation({{QStringLiteral("ARROZ TIPO 1 5KG"), 10}, {QStringLiteral("FEIJAO CARIOCA 1KG"), 20}},
                                  {QStringLiteral("0000001"), QStringLiteral("0000002")});
    ASSERT_NE(q, 0);
    const QList<quotation::Item> items = quotation::items(db.ds, q);
    const QList<quotation::Supplier> suppliers = quotation::suppliers(db.ds, q);
    ASSERT_EQ(items.size(), 2);
    ASSERT_EQ(suppliers.size(), 2);
    for (const PriceStep &s : c.steps) {
        // Step indices map to ids in the order quotation::items and quotation::suppliers return
        // them.
        const qint64 item = items.at(s.item).id, supplier = suppliers.at(s.supplier).id;
        if (s.kind == PriceStep::Choose) {
            QString error;
            EXPECT_TRUE(quotation::chooseSupplier(db.ds, q, item, supplier, nullptr, &error)) << error.toStdString();
            continue;
        }
        const QString why = quotation::registerPrice(db.ds, q, item, supplier, s.value);
        // A refusal must match its text exactly. An accepted price expects an empty reply.
        EXPECT_EQ(why, s.refusal ? QString::fromUtf8(s.refusal) : QString()) << c.name;
    }
    const QList<quotation::Best> best = quotation::bestPrices(db.ds, q);
    // A supplier of -1 expects no best row at all, as when every price was refused.
    if (c.supplier < 0) {
        EXPECT_TRUE(best.isEmpty()) << c.name;
        return;
    }
    ASSERT_EQ(best.size(), 1) << c.name;
    EXPECT_EQ(best.first().descricao, QStringLiteral("ARROZ TIPO 1 5KG"));
    EXPECT_EQ(best.first().supplier, suppliers.at(c.supplier).id) << c.name;
    EXPECT_EQ(best.first().fichcodigo, suppliers.at(c.supplier).fichcodigo) << c.name;
    EXPECT_DOUBLE_EQ(best.first().preco, c.price) << c.name;
    EXPECT_EQ(best.first().status, c.status) << c.name;
}

} // namespace tivra::test
