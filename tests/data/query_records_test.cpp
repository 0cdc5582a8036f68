/*
 * Tests TBQSADSRecords, a record set over an SQL query on the fixture's data source. Its edits are
 * written back to one row of the query's base table, which is found by sr_recno or else by codigo.
 * The tests cover cursor moves at the edges, audit stamps and width checks on write-back, refusals
 * when the key is missing or ambiguous, grid filters, Sort, Locate, Seek, Clone and the change
 * log. The fixture builds produto with five rows, two of them sharing code 000004, plus marcas for
 * joins. It fixes the clock so stamps are known, and failures are read from the fixture's `errors`
 * list.
 */
#include "base/services.h"
#include "data/query_records.h"
#include "data_fixture.h"

#include "base/clock.h"

#include <QDate>

using namespace tivra;

namespace {

class RecordsTest : public test::DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // COLLATE RTRIM makes comparisons on codigo and descri ignore trailing spaces; the
        // repeated code 000004 lets tests check a key that matches two rows.
        exec(QStringLiteral(
            "CREATE TABLE produto(sr_recno INTEGER PRIMARY KEY, codigo CHAR(6) COLLATE RTRIM NOT NULL DEFAULT '',"
            " descri CHAR(20) COLLATE RTRIM NOT NULL DEFAULT '', marca CHAR(3) NOT NULL DEFAULT '',"
            " preco NUMERIC(7,2) NOT NULL DEFAULT 0, dtalter DATE, horalter CHAR(8) NOT NULL DEFAULT '');"
            "CREATE TABLE marcas(sr_recno INTEGER PRIMARY KEY, marca CHAR(3), nome CHAR(20));"
            "INSERT INTO marcas(marca, nome) VALUES ('NES', 'Nestle'), ('ITA', 'Itambe');"
            "INSERT INTO produto(codigo, descri, marca, preco) VALUES"
            " ('000001', 'CAFE TORRADO', 'NES', 12.5), ('000002', 'LEITE INTEGRAL', 'ITA', 4),"
            " ('000003', 'CAFE SOLUVEL', 'NES', 20), ('000004', 'ACUCAR', 'ITA', 3),"
            " ('000004', 'ACUCAR REFINADO', 'ITA', 3.5);"));
        services().tests.now = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); };
    }
    void TearDown() override { services().tests.now = nullptr; }

    // A failed Open is a non-fatal expectation, so the test still gets the record set back and
    // reports the SQL text.
    std::unique_ptr<TBQSADSRecords> open(const QString &sql, const QVariantList &params = {})
    {
        auto r = std::make_unique<TBQSADSRecords>(&ds);
        r->SetQuery(sql, params);
        EXPECT_TRUE(r->Open()) << sql.toStdString();
        return r;
    }
    QVariant stored(const QString &sql) { return ds.QueryValue(sql); }
    // Text columns come back padded to their width.
    QString storedText(const QString &sql) { return ds.QueryValue(sql).toString().trimmed(); }
};

TEST_F(RecordsTest, NavigationAtTheEdges)
{
    auto r = open(QStringLiteral("SELECT codigo FROM produto ORDER BY sr_recno"));
    ASSERT_EQ(r->RecCount(), 5);
    struct Step
    {
        const char *what;
        std::function<int(TBQSADSRecords &)> act;
        int answer, recno;
        bool bof, eof;
        const char *codigo;
    };
    // The steps run in order on one cursor, so each starts where the last one stopped. Skip(-1)
    // from row 1 returns -1 and lands on recno 6, one past the five rows, with Bof and Eof both
    // true and a blank six-character codigo. nSkip(-5) from row 3 can only move 2 and returns -2.
    // nSkip(10) from row 1 moves 4 to the last row. Skip(1) there returns 1 but stays on row 5
    // with Eof set.
    const Step steps[] = {
        {"opened on row 1", [](auto &) { return 0; }, 0, 1, false, false, "000001"},
        {"skip back from the first row", [](auto &x) { return x.Skip(-1); }, -1, 6, true, true, "      "},
        {"go to row 3", [](auto &x) { return int(x.Goto(3)); }, 1, 3, false, false, "000003"},
        {"nSkip -5 from row 3", [](auto &x) { return x.nSkip(-5); }, -2, 1, false, false, "000001"},
        {"nSkip 10 stops on the last", [](auto &x) { return x.nSkip(10); }, 4, 5, false, false, "000004"},
        {"skip past the end", [](auto &x) { return x.Skip(1); }, 1, 5, false, true, "000004"},
        {"go top", [](auto &x) { return int(x.GoTop()); }, 1, 1, false, false, "000001"},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(s.act(*r), s.answer) << s.what;
        EXPECT_EQ(r->RecNo(), s.recno) << s.what;
        EXPECT_EQ(r->Bof(), s.bof) << s.what;
        EXPECT_EQ(r->Eof(), s.eof) << s.what;
        EXPECT_EQ(r->FieldGet(QStringLiteral("codigo")).toString(), QString::fromLatin1(s.codigo)) << s.what;
    }
    // An unknown field yields an error text in place of a value, not an exception.
    EXPECT_EQ(r->FieldGet(QStringLiteral("nada")).toString(), QStringLiteral("ERRO CAMPO NÃO LOCALIZADO"));

    auto empty = open(QStringLiteral("SELECT codigo FROM produto WHERE 1 = 0"));
    EXPECT_TRUE(empty->Bof() && empty->Eof());
    // An empty result has no row to edit.
    EXPECT_FALSE(empty->Edit());
}

TEST_F(RecordsTest, QuotesRoundTripThroughWriteBack)
{
    auto r = open(QStringLiteral("SELECT * FROM produto WHERE codigo = ?"), {QStringLiteral("000002")});
    // Single and double quotes and a non-ASCII letter must come back unchanged; FieldGet pads the
    // value to the field width of 20.
    const QString text = QStringLiteral("LEITE D'AGUA \"TIPO\"æ");
    ASSERT_TRUE(r->Edit());
    ASSERT_TRUE(r->FieldPut(QStringLiteral("descri"), text));
    ASSERT_TRUE(r->Update());
    EXPECT_EQ(storedText(QStringLiteral("SELECT descri FROM produto WHERE codigo = '000002'")), text);
    EXPECT_EQ(r->FieldGet(QStringLiteral("descri")).toString(), text.leftJustified(20));
    // produto has dtalter and horalter, so Update stamps them from the fixed clock.
    EXPECT_EQ(stored(QStringLiteral("SELECT dtalter || ' ' || horalter FROM produto WHERE codigo = '000002'")),
              QStringLiteral("2024-05-06 07:08:09"));

    ASSERT_TRUE(r->AddNew());
    r->FieldPut(QStringLiteral("codigo"), QStringLiteral("000009"));
    r->FieldPut(QStringLiteral("descri"), QStringLiteral("O'NEIL \"X\""));
    ASSERT_TRUE(r->Update());
    // InsertID reports the new sr_recno, which is 6 after five rows.
    EXPECT_EQ(r->InsertID, 6);
    EXPECT_EQ(storedText(QStringLiteral("SELECT descri FROM produto WHERE sr_recno = 6")), QStringLiteral("O'NEIL \"X\""));
    // The new row is outside the statement's WHERE: the record set stays on its last row.
    EXPECT_EQ(r->RecCount(), 1);
}

TEST_F(RecordsTest, WriteBackTouchesOnlyTheBaseTableAndOneRow)
{
    // In a join the base table is the first table in FROM, here with alias a; nome comes from
    // marcas, so it cannot be written, and its FieldPut is dropped on write-back.
    auto r = open(QStringLiteral(
        "SELECT a.*, b.nome FROM produto a inner join marcas b on b.marca = a.marca ORDER BY a.sr_recno"));
    EXPECT_EQ(r->cTable(), QStringLiteral("produto"));
    EXPECT_EQ(r->cAlias(), QStringLiteral("a"));
    EXPECT_FALSE(r->FieldWritable(r->FieldPos(QStringLiteral("nome"))));
    ASSERT_TRUE(r->Goto(2));
    r->FieldPut(QStringLiteral("nome"), QStringLiteral("NAO GRAVA"));
    r->FieldPut(QStringLiteral("preco"), 4.256);
    ASSERT_TRUE(r->Update());
    // NUMERIC(7,2) keeps two decimals: 4.256 is stored as 4.26.
    EXPECT_EQ(stored(QStringLiteral("SELECT preco FROM produto WHERE sr_recno = 2")), 4.26);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM marcas WHERE nome = 'NAO GRAVA'")), qint64(0));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM produto WHERE preco = 4.26")), qint64(1));

    // Without sr_recno the key is "codigo": a code two rows share writes nothing.
    auto byCode = open(QStringLiteral("SELECT codigo, descri FROM produto WHERE codigo = '000004'"));
    ASSERT_EQ(byCode->RecCount(), 2);
    byCode->FieldPut(QStringLiteral("descri"), QStringLiteral("TROCADO"));
    // The codigo key matches two rows, so Update is cancelled instead of changing both.
    EXPECT_FALSE(byCode->Update());
    EXPECT_TRUE(errors.last().text.contains(QStringLiteral("'Update' cancelado")));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM produto WHERE descri = 'TROCADO'")), qint64(0));
    EXPECT_FALSE(byCode->Delete());
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM produto")), qint64(5));

    // A value wider than the field is refused, not cut or stored as something else.
    ASSERT_TRUE(r->GoTop());
    // The value does not fit N 7,2, so Update is refused with a message that names the value, the
    // field and the table; Cancel then drops the edit so later moves do not retry it.
    r->FieldPut(QStringLiteral("preco"), 123456.0);
    EXPECT_FALSE(r->Update());
    EXPECT_TRUE(errors.last().text.contains(QStringLiteral("O valor 123456 não cabe no campo PRECO (N 7,2) da tabela produto")))
        << errors.last().text.toStdString();
    r->Cancel();

    // This query has neither sr_recno nor codigo, so there is no key; both writes fail, and the
    // message names the key that is missing.
    auto noKey = open(QStringLiteral("SELECT descri FROM produto"));
    noKey->FieldPut(1, QStringLiteral("X"));
    EXPECT_FALSE(noKey->Update());
    EXPECT_FALSE(noKey->Delete());
    EXPECT_TRUE(errors.last().text.contains(QStringLiteral("[codigo: não localizado]")) ||
                errors.last().text.contains(QStringLiteral("[CHAVENAOTEM: não localizado]")));
}

TEST_F(RecordsTest, MovingOffAnEditedRowNeverLosesTheEdit)
{
    auto r = open(QStringLiteral("SELECT * FROM produto ORDER BY sr_recno"));
    // FieldPut without Edit still marks the row as edited, and Skip posts it before moving.
    r->FieldPut(QStringLiteral("descri"), QStringLiteral("POSTADO AO SAIR"));
    ASSERT_TRUE(r->Skip(1));
    EXPECT_EQ(storedText(QStringLiteral("SELECT descri FROM produto WHERE sr_recno = 1")), QStringLiteral("POSTADO AO SAIR"));
    EXPECT_EQ(r->RecNo(), 2);

    // A callback that answers Stay blocks the move and keeps the edit on row 2.
    r->onLeaveEdited = [] { return TBQSADSRecords::LeaveEdited::Stay; };
    r->FieldPut(QStringLiteral("descri"), QStringLiteral("AINDA EM EDICAO"));
    EXPECT_FALSE(r->GoBottom());
    EXPECT_EQ(r->RecNo(), 2);
    EXPECT_EQ(r->FieldGet(QStringLiteral("descri")).toString(), QStringLiteral("AINDA EM EDICAO"));

    // A failed write keeps the row and the edit too.
    r->onLeaveEdited = {};
    // With no callback the move tries to post; 1e9 does not fit the field, so the write fails, the
    // cursor stays and the row stays dirty.
    r->FieldPut(QStringLiteral("preco"), 1e9);
    EXPECT_FALSE(r->Skip(1));
    EXPECT_EQ(r->RecNo(), 2);
    EXPECT_TRUE(r->lDirty());
}

TEST_F(RecordsTest, DeleteRemovesExactlyTheCurrentRow)
{
    auto r = open(QStringLiteral("SELECT * FROM produto WHERE codigo = '000004' ORDER BY sr_recno"));
    // Row 2 of this result is sr_recno 5, so only record 4 is left with code 000004.
    ASSERT_TRUE(r->Goto(2));
    ASSERT_TRUE(r->Delete());
    EXPECT_EQ(r->RecCount(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(sr_recno) FROM produto WHERE codigo = '000004'")),
              QStringLiteral("4"));
    // ReadOnly on the data source makes the record set refuse Delete.
    ds.ReadOnly = true;
    EXPECT_FALSE(r->Delete());
    EXPECT_TRUE(errors.last().text.startsWith(QStringLiteral("As alterações estão de registro")));
}

TEST_F(RecordsTest, GridFilterSearchesTypedWildcardsAsTyped)
{
    exec(QStringLiteral("INSERT INTO produto(codigo, descri) VALUES ('000010', '50% OFF'), ('000011', '500 OFF'),"
                        " ('000012', 'A_B'), ('000013', 'AXB'), ('000014', 'C:\\TEMP'), ('000015', 'C:TEMP'),"
                        " ('000016', 'D''AGUA 50%');"));
    // With an empty template the typed text is a substring search that ignores case and treats %,
    // _, backslash and quote literally. In a template, #$ is replaced by the typed text whether it
    // stands bare or inside quotes, and the result is still literal: "A_" inside '#$%' finds only
    // A_B.
    const struct
    {
        const char *tmpl, *typed, *codes;
    } cases[] = {
        {"", "50%", "000010 000016"},
        {"", "a_b", "000012"},
        {"", "c:\\", "000014"},
        {"", "d'agua %", "000016"},
        {"descri LIKE '%#$%'", "50%", "000010 000016"},
        {"descri LIKE '#$%'", "A_", "000012"},
        {"descri LIKE #$", "A_B", "000012"},
        {"descri = #$ OR descri = '#$'", "AXB", "000013"},
    };
    auto r = open(QStringLiteral("SELECT codigo, descri FROM produto ORDER BY codigo"));
    for (const auto &c : cases) {
        QList<sql::GridFilterColumn> bar{{QStringLiteral("descri"), QStringLiteral("C"), QString::fromUtf8(c.typed),
                                          QString::fromUtf8(c.tmpl)}};
        ASSERT_TRUE(r->ApplyGridFilter(bar)) << c.typed;
        QStringList codes;
        for (bool more = r->GoTop(); more && !r->Eof(); r->Skip())
            codes << r->FieldGet(QStringLiteral("codigo")).toString();
        EXPECT_EQ(codes.join(u' '), QString::fromLatin1(c.codes)) << c.tmpl << " / " << c.typed;
    }
}

TEST_F(RecordsTest, FilterSortLocateSeekAndClone)
{
    // The parameter 3.2 drops only the row priced 3, which leaves four rows.
    auto r = open(QStringLiteral("SELECT codigo, descri, preco FROM produto WHERE preco > ? ORDER BY codigo"), {3.2});
    ASSERT_EQ(r->RecCount(), 4);
    // "caf" matches both CAFE rows regardless of case.
    QList<sql::GridFilterColumn> bar{{QStringLiteral("descri"), QStringLiteral("C"), QStringLiteral("caf")}};
    ASSERT_TRUE(r->ApplyGridFilter(bar));
    EXPECT_EQ(r->RecCount(), 2);
    // Sort reorders the filtered rows and moves to the top, where the row priced 20, code 000003,
    // now sits.
    ASSERT_TRUE(r->Sort(QStringLiteral("preco DESC")));
    EXPECT_EQ(r->FieldGet(QStringLiteral("codigo")).toString(), QStringLiteral("000003"));
    // Clearing the typed text removes the filter and restores all four rows.
    bar[0].text.clear();
    ASSERT_TRUE(r->ApplyGridFilter(bar));
    EXPECT_EQ(r->RecCount(), 4);

    EXPECT_TRUE(r->Locate(QStringLiteral("descri LIKE ?"), {QStringLiteral("LEITE%")}));
    EXPECT_EQ(r->FieldGet(QStringLiteral("codigo")).toString(), QStringLiteral("000002"));
    // A failed Locate leaves the cursor on the row it was on.
    EXPECT_FALSE(r->Locate(QStringLiteral("descri = \"NADA\"")));
    EXPECT_EQ(r->FieldGet(QStringLiteral("codigo")).toString(), QStringLiteral("000002"));

    // Seek matches a prefix regardless of case; ACUCAR, priced 3, was dropped by the WHERE, so
    // ACUCAR REFINADO is found.
    EXPECT_TRUE(r->Seek(QStringLiteral("descri"), QStringLiteral("acucar r")));
    EXPECT_EQ(r->FieldGet(QStringLiteral("codigo")).toString(), QStringLiteral("000004"));
    EXPECT_TRUE(r->Seek(QStringLiteral("preco"), 20));
    EXPECT_FALSE(r->Seek(QStringLiteral("descri"), QStringLiteral("CAFEX")));
    // An unknown field is refused with an attention message, not an exception.
    EXPECT_FALSE(r->Seek(QStringLiteral("inexistente"), 1));
    EXPECT_EQ(errors.last().text, QStringLiteral("Atenção: campo não localizado inexistente"));

    // The clone copies the row count, the position and the query.
    auto copy = r->Clone();
    EXPECT_EQ(copy->RecCount(), r->RecCount());
    EXPECT_EQ(copy->RecNo(), r->RecNo());
    EXPECT_EQ(copy->GetQuery(), r->GetQuery());
}

} // namespace

namespace {

TEST_F(RecordsTest, ChangeLogListsWhatUpdatesChanged)
{
    // HabilitaLog turns on change logging for updates made through this data source.
    ds.HabilitaLog();
    auto r = open(QStringLiteral("SELECT * FROM produto WHERE sr_recno = 1"));
    r->FieldPut(QStringLiteral("descri"), QStringLiteral("CAFE EXTRA"));
    r->FieldPut(QStringLiteral("preco"), 13.0);
    r->FieldPut(QStringLiteral("marca"), QStringLiteral("NE")); // the start of the old text: not a change
    ASSERT_TRUE(r->Update());
    // The log holds the clock's hour and minute and the table, then one line per changed field
    // with the old value and the new: the old price shows as 12.50 and the new one as 13.
    EXPECT_EQ(ds.GetDescriptionLog(),
              QStringLiteral("07:08 - produto \r\ndescri : CAFE TORRADO => CAFE EXTRA\r\npreco : 12.50 => 13\r\n"));
    ds.DesabilitaLog();
    r->FieldPut(QStringLiteral("preco"), 14.0);
    ASSERT_TRUE(r->Update());
    // With logging off, the second update adds nothing, so only the first entry remains.
    EXPECT_EQ(ds.aLogAlter.size(), 1);
}

} // namespace
