// Statement lines as senders really cut them, and the numbers they carry.
#include "comm/statement_import.h"
#include "comm/statement_layouts.h"

#include "base/cp1252.h"
#include "base/decimal_round.h"
#include "road_tables.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace tivra {
namespace {

using Fields = QList<std::pair<int, QString>>;

// A statement line: each text placed at its first column (from 1), blanks between.
QByteArray place(const Fields &fields, int width = 0)
{
    QString out(width, u' ');
    for (const auto &[column, text] : fields) {
        if (out.size() < column - 1 + text.size())
            out = out.leftJustified(column - 1 + int(text.size()), u' ');
        out.replace(column - 1, text.size(), text);
    }
    return cp1252::fromUnicode(out);
}

QString s(const char *text) { return QString::fromUtf8(text); }

// The keys of every record type, whole-width (the longest record is 274 columns).
Fields keys(const QByteArray &type)
{
    const QString t = QString::fromLatin1(type);
    if (type == "01")
        return {{1, t}, {3, s("500001")}, {9, s("09/03/2026")}, {19, s("0000000002")}, {29, s("1")},
                {30, s("abcd000001")}, {64, s("1.00").rightJustified(19)}};
    if (type == "02")
        return {{1, t}, {3, s("500001")}, {9, s("001")}, {12, s("1-12")}, {54, s("1")}, {55, s("0000001")}};
    if (type == "03")
        return {{1, t}, {3, s("AV ")}, {16, s("0000001")}, {45, s("500001")}, {51, s("001")}};
    if (type == "04")
        return {{1, t}, {3, s("000777")}, {9, s("1-12")}, {68, s("001")}};
    if (type == "06")
        return {{1, t}, {3, s("000777")}, {9, s("000101")}, {15, s("10/03/2026")}};
    if (type == "10")
        return {{1, t}, {3, s("10/03/2026")}, {34, s("20/03/2026")}, {129, s("0000011")}, {151, s("BOL0000001")}};
    if (type == "15")
        return {{1, t}, {3, s("0000099")}, {24, s("10/03/2026")}};
    if (type == "19")
        return {{1, t}, {3, s("0000123")}, {10, s("005")}, {13, s("ARROZ")}};
    return {{1, t}, {3, s("124-5")}, {27, s("FEIJÃO")}}; // 50
}

// Where each record's numbers land.
QString tableOf(const QByteArray &type, const QString &field)
{
    if (type == "10" && field.endsWith(QStringLiteral(" DO BOLETO")))
        return QStringLiteral("agrupnos");
    static const QHash<QByteArray, QString> tables = {
        {"01", QStringLiteral("solicit")}, {"02", QStringLiteral("itemsol")}, {"03", QStringLiteral("itemana")},
        {"04", QStringLiteral("itemnfs")}, {"06", QStringLiteral("nfsaida")}, {"10", QStringLiteral("finarec")},
        {"15", QStringLiteral("bolsa")},   {"19", QStringLiteral("produto")}, {"50", QStringLiteral("produto")}};
    return tables.value(type);
}

const QList<QByteArray> kTypes = {"01", "02", "03", "04", "06", "10", "15", "19", "50"};

class StatementLines : public test::LocalTablesTest
{
protected:
    void SetUp() override
    {
        LocalTablesTest::SetUp();
        sql("INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'Loja Um')");
    }

    bool import(const QList<QByteArray> &lines)
    {
        QFile file(install.file(QStringLiteral("000101.TXT")));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(lines.join("\r\n"));
        file.close();
        TStatementImport importer(c, install.path());
        const bool ok = importer.importText(file.fileName(), QStringLiteral("000101"), QDate(2026, 3, 10), QStringLiteral("10:31:00"));
        error = importer.error;
        skipped = importer.skippedLines;
        return ok;
    }

    void clear()
    {
        for (const char *table :
             {"solicit", "itemsol", "itemana", "nfsaida", "itemnfs", "finarec", "agrupnos", "tbnosso", "bolsa", "produto"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)).toUtf8().constData());
    }

    bool hasColumn(const QString &table, const QString &column)
    {
        db::Statement st(c, QStringLiteral("SELECT count(*) FROM pragma_table_info(?1) WHERE upper(name) = upper(?2)"));
        st.bindAll({table, column});
        return st.step() == db::Statement::Step::Row && st.value(0).toInt() > 0;
    }

    QString error;
    QStringList skipped;
};

// Lines whose trailing blanks were trimmed read their missing columns as blanks.
TEST_F(StatementLines, TrimmedLinesImportWithBlanks)
{
    struct Case
    {
        const char *why;
        QList<QByteArray> lines;
        const char *query;
        const char *stored;
    };
    const Case cases[] = {
        {"request without its situation", {place(keys("01")).left(82)}, "SELECT TOTAL || '|' || coalesce(SITUACAO, 0) FROM solicit",
         "1|0"},
        {"item without its reference", {place(keys("01")), place(keys("02") + Fields{{22, s("         2")}}).left(31)},
         "SELECT QTDEPED || '|' || PRECO || '|' || STATUS FROM itemsol", "2|0|0"},
        {"invoice ending at its total", {place(keys("06") + Fields{{229, s("99.90").rightJustified(17)}})},
         "SELECT VLRTOTAL || '|' || PESOBRUTO || '|' || coalesce(DATARET, '') FROM nfsaida", "99.9|0|"},
        {"receivable without bill and store", {place(keys("10") + Fields{{13, s("5.00").rightJustified(19)}}).left(135)},
         "SELECT NVALOR || '|' || CCDFIC || '|' || (SELECT count(*) FROM agrupnos) FROM finarec", "5|000101|0"},
        {"movement ending at its amount", {place(keys("15") + Fields{{34, s("25.00").rightJustified(11)}})},
         "SELECT NVALOR || '|' || NACRES || '|' || NDECRE FROM bolsa", "25|0|0"},
        {"product ending after its description", {place(keys("19"))}, "SELECT trim(DESCR) || '|' || coalesce(PESO, 0) FROM produto",
         "ARROZ|0"},
        {"product list record ending after its key", {place(keys("50")).left(8)}, "SELECT count(*) FROM produto", "1"},
    };
    for (const Case &t : cases) {
        clear();
        ASSERT_TRUE(import(t.lines)) << t.why << ": " << error.toStdString();
        EXPECT_TRUE(skipped.isEmpty()) << t.why;
        EXPECT_EQ(value(t.query).toStdString(), t.stored) << t.why;
    }
}

// A line that ends before its key is skipped and told; a request skipped so takes its items
// with it, and the rest of the file imports.
TEST_F(StatementLines, ALineTooShortForItsKeyIsSkippedAndTold)
{
    const QByteArray request = place(keys("01"));
    const QByteArray item = place(keys("02"));
    ASSERT_TRUE(import({request.left(6), item, place(keys("10")).left(130), place(keys("15")).left(5), request, item}))
        << error.toStdString();
    ASSERT_EQ(skipped.size(), 3) << skipped.join(u'\n').toStdString();
    EXPECT_TRUE(skipped.at(0).contains(QStringLiteral("000101.TXT, linha 1"))) << skipped.at(0).toStdString();
    EXPECT_TRUE(skipped.at(1).contains(QStringLiteral("linha 3"))) << skipped.at(1).toStdString();
    EXPECT_TRUE(skipped.at(2).contains(QStringLiteral("linha 4"))) << skipped.at(2).toStdString();
    EXPECT_EQ(value("SELECT count(*) FROM solicit"), QStringLiteral("1"));
    EXPECT_EQ(value("SELECT count(*) FROM itemsol"), QStringLiteral("1"));
    EXPECT_EQ(value("SELECT count(*) FROM finarec"), QStringLiteral("0"));
    EXPECT_EQ(value("SELECT EXDATA FROM lojas"), QStringLiteral("2026-03-10"));
}

// Nines in every column of a number, with the point where the layout puts its places.
QString largest(const statement::NumberColumns &n)
{
    if (n.decimals == 0)
        return QString(n.width, u'9');
    return QString(n.width - n.decimals - 1, u'9') + u'.' + QString(n.decimals, u'9');
}

// The widest value of every number field is stored as written or the file is refused, naming
// file, line and field: more digits than a double keeps are never stored changed.
TEST_F(StatementLines, TheLargestValueOfEveryNumberFieldIsStoredExactlyOrRefusedByName)
{
    int fields = 0, refused = 0;
    for (const QByteArray &type : kTypes) {
        for (const statement::NumberColumns &n : statement::numberColumns(type)) {
            ++fields;
            const std::string why = type.toStdString() + " " + n.name.toStdString();
            const QString text = largest(n);
            clear();
            QList<QByteArray> lines;
            if (type == "02")
                lines << place(keys("01"));
            lines << place(keys(type) + Fields{{n.start, text}});
            if (!import(lines)) {
                ++refused;
                EXPECT_TRUE(error.contains(n.name)) << why << ": " << error.toStdString();
                EXPECT_TRUE(error.contains(text)) << why << ": " << error.toStdString();
                EXPECT_TRUE(error.contains(QStringLiteral("000101.TXT, linha %1").arg(lines.size()))) << why << ": "
                                                                                                   << error.toStdString();
                continue;
            }
            const QString table = tableOf(type, n.name);
            const QString column = n.name.section(u' ', 0, 0);
            if (hasColumn(table, column)) {
                db::Statement st(c, QStringLiteral("SELECT %1 FROM %2 ORDER BY sr_recno DESC LIMIT 1").arg(column, table));
                ASSERT_EQ(st.step(), db::Statement::Step::Row) << why;
                const double stored = st.value(0).toDouble();
                EXPECT_TRUE(roundedText(stored, n.decimals) == roundedDecimalText(text, n.decimals)
                            || (stored == std::trunc(stored) && roundedText(stored, 0) == roundedDecimalText(text, 0)))
                    << why << ": " << roundedText(stored, n.decimals).toStdString();
            }
        }
    }
    EXPECT_EQ(fields, 42);
    EXPECT_GT(refused, 10);
    EXPECT_FALSE(statementTables().contains(QStringLiteral("-9223372036854775808")));
}

// Anything but a number in a number field, or a whole part wider than the field leaves room for
// beside its decimals, refuses the file, naming file, line and field; the lines before it do not
// stay behind.
TEST_F(StatementLines, ANumberFieldHoldingNoNumberRefusesTheWholeFile)
{
    const char *const bad[] = {"1e30", "nan", "inf", "1,5", "--1", "-", "+", ".", "1 2", "1.2.3", "0x1"};
    const QString before = statementTables();
    for (const QByteArray &type : kTypes) {
        for (const statement::NumberColumns &n : statement::numberColumns(type)) {
            QStringList values;
            for (const char *text : bad)
                values << QString::fromLatin1(text);
            if (n.decimals > 0) // one digit more than the whole part has room for
                values << QString(n.width - n.decimals, u'9');
            for (const QString &value : std::as_const(values)) {
                if (value.size() > n.width)
                    continue;
                const std::string why = type.toStdString() + " " + n.name.toStdString() + " \"" + value.toStdString() + "\"";
                ASSERT_FALSE(import({place(keys("01")), place(keys(type) + Fields{{n.start, value.rightJustified(n.width)}})}))
                    << why;
                EXPECT_TRUE(error.contains(QStringLiteral("000101.TXT"))) << why;
                EXPECT_TRUE(error.contains(QStringLiteral("linha 2"))) << why << ": " << error.toStdString();
                EXPECT_TRUE(error.contains(n.name)) << why << ": " << error.toStdString();
                EXPECT_TRUE(error.contains(u'"' + value + u'"')) << why << ": " << error.toStdString();
                EXPECT_EQ(statementTables(), before) << why;
            }
        }
    }
}

} // namespace
} // namespace tivra
