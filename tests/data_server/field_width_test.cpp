// One rule for field widths: the same values, written the program's ways into the database file
// and into a server, are stored exactly on both or refused on both with the same words, and a
// refused value leaves nothing of its transaction behind.
#include "data/data_error.h"
#include "data/data_source.h"
#include "data/table_data_set.h"
#include "local_tables.h"
#include "older_file.h"
#include "server_fixture.h"
#include "temp_install.h"

namespace tivra::test {
namespace {

// One write to judge: a value for one field of one table, with either what must read back or the
// exact refusal words. name labels the traces.
struct WidthCase
{
    const char *name;
    const char *table;
    const char *field;
    QVariant value;
    QVariant stored;      // invalid: refused
    const char *refusal;  // the words of the refusal, whichever path wrote the value
    bool bound = true;    // also written by a bound statement of its own (not only the record layer)
};

// Cases come in pairs, at a limit and one past it. CODIGO (C 10) takes "ABCDEFGHIJ" and refuses 11
// letters, and the accented pair is counted in characters. NITEMS (N 3) takes -999 to 999. PARTIC
// (N 8,3) takes up to 99999.999. €, “, ” and ™ are in Windows-1252 and fit, while ☕ does not and
// is refused even in a short text.
std::vector<WidthCase> widthCases()
{
    // An invalid QVariant in stored marks a case whose value must be refused.
    const QVariant refused;
    return {
        {"TextAtWidth", "defcnd", "CODIGO", QStringLiteral("ABCDEFGHIJ"), QStringLiteral("ABCDEFGHIJ"), ""},
        {"TextOneMore", "defcnd", "CODIGO", QStringLiteral("ABCDEFGHIJK"), refused,
         "O valor \"ABCDEFGHIJK\" não cabe no campo CODIGO (C 10) da tabela defcnd: nada foi gravado."},
        {"AccentedAtWidth", "defcnd", "CODIGO", QStringLiteral("AÇÚCAR ÉÔÃ"), QStringLiteral("AÇÚCAR ÉÔÃ"), ""},
        {"AccentedOneMore", "defcnd", "CODIGO", QStringLiteral("AÇÚCAR ÉÔÃÕ"), refused,
         "O valor \"AÇÚCAR ÉÔÃÕ\" não cabe no campo CODIGO (C 10) da tabela defcnd: nada foi gravado."},
        {"WindowsSignsAtWidth", "defcnd", "CODIGO", QStringLiteral("€ “x” — ™"), QStringLiteral("€ “x” — ™"), ""},
        {"OutsideWindows1252", "defcnd", "CODIGO", QStringLiteral("CAFÉ ☕"), refused,
         "O valor \"CAFÉ ☕\" não cabe no campo CODIGO (C 10) da tabela defcnd: nada foi gravado."},
        {"WholeAtLimit", "solicit", "NITEMS", 999, 999, ""},
        {"WholeOneMore", "solicit", "NITEMS", 1000, refused,
         "O valor 1000 não cabe no campo NITEMS (N 3) da tabela solicit: nada foi gravado."},
        {"NegativeAtLimit", "solicit", "NITEMS", -999, -999, ""},
        {"NegativeOneMore", "solicit", "NITEMS", -1000, refused,
         "O valor -1000 não cabe no campo NITEMS (N 3) da tabela solicit: nada foi gravado."},
        {"DecimalsAtLimit", "defcnd", "PARTIC", 99999.999, 99999.999, ""},
        {"DecimalsOneMore", "defcnd", "PARTIC", 100000.0, refused,
         "O valor 100000 não cabe no campo PARTIC (N 8,3) da tabela defcnd: nada foi gravado."},
        {"DecimalsNegativeAtLimit", "defcnd", "PARTIC", -99999.999, -99999.999, ""},
        {"DecimalsWithAFraction", "defcnd", "PARTIC", 1234.5, 1234.5, ""},
        {"DecimalsTooWideWithAFraction", "defcnd", "PARTIC", 123456.5, refused,
         "O valor 123456.5 não cabe no campo PARTIC (N 8,3) da tabela defcnd: nada foi gravado."},
        // A memo has no width but keeps to Windows-1252 as a text field does.
        {"MemoInWindows1252", "solicit", "OBSERV", QStringLiteral("CAFÉ € “ótimo” — entregar às 15h, sem atraso."),
         QStringLiteral("CAFÉ € “ótimo” — entregar às 15h, sem atraso."), ""},
        {"MemoOutsideWindows1252", "solicit", "OBSERV", QStringLiteral("CAFÉ ☕ 😀"), refused,
         "O valor \"CAFÉ ☕ 😀\" não cabe no campo OBSERV (M) da tabela solicit: nada foi gravado."},
        // The record layer rounds to the field's places before it judges: the same on both.
        {"PlacesBeyondRoundedIn", "defcnd", "PARTIC", 1.2345, 1.235, "", false},
        {"PlacesBeyondRoundedPastTheLimit", "defcnd", "PARTIC", 99999.9995, refused,
         "O valor 100000 não cabe no campo PARTIC (N 8,3) da tabela defcnd: nada foi gravado.", false},
    };
}

// What one write came to on one backend.
struct Outcome
{
    bool written = false;
    QString message;
    QVariant stored;
    // -1 means the count itself failed.
    qint64 rows = -1;

    bool operator==(const Outcome &o) const
    {
        // Stored values are compared as text when this outcome holds a string and as numbers
        // otherwise, so a 999 read back as an integer on one backend and as a double on the other
        // still matches. This side's type decides.
        return written == o.written && message == o.message && rows == o.rows
               && (stored.typeId() == QMetaType::QString ? stored.toString() == o.stored.toString()
                                                          : stored.toDouble() == o.stored.toDouble());
    }
};

// This lets gtest print both outcomes when EXPECT_EQ between file and server fails.
std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    return out << (o.written ? "written " : "refused ") << o.message.toStdString() << " ["
               << o.stored.toString().toStdString() << "] rows " << o.rows;
}

// Wraps one data source, connected either to a database file in a temporary install or to a fresh
// server database, with the local tables created on it. reported_ keeps the last error text the
// data source sent to its sink.
class Backend
{
public:
    explicit Backend(bool server)
    {
        if (server) {
            // When the server is not available, a failure is recorded and ok_ stays false, so the
            // test stops at ASSERT_TRUE(ok()).
            if (!MariaDbPeer::shared().ok()) {
                ADD_FAILURE() << MariaDbPeer::shared().error().toStdString();
                return;
            }
            ok_ = ds.Connect(freshServerDatabase());
        } else {
            ok_ = ds.Connect(install_.file(QStringLiteral("tivra.db")));
        }
        EXPECT_TRUE(ok_) << ds.GetError().toStdString();
        // The tables are created only when the connection succeeded.
        ok_ = ok_ && createLocalTables(ds.connection());
        // The record layer reports refusals here rather than through a return value. byCursor
        // reads the text from reported_.
        ds.errorSink = [this](const DataError &e) { reported_ = e.text; };
    }
    bool ok() const { return ok_; }
    db::Connection &c() { return ds.connection(); }

    qint64 rows(const WidthCase &w)
    {
        db::Statement st(c(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1StringView(w.table)));
        return st.step() == db::Statement::Step::Row ? st.value(0).toLongLong() : -1;
    }
    QVariant last(const WidthCase &w)
    {
        // The highest sr_recno is the row just inserted, because each write first empties the
        // table.
        db::Statement st(c(), QStringLiteral("SELECT %1 FROM %2 ORDER BY sr_recno DESC LIMIT 1")
                                  .arg(QLatin1StringView(w.field), QLatin1StringView(w.table)));
        return st.step() == db::Statement::Step::Row ? st.value(0) : QVariant();
    }
    void empty(const WidthCase &w)
    {
        db::Statement st(c(), QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(w.table)));
        EXPECT_TRUE(st.exec()) << c().lastError().message.toStdString();
    }

    // Through a cursor over the table, as windows write: a new row holding the value.
    Outcome byCursor(const WidthCase &w)
    {
        // The table is emptied first, so 1 row means exactly the new row and 0 means nothing was
        // kept.
        empty(w);
        Outcome out;
        TDbfDataSet cursor(&ds, QString::fromLatin1(w.table));
        EXPECT_TRUE(cursor.Open()) << ds.GetError().toStdString();
        EXPECT_TRUE(cursor.AddNew());
        EXPECT_TRUE(cursor.FieldPut(QString::fromLatin1(w.field), w.value));
        // Cleared just before Update, so a message from an earlier step is not taken for this
        // refusal.
        reported_.clear();
        out.written = cursor.Update();
        if (!out.written) {
            out.message = reported_; // as the window is told
            // Cancel drops the refused new record from the cursor, so the cursor is not left
            // holding it.
            cursor.Cancel();
        }
        out.rows = rows(w);
        out.stored = last(w);
        return out;
    }

    // A bound statement after a row that fits, in one transaction, as saves and imports write:
    // a refused value takes the row before it along.
    Outcome bySave(const WidthCase &w, bool commitAnyway)
    {
        // The first row holds a value that fits: "A" for a text value, 1 otherwise. A written case
        // then leaves 2 rows, and a refused one must leave 0, meaning the refusal also undid the
        // first row.
        empty(w);
        Outcome out;
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?1)").arg(QLatin1StringView(w.table), QLatin1StringView(w.field));
        {
            db::Transaction tx(c(), db::TxMode::Immediate);
            EXPECT_TRUE(tx.ok()) << c().lastError().message.toStdString();
            db::Statement first(c(), insert);
            EXPECT_TRUE(first.bind(1, w.value.typeId() == QMetaType::QString ? QVariant(QStringLiteral("A"))
                                                                             : QVariant(1)));
            EXPECT_TRUE(first.exec()) << c().lastError().message.toStdString();
            db::Statement second(c(), insert);
            EXPECT_TRUE(second.bind(1, w.value));
            out.written = second.exec();
            if (!out.written)
                out.message = c().lastError().message;
            // With commitAnyway, the caller ignores the refusal and commits. The commit must fail
            // and repeat the refusal's words. Without it, tx leaves the scope uncommitted, and 0
            // rows are expected either way.
            if (out.written || commitAnyway) {
                const bool committed = tx.commit();
                if (!out.written) {
                    EXPECT_FALSE(committed) << "a transaction holding a refused value was kept";
                    EXPECT_EQ(c().lastError().message, out.message) << "the commit tells the refusal again";
                }
            }
        }
        out.rows = rows(w);
        // The field is read back only when the write went through. A refused outcome carries an
        // invalid stored value.
        out.stored = out.written ? last(w) : QVariant();
        return out;
    }

private:
    // Members are destroyed in the reverse order of declaration, so this must stay declared above
    // ds.
    TempInstall install_; // outlives the data source that opened its file

public:
    TBQSADSDataSource ds;

private:
    bool ok_ = false;
    QString reported_;
};

class FieldWidths : public ::testing::Test
{
protected:
    // rowsWhenWritten is 1 on the cursor path (the new row alone) and 2 on the save path (the
    // fitting row plus the value).
    static void expectRule(const WidthCase &w, const Outcome &o, qint64 rowsWhenWritten, const char *path)
    {
        SCOPED_TRACE(std::string(w.name) + " " + path);
        if (w.stored.isValid()) {
            EXPECT_TRUE(o.written) << o.message.toStdString();
            EXPECT_EQ(o.rows, rowsWhenWritten);
            if (w.stored.typeId() == QMetaType::QString)
                EXPECT_EQ(o.stored.toString(), w.stored.toString()); // exactly, no blank added or cut
            else
                EXPECT_EQ(o.stored.toDouble(), w.stored.toDouble());
        } else {
            EXPECT_FALSE(o.written);
            // contains rather than equality, so a message that wraps the refusal words in more
            // text still passes.
            EXPECT_TRUE(o.message.contains(QString::fromUtf8(w.refusal))) << o.message.toStdString();
            EXPECT_EQ(o.rows, 0) << "nothing of the refused write was kept";
        }
    }
};

// Only the file's outcome is held against the rule. The server's outcome must equal the file's, so
// the server meets the rule through it.
TEST_F(FieldWidths, TheSameValuesFitOrAreRefusedAlikeOnTheFileAndOnTheServer)
{
    Backend file(false);
    Backend server(true);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(server.ok());
    for (const WidthCase &w : widthCases()) {
        const Outcome onFile = file.byCursor(w);
        const Outcome onServer = server.byCursor(w);
        expectRule(w, onFile, 1, "cursor, file");
        EXPECT_EQ(onFile, onServer) << w.name << " by cursor";
        // Cases marked not bound run only through the cursor, where the record layer rounds first.
        if (!w.bound)
            continue;
        // Each bound case is saved twice: once left uncommitted and once committed despite the
        // refusal.
        for (const bool commitAnyway : {false, true}) {
            const Outcome savedOnFile = file.bySave(w, commitAnyway);
            const Outcome savedOnServer = server.bySave(w, commitAnyway);
            expectRule(w, savedOnFile, 2, commitAnyway ? "save committed anyway, file" : "save, file");
            EXPECT_EQ(savedOnFile, savedOnServer) << w.name << " by save";
        }
    }
}

// Statements typed in the administration console carry their values in the text: refused alike
// on both, the value named; nothing of them kept.
TEST_F(FieldWidths, TypedStatementsAreRefusedAlike)
{
    Backend file(false);
    Backend server(true);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(server.ok());
    struct Typed
    {
        const char *sql;
        const char *refusal;
    };
    const Typed typed[] = {
        {"UPDATE solicit SET nitems = 1000 WHERE codigo = 'A'",
         "O valor 1000 não cabe no campo NITEMS (N 3) da tabela solicit: nada foi gravado."},
        {"UPDATE solicit SET status = 1, nitems = -1000",
         "O valor -1000 não cabe no campo NITEMS (N 3) da tabela solicit: nada foi gravado."},
        {"INSERT INTO defcnd (codigo, partic) VALUES ('ABCDEFGHIJK', 1)",
         "O valor \"ABCDEFGHIJK\" não cabe no campo CODIGO (C 10) da tabela defcnd: nada foi gravado."},
        {"INSERT INTO defcnd (codigo, partic) VALUES ('A', 1), ('B', 123456.5)",
         "O valor 123456.5 não cabe no campo PARTIC (N 8,3) da tabela defcnd: nada foi gravado."},
        {"UPDATE solicit SET status = 1, observ = 'CAFÉ ☕ 😀'",
         "O valor \"CAFÉ ☕ 😀\" não cabe no campo OBSERV (M) da tabela solicit: nada foi gravado."},
    };
    // Each backend holds one solicit row A, with nitems 5 and status 0. Every refused statement
    // must leave that row as it was and defcnd empty. For example, status staying 0 after "SET
    // status = 1, nitems = -1000" shows the whole statement was undone, and an empty defcnd after
    // the two-row insert shows the fitting row ('A', 1) went too.
    for (Backend *b : {&file, &server})
        ASSERT_TRUE(b->c().execScript(QStringLiteral("INSERT INTO solicit (codigo, nitems) VALUES ('A', 5)")));
    for (const Typed &t : typed) {
        QStringList said;
        for (Backend *b : {&file, &server}) {
            EXPECT_FALSE(b->c().execScript(QString::fromUtf8(t.sql))) << t.sql;
            said << b->c().lastError().message;
            db::Statement kept(b->c(), QStringLiteral("SELECT COUNT(*) FROM defcnd"));
            ASSERT_EQ(kept.step(), db::Statement::Step::Row);
            EXPECT_EQ(kept.value(0).toInt(), 0) << t.sql;
            db::Statement items(b->c(), QStringLiteral("SELECT nitems, status FROM solicit"));
            ASSERT_EQ(items.step(), db::Statement::Step::Row);
            EXPECT_EQ(items.value(0).toInt(), 5) << t.sql;
            EXPECT_EQ(items.value(1).toInt(), 0) << t.sql;
        }
        // said holds the file's message first and the server's second. value() gives an empty
        // string if one is missing.
        EXPECT_EQ(said.value(0), QString::fromUtf8(t.refusal)) << "file";
        EXPECT_EQ(said.value(1), QString::fromUtf8(t.refusal)) << "server";
    }
}

// A caller that carries on after a refusal, opens a level inside it, is refused again there and
// rolls that level back, never commits the first refused value: on both backends every write and
// every deeper level after a refusal is refused with it until the transaction is rolled back past
// it, and a level rolled back past its own refusal goes on as before.
TEST_F(FieldWidths, ARefusedValueIsNeverCommittedWhateverLevelsFollowIt)
{
    Backend file(false);
    Backend server(true);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(server.ok());
    const auto insert = [](Backend &b, const char *itemseq) {
        db::Statement st(b.c(), QStringLiteral("INSERT INTO itemsol (ccdsol, itemseq) VALUES ('0000000007', ?1)"));
        return st.bind(1, QString::fromLatin1(itemseq)) && st.exec();
    };
    const auto kept = [](Backend &b) {
        QStringList out;
        db::Statement st(b.c(), QStringLiteral("SELECT itemseq FROM itemsol ORDER BY sr_recno"));
        while (st.step() == db::Statement::Step::Row)
            out << st.value(0).toString().trimmed();
        return out;
    };
    // ITEMSEQ is C 3, so "001" fits and "ABCDE" and "WXYZW" are refused.
    const char *refusal = "O valor \"ABCDE\" não cabe no campo ITEMSEQ (C 3) da tabela itemsol: nada foi gravado.";
    for (Backend *b : {&file, &server}) {
        SCOPED_TRACE(b == &file ? "file" : "server");
        db::Connection &c = b->c();
        // begin; refused; begin; refused again; rollback; commit.
        ASSERT_TRUE(c.begin(db::TxMode::Immediate));
        EXPECT_TRUE(insert(*b, "001"));
        EXPECT_FALSE(insert(*b, "ABCDE"));
        EXPECT_EQ(c.lastError().message, QString::fromUtf8(refusal));
        // After a refusal, even beginning a deeper level is refused, with the first refusal's
        // words.
        EXPECT_FALSE(c.begin()) << "a level inside a refused value";
        EXPECT_EQ(c.lastError().message, QString::fromUtf8(refusal));
        EXPECT_FALSE(insert(*b, "WXYZW"));
        // This value fits, but it is still refused, and the message stays that of "ABCDE".
        EXPECT_FALSE(insert(*b, "002")) << "a value that fits, after the refusal";
        EXPECT_EQ(c.lastError().message, QString::fromUtf8(refusal));
        // The return of this rollback is not checked. The commit after it must still fail, and the
        // loop then rolls back whatever levels remain.
        c.rollback();
        EXPECT_FALSE(c.commit());
        while (c.transactionDepth() > 0)
            c.rollback();
        // Nothing is kept, not even "001", which was written before the refusal.
        EXPECT_EQ(kept(*b), QStringList());

        // A refusal inside a level rolled back: the level goes, the rest is kept.
        ASSERT_TRUE(c.begin(db::TxMode::Immediate));
        EXPECT_TRUE(insert(*b, "001"));
        ASSERT_TRUE(c.begin());
        EXPECT_TRUE(insert(*b, "002"));
        EXPECT_FALSE(insert(*b, "WXYZW"));
        // Rolling back the inner level clears its refusal, so "003" and the commit go through.
        // "002" goes with the level, leaving 001 and 003.
        EXPECT_TRUE(c.rollback());
        EXPECT_TRUE(insert(*b, "003")) << c.lastError().message.toStdString();
        EXPECT_TRUE(c.commit()) << c.lastError().message.toStdString();
        EXPECT_EQ(kept(*b), (QStringList{QStringLiteral("001"), QStringLiteral("003")}));
        EXPECT_TRUE(c.execScript(QStringLiteral("DELETE FROM itemsol")));
    }
}

// A number bound where a text goes is the text the file keeps (never rounded to the width by the
// server), and a number given as text is the number the file keeps (never digits the file cannot
// hold): stored alike or refused alike, bound or typed.
TEST_F(FieldWidths, NumbersAsTextsAndTextsAsNumbersMeetTheRuleAlike)
{
    Backend file(false);
    Backend server(true);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(server.ok());
    struct Case
    {
        const char *name;
        const char *table;
        const char *field;
        QVariant value;
        QVariant stored;     // invalid: refused
        const char *refusal; // "" when stored
    };
    // 1234.56 bound to CODIGO (C 6) becomes the 7-character text "1234.56" and is refused. 1234.5
    // is 6 characters and fits, and 12.0 is kept as "12.0". The text "99999999999999999.99" read
    // as a number becomes 100000000000000000, as the refusal names it, which is too wide for N
    // 19,2.
    const Case cases[] = {
        {"NumberTooLongForTheText", "lojas", "CODIGO", 1234.56, {},
         "O valor \"1234.56\" não cabe no campo CODIGO (C 6) da tabela lojas: nada foi gravado."},
        {"NumberWithinTheText", "lojas", "CODIGO", 1234.5, QStringLiteral("1234.5"), ""},
        {"WholeNumberInTheText", "lojas", "CODIGO", 12.0, QStringLiteral("12.0"), ""},
        {"WidestDigitsAsText", "finarec", "NVALOR", QStringLiteral("99999999999999999.99"), {},
         "O valor 100000000000000000 não cabe no campo NVALOR (N 19,2) da tabela finarec: nada foi gravado."},
        {"DecimalsAsText", "finarec", "NVALOR", QStringLiteral("12345.67"), 12345.67, ""},
    };
    for (const Case &k : cases) {
        QStringList said;
        QList<QVariant> stored;
        for (Backend *b : {&file, &server}) {
            SCOPED_TRACE(std::string(k.name) + (b == &file ? " file" : " server"));
            ASSERT_TRUE(b->c().execScript(QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(k.table))));
            db::Statement st(b->c(), QStringLiteral("INSERT INTO %1 (%2) VALUES (?1)")
                                         .arg(QLatin1StringView(k.table), QLatin1StringView(k.field)));
            ASSERT_TRUE(st.bind(1, k.value));
            const bool written = st.exec();
            EXPECT_EQ(written, k.stored.isValid()) << b->c().lastError().message.toStdString();
            // An empty string when written, so it matches the "" refusal of the stored cases.
            said << (written ? QString() : b->c().lastError().message);
            db::Statement back(b->c(), QStringLiteral("SELECT %1 FROM %2")
                                           .arg(QLatin1StringView(k.field), QLatin1StringView(k.table)));
            stored << (back.step() == db::Statement::Step::Row ? back.value(0) : QVariant());
        }
        SCOPED_TRACE(k.name);
        EXPECT_EQ(said.value(0), QString::fromUtf8(k.refusal));
        EXPECT_EQ(said.value(1), QString::fromUtf8(k.refusal));
        // Refused cases have an invalid stored value and fall to the numeric branch. There the
        // empty table reads back as an invalid QVariant, and both sides give 0.
        if (k.stored.typeId() == QMetaType::QString) {
            EXPECT_EQ(stored.value(0).toString(), k.stored.toString());
            EXPECT_EQ(stored.value(1).toString(), k.stored.toString());
        } else {
            EXPECT_EQ(stored.value(0).toDouble(), k.stored.toDouble());
            EXPECT_EQ(stored.value(1).toDouble(), k.stored.toDouble());
        }
    }
    // Typed with the value in the text.
    for (Backend *b : {&file, &server}) {
        SCOPED_TRACE(b == &file ? "typed, file" : "typed, server");
        // The table holds one row with 1. The refused typed update must leave that 1 in place.
        ASSERT_TRUE(b->c().execScript(QStringLiteral("DELETE FROM finarec; INSERT INTO finarec (nvalor) VALUES (1)")));
        EXPECT_FALSE(b->c().execScript(QStringLiteral("UPDATE finarec SET nvalor = 99999999999999999.99")));
        EXPECT_EQ(b->c().lastError().message,
                  QStringLiteral("O valor 100000000000000000 não cabe no campo NVALOR (N 19,2) da tabela finarec: nada "
                                 "foi gravado."));
        db::Statement back(b->c(), QStringLiteral("SELECT nvalor FROM finarec"));
        ASSERT_EQ(back.step(), db::Statement::Step::Row);
        EXPECT_EQ(back.value(0).toDouble(), 1.0);
    }
}

// A column another station widened is judged by its new width, without a restart.
TEST_F(FieldWidths, AColumnWidenedByAnotherStationTakesItsNewWidthAtOnce)
{
    Backend file(false);
    Backend server(true);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(server.ok());
    const auto insert = [](Backend &b, const QString &codigo) {
        db::Statement st(b.c(), QStringLiteral("INSERT INTO lojas (codigo) VALUES (?1)"));
        return st.bind(1, codigo) && st.exec();
    };
    // Before the widening, CODIGO is C 6, and an 8-character code is refused on both backends.
    for (Backend *b : {&file, &server}) {
        SCOPED_TRACE(b == &file ? "file" : "server");
        EXPECT_TRUE(insert(*b, QStringLiteral("000101")));
        EXPECT_FALSE(insert(*b, QStringLiteral("00010203")));
    }
    // The other station: another connection to the file rebuilds the table wider, another
    // session on the server alters it.
    {
        db::Connection other;
        // A second connection on the same file rebuilds lojas from its own DDL with CHAR(8). It
        // renames the old table, creates the new one, copies the rows and drops the old one, all
        // in one transaction.
        ASSERT_TRUE(other.open(file.c().path()));
        QString ddl;
        {
            db::Statement made(other, QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'lojas'"));
            ASSERT_EQ(made.step(), db::Statement::Step::Row);
            ddl = made.value(0).toString();
        }
        const QString narrow = QStringLiteral("\"CODIGO\" CHAR(6)");
        // This guard makes sure the replace below finds the column text and actually changes the
        // DDL.
        ASSERT_TRUE(ddl.contains(narrow)) << ddl.toStdString();
        ddl.replace(narrow, QStringLiteral("\"CODIGO\" CHAR(8)"));
        ASSERT_TRUE(other.execScript(QStringLiteral("BEGIN; ALTER TABLE lojas RENAME TO lojas_antes; ") + ddl
                                     + QStringLiteral("; INSERT INTO lojas SELECT * FROM lojas_antes; DROP TABLE "
                                                      "lojas_antes; COMMIT;")))
            << other.lastError().message.toStdString();
    }
    {
        db::Connection other;
        // A second session on the same server database, as another station would open it.
        const db::ServerSettings where = server.c().server()->settings();
        ASSERT_TRUE(other.open(where)) << other.lastError().message.toStdString();
        ASSERT_TRUE(other.execScript(QStringLiteral("ALTER TABLE lojas MODIFY codigo VARCHAR(8) NOT NULL DEFAULT ''")));
    }
    // The backends are neither reopened nor reconnected. An 8-character code now fits, and 9
    // characters are refused with C 8 in the message.
    for (Backend *b : {&file, &server}) {
        SCOPED_TRACE(b == &file ? "file, widened" : "server, widened");
        EXPECT_TRUE(insert(*b, QStringLiteral("00010203"))) << b->c().lastError().message.toStdString();
        EXPECT_FALSE(insert(*b, QStringLiteral("000102030")));
        EXPECT_EQ(b->c().lastError().message,
                  QStringLiteral("O valor \"000102030\" não cabe no campo CODIGO (C 8) da tabela lojas: nada foi gravado."));
    }
}

// A row already wider than its field (kept from before the rule) does not stop changes to its
// other fields; changing the wide field itself is judged.
TEST_F(FieldWidths, AnUpdateIsJudgedOnTheFieldsItChanges)
{
    Backend file(false);
    ASSERT_TRUE(file.ok());
    db::Connection &c = file.c();
    ASSERT_TRUE(c.execScript(QStringLiteral("INSERT INTO solicit (codigo, nitems) VALUES ('B', 999)")));
    // Sets nitems to 1500, wider than N 3, so the row holds a value from before the rule.
    writeAsOlderProgram(c.path(), QStringLiteral("UPDATE solicit SET nitems = 1500"));
    // Only status changes here, so the 1500 in the row does not stop the update.
    db::Statement status(c, QStringLiteral("UPDATE solicit SET status = 2 WHERE codigo = 'B'"));
    EXPECT_TRUE(status.exec()) << c.lastError().message.toStdString();
    db::Statement widen(c, QStringLiteral("UPDATE solicit SET nitems = 1600 WHERE codigo = 'B'"));
    // Changing nitems itself is judged: 1600 is refused, and the row keeps 1500 with status 2.
    EXPECT_FALSE(widen.exec());
    EXPECT_EQ(c.lastError().message,
              QStringLiteral("O valor 1600 não cabe no campo NITEMS (N 3) da tabela solicit: nada foi gravado."));
    db::Statement kept(c, QStringLiteral("SELECT nitems, status FROM solicit"));
    ASSERT_EQ(kept.step(), db::Statement::Step::Row);
    EXPECT_EQ(kept.value(0).toInt(), 1500);
    EXPECT_EQ(kept.value(1).toInt(), 2);
}

} // namespace
} // namespace tivra::test
