// Lines of product lists and agendas as senders really cut them, and the numbers they carry.
#include "comm/import_agenda.h"
#include "comm/import_layouts.h"
#include "comm/import_product_list.h"
#include "import_fixture.h"

#include "base/cp1252.h"
#include "base/decimal_round.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace tivra {
namespace {

using test::ImportDatabase;
using Values = QList<std::pair<QString, QString>>;

// A record of `layout`: each field's text in its columns (numbers right-aligned, the rest
// left-aligned), blanks elsewhere, the whole record wide.
QByteArray record(const RecordLayout &layout, const Values &values)
{
    QString line(layout.full, u' ');
    for (const auto &[name, text] : values) {
        const TLineRead::Field &f = layout.reader.aFields().at(layout.reader.FieldPos(name) - 1);
        const QString cell = f.type == u'N' ? text.rightJustified(f.width) : text.leftJustified(f.width);
        line.replace(f.start - 1, f.width, cell.left(f.width));
    }
    return cp1252::fromUnicode(line);
}

QByteArray trimmed(QByteArray line)
{
    while (line.endsWith(' '))
        line.chop(1);
    return line;
}

// Every record type: the keys it needs, and the row its numbers land in.
struct Kind
{
    const char *name;
    RecordLayout (*layout)();
    bool agenda; // an agenda record (after a header), else a product list record
    const char *table;
    const char *where;
    Values keys;
};

Values pairs(std::initializer_list<std::pair<const char *, const char *>> list)
{
    Values out;
    for (const auto &[name, value] : list)
        out.append({QString::fromLatin1(name), QString::fromLatin1(value)});
    return out;
}

const QList<Kind> &kinds()
{
    static const QList<Kind> all = {
        {"product", productLayout, false, "Produto", "CCDPROD = '0000001' AND CODUNID = '012'",
         pairs({{"TIPO", "01"}, {"CHAVE", "1-12"}})},
        {"brand", brandLayout, false, "Marcas", "CODIGO = '0007'", pairs({{"TIPO", "03"}, {"CODIGO", "0007"}})},
        {"header", agendaHeaderLayout, true, "Lista", "CODIGO = '0000000009'",
         pairs({{"TIPO", "00"}, {"CODIGO", "0000000009"}})},
        {"item", agendaItemLayout, true, "ItemLST", "CODIGO = '0009000001'",
         pairs({{"TIPO", "02"}, {"CODIGO", "0009000001"}, {"CODUC", "1-12"}})},
        {"quantity", agendaQuantityLayout, true, "DefCnd", "CODIGO = '0000000077'",
         pairs({{"TIPO", "03"}, {"CCDFIC", "000101"}, {"CODLPROM", "0009000001"}, {"CODIGO", "0000000077"}})},
        {"condition", supplierConditionLayout, true, "bCndFor", "CODIGO = '00001'",
         pairs({{"TIPO", "04"}, {"CODIGO", "00001"}})},
        {"quotation class", quoteClassLayout, true, "cotClas", "CODIGO = '000001'",
         pairs({{"TIPO", "05"}, {"CODIGO", "000001"}})},
    };
    return all;
}

QByteArray line(const Kind &kind, const Values &more = {})
{
    return record(kind.layout(), kind.keys + more);
}

const Kind &kind(const char *name)
{
    for (const Kind &k : kinds())
        if (qstrcmp(k.name, name) == 0)
            return k;
    throw std::logic_error(name);
}

QByteArray header() { return line(kind("header"), pairs({{"DESCRI", "PAUTA NOVE"}})); }

struct Import
{
    bool ok = false;
    ImportError error;
    QStringList skipped;
};

// Imports the lines as a product list (L00000099.LST) or an agenda (C00000099.LST, a header
// first unless `bare`).
Import importLines(ImportDatabase &db, bool agenda, QList<QByteArray> lines, bool bare = false)
{
    if (agenda && !bare)
        lines.prepend(header());
    const QString path = db.folder() + (agenda ? QStringLiteral("/C00000099.LST") : QStringLiteral("/L00000099.LST"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QByteArray &l : lines)
        file.write(l + "\r\n");
    file.close();
    Import out;
    const ImportNote note = [&out](const ImportError &n) { out.skipped << n.text(); };
    if (agenda) {
        AgendaImport run;
        run.skipped = note;
        out.ok = run.run(db.db, path, out.error);
    } else {
        out.ok = importProductList(db.db, path, out.error, {}, note);
    }
    return out;
}

QString row(ImportDatabase &db, const char *table, const char *where, const char *columns)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                         .arg(QString::fromLatin1(columns), QString::fromLatin1(table), QString::fromLatin1(where)))
        .toString();
}

// Lines whose trailing blanks were trimmed, or that end early, read their missing columns as
// blanks: text empty, number 0, date empty.
TEST(ImportLines, ShortLinesImportWithBlanks)
{
    struct Case
    {
        const char *why;
        const char *kind;
        QByteArray line;
        const char *columns;
        const char *stored;
    };
    const Case cases[] = {
        {"80-column header: no end time", "header",
         line(kind("header"), pairs({{"DATACR", "20260309"}, {"HORACR", "0800"}, {"DATAFIM", "20260408"},
                                     {"DESCRI", QStringLiteral("PAUTA DE MARÇO").leftJustified(50, u'.').toLatin1()}}))
             .left(80),
         "DATAFIM || '|' || HORACR || '|' || coalesce(HORAFIM, '') || '|' || length(DESCRI)", "2026-04-08|0800||48"},
        {"header cut inside the description", "header", line(kind("header"), pairs({{"DESCRI", "PAUTA"}})).left(40),
         "coalesce(DATACR, '') || '|' || DESCRI || '|' || coalesce(HORAFIM, '')", "|PAUTA|"},
        {"trimmed brand", "brand", trimmed(line(kind("brand"), pairs({{"DESCRI", "MARCA BOA"}}))), "DESCRI", "MARCA BOA"},
        {"trimmed product", "product", trimmed(line(kind("product"), pairs({{"DESCR", "ARROZ"}}))),
         "DESCR || '|' || QTDE || '|' || IPI || '|' || PESO || '|' || SKU", "ARROZ|0|0|0|"},
        {"product ending after its key", "product", QByteArray("011-12"), "DESCR || '|' || QTDE", "|0"},
        {"product cut before the weight", "product",
         line(kind("product"), pairs({{"DESCR", "ARROZ"}, {"IPI", "5.00"}, {"PESO", "12.500"}})).left(160),
         "IPI || '|' || PESO", "5|0"},
        {"trimmed item", "item", trimmed(line(kind("item"), pairs({{"PRECO", "10.50"}, {"LOTE", "CX"}}))),
         "PRECO || '|' || LOTE || '|' || OBSER || '|' || PRECOAN || '|' || CLASSIF", "10.5|CX||0|0"},
        {"item with a trimmed note", "item",
         trimmed(line(kind("item"), pairs({{"PRECO", "2.00"}, {"OBSER", "ENTREGA EM 7 DIAS"}}))),
         "OBSER || '|' || PRECOVAR || '|' || CCDPRA", "ENTREGA EM 7 DIAS|0|"},
        {"condition with a trimmed note", "condition",
         trimmed(line(kind("condition"), pairs({{"PRAZO", "28 DIAS"}, {"OBSER", "BOLETO"}}))),
         "PRAZO || '|' || OBSER || '|' || coalesce(VALIDA, '') || '|' || LOTE || '|' || coalesce(ENTREGA, '')",
         "28 DIAS|BOLETO||0|"},
        {"trimmed quantity", "quantity", trimmed(line(kind("quantity"), pairs({{"QTDE", "12"}}))),
         "QTDE || '|' || PARTIC", "12|0"},
        {"trimmed quotation class", "quotation class",
         trimmed(line(kind("quotation class"), pairs({{"CODIDENT", "3"}, {"DESCRI", "NORMAL"}}))),
         "CODIDENT || '|' || DESCRI", "3|NORMAL"},
    };
    for (const Case &c : cases) {
        ImportDatabase db;
        db.addStore(QStringLiteral("000101"));
        const Kind &k = kind(c.kind);
        const Import done = importLines(db, k.agenda, {c.line}, qstrcmp(c.kind, "header") == 0);
        ASSERT_TRUE(done.ok) << c.why << ": " << done.error.text().toStdString();
        EXPECT_TRUE(done.skipped.isEmpty()) << c.why;
        EXPECT_EQ(row(db, k.table, k.where, c.columns).toStdString(), c.stored) << c.why;
    }
}

// Lists come in key order, but a product may come again, right after itself or after larger
// keys, and a second list may name products already there: each product is one row, with the
// values of its last line.
TEST(ImportLines, AProductNamedAgainIsWrittenInItsRow)
{
    const auto product = [](const char *key, const char *description) {
        return record(productLayout(), pairs({{"TIPO", "01"}, {"CHAVE", key}, {"DESCR", description}}));
    };
    struct Case
    {
        const char *why;
        QList<QByteArray> before; // a list imported first
        QList<QByteArray> lines;
        const char *stored;       // code-unit=description of each row, in key order
    };
    const Case cases[] = {
        {"in key order", {}, {product("1-1", "A"), product("2-1", "B"), product("10-1", "C")},
         "0000001-001=A 0000002-001=B 0000010-001=C"},
        {"again right after itself", {}, {product("1-1", "A"), product("1-1", "A2"), product("2-1", "B")},
         "0000001-001=A2 0000002-001=B"},
        {"again after larger keys", {}, {product("1-1", "A"), product("3-1", "C"), product("1-1", "A2")},
         "0000001-001=A2 0000003-001=C"},
        {"out of order", {}, {product("5-1", "E"), product("2-1", "B"), product("5-1", "E2"), product("2-1", "B2")},
         "0000002-001=B2 0000005-001=E2"},
        {"the largest key already there", {product("1-1", "A"), product("9-1", "I")},
         {product("9-1", "I2"), product("10-1", "J")}, "0000001-001=A 0000009-001=I2 0000010-001=J"},
        {"below the largest key already there", {product("9-1", "I")}, {product("1-1", "A"), product("1-1", "A2")},
         "0000001-001=A2 0000009-001=I"},
    };
    for (const Case &c : cases) {
        ImportDatabase db;
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(importLines(db, false, c.before).ok) << c.why;
        }
        const Import done = importLines(db, false, c.lines);
        ASSERT_TRUE(done.ok) << c.why << ": " << done.error.text().toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(CCDPROD || '-' || CODUNID || '=' || DESCR, ' ') "
                                           "FROM (SELECT * FROM Produto ORDER BY CCDPROD, CODUNID)"))
                      .toString()
                      .toStdString(),
                  c.stored)
            << c.why;
    }
}

// A line that ends before its key is skipped and told, with file and line; the lines of an
// agenda whose header was lost so go with it, and the rest of the file imports.
TEST(ImportLines, ALineTooShortForItsKeyIsSkippedAndTold)
{
    struct Case
    {
        const char *why;
        bool agenda;
        QList<QByteArray> lines;
        QList<int> skippedLines;
        const char *count; // rows of the tables the file writes, after the import
    };
    const QByteArray item = line(kind("item"), pairs({{"PRECO", "1.00"}}));
    const QByteArray quantity = line(kind("quantity"), pairs({{"QTDE", "5"}}));
    const char *agendaCount =
        "(SELECT count(*) FROM Lista) || '/' || (SELECT count(*) FROM ItemLST) || '/' || (SELECT count(*) FROM DefCnd)";
    const Case cases[] = {
        {"brand", false, {line(kind("brand")), "03000", line(kind("product"))}, {2}, "1/1"},
        {"product: type alone", false, {"01", line(kind("product"))}, {1}, "0/1"},
        {"item cut inside its code", true, {header(), "020009", item}, {2}, "1/1/0"},
        {"quantity cut inside its code", true, {header(), quantity.left(20), quantity}, {2}, "1/0/1"},
        {"condition", true, {"0400", line(kind("condition"))}, {1}, "0/0/0"},
        {"header lost: its items and quantities go with it", true,
         {header().left(8), item, quantity, header(), item}, {1, 2, 3}, "1/1/0"},
    };
    for (const Case &c : cases) {
        ImportDatabase db;
        db.addStore(QStringLiteral("000101"));
        const Import done = importLines(db, c.agenda, c.lines, true);
        ASSERT_TRUE(done.ok) << c.why << ": " << done.error.text().toStdString();
        ASSERT_EQ(done.skipped.size(), c.skippedLines.size()) << c.why << ": " << done.skipped.join(u'\n').toStdString();
        for (qsizetype i = 0; i < c.skippedLines.size(); ++i) {
            EXPECT_TRUE(done.skipped.at(i).contains(QStringLiteral("linha %1").arg(c.skippedLines.at(i))))
                << c.why << ": " << done.skipped.at(i).toStdString();
            EXPECT_TRUE(done.skipped.at(i).contains(c.agenda ? u"C00000099.LST" : u"L00000099.LST")) << c.why;
        }
        const QString count = c.agenda ? db.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(agendaCount)).toString()
                                       : QStringLiteral("%1/%2").arg(db.count(QStringLiteral("Marcas"))).arg(db.count(QStringLiteral("Produto")));
        EXPECT_EQ(count.toStdString(), c.count) << c.why;
    }
}

// Nines in every column of a number, with the point where the layout puts its places.
QString largest(const TLineRead::Field &f)
{
    if (f.decimals == 0)
        return QString(f.width, u'9');
    return QString(f.width - f.decimals - 1, u'9') + u'.' + QString(f.decimals, u'9');
}

// Stored as written, at the places the file gives or, where the table keeps none, whole.
bool storedAsWritten(double stored, const QString &text, int decimals)
{
    return roundedText(stored, decimals) == roundedDecimalText(text, decimals)
           || (stored == std::trunc(stored) && roundedText(stored, 0) == roundedDecimalText(text, 0));
}

// The widest value of every number field is stored as written or the file is refused, naming
// file, line and field: more digits than a double keeps are never stored changed.
TEST(ImportLines, TheLargestValueOfEveryNumberFieldIsStoredExactlyOrRefusedByName)
{
    int fields = 0, refused = 0;
    for (const Kind &k : kinds()) {
        const RecordLayout layout = k.layout();
        for (const TLineRead::Field &f : layout.reader.aFields()) {
            if (f.type != u'N')
                continue;
            ++fields;
            const QString text = largest(f);
            const std::string why = std::string(k.name) + " " + f.name.toStdString() + " " + text.toStdString();
            ImportDatabase db;
            db.addStore(QStringLiteral("000101"));
            const Import done = importLines(db, k.agenda, {line(k, {{f.name, text}})});
            if (!done.ok) {
                ++refused;
                const QString error = done.error.text();
                EXPECT_TRUE(error.contains(f.name)) << why << ": " << error.toStdString();
                EXPECT_TRUE(error.contains(text)) << why << ": " << error.toStdString();
                EXPECT_TRUE(error.contains(k.agenda ? u"C00000099.LST" : u"L00000099.LST")) << why;
                EXPECT_TRUE(error.contains(QStringLiteral(", linha "))) << why << ": " << error.toStdString();
                continue;
            }
            const double stored = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                .arg(f.name, QString::fromLatin1(k.table), QString::fromLatin1(k.where)))
                                      .toDouble();
            EXPECT_TRUE(storedAsWritten(stored, text, f.decimals)) << why << ": " << roundedText(stored, f.decimals).toStdString();
        }
    }
    EXPECT_EQ(fields, 12);
    EXPECT_EQ(refused, 5); // PESO and the agenda item's four prices
}

// The pack quantity lies in columns 107-121 as a plain number: all fifteen columns may hold
// digits, as many as the product table keeps, with or without places after a point.
TEST(ImportLines, APackQuantityFillingItsFifteenColumnsImports)
{
    struct Case
    {
        const char *written;
        qint64 stored;
    };
    const Case cases[] = {{"123456789012345", 123456789012345}, {"         24.000", 24}, {"             12", 12}};
    for (const Case &c : cases) {
        ImportDatabase db;
        const QByteArray line = "01" + QByteArray("1-12").leftJustified(10) + QByteArray(14, ' ')
                                + QByteArray("ARROZ").leftJustified(80) + c.written + QByteArray(20, ' ') + "0001"
                                + " 5.00" + QByteArray("2.500").rightJustified(19);
        ASSERT_EQ(line.size(), 169);
        const Import done = importLines(db, false, {line});
        ASSERT_TRUE(done.ok) << c.written << ": " << done.error.text().toStdString();
        EXPECT_EQ(row(db, "Produto", "CCDPROD = '0000001' AND CODUNID = '012'", "QTDE || '|' || CCDMARCA || '|' || PESO"),
                  QStringLiteral("%1|0001|2.5").arg(c.stored))
            << c.written;
    }
}

// Anything but a number in a number field refuses the file, naming file, line and field,
// and leaves every table as it was.
TEST(ImportLines, ANumberFieldHoldingNoNumberRefusesTheWholeFile)
{
    const char *const bad[] = {"1e30", "nan", "inf", "1,5", "--1", "12kg", "-"};
    for (const Kind &k : kinds()) {
        const RecordLayout layout = k.layout();
        for (const TLineRead::Field &f : layout.reader.aFields()) {
            if (f.type != u'N')
                continue;
            for (const char *text : bad) {
                const QString value = QString::fromLatin1(text);
                if (value.size() > f.width)
                    continue;
                const std::string why = std::string(k.name) + " " + f.name.toStdString() + " \"" + text + "\"";
                ImportDatabase db;
                db.addStore(QStringLiteral("000101"));
                const QString before = db.fingerprint();
                // A good record first: it must not stay behind.
                const Import done = importLines(db, k.agenda, {line(k, {{f.name, QStringLiteral("1")}}), line(k, {{f.name, value}})});
                ASSERT_FALSE(done.ok) << why;
                EXPECT_EQ(done.error.line, k.agenda ? 3 : 2) << why;
                EXPECT_EQ(done.error.file, k.agenda ? QStringLiteral("C00000099.LST") : QStringLiteral("L00000099.LST")) << why;
                EXPECT_TRUE(done.error.message.contains(f.name)) << why << ": " << done.error.message.toStdString();
                EXPECT_TRUE(done.error.message.contains(value)) << why;
                EXPECT_EQ(db.fingerprint(), before) << why;
            }
        }
    }
}

} // namespace
} // namespace tivra
