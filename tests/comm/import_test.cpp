/*
 * Tests list and agenda imports end to end on a fresh ImportDatabase per test. Each test unpacks
 * the central's archives into the fixture folder, runs importProductList or AgendaImport::run, and
 * checks the resulting rows through SQL. Agenda items take their description and brand from
 * products, so most agenda tests import a product list first. The fault tests take a fingerprint
 * before the faulty import and compare it afterwards. Other tests feed hostile archives to
 * unpackList and check index use on a database of realistic size.
 */
#include "comm/import_agenda.h"
#include "comm/import_layouts.h"
#include "comm/import_product_list.h"
#include "comm/import_unpack.h"
#include "import_fixture.h"
#include "realistic_volume.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::ImportDatabase;

// Unpacks the archive into the fixture folder and imports the .LST it yields with the default
// options.
bool importList(ImportDatabase &db, const QString &exchangePath, ImportError &error)
{
    return importProductList(db.db, db.unpacked(exchangePath), error);
}

bool importAgenda(ImportDatabase &db, const QString &exchangePath, ImportError &error,
                  QStringList *missing = nullptr)
{
    AgendaImport agenda;
    // The callback is always installed; with no list given it drops the codes.
    agenda.productMissing = [missing](const QString &product) {
        if (missing)
            missing->append(product);
    };
    return agenda.run(db.db, db.unpacked(exchangePath), error);
}

// On a database of a member's real size every line of a list or agenda finds its rows through an
// index: no look-up scans a table or builds an index of its own.
TEST(ListImport, EveryLookUpOfALineIsServedByAnIndex)
{
    ImportDatabase db;
    db.addStore(QStringLiteral("000101"));
    db.addStore(QStringLiteral("000102"));
    test::fillRealisticVolume(db.db);
    db.db.resetScans();
    ImportError error;
    for (int pass = 0; pass < 2; ++pass) { // the second time every row is found and written in place
        ASSERT_TRUE(importList(db, QStringLiteral("PRODUTOS/L00000002.ZIP"), error)) << error.text().toStdString();
        ASSERT_TRUE(importAgenda(db, QStringLiteral("PAUTAS/C00000002.ZIP"), error)) << error.text().toStdString();
    }
    // The agenda reads the few stores whole.
    EXPECT_EQ(test::unexpectedScans(db.db, {QStringLiteral("SELECT CODIGO FROM lojas")}), "");
}

TEST(ListImport, TheCentralsFullListAndAgendaFillEveryTable)
{
    ImportDatabase db;
    db.addStore(QStringLiteral("000101"));
    db.addStore(QStringLiteral("000102"));
    ImportError error;
    ASSERT_TRUE(importList(db, QStringLiteral("PRODUTOS/L00000002.ZIP"), error)) << error.text().toStdString();
    QStringList missing;
    ASSERT_TRUE(importAgenda(db, QStringLiteral("PAUTAS/C00000002.ZIP"), error, &missing)) << error.text().toStdString();
    EXPECT_TRUE(missing.isEmpty());

    // These counts are fixed by the central's sample archives: 50 products and 20 brands in list
    // 2.
    EXPECT_EQ(db.count(QStringLiteral("Produto")), 50);
    EXPECT_EQ(db.count(QStringLiteral("Marcas")), 20);
    // The key "1-12" is stored zero-filled; the text is Windows-1252 read back.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DESCR FROM Produto WHERE CCDPROD='0000001' AND CODUNID='012'"))
                  .toString()
                  .left(14),
              QStringLiteral("AÇÚCAR CRISTAL"));
    EXPECT_EQ(db.count(QStringLiteral("Lista")), 1);
    // End time and end date are compared as stored text, so the form the import gives them is part
    // of what this checks.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT HORAFIM FROM Lista WHERE CODIGO='0000000002'")), QStringLiteral("18:00"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DATAFIM FROM Lista")), QStringLiteral("2026-04-08"));
    // One item per product of list 2: all 50 of agenda 2's items land under its code.
    EXPECT_EQ(db.count(QStringLiteral("ItemLST"), QStringLiteral("CCDLIS='0000000002'")), 50);
    // Items take the product's description and brand.
    EXPECT_EQ(db.count(QStringLiteral("ItemLST"), QStringLiteral("DESCRI='' OR CCDMARCA=''")), 0);
    // Twenty quantities for the two stores registered above, ten for each (see the test with one
    // store, which keeps 10).
    EXPECT_EQ(db.count(QStringLiteral("DefCnd"), QStringLiteral("CCDLIS='0000000002'")), 20);
    EXPECT_EQ(db.count(QStringLiteral("bCndFor")), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PRAZO || '|' || OBSER || '|' || LOTE || '|' || ENTREGA FROM bCndFor "
                                       "WHERE CODIGO='00001'"))
                  .toString()
                  .toStdString(),
              "7 DIAS|CONDIÇÃO 1 – PAGAMENTO EM BOLETO|500|2026-03-20");
    EXPECT_EQ(db.count(QStringLiteral("cotClas")), 2);
    // The larger page cache of the imports is the connection's own again.
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA cache_size")).toInt(), -2000);
}

TEST(ListImport, ReimportingAnAgendaReplacesOnlyItsOwnItems)
{
    ImportDatabase db;
    ImportError error;
    ASSERT_TRUE(importList(db, QStringLiteral("PRODUTOS/L00000002.ZIP"), error));
    // Agenda 1 goes in first so that its items exist and can show that re-importing agenda 2
    // leaves them alone.
    ASSERT_TRUE(importAgenda(db, QStringLiteral("PAUTAS/C00000001.ZIP"), error));
    ASSERT_TRUE(importAgenda(db, QStringLiteral("PAUTAS/C00000002.ZIP"), error));
    // An item the central has since dropped from agenda 2.
    db.scalar(QStringLiteral("INSERT INTO ItemLST (CCDLIS, CODIGO) VALUES ('0000000002', '0002999999')"));
    // 50 items from the archive plus the one inserted by hand gives 51.
    ASSERT_EQ(db.count(QStringLiteral("ItemLST"), QStringLiteral("CCDLIS='0000000002'")), 51);

    ASSERT_TRUE(importAgenda(db, QStringLiteral("PAUTAS/C00000002.ZIP"), error)) << error.text().toStdString();
    // Back to 50: the re-import replaces agenda 2's items, so the dropped item is gone.
    EXPECT_EQ(db.count(QStringLiteral("ItemLST"), QStringLiteral("CCDLIS='0000000002'")), 50);
    EXPECT_EQ(db.count(QStringLiteral("ItemLST"), QStringLiteral("CODIGO='0002999999'")), 0);
    // Agenda 1 keeps its 5 items, because the re-import touches only rows of its own CCDLIS.
    EXPECT_EQ(db.count(QStringLiteral("ItemLST"), QStringLiteral("CCDLIS='0000000001'")), 5);
    // One header row per agenda; importing agenda 2 twice does not add a second Lista row.
    EXPECT_EQ(db.count(QStringLiteral("Lista")), 2);
}

// A product's description may be longer than an agenda item's (100 against 80, as the central's
// server sends it): the agenda's items take its first 80 characters, the import goes on.
TEST(ListImport, AnAgendaItemTakesTheFirst80CharactersOfALongProductDescription)
{
    ImportDatabase db;
    ImportError error;
    ASSERT_TRUE(importList(db, QStringLiteral("PRODUTOS/L00000002.ZIP"), error));
    // Pads every description to exactly 100 characters: the trimmed text, " AÇÚCAR ", then 120 hex
    // digits of 60 random bytes, cut at 100. The accented letters make the cut count characters
    // rather than bytes.
    db.scalar(QStringLiteral("UPDATE produto SET DESCR = substr(trim(DESCR) || ' AÇÚCAR ' || hex(randomblob(60)), 1, 100)"));
    ASSERT_EQ(db.count(QStringLiteral("produto"), QStringLiteral("length(DESCR) <> 100")), 0);
    ASSERT_TRUE(importAgenda(db, QStringLiteral("PAUTAS/C00000002.ZIP"), error)) << error.text().toStdString();
    EXPECT_EQ(db.count(QStringLiteral("ItemLST"), QStringLiteral("CCDLIS='0000000002'")), 50);
    // Counts items whose description is not the first 80 characters of their product's,
    // right-trimmed; none may be left.
    EXPECT_EQ(db.count(QStringLiteral("ItemLST i"),
                       QStringLiteral("NOT EXISTS (SELECT 1 FROM produto p WHERE p.CCDPROD = i.CCDPROD AND "
                                      "p.CODUNID = i.CODUNID AND i.DESCRI = rtrim(substr(p.DESCR, 1, 80)))")),
              0);
}

TEST(ListImport, QuantitiesOfStoresNotRegisteredHereAreIgnored)
{
    ImportDatabase db;
    // Only store 000102 is registered, so of the agenda's 20 quantities just its 10 are kept.
    db.addStore(QStringLiteral("000102"));
    ImportError error;
    ASSERT_TRUE(importAgenda(db, QStringLiteral("PAUTAS/C00000002.ZIP"), error));
    EXPECT_EQ(db.count(QStringLiteral("DefCnd")), 10);
    EXPECT_EQ(db.count(QStringLiteral("DefCnd"), QStringLiteral("CCDFIC<>'000102'")), 0);
}

TEST(ListImport, AnItemOfAnUnknownProductIsStoredWithoutDescriptionAfterTheMessage)
{
    // No product list is imported here, so every product named by agenda 1 is unknown.
    ImportDatabase db;
    ImportError error;
    QStringList missing;
    ASSERT_TRUE(importAgenda(db, QStringLiteral("PAUTAS/C00000001.ZIP"), error, &missing)) << error.text().toStdString();
    // The missing products are reported as zero-filled code-unit keys, one per item, in the order
    // of the file.
    EXPECT_EQ(missing, (QStringList{QStringLiteral("0000001-012"), QStringLiteral("0000002-024"),
                                    QStringLiteral("0000003-012"), QStringLiteral("0000004-006"),
                                    QStringLiteral("0000005-024")}));
    // The item is still stored, with an empty description.
    EXPECT_EQ(db.count(QStringLiteral("ItemLST"), QStringLiteral("DESCRI='' AND CCDPROD='0000001'")), 1);
}

TEST(ListImport, PartialListsUpdateTheProductsTheyName)
{
    ImportDatabase db;
    ImportError error;
    ASSERT_TRUE(importList(db, QStringLiteral("PRODUTOS/L00000001.ZIP"), error)) << error.text().toStdString();
    // List 1 holds 10 products; the two partial lists then revise some of them and add others.
    ASSERT_EQ(db.count(QStringLiteral("Produto")), 10);
    ASSERT_TRUE(importList(db, QStringLiteral("PRODUTOS/A00000003.ZIP"), error));
    ASSERT_TRUE(importList(db, QStringLiteral("PRODUTOS/A00000004.ZIP"), error));
    // Revisions of codes ending in 1 and 2: products 1 and 2 change in place, the others of
    // those endings and the two new products are added.
    EXPECT_EQ(db.count(QStringLiteral("Produto")), 20);
    // Product 1 is still a single row: the revision updates it rather than adding a copy.
    EXPECT_EQ(db.count(QStringLiteral("Produto"), QStringLiteral("CCDPROD='0000001'")), 1);
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT DESCR FROM Produto WHERE CCDPROD='0000001'"))
                    .toString()
                    .contains(QStringLiteral("(EMB. NOVA")));
}

// Archives whose entries would land outside the import folder: nothing is written anywhere.
TEST(ListImport, AHostileArchiveWritesNothingOutsideTheImportFolder)
{
    // Cases: a parent-relative entry, one escaping through a subfolder, an absolute path, and a
    // symbolic link entry whose target leaves the folder.
    const struct
    {
        const char *entry;
        const char *link; // a symbolic link entry pointing here, when set
    } cases[] = {{"../C00000009.LST", nullptr}, {"sub/../../C00000009.LST", nullptr},
                 {"/tmp/C00000009.LST", nullptr}, {"C00000009.LST", "../outside.LST"}};
    for (const auto &c : cases) {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("import"));
        QDir().mkpath(folder);
        const QString zip = folder + QStringLiteral("/C00000009.ZIP");
        // The archive is built in Python. With a link target the entry's mode bits (0o120777, a
        // symbolic link in the high 16 bits of external_attr) mark it as a link, and its content
        // is the target. Otherwise the entry holds one short line.
        const QString script = QStringLiteral(
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
            "if sys.argv[3]:\n"
            "    i = zipfile.ZipInfo(sys.argv[2]); i.external_attr = 0o120777 << 16\n"
            "    z.writestr(i, sys.argv[3])\n"
            "else:\n"
            "    z.writestr(sys.argv[2], '00HOSTIL\\r\\n')\n"
            "z.close()\n");
        // The build must succeed (exit code 0) before the unpacking can be judged.
        ASSERT_EQ(QProcess::execute(QStringLiteral(TIVRA_PYTHON),
                                    {QStringLiteral("-c"), script, zip, QString::fromLatin1(c.entry),
                                     QString::fromLatin1(c.link ? c.link : "")}),
                  0);
        QString why;
        // Refusal shows as an empty path together with a reason.
        EXPECT_TRUE(unpackList(zip, folder, &why).isEmpty()) << c.entry;
        EXPECT_FALSE(why.isEmpty()) << c.entry;
        // Only the import folder may exist at the root; QDir::Files lists no folders, so any file
        // here escaped it.
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{}) << c.entry;
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/C00000009.LST"))) << c.entry;
        // Not even the link entry's own name may be written inside the folder.
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/C00000009.LST"))) << c.entry;
    }
}

// A corrupt archive, or a number field of a line holding no number, changes nothing and says
// where.
struct Fault
{
    const char *name;
    const char *file;
    int faultLine;     // 0: the archive itself is damaged
    const char *field; // the number field that holds `value`
    const char *value;
};

// The layout of a line of a product list or agenda file.
RecordLayout layoutOf(bool agenda, const QByteArray &line)
{
    // The first two characters of a line are its record type.
    const QByteArray type = line.left(2);
    // In a product list every type but "01" is read with the brand layout.
    if (!agenda)
        return type == "01" ? productLayout() : brandLayout();
    if (type == "02")
        return agendaItemLayout();
    if (type == "03")
        return agendaQuantityLayout();
    if (type == "04")
        return supplierConditionLayout();
    // In an agenda any type other than 02 to 05 is read as a header.
    return type == "05" ? quoteClassLayout() : agendaHeaderLayout();
}

class ImportFault : public ::testing::TestWithParam<Fault>
{};

TEST_P(ImportFault, LeavesTheTablesAsTheyWereAndNamesFileAndLine)
{
    const Fault fault = GetParam();
    ImportDatabase db;
    db.addStore(QStringLiteral("000101"));
    ImportError error;
    // Lists 1 and agenda 1 give the tables content, so the fingerprint shows that a failed import
    // changes existing rows as well as adding none.
    ASSERT_TRUE(importList(db, QStringLiteral("PRODUTOS/L00000001.ZIP"), error));
    ASSERT_TRUE(importAgenda(db, QStringLiteral("PAUTAS/C00000001.ZIP"), error));
    const QString before = db.fingerprint();

    const QString zip = db.copy(QString::fromLatin1(fault.file));
    const bool agenda = QString::fromLatin1(fault.file).startsWith(QStringLiteral("PAUTAS"));
    if (fault.faultLine == 0) {
        QFile f(zip);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        // Truncating and then writing back the first half of the bytes damages the archive while
        // keeping its name.
        f.resize(0);
        f.write(bytes.left(bytes.size() / 2));
        f.close();
        QString why;
        EXPECT_TRUE(unpackList(zip, db.folder(), &why).isEmpty());
        EXPECT_FALSE(why.isEmpty());
    } else {
        const QString lst = unpackList(zip, db.folder());
        QFile f(lst);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Splitting on '\n' keeps each '\r' in its line, so the join below restores the file byte
        // for byte except for the replaced field.
        QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        // faultLine counts from 1.
        QByteArray &line = lines[fault.faultLine - 1];
        const RecordLayout layout = layoutOf(agenda, line);
        const int at = layout.reader.FieldPos(QString::fromLatin1(fault.field));
        ASSERT_GT(at, 0) << fault.field;
        const TLineRead::Field &field = layout.reader.aFields().at(at - 1);
        // The bad value is right-aligned in the field's columns, as numbers are written; start
        // counts from 1.
        line.replace(field.start - 1, field.width, QByteArray(fault.value).rightJustified(field.width));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join('\n'));
        f.close();
        AgendaImport agendaImport;
        const bool ok = agenda ? agendaImport.run(db.db, lst, error) : importProductList(db.db, lst, error);
        ASSERT_FALSE(ok);
        // The error names the same 1-based line that was damaged.
        EXPECT_EQ(error.line, fault.faultLine);
        EXPECT_TRUE(error.text().contains(QString::fromLatin1(fault.field))) << error.text().toStdString();
        EXPECT_TRUE(error.text().contains(QString::fromLatin1(fault.value))) << error.text().toStdString();
        EXPECT_TRUE(error.text().contains(QFileInfo(lst).fileName())) << error.text().toStdString();
    }
    // Both kinds of fault must leave every table as it was.
    EXPECT_EQ(db.fingerprint(), before);
}

// Each case is named by its name field; the damaged line numbers index lines of the central's
// sample archives.
INSTANTIATE_TEST_SUITE_P(
    Faults, ImportFault,
    ::testing::Values(Fault{"CorruptList", "PRODUTOS/L00000002.ZIP", 0, "", ""},
                      Fault{"CorruptAgenda", "PAUTAS/C00000002.ZIP", 0, "", ""},
                      Fault{"ProductWeightNan", "PRODUTOS/L00000002.ZIP", 45, "PESO", "nan"},
                      Fault{"ProductQuantityExponent", "PRODUTOS/L00000002.ZIP", 45, "QTDE", "1e30"},
                      Fault{"ConditionLotComma", "PAUTAS/C00000002.ZIP", 3, "LOTE", "1,5"},
                      Fault{"ItemPriceInfinite", "PAUTAS/C00000002.ZIP", 40, "PRECO", "inf"},
                      Fault{"LastQuantityDoubleSign", "PAUTAS/C00000002.ZIP", 76, "PARTIC", "--1"},
                      // The widest values of their columns, more digits than a double keeps:
                      // refused by name, never stored as 1e15 or with a cent less.
                      Fault{"ProductWeightWidest", "PRODUTOS/L00000002.ZIP", 45, "PESO", "999999999999999.999"},
                      Fault{"ItemPriceWidest", "PAUTAS/C00000002.ZIP", 40, "PRECO", "99999999999999.99"},
                      Fault{"ItemLastPriceWidest", "PAUTAS/C00000002.ZIP", 40, "PRECOAN", "99999999999999.99"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tivra
