/*
 * Runs the quotation module against a MariaDB server database. The fixture gets a fresh server
 * database and connects the quotation data source to it. It then prepares it before each test, and
 * stops at once if any step fails. The tests check that the structure check creates the tables and
 * columns, and that a second check reports every table unchanged. They also check that a dropped
 * column comes back with its rows kept, that the best-price cases end with no errors, and that a
 * failed save leaves no header row. The rest cover a connection-bound temporary table with a memo
 * field, and a module window that opens on the server named in its settings file without showing
 * the password in any dialog.
 */
#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "data/structure/chk_stru.h"
#include "data/temporary_table.h"
#include "quotation_fixture.h"
#include "server_fixture.h"
#include "dialog_script.h"
#include "temp_install.h"
#include "trading/quotation/t_fm_cotacao.h"

#include <QFile>

namespace tivra::test {
namespace {

// The server database is fetched when the fixture is built, so SetUp only has to check that it is
// set, connect and prepare.
struct QuotationServer : ::testing::Test
{
    QuotationDatabase db;
    db::ServerSettings server = freshServerDatabase();
    void SetUp() override
    {
        // With no server database the test stops here and prints the peer's own error as the
        // reason.
        ASSERT_TRUE(server.isSet()) << MariaDbPeer::shared().error().toStdString();
        ASSERT_TRUE(db.ds.Connect(server));
        ASSERT_TRUE(db.prepare());
    }
};

TEST_F(QuotationServer, TheTablesAreMadeWithTheirMarksAndASecondCheckChangesNothing)
{
    QString out;
    ASSERT_TRUE(MariaDbPeer::shared().sql(QStringLiteral("SHOW TABLES"), &out, server.database));
    // Matching is by case-insensitive substring over the whole SHOW TABLES text, not by exact
    // table name.
    for (const char *table : {"cotacao_empresa", "cotacao", "cotacao_items", "cotacao_forn", "cotacao_precos", "cotacao_rk",
                              "ficficha", "emailpadrao"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(table), Qt::CaseInsensitive)) << table << "\n" << out.toStdString();
    ASSERT_TRUE(MariaDbPeer::shared().sql(QStringLiteral("SHOW COLUMNS FROM cotacao_forn"), &out, server.database));
    for (const char *column : {"sr_recno", "sr_deleted", "codacesso", "nomefornecedor"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(column), Qt::CaseInsensitive)) << column;
    // A fresh checker over the same declaration must find every table as it declares it, so each
    // result has to be Unchanged.
    TChkStru again;
    quotation::TABELA_COTACAO(again, true);
    again.CHKSTT(db.ds.connection());
    for (const auto &r : again.results())
        EXPECT_EQ(r.outcome, TChkStru::Outcome::Unchanged) << r.table.toStdString();
}

TEST_F(QuotationServer, AColumnAddedToADeclarationIsAddedKeepingTheRows)
{
    // A quotation with one item is saved first so that cotacao_items has a row for the check to
    // keep; a zero id means the save failed.
    ASSERT_NE(db.quotation({{QStringLiteral("ARROZ"), 3}}, {QStringLiteral("0000001")}), 0);
    ASSERT_TRUE(MariaDbPeer::shared().sql(QStringLiteral("ALTER TABLE cotacao_items DROP COLUMN diasentrega"), nullptr,
                                          server.database));
    QString error;
    ASSERT_TRUE(quotation::CHECK_ESTRUTURA_COTACAO(db.ds, &error)) << error.toStdString();
    QString out;
    // The select names DiasEntrega, so it only succeeds if the check added the column back;
    // finding ARROZ shows the existing row survived.
    ASSERT_TRUE(MariaDbPeer::shared().sql(QStringLiteral("SELECT descricaoProduto, Qtde, DiasEntrega FROM cotacao_items"), &out,
                                          server.database));
    EXPECT_TRUE(out.contains(QStringLiteral("ARROZ"))) << out.toStdString();
}

// Each BestCase runs on its own fresh server database through the inherited SetUp.
class BestPriceServer : public QuotationServer, public ::testing::WithParamInterface<BestCase>
{
};

TEST_P(BestPriceServer, FollowsThePricesUntilAChoiceLocksTheItem)
{
    runBestCase(db, GetParam());
    EXPECT_TRUE(db.errors.isEmpty()) << db.errors.join(u'\n').toStdString();
}

// Each case's name becomes its test name, so names must be unique and valid as gtest names.
INSTANTIATE_TEST_SUITE_P(Cases, BestPriceServer, ::testing::ValuesIn(bestCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(QuotationServer, AFailedSaveLeavesNothingBehind)
{
    quotation::Draft draft(db.ds);
    ASSERT_TRUE(draft.load(0, QStringLiteral("11222333000181"), QStringLiteral("ADM")));
    // addItem and addSupplier return an empty string on success and a message otherwise.
    ASSERT_EQ(draft.addItem({0, 0, QStringLiteral("0000001"), QStringLiteral("001"), QStringLiteral("ARROZ"), 2, 0}), QString());
    quotation::Supplier s;
    s.fichcodigo = QStringLiteral("0000001");
    s.nome = QStringLiteral("ATACADO ALFA");
    ASSERT_EQ(draft.addSupplier(s), QString());
    // The supplier table is gone: the header written before it must not stay.
    ASSERT_TRUE(MariaDbPeer::shared().sql(QStringLiteral("RENAME TABLE cotacao_forn TO fora"), nullptr, server.database));
    // save reports failure with a message rather than a flag; only its prefix is checked.
    EXPECT_TRUE(draft.save().startsWith(QStringLiteral("Não foi possível gravar a cotação")));
    // The header id stays 0 after the failure, so the draft does not point at a row that was
    // rolled back.
    EXPECT_EQ(draft.header.id, 0);
    QString out;
    ASSERT_TRUE(MariaDbPeer::shared().sql(QStringLiteral("SELECT COUNT(*) FROM cotacao"), &out, server.database));
    EXPECT_TRUE(out.trimmed().endsWith(u'0')) << out.toStdString();
}

TEST_F(QuotationServer, ATemporaryTableLivesOnTheConnectionAndHoldsMemos)
{
    // Rows are copied in by the select, with the single placeholder bound by Run; here it gets an
    // empty string.
    TemporaryTable t(&db.ds, QStringLiteral("SELECT fichcodigo, nome, email FROM ficficha WHERE email <> ?"));
    t.Name = QStringLiteral("tmp_forn");
    t.oFields.Add(QStringLiteral("fichcodigo"), u'C', 7);
    t.oFields.Add(QStringLiteral("nome"), u'C', 100);
    t.oFields.Add(QStringLiteral("nota"), u'M', 10);
    ASSERT_TRUE(t.Run({QString()})) << db.errors.join(u'\n').toStdString();
    // ID is read and used for ordering although no field declares it, so the table supplies that
    // column itself.
    const sql::Result rows = t.Open(QStringLiteral("SELECT ID, nome FROM tmp_forn ORDER BY ID"));
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows.first().at(1).toString().trimmed(), QStringLiteral("ATACADO ALFA"));
    ASSERT_TRUE(t.Drop());
    bool ok = true;
    // Errors are cleared first because the next query is expected to fail.
    db.errors.clear();
    db.ds.QueryArray(QStringLiteral("SELECT * FROM tmp_forn"), {}, &ok);
    EXPECT_FALSE(ok);
}

// The module's window reaches a server the settings name, the password kept out of every message.
TEST(QuotationModuleServer, OpensOnTheServerOfTheSettings)
{
    const db::ServerSettings server = freshServerDatabase();
    ASSERT_TRUE(server.isSet()) << MariaDbPeer::shared().error().toStdString();
    TempInstall install;
    // The settings file uses CRLF lines under [Cotacao] with host, port, database, user and a
    // password that is searched for later.
    install.write(QStringLiteral("tivra.ini"), "[Cotacao]\r\nServidor=" + server.host.toUtf8() + "\r\nPorta="
                                                   + QByteArray::number(server.port) + "\r\nBanco=" + server.database.toUtf8()
                                                   + "\r\nUsuario=tivra\r\nSenha=segredo-cotacao\r\n");
    TApplication app{install.path()};
    QuotationMain main;
    app.oMainForm = &main;
    {
        TFmCotacao w(main);
        ASSERT_TRUE(w.Conecta());
        EXPECT_TRUE(w.dataSource().connection().isServer());
        // The window opens on the server, and no cotacao.db file appears in the install folder.
        EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("cotacao.db"))));
        QString out;
        ASSERT_TRUE(MariaDbPeer::shared().sql(QStringLiteral("SELECT cnpj FROM cotacao_empresa"), &out, server.database));
        EXPECT_TRUE(out.contains(QStringLiteral("11222333000181"))) << out.toStdString();
    }
    {
        // A server that does not answer: the box says so, without the password.
        install.write(QStringLiteral("tivra.ini"), "[Cotacao]\r\nServidor=127.0.0.1\r\nPorta=1\r\nSenha=segredo-cotacao\r\n");
        // The settings object is rebuilt so that the new file, which points at port 1, is read.
        app.oIni = std::make_unique<IniFile>(install.file(QStringLiteral("tivra.ini")));
        DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível conectar ao banco de dados da cotacao"));
        TFmCotacao w(main);
        EXPECT_FALSE(w.Conecta());
        // Every dialog text that was shown is checked for the password, not just the expected one.
        for (const QString &shown : dialogs.shown())
            EXPECT_FALSE(shown.contains(QStringLiteral("segredo-cotacao"))) << shown.toStdString();
    }
    // main is destroyed before app, so app's pointer to it is cleared first.
    app.oMainForm = nullptr;
    clearSecrets();
}

} // namespace
} // namespace tivra::test
