/*
 * Drives the quotation windows the way a user does, with keystrokes and clicks on widgets found by
 * object name, and checks what they show, store, print and send. The QuotationWindows fixture
 * builds a throwaway installation, an application on it and a database holding one quotation of
 * two items and two suppliers, then reads back its items and suppliers for the tests to price.
 * DialogScript answers message boxes and child windows in the order they are queued with expect or
 * expectWindow, and pending() counts the answers not yet used, so a test ends by checking it is
 * zero. SmtpPeer and PrintToPdf capture the mail and the printouts. The last test asks
 * expectFitOnOrdinaryScreen to run the fit child and checks that it measured all six windows.
 */
#include "base/application.h"
#include "base/services.h"
#include "caption_cuts.h"
#include "child_test.h"
#include "dialog_script.h"
#include "fit_faults.h"
#include "print_to_pdf.h"
#include "quotation_fixture.h"
#include "settle.h"
#include "smtp_peer.h"
#include "temp_install.h"
#include "trading/quotation/t_fm_cotacao.h"
#include "trading/quotation/t_fm_cotacao_apura.h"
#include "typed_keys.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace tivra::test {
namespace {

// Fixture with a throwaway installation, an application on it and a ready quotation: arroz ×10 and
// feijão ×4, offered to suppliers 0000001 and 0000002.
struct QuotationWindows : ::testing::Test
{
    // Must stay declared before app, because app's initialiser reads install.path() and members
    // are initialised in declaration order.
    TempInstall install;
    TApplication app{install.path()};
    QuotationDatabase db;
    // Id of the quotation SetUp saves; 0 until then.
    qint64 q = 0;
    // Read back after saving, in the order items() answers them; tests index them as 0 = arroz, 1
    // = feijão.
    QList<quotation::Item> items;
    QList<quotation::Supplier> suppliers;

    void SetUp() override
    {
        // The database file lives inside the throwaway installation, so it goes away with it.
        ASSERT_TRUE(db.ds.Connect(install.file(QStringLiteral("cotacao.db"))));
        ASSERT_TRUE(db.prepare());
        q = db.quotation({{QStringLiteral("ARROZ TIPO 1 5KG"), 10}, {QStringLiteral("FEIJAO CARIOCA 1KG"), 4}},
                         {QStringLiteral("0000001"), QStringLiteral("0000002")});
        items = quotation::items(db.ds, q);
        suppliers = quotation::suppliers(db.ds, q);
        ASSERT_EQ(items.size(), 2);
        ASSERT_EQ(suppliers.size(), 2);
    }

    // The result window's best row of an item: supplier name, price text, status text.
    static QStringList bestRow(TFmCotacaoApura &w, int row)
    {
        // The grid holds price in column 1, supplier in 2 and status in 3; the row must exist, or
        // item() answers null.
        auto *grid = w.findChild<QTableWidget *>(QStringLiteral("Melhor"));
        return {grid->item(row, 2)->text(), grid->item(row, 1)->text(), grid->item(row, 3)->text()};
    }

    // Types a price in the price window: supplier by its position in the list, item as chosen.
    static ScriptedDialogs::Drive typePrice(int supplierDowns, const QString &price)
    {
        // The supplier combo opens with no supplier at index 0, so one Down picks the first
        // supplier (ATACADO ALFA) and two pick the second (DISTRIBUIDORA BETA).
        return [supplierDowns, price](QDialog &d) {
            d.show();
            auto *supplier = d.findChild<QComboBox *>(QStringLiteral("Fornecedor"));
            for (int i = 0; i < supplierDowns; ++i)
                QTest::keyClick(supplier, Qt::Key_Down);
            auto *edit = d.findChild<QLineEdit *>(QStringLiteral("Preco"));
            // Selecting first makes the typed price replace what the field held.
            edit->selectAll();
            typeText(edit, price);
            // Space on the focused-less button still clicks it; returning result() hands the
            // dialog's outcome back to the script.
            QTest::keyClick(d.findChild<QPushButton *>(QStringLiteral("Gravar")), Qt::Key_Space);
            return d.result();
        };
    }
};

TEST_F(QuotationWindows, TheBestPriceFollowsTypedPricesUntilTheUserChoosesAnother)
{
    // Arroz gets 8 from ALFA and 10 from BETA; feijão has no price yet, so only one best row
    // exists.
    ASSERT_EQ(quotation::registerPrice(db.ds, q, items.at(0).id, suppliers.at(0).id, 8), QString());
    ASSERT_EQ(quotation::registerPrice(db.ds, q, items.at(0).id, suppliers.at(1).id, 10), QString());
    DialogScript dialogs;
    TFmCotacaoApura w(db.ds, q);
    w.show();
    ASSERT_EQ(w.best().size(), 1);
    // The cheapest price wins and the status is empty: not locked.
    EXPECT_EQ(bestRow(w, 0), (QStringList{QStringLiteral("ATACADO ALFA"), QStringLiteral("8,00"), QString()}));

    // The feijão gets a price typed here: its best row appears, not locked.
    auto *price = w.findChild<QPushButton *>(QStringLiteral("IncluirPreco"));
    dialogs.expectWindow(QStringLiteral("TFmCotacaoApuraEdita"), [&](QDialog &d) {
        d.show();
        auto *item = d.findChild<QComboBox *>(QStringLiteral("Item"));
        // Only one Down is needed because the item combo opens on the arroz.
        QTest::keyClick(item, Qt::Key_Down); // the arroz, chosen when the window opened, to the feijão
        // Two Downs on the supplier combo pick BETA, at 3,50.
        return typePrice(2, QStringLiteral("3,50"))(d);
    });
    QTest::keyClick(price, Qt::Key_Space);
    // Pricing the feijão gives it its own best row, row 1.
    ASSERT_EQ(w.best().size(), 2);
    EXPECT_EQ(bestRow(w, 1), (QStringList{QStringLiteral("DISTRIBUIDORA BETA"), QStringLiteral("3,50"), QString()}));

    // The other price of the arroz is higher: choosing it asks, then locks the item.
    auto *best = w.findChild<QTableWidget *>(QStringLiteral("Melhor"));
    best->setFocus();
    // Up moves the selection to row 0, the arroz, so the other-prices grid lists BETA's 10.
    QTest::keyClick(best, Qt::Key_Up);
    ASSERT_EQ(w.others().size(), 1);
    EXPECT_DOUBLE_EQ(w.others().first().preco, 10);
    // The YesNo is answered with 1, and the item then shows as locked, so that answer accepts the
    // dearer choice.
    dialogs.expect(DialogKind::YesNo, QStringLiteral("O preço selecionado é maior do que o atualmente selecionado"), 1);
    dialogs.expect(DialogKind::Alert, QStringLiteral("ele será automaticamente bloqueado"));
    QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("TrocarFornecedor")), Qt::Key_Space);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(bestRow(w, 0), (QStringList{QStringLiteral("DISTRIBUIDORA BETA"), QStringLiteral("10,00"), QStringLiteral("Bloqueado")}));
    // A locked best row is painted red.
    EXPECT_EQ(best->item(0, 0)->background().color(), QColor(Qt::red));
    // The cheaper price of the other supplier shows green.
    auto *others = w.findChild<QTableWidget *>(QStringLiteral("Outras"));
    // ALFA's 8, cheaper than the locked 10, is painted green among the others.
    EXPECT_EQ(others->item(0, 0)->background().color(), QColor(Qt::green));

    // A lower price typed for the arroz leaves the locked choice alone; the feijão follows it.
    dialogs.expectWindow(QStringLiteral("TFmCotacaoApuraEdita"), typePrice(1, QStringLiteral("5,00")));
    QTest::keyClick(price, Qt::Key_Space);
    // The locked choice keeps BETA at 10,00 despite the lower price.
    EXPECT_EQ(bestRow(w, 0), (QStringList{QStringLiteral("DISTRIBUIDORA BETA"), QStringLiteral("10,00"), QStringLiteral("Bloqueado")}));
    dialogs.expectWindow(QStringLiteral("TFmCotacaoApuraEdita"), [&](QDialog &d) {
        d.show();
        QTest::keyClick(d.findChild<QComboBox *>(QStringLiteral("Item")), Qt::Key_Down);
        // Feijão from ALFA at 2,90 beats BETA's 3,50; it was never locked, so its best row
        // follows.
        return typePrice(1, QStringLiteral("2,90"))(d);
    });
    QTest::keyClick(price, Qt::Key_Space);
    EXPECT_EQ(bestRow(w, 1), (QStringList{QStringLiteral("ATACADO ALFA"), QStringLiteral("2,90"), QString()}));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(QuotationWindows, TheBestSuppliersDataIsEditedAndItsPageOpened)
{
    // With a single price, ALFA is the best supplier shown on the general tab.
    ASSERT_EQ(quotation::registerPrice(db.ds, q, items.at(0).id, suppliers.at(0).id, 8), QString());
    DialogScript dialogs;
    QList<QUrl> opened;
    const auto previous = services().desktop.openUrl;
    // Records the opened URL instead of opening a browser; the previous handler is put back at the
    // end.
    services().desktop.openUrl = [&opened](const QUrl &url) {
        opened << url;
        return true;
    };
    // Third argument is the supplier page address used by AcessaSite.
    TFmCotacaoApura w(db.ds, q, QStringLiteral("https://cotacao.rede.test/?codigo="));
    w.show();
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("GeralFornecedor"))->text(), QStringLiteral("ATACADO ALFA"));
    auto *seller = w.findChild<QLineEdit *>(QStringLiteral("GeralVendedor"));
    auto *freight = w.findChild<QLineEdit *>(QStringLiteral("GeralFrete"));
    auto *discount = w.findChild<QLineEdit *>(QStringLiteral("GeralDesconto"));
    auto *save = w.findChild<QPushButton *>(QStringLiteral("GravaFornecedor"));
    // The supplier fields stay read-only until AlteraFornecedor is pressed.
    EXPECT_TRUE(seller->isReadOnly());
    QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("AlteraFornecedor")), Qt::Key_Space);
    typeText(seller, QStringLiteral("JOAO"));
    freight->selectAll();
    typeText(freight, QStringLiteral("1,5"));
    discount->selectAll();
    typeText(discount, QStringLiteral("-1"));
    // The negative discount is refused on save with a Stop box, and the fields stay editable.
    dialogs.expect(DialogKind::Stop, QStringLiteral("O frete e o desconto não podem ser negativos."));
    QTest::keyClick(save, Qt::Key_Space);
    discount->selectAll();
    typeText(discount, QStringLiteral("2"));
    QTest::keyClick(save, Qt::Key_Space);
    // A successful save makes the fields read-only again.
    EXPECT_TRUE(seller->isReadOnly());
    const quotation::Supplier stored = quotation::suppliers(db.ds, q).first();
    EXPECT_EQ(stored.vendedor, QStringLiteral("JOAO"));
    EXPECT_DOUBLE_EQ(stored.frete, 1.5);
    EXPECT_DOUBLE_EQ(stored.descto, 2);
    QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("AcessaSite")), Qt::Key_Space);
    // The page opened is the configured address followed by the supplier's stored access code.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://cotacao.rede.test/?codigo=") + stored.codAcesso)});
    services().desktop.openUrl = previous;
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(QuotationWindows, ThePriceWindowRefusesWhatItCannotRegister)
{
    DialogScript dialogs;
    // The price window on its own, with no price registered yet.
    TFmCotacaoApuraEdita w(db.ds, q);
    w.show();
    auto *save = w.findChild<QPushButton *>(QStringLiteral("Gravar"));
    auto *priceEdit = w.findChild<QLineEdit *>(QStringLiteral("Preco"));
    // Index 0 in either combo means nothing chosen. Each case breaks one rule and keeps the others
    // valid, so each save must raise that case's own Stop message.
    const struct
    {
        int supplier, item;
        const char *price, *message;
    } cases[] = {
        {1, 1, "0,00", "Não é possível registrar com preço zerado."},
        {0, 1, "4,00", "É necessário informar o fornecedor"},
        {1, 0, "4,00", "É necessário informar o produto"},
        {1, 1, "-4,00", "O preço não pode ser negativo."},
        {1, 1, "quatro", "O preço informado não é um número: quatro"},
    };
    for (const auto &c : cases) {
        w.findChild<QComboBox *>(QStringLiteral("Fornecedor"))->setCurrentIndex(c.supplier);
        w.findChild<QComboBox *>(QStringLiteral("Item"))->setCurrentIndex(c.item);
        priceEdit->selectAll();
        typeText(priceEdit, QString::fromLatin1(c.price));
        dialogs.expect(DialogKind::Stop, QString::fromUtf8(c.message));
        QTest::keyClick(save, Qt::Key_Space);
        EXPECT_EQ(dialogs.pending(), 0) << c.message;
    }
    // None of the refused attempts stored a price for the arroz.
    EXPECT_TRUE(quotation::prices(db.ds, q, items.at(0).id).isEmpty());
}

TEST_F(QuotationWindows, BothPrintoutsReadBackWithTheBestPrices)
{
    ASSERT_EQ(quotation::registerPrice(db.ds, q, items.at(0).id, suppliers.at(0).id, 8), QString());
    ASSERT_EQ(quotation::registerPrice(db.ds, q, items.at(1).id, suppliers.at(1).id, 3.5), QString());
    PrintToPdf printer;
    DialogScript dialogs;
    TFmCotacaoApura w(db.ds, q);
    // Imprime(false) prints the best prices per item: arroz 10 × 8 = 80,00, feijão 4 × 3,50 =
    // 14,00, total 94,00.
    ASSERT_TRUE(w.Imprime(false));
    // Both the printout and the expected parts are squeezed the same way before comparing.
    QString text = printer.squeezed();
    for (const QString &part : {QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("ATACADO ALFA"), QStringLiteral("80,00"),
                                QStringLiteral("FEIJAO CARIOCA 1KG"), QStringLiteral("DISTRIBUIDORA BETA"), QStringLiteral("14,00"),
                                QStringLiteral("Total R$: 94,00")})
        EXPECT_TRUE(text.contains(squeeze(part))) << part.toStdString() << "\n" << text.toStdString();
    // Imprime(true) groups by supplier: ALFA's section runs from its name to BETA's, and BETA's to
    // the end.
    ASSERT_TRUE(w.Imprime(true));
    text = printer.squeezed();
    const qsizetype alfa = text.indexOf(squeeze(QStringLiteral("ATACADO ALFA")));
    const qsizetype beta = text.indexOf(squeeze(QStringLiteral("DISTRIBUIDORA BETA")));
    ASSERT_GE(alfa, 0) << text.toStdString();
    ASSERT_GT(beta, alfa) << text.toStdString();
    // Each supplier lists the items it holds, and only those.
    EXPECT_TRUE(text.mid(alfa, beta - alfa).contains(squeeze(QStringLiteral("ARROZ TIPO 1 5KG")))) << text.toStdString();
    EXPECT_FALSE(text.mid(alfa, beta - alfa).contains(squeeze(QStringLiteral("FEIJAO")))) << text.toStdString();
    EXPECT_TRUE(text.mid(beta).contains(squeeze(QStringLiteral("FEIJAO CARIOCA 1KG")))) << text.toStdString();
    EXPECT_TRUE(text.contains(squeeze(QStringLiteral("Total do fornecedor R$: 14,00")))) << text.toStdString();
}

TEST_F(QuotationWindows, ANewQuotationIsTypedSavedAndItsInvitationsSent)
{
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.ready());
    QuotationMail mail;
    mail.account.host = QStringLiteral("127.0.0.1");
    mail.account.port = smtp.port;
    mail.account.from = QStringLiteral("compras@mercado.test");
    mail.account.security = QStringLiteral("nenhuma");
    mail.site = QStringLiteral("https://cotacao.rede.test/?codigo=");
    DialogScript dialogs;
    // Id 0 opens the window on a new quotation for that company; mail carries the SMTP account and
    // the page address for the invitations.
    TFmCotacaoEdita w(db.ds, 0, QStringLiteral("11222333000181"), mail);
    w.show();
    auto *quantity = w.findChild<QLineEdit *>(QStringLiteral("Qtde"));
    auto *addItem = w.findChild<QPushButton *>(QStringLiteral("AdicionaItem"));
    for (const QString &typed : {QStringLiteral("0"), QStringLiteral("-3")}) {
        quantity->clear();
        typeText(quantity, typed);
        // The item combo starts on the first product, which the refusal names.
        dialogs.expect(DialogKind::Stop, QStringLiteral("A quantidade do item ARROZ TIPO 1 5KG deve ser maior que zero."));
        QTest::keyClick(addItem, Qt::Key_Space);
    }
    quantity->clear();
    typeText(quantity, QStringLiteral("6"));
    QTest::keyClick(addItem, Qt::Key_Space);
    // An item alone is not enough: saving without suppliers is refused.
    dialogs.expect(DialogKind::Stop, QStringLiteral("Você deve incluir um ou mais fornecedores para a cotação"));
    QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("Grava")), Qt::Key_Space);
    auto *supplier = w.findChild<QComboBox *>(QStringLiteral("Fornecedores"));
    auto *addSupplier = w.findChild<QPushButton *>(QStringLiteral("AdicionaFornecedor"));
    // The supplier combo starts on ATACADO ALFA, so a second press tries to add it again.
    QTest::keyClick(addSupplier, Qt::Key_Space); // ATACADO ALFA
    dialogs.expect(DialogKind::Alert, QStringLiteral("Fornecedor já está adicionado"));
    QTest::keyClick(addSupplier, Qt::Key_Space);
    QTest::keyClick(supplier, Qt::Key_Down); // DISTRIBUIDORA BETA
    QTest::keyClick(addSupplier, Qt::Key_Space);
    // Answering 1 sends the invitations; the window then closes with the new quotation's id set.
    dialogs.expect(DialogKind::YesNo, QStringLiteral("Deseja enviar os e-mails para os fornecedores?"), 1);
    QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("Grava")), Qt::Key_Space);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(w.isVisible());
    ASSERT_NE(w.quotation(), 0);
    const QList<quotation::Supplier> saved = quotation::suppliers(db.ds, w.quotation());
    ASSERT_EQ(saved.size(), 2);
    ASSERT_EQ(quotation::items(db.ds, w.quotation()).size(), 1);
    EXPECT_DOUBLE_EQ(quotation::items(db.ds, w.quotation()).first().qtde, 6);
    const QByteArrayList received = smtp.messages();
    ASSERT_EQ(received.size(), 2);
    const QByteArray both = received.join();
    for (const quotation::Supplier &s : saved)
        EXPECT_TRUE(both.contains((mail.site + s.codAcesso).toUtf8())) << both.constData();
    EXPECT_TRUE(both.contains("vendas@alfa.test"));
    EXPECT_TRUE(both.contains("beta@beta.test"));
}

// Two quotations of the company: the arroz from Alfa, pending; the arroz and the feijão from Alfa
// and Beta, concluded. Answers their ids.
QList<qint64> twoQuotations(TBQSADSDataSource &ds)
{
    // The pending quotation is saved first, so ids.first() is it and ids.last() the concluded one.
    QList<qint64> ids;
    for (int status : {quotation::Pendente, quotation::Concluida}) {
        quotation::Draft draft(ds);
        EXPECT_TRUE(draft.load(0, QStringLiteral("11222333000181"), QStringLiteral("ADM")));
        draft.header.status = status;
        // The responsible name carries the status number, so the two headers differ.
        draft.header.responsavel = QStringLiteral("COMPRADOR %1").arg(status);
        QList<std::pair<QString, QString>> products{{QStringLiteral("0000001"), QStringLiteral("ARROZ")}};
        QList<std::pair<QString, QString>> suppliers{{QStringLiteral("0000001"), QStringLiteral("ATACADO ALFA")}};
        if (status == quotation::Concluida) {
            products.append({QStringLiteral("0000002"), QStringLiteral("FEIJAO")});
            suppliers.append({QStringLiteral("0000002"), QStringLiteral("DISTRIBUIDORA BETA")});
        }
        for (const auto &[code, description] : products)
            EXPECT_EQ(draft.addItem({0, 0, code, QStringLiteral("001"), description, 2, 0}), QString());
        for (const auto &[code, name] : suppliers) {
            quotation::Supplier s;
            s.fichcodigo = code;
            s.nome = name;
            EXPECT_EQ(draft.addSupplier(s), QString());
        }
        EXPECT_EQ(draft.save(), QString());
        // save filled in the new header's id.
        ids << draft.header.id;
    }
    return ids;
}

TEST(QuotationModule, OpensOnTheProgramFolderListsByStatusAndDeletes)
{
    TempInstall install;
    // An empty tivra.ini is enough for the module to open its database in the program folder.
    install.write(QStringLiteral("tivra.ini"), "");
    TApplication app{install.path()};
    QuotationMain main;
    // TFmCotacao is built on the main form; the pointer is cleared at the end because main is
    // destroyed before app.
    app.oMainForm = &main;
    DialogScript dialogs;
    {
        TFmCotacao w(main);
        // Conecta creates cotacao.db in the installation and records the company code in
        // cotacao_empresa.
        ASSERT_TRUE(w.Conecta());
        EXPECT_TRUE(QFile::exists(install.file(QStringLiteral("cotacao.db"))));
        EXPECT_EQ(w.dataSource().QueryValue(QStringLiteral("SELECT cnpj FROM cotacao_empresa")).toString().trimmed(),
                  QStringLiteral("11222333000181"));
        const QList<qint64> ids = twoQuotations(w.dataSource());
        // The list opens filtered on Pendente, so only the first quotation shows.
        w.Filtra();
        ASSERT_EQ(w.rows().size(), 1); // "Pendente"
        EXPECT_EQ(w.rows().first().id, ids.first());
        auto *status = w.findChild<QComboBox *>(QStringLiteral("Status"));
        QTest::keyClick(status, Qt::Key_Down); // "Concluída"
        ASSERT_EQ(w.rows().size(), 1);
        EXPECT_EQ(w.rows().first().id, ids.last());
        QTest::keyClick(status, Qt::Key_Down);
        QTest::keyClick(status, Qt::Key_Down); // "Todos", newest first
        ASSERT_EQ(w.rows().size(), 2);
        EXPECT_EQ(w.rows().first().id, ids.last());
        // The second grid lists the selected quotation's items: arroz and feijão.
        EXPECT_EQ(w.findChild<QTableWidget *>(QStringLiteral("MaisRecentes2"))->rowCount(), 2); // its items

        // "Por Fornecedor": Alfa is in both, Beta only in the concluded one.
        QTabBar *tabs = w.findChild<QTabWidget *>(QStringLiteral("Pastas"))->tabBar();
        tabs->setFocus();
        // Right on the tab bar moves to the supplier page, which lists ALFA first and selects it.
        QTest::keyClick(tabs, Qt::Key_Right);
        ASSERT_EQ(w.supplierKeys().size(), 2);
        EXPECT_EQ(w.supplierKeys().first().at(1), QStringLiteral("ATACADO ALFA"));
        EXPECT_EQ(w.supplierQuotations().size(), 2);
        auto *bySupplier = w.findChild<QTableWidget *>(QStringLiteral("PorFornecedor"));
        // Down selects BETA, found only in the concluded quotation, which becomes current.
        QTest::keyClick(bySupplier, Qt::Key_Down);
        ASSERT_EQ(w.supplierQuotations().size(), 1);
        EXPECT_EQ(w.current(), ids.last());
        EXPECT_EQ(w.findChild<QTableWidget *>(QStringLiteral("PorFornecedor2"))->rowCount(), 2);

        // "Por Item": the feijão is only in the concluded one, with both suppliers.
        QTest::keyClick(tabs, Qt::Key_Right);
        ASSERT_EQ(w.itemKeys().size(), 2);
        EXPECT_EQ(w.itemQuotations().size(), 2); // the arroz
        QTest::keyClick(w.findChild<QTableWidget *>(QStringLiteral("PorItem")), Qt::Key_Down);
        ASSERT_EQ(w.itemQuotations().size(), 1);
        EXPECT_EQ(w.current(), ids.last());
        EXPECT_EQ(w.findChild<QTableWidget *>(QStringLiteral("PorItem2"))->rowCount(), 2);

        // The buttons act on the page's current quotation: the concluded one goes.
        dialogs.expect(DialogKind::YesNo, QStringLiteral("Tem certeza que deseja excluir esta cotação?"), 1);
        // The delete acts on the page's current quotation, the concluded one, leaving only the
        // pending one listed.
        QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("Exclui")), Qt::Key_Space);
        ASSERT_EQ(w.rows().size(), 1);
        EXPECT_EQ(w.rows().first().id, ids.first());
        // The result window opens on the current quotation.
        dialogs.expectWindow(QStringLiteral("TFmCotacaoApura"), [](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Apuração de Cotação"));
            // The result window is only checked by its title and closed unanswered.
            return int(QDialog::Rejected);
        });
        QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("Apuracao")), Qt::Key_Space);
        EXPECT_EQ(dialogs.pending(), 0);
    }
    app.oMainForm = nullptr;
}

// The quotation module as a buyer finds it at 1366×768: the list of quotations on its three
// pages, the result with the prices of suppliers of long names, the price entry and the
// quotation's edit window. Prints what does not fit and, on its output, what it measured; the
// exit code is the number of faults.
using QuotationFitChild = QuotationWindows;
TEST_F(QuotationFitChild, OpensTheQuotationWindowsWithTheirPrices)
{
    // Returns at once unless running as the child process that expectFitOnOrdinaryScreen starts.
    TIVRA_CHILD_ONLY();
    test::FitRecord fit;
    // settle lets pending layout and paint events finish, so the measure sees the window as shown.
    const auto measure = [&](QWidget &window, const QString &label) {
        settle();
        fit.measure(window, label);
    };
    // A supplier and an item of names as long as the registry holds them, priced by everyone.
    ASSERT_TRUE(db.ds.RunDirect(QStringLiteral("INSERT INTO ficficha (fichcodigo, nome, email, sr_deleted) VALUES (?, ?, ?, ' ')"), true,
                                {QStringLiteral("0000004"), QStringLiteral("COMERCIAL DISTRIBUIDORA DE ALIMENTOS SÃO JOÃO LTDA"),
                                 QStringLiteral("vendas@saojoao.test")}));
    // 999 is the largest quantity accepted, the widest the quantity column must hold.
    const qint64 big = db.quotation({{QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM MORANGO PACOTE 140G"), 999},
                                     {QStringLiteral("FEIJAO CARIOCA 1KG"), 4}},
                                    {QStringLiteral("0000001"), QStringLiteral("0000002"), QStringLiteral("0000004")});
    const QList<quotation::Item> bigItems = quotation::items(db.ds, big);
    const QList<quotation::Supplier> bigSuppliers = quotation::suppliers(db.ds, big);
    ASSERT_EQ(bigSuppliers.size(), 3);
    ASSERT_EQ(bigItems.size(), 2);
    for (const quotation::Item &item : bigItems)
        for (int s = 0; s < bigSuppliers.size(); ++s)
            ASSERT_EQ(quotation::registerPrice(db.ds, big, item.id, bigSuppliers.at(s).id, 12345.67 - s), QString());

    DialogScript dialogs;
    {
        TFmCotacaoApura w(db.ds, big);
        w.show();
        measure(w, QStringLiteral("TFmCotacaoApura"));
        dialogs.expectWindow(QStringLiteral("TFmCotacaoApuraEdita"), [&](QDialog &d) {
            d.show();
            measure(d, QStringLiteral("TFmCotacaoApuraEdita"));
            return int(QDialog::Rejected);
        });
        // Clicking opens the price window, which the script measures and closes.
        w.findChild<QPushButton *>(QStringLiteral("IncluirPreco"))->click();
    }
    {
        // An empty QuotationMail is enough to show the edit window for measuring.
        TFmCotacaoEdita w(db.ds, big, QStringLiteral("11222333000181"), QuotationMail());
        w.show();
        measure(w, QStringLiteral("TFmCotacaoEdita"));
    }
    {
        QuotationMain main;
        app.oMainForm = &main;
        TFmCotacao w(main);
        // A failed connection becomes a recorded fault, not an assertion, so fit.end still reports
        // the other measures.
        if (!w.Conecta()) {
            fit.faults << QStringLiteral("TFmCotacao: não abriu o banco de cotações");
        } else {
            auto *status = w.findChild<QComboBox *>(QStringLiteral("Status"));
            // The last status entry lists every quotation, so both saved quotations fill the list.
            status->setCurrentIndex(status->count() - 1); // "Todos"
            w.Filtra();
            w.show();
            measure(w, QStringLiteral("TFmCotacao (cotações)"));
            QTabBar *tabs = w.findChild<QTabWidget *>(QStringLiteral("Pastas"))->tabBar();
            // Each page of the tab widget is measured separately: supplier page, then item page.
            tabs->setCurrentIndex(1);
            measure(w, QStringLiteral("TFmCotacao (por fornecedor)"));
            tabs->setCurrentIndex(2);
            measure(w, QStringLiteral("TFmCotacao (por item)"));
        }
        app.oMainForm = nullptr;
    }
    // Ends the record with the label printed over the measures.
    fit.end("medidas a 1366×768 com as cotações registradas");
}

} // namespace

TEST(WindowFit, TheQuotationWindowsShowTheirPricesWholeOnAnOrdinaryScreen)
{
    // Runs the named child test and answers the text it printed.
    const QString examined = expectFitOnOrdinaryScreen(QStringLiteral("QuotationFitChild.OpensTheQuotationWindowsWithTheirPrices"));
    for (const char *window : {"TFmCotacaoApura", "TFmCotacaoApuraEdita", "TFmCotacaoEdita", "TFmCotacao (cotações)",
                               "TFmCotacao (por fornecedor)", "TFmCotacao (por item)"})
        EXPECT_TRUE(examined.contains(QString::fromUtf8(window))) << window;
}

} // namespace tivra::test
