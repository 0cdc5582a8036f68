/*
 * Exercises the quotation data layer against a fresh database file: table creation and a repeat
 * structure check, the best-price cases, quantity limits, drafts that add, refuse and remove items
 * and suppliers, supplier access codes, deletion, e-mailed invitations and temporary tables. Each
 * QuotationFile test connects its own QuotationDatabase to cotacao.db in the fixture's directory
 * and prepares it before the body runs. Problems reported while a test runs are collected in
 * db.errors, which several tests read to prove that nothing, or exactly one message, was reported.
 * db.quotation saves a quotation from (description, quantity) pairs and supplier codes and answers
 * the id the quotation:: functions take.
 */
#include "base/clock.h"
#include "base/ini_file.h"
#include "data/structure/chk_stru.h"
#include "data/temporary_table.h"
#include "quotation_fixture.h"
#include "smtp_peer.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

namespace tivra::test {
namespace {

// Gives every test a connected, prepared database of its own, so no test sees another's
// quotations.
struct QuotationFile : ::testing::Test
{
    QuotationDatabase db;
    void SetUp() override
    {
        // ASSERT inside SetUp ends the test before its body when the file cannot be opened.
        ASSERT_TRUE(db.ds.Connect(db.dir.filePath(QStringLiteral("cotacao.db"))));
        ASSERT_TRUE(db.prepare());
    }
};

TEST_F(QuotationFile, TheTablesKeepTheirWholeNamesAndASecondCheckChangesNothing)
{
    // Names are checked with their exact case, so a table created under a shortened or differently
    // cased name fails here.
    for (const char *table : {"cotacao_empresa", "Cotacao", "cotacao_items", "cotacao_forn", "cotacao_precos", "cotacao_rk"})
        EXPECT_TRUE(db.ds.connection().hasTable(QString::fromLatin1(table))) << table;
    // A second structure check run over the tables that prepare already built must find each of
    // them Unchanged; any other outcome would mean the declared structure differs from what was
    // created.
    TChkStru again;
    quotation::TABELA_COTACAO(again, false);
    again.CHKSTT(db.ds.connection());
    for (const auto &r : again.results())
        EXPECT_EQ(r.outcome, TChkStru::Outcome::Unchanged) << r.table.toStdString();
}

// Runs one test per BestCase from bestCases(), each named by its own name field.
class BestPriceFile : public QuotationFile, public ::testing::WithParamInterface<BestCase>
{
};

TEST_P(BestPriceFile, FollowsThePricesUntilAChoiceLocksTheItem)
{
    // runBestCase reports mismatches into db.errors instead of failing directly, so all of them
    // are joined into one failure message.
    runBestCase(db, GetParam());
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, BestPriceFile, ::testing::ValuesIn(bestCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// quantityRefusal answers an empty string when the quantity is accepted and the message otherwise:
// 1 and 999 are the accepted limits, while 0, negatives, 1000 and the fraction 2.5 are refused.
TEST(QuotationQuantity, OnlyWholeQuantitiesFromOneTo999)
{
    const struct
    {
        double qtde;
        bool accepted;
    } cases[] = {{1, true}, {999, true}, {0, false}, {-1, false}, {-0.5, false}, {1000, false}, {2.5, false}};
    for (const auto &c : cases)
        EXPECT_EQ(quotation::quantityRefusal(c.qtde, QStringLiteral("ARROZ")).isEmpty(), c.accepted) << c.qtde;
    EXPECT_EQ(quotation::quantityRefusal(0, QStringLiteral("ARROZ")),
              QStringLiteral("A quantidade do item ARROZ deve ser maior que zero."));
}

TEST_F(QuotationFile, ANegativeQuantityIsRefusedAndNothingIsSaved)
{
    quotation::Draft draft(db.ds);
    // Id 0 starts a new draft for the company code that cotacao_empresa also holds.
    ASSERT_TRUE(draft.load(0, QStringLiteral("11222333000181"), QStringLiteral("ADM")));
    // A refused addItem leaves the draft with no items, which is why the next save complains about
    // items rather than suppliers.
    EXPECT_EQ(draft.addItem({0, 0, QStringLiteral("0000001"), QStringLiteral("001"), QStringLiteral("ARROZ"), -5, 0}),
              QStringLiteral("A quantidade do item ARROZ deve ser maior que zero."));
    EXPECT_EQ(draft.save(), QStringLiteral("Você deve incluir um ou mais items para cotação"));
    EXPECT_TRUE(draft.addItem({0, 0, QStringLiteral("0000001"), QStringLiteral("001"), QStringLiteral("ARROZ"), 5, 0}).isEmpty());
    // With a valid item in place, the missing suppliers are the next refusal.
    EXPECT_EQ(draft.save(), QStringLiteral("Você deve incluir um ou mais fornecedores para a cotação"));
    // Neither refused save wrote a header row.
    EXPECT_EQ(db.ds.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Cotacao")).toInt(), 0);
}

// Three suppliers must receive three distinct codes of 64 lowercase hex digits each.
TEST_F(QuotationFile, EverySupplierGetsAnAccessCodeNoOneCanWorkOut)
{
    const qint64 q = db.quotation({{QStringLiteral("ARROZ"), 1}},
                                  {QStringLiteral("0000001"), QStringLiteral("0000002"), QStringLiteral("0000003")});
    QSet<QString> codes;
    for (const quotation::Supplier &s : quotation::suppliers(db.ds, q)) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(s.codAcesso).hasMatch()) << s.codAcesso.toStdString();
        // Not the digest of what anyone can read off the quotation.
        const QString guessable = s.fichcodigo + clock::today().toString(QStringLiteral("yyyyMMdd"));
        // Compares only the first 8 hex digits of the MD5 of supplier code plus today's date,
        // which is enough to tell whether the code starts with that digest.
        EXPECT_FALSE(s.codAcesso.startsWith(QString::fromLatin1(
            QCryptographicHash::hash(guessable.toLatin1(), QCryptographicHash::Md5).toHex().left(8))));
        codes << s.codAcesso;
    }
    EXPECT_EQ(codes.size(), 3);
}

TEST_F(QuotationFile, ASupplierIsAddedOnceAndRemovedRowsAreMarkedDeleted)
{
    const qint64 q = db.quotation({{QStringLiteral("ARROZ"), 1}, {QStringLiteral("FEIJAO"), 2}},
                                  {QStringLiteral("0000001"), QStringLiteral("0000002")});
    quotation::Draft draft(db.ds);
    ASSERT_TRUE(draft.load(q));
    quotation::Supplier again;
    again.fichcodigo = QStringLiteral("0000001");
    // A supplier counts as already added by its fichcodigo alone; no other field is set here.
    EXPECT_EQ(draft.addSupplier(again), QStringLiteral("Fornecedor já está adicionado"));
    // Removes the ARROZ item and the second supplier, leaving FEIJAO and the first supplier.
    ASSERT_TRUE(draft.removeItem(draft.items().first().row));
    ASSERT_TRUE(draft.removeSupplier(draft.suppliers().last().row));
    // Read before save so the code can be compared after the draft is rewritten.
    const QString before = quotation::suppliers(db.ds, q).first().codAcesso;
    ASSERT_EQ(draft.save(), QString());
    ASSERT_EQ(quotation::items(db.ds, q).size(), 1);
    EXPECT_EQ(quotation::items(db.ds, q).first().descricao, QStringLiteral("FEIJAO"));
    ASSERT_EQ(quotation::suppliers(db.ds, q).size(), 1);
    EXPECT_EQ(quotation::suppliers(db.ds, q).first().codAcesso, before); // a saved supplier keeps its code
    // The removed item's row stays in cotacao_items with sr_deleted = 'T', although items() no
    // longer lists it.
    EXPECT_EQ(db.ds.QueryValue(QStringLiteral("SELECT COUNT(*) FROM cotacao_items WHERE sr_deleted = 'T'")).toInt(), 1);
}

TEST_F(QuotationFile, DeletingAQuotationMarksItsRowsAndRemovesIt)
{
    const qint64 q = db.quotation({{QStringLiteral("ARROZ"), 1}}, {QStringLiteral("0000001")});
    QString error;
    ASSERT_TRUE(quotation::deleteQuotation(db.ds, q, &error)) << error.toStdString();
    // After deletion neither the header nor any item or supplier of the quotation can be read
    // back.
    EXPECT_FALSE(quotation::header(db.ds, q));
    EXPECT_TRUE(quotation::items(db.ds, q).isEmpty());
    EXPECT_TRUE(quotation::suppliers(db.ds, q).isEmpty());
}

TEST_F(QuotationFile, TheInvitationReachesTheSupplierWithItsOwnAccessCode)
{
    // A local SMTP server that keeps every message it receives, so the test can read exactly what
    // was sent.
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.ready());
    const qint64 q = db.quotation({{QStringLiteral("ARROZ"), 1}}, {QStringLiteral("0000002"), QStringLiteral("0000003")});
    const QList<quotation::Supplier> s = quotation::suppliers(db.ds, q);
    SmtpAccount account;
    account.host = QStringLiteral("127.0.0.1");
    account.port = smtp.port;
    account.from = QStringLiteral("compras@mercado.test");
    account.security = QStringLiteral("nenhuma");
    const QString site = QStringLiteral("https://cotacao.rede.test/?codigo=");
    QString error;
    // The first supplier has an e-mail address, so its invitation must go through.
    ASSERT_TRUE(quotation::sendInvitation(db.ds, account, s.at(0).id, site, &error)) << error.toStdString();
    // The supplier without an e-mail gets nothing, and says so.
    EXPECT_FALSE(quotation::sendInvitation(db.ds, account, s.at(1).id, site, &error));
    EXPECT_EQ(error, QStringLiteral("O fornecedor GAMA SEM EMAIL não tem e-mail cadastrado: nada foi enviado."));
    // Without the page's address an invitation would carry no way in: nothing goes.
    EXPECT_FALSE(quotation::sendInvitation(db.ds, account, s.at(0).id, QString(), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("O endereço da página de cotação dos fornecedores não está configurado")));
    // Only one message arrived, so neither refused call sent anything.
    const QByteArrayList received = smtp.messages();
    ASSERT_EQ(received.size(), 1);
    const QByteArray mail = received.first();
    EXPECT_TRUE(mail.contains("beta@beta.test")) << mail.constData();
    // The link in the mail is the page address followed by that supplier's own access code.
    EXPECT_TRUE(mail.contains((site + s.at(0).codAcesso).toUtf8())) << mail.constData();
    EXPECT_FALSE(mail.contains("<SITECOTACAO>"));
}

TEST_F(QuotationFile, ATemporaryTableIsFilledDroppedAndRefusesUnsafeNames)
{
    {
        // The query's one placeholder is bound by Run's argument list; here it gets an empty
        // string.
        TemporaryTable t(&db.ds, QStringLiteral("SELECT fichcodigo, nome FROM ficficha WHERE email <> ?"));
        t.Name = QStringLiteral("tmp_forn");
        t.oFields.Add(QStringLiteral("fichcodigo"), u'C', 7);
        t.oFields.Add(QStringLiteral("nome"), u'C', 100);
        // Creates tmp_forn with the declared fields and fills it from the query.
        ASSERT_TRUE(t.Run({QString()}));
        const sql::Result rows = t.Open(QStringLiteral("SELECT ID, fichcodigo FROM tmp_forn ORDER BY ID"));
        ASSERT_EQ(rows.rows.size(), 2);
        // The first row's ID is 1, so the table numbers its rows from one.
        EXPECT_EQ(rows.rows.first().at(0).toInt(), 1);
        // Zap empties the table but keeps it; Open without a query still reads it.
        ASSERT_TRUE(t.Zap());
        EXPECT_TRUE(t.Open().rows.isEmpty());
    }
    // Leaving the block destroyed t, and with it the table.
    EXPECT_FALSE(db.ds.connection().hasTable(QStringLiteral("tmp_forn")));
    TemporaryTable bad(&db.ds);
    bad.Name = QStringLiteral("x; DROP TABLE Cotacao");
    bad.oFields.Add(QStringLiteral("a"), u'C', 1);
    // A name that is not a plain identifier is refused; the error shows it lowercased, and Cotacao
    // is still there afterwards.
    EXPECT_FALSE(bad.Run());
    ASSERT_EQ(db.errors.size(), 1);
    EXPECT_TRUE(db.errors.first().startsWith(QStringLiteral("Atenção: Problema ao criar : x; drop table cotacao temporariamente")));
    EXPECT_TRUE(db.ds.connection().hasTable(QStringLiteral("Cotacao")));
    // Never inside a transaction.
    db.errors.clear();
    // Run refuses while a transaction is open, and reports exactly one message.
    ASSERT_TRUE(db.ds.BeginTrans());
    TemporaryTable inside(&db.ds);
    inside.Name = QStringLiteral("tmp_x");
    EXPECT_FALSE(inside.Run());
    EXPECT_EQ(db.errors, QStringList{QStringLiteral("Atenção: Não criar temporária dentro de Transaction: INFORME AO SUPORTE TÉCNICO.")});
    db.ds.RollBackTrans();
    EXPECT_TRUE(CREATETEMPORARYTABLE(QStringLiteral("tmp_nomes"), QStringLiteral("SELECT nome FROM ficficha"), &db.ds));
    // ficficha holds three rows, all copied into tmp_nomes.
    EXPECT_EQ(db.ds.QueryValue(QStringLiteral("SELECT COUNT(*) FROM tmp_nomes")).toInt(), 3);
    EXPECT_TRUE(DROPTEMPORARYTABLE(QStringLiteral("tmp_nomes"), &db.ds));
    EXPECT_FALSE(db.ds.connection().hasTable(QStringLiteral("tmp_nomes")));
    // A temporary table named like a permanent one hides it for a while and never drops it.
    EXPECT_TRUE(CREATETEMPORARYTABLE(QStringLiteral("emailpadrao"), QStringLiteral("SELECT nome FROM ficficha"), &db.ds));
    EXPECT_EQ(db.ds.QueryValue(QStringLiteral("SELECT COUNT(*) FROM emailpadrao")).toInt(), 3);
    EXPECT_TRUE(DROPTEMPORARYTABLE(QStringLiteral("emailpadrao"), &db.ds));
    EXPECT_EQ(db.ds.QueryValue(QStringLiteral("SELECT COUNT(*) FROM emailPadrao")).toInt(), 1);
}

} // namespace
} // namespace tivra::test
