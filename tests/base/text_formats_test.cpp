/*
 * Covers the text helpers. HTML entities are encoded and decoded, numeric references included,
 * with a table of named Latin-1 entities. A semicolon CSV reader keys each line by its number and
 * each value by the header. XML is parsed into trees of named members and its leaves are counted.
 * A depth limit makes every function that reads XML fail with its own name in the message.
 */
#include "base/base_functions.h"
#include "base/cp1252.h"
#include "base/csv_decode.h"
#include "base/function_registry.h"
#include "base/html_entities.h"
#include "base/runtime_error.h"
#include "base/xml_tree.h"

#include "dialog_script.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tivra;

TEST(TextFormats, HtmlEntitiesEachConvertedOnce)
{
    struct Case
    {
        // Each case names the converter it runs, so the encoder and the decoders share one table.
        QString (*convert)(const QString &);
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {STRTOHTML, "a&b<c", "a&amp;b&lt;c"},
        {STRTOHTML, "Pão & \"Cia\" > Ação", "P&atilde;o &amp; &quot;Cia&quot; &gt; A&ccedil;&atilde;o"},
        {HTMLTOSTR, "&amp;lt;", "&lt;"},
        {HTMLTOSTR, "P&atilde;o &amp; a&ccedil;&Atilde;o", "Pão & açÃo"},
        {HTMLTOSTR, "&AACUTE;GUA &Aacute;gua", "ÁGUA Água"},
        {HEXADECIMALHMTLTOSTR, "A&#32;B", "AB"},
        {HEXADECIMALHMTLTOSTR, "&#x41;&#66;&#xC7;&#227;&atilde;", "ABÇãã"},
        {HEXADECIMALHMTLTOSTR, "&#x26;#65; &amp;lt;", "&#65; &lt;"},
        {HEXADECIMALHMTLTOSTR, "&nbsp;x&#173;y&#xA0;", "xy"},
        {HEXADECIMALHMTLTOSTR, "&#8216;aspas&#x2019; &euro;&#128;&trade;", "‘aspas’ €€™"},
    };
    // Each entity is decoded once, so "&amp;lt;" gives "&lt;" and not "<"; an all-capitals named
    // entity gives the capital letter; the numeric decoder drops spaces, soft hyphens and no-break
    // spaces, and reads 128 by the Windows-1252 table as the euro sign.
    for (const Case &c : cases)
        EXPECT_EQ(c.convert(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The named table holds 100 pairs of code and entity, the last one for code 255.
    EXPECT_EQ(HTMLCHAR().size(), 100);
    EXPECT_EQ(HTMLCHAR().last(), std::make_pair(255, QStringLiteral("&yuml;")));
    // Every Latin-1 character goes there and back.
    QString all;
    // Printable ASCII and the upper Latin-1 range, skipping 127 to 159.
    for (int code = 32; code <= 255; ++code)
        if (code < 127 || code >= 160)
            all += QChar(code);
    EXPECT_EQ(HTMLTOSTR(STRTOHTML(all)), all);
}

TEST(TextFormats, SemicolonFileWithQuotedValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.csv"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file is written in Windows-1252 with CRLF line ends, so the reader must decode that code
    // page for the accented name to come back right.
    out.write(cp1252::fromUnicode(QStringLiteral("CODIGO;NOME;OBS\r\na;\"b;c\";d\r\n2;'x;\"y';z;extra\r\n3;Ação\r\n")));
    out.close();

    CsvLines lines;
    // The count covers data lines only; the header names the fields and is not counted. Lines are
    // keyed "1", "2" and so on, and quoted values keep their quotes without splitting on the
    // semicolons inside them.
    EXPECT_EQ(BQS_CSVDECODE(path, lines), 3);
    const QMap<QString, QString> first = lines.value(QStringLiteral("1"));
    EXPECT_EQ(first.value(QStringLiteral("CODIGO")), QStringLiteral("a"));
    EXPECT_EQ(first.value(QStringLiteral("NOME")), QStringLiteral("\"b;c\""));
    EXPECT_EQ(first.value(QStringLiteral("OBS")), QStringLiteral("d"));
    EXPECT_EQ(lines.value(QStringLiteral("2")).value(QStringLiteral("NOME")), QStringLiteral("'x;\"y'"));
    EXPECT_EQ(lines.value(QStringLiteral("2")).size(), 3); // the extra value is dropped
    EXPECT_EQ(lines.value(QStringLiteral("3")).value(QStringLiteral("NOME")), QStringLiteral("Ação"));
    // A line with fewer values than the header leaves the later fields empty.
    EXPECT_EQ(lines.value(QStringLiteral("3")).value(QStringLiteral("OBS")), QString());

    test::DialogScript dialogs;
    // A missing file raises a stop dialog, returns 0, clears the output and is not created.
    dialogs.expect(DialogKind::Stop, QStringLiteral("ERRO AO ABRIR ARQUIVO"));
    const QString missing = dir.filePath(QStringLiteral("falta.csv"));
    EXPECT_EQ(BQS_CSVDECODE(missing, lines), 0);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(TextFormats, XmlIntoValueTree)
{
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<nfeProc><NFe><infNFe Id=\"NFe35\"><ide><cUF>35</cUF><nNF>123</nNF></ide>"
        "<emit><CNPJ>12ABC34501DE35</CNPJ><xNome>Loja</xNome></emit>"
        "<det><prod><cProd>1</cProd></prod></det><det><prod><cProd>2</cProd></prod></det>"
        "<obs>primeira</obs><obs>segunda</obs></infNFe></NFe></nfeProc>");
    // The second argument selects the element whose subtree becomes the result, and names inside
    // it are then matched without case.
    const auto tree = XMLTOOBJ(xml, QStringLiteral("infNFe"));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->tree(QStringLiteral("IDE"))->member(QStringLiteral("CUF")).toText(), QStringLiteral("35"));
    EXPECT_EQ(tree->tree(QStringLiteral("emit"))->member(QStringLiteral("cnpj")).toText(),
              QStringLiteral("12ABC34501DE35"));
    // A repeated element with children keeps its first occurrence, a repeated leaf its last.
    EXPECT_EQ(tree->tree(QStringLiteral("DET"))->tree(QStringLiteral("PROD"))->member(QStringLiteral("CPROD")).toText(),
              QStringLiteral("1"));
    EXPECT_EQ(tree->member(QStringLiteral("OBS")).toText(), QStringLiteral("segunda"));

    // No element of that name: the document's root.
    const auto root = XMLTOOBJ(xml, QStringLiteral("^nada$"));
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->IsDef(QStringLiteral("NFE")));
    // Tags that do not match give no tree at all rather than a partial one.
    EXPECT_FALSE(XMLTOOBJ(QStringLiteral("<a><b></a>"), QStringLiteral("a")));

    const auto document = parseXmlDocument(xml);
    ASSERT_TRUE(document);
    // XMLCOUNTLINES counts leaf elements: cUF, nNF, CNPJ, xNome, the two cProd and the two obs
    // make 8.
    EXPECT_EQ(XMLCOUNTLINES(*document), 8);
}

// Elements nested past the limit end the caller's function in its own error, at any depth and
// through each function that reads XML; up to the limit they read.
TEST(TextFormats, DeepXmlRefusedByName)
{
    registerBaseFunctions();
    const FunctionRegistry &f = FunctionRegistry::instance();
    const auto nested = [](int levels) -> QString {
        return QStringLiteral("<a>").repeated(levels) + QStringLiteral("x") + QStringLiteral("</a>").repeated(levels);
    };
    // 200000 levels is far past the limit, so the refusal is tested well beyond its edge.
    const QString deep = nested(200000);
    for (const char *name : {"XMLTOOBJ", "XMLCOUNTLINES", "XMLLEFILHOS"}) {
        SCOPED_TRACE(name);
        try {
            const QString function = QString::fromLatin1(name);
            // XMLTOOBJ is reached as a template would reach it and the others through a plain
            // call; either way the message must name the function called.
            if (function == QLatin1StringView("XMLTOOBJ")) // open to templates
                f.callFromTemplate(function, {Value(deep), Value(QStringLiteral("a"))});
            else
                f.call(function, {Value(deep)});
            ADD_FAILURE() << "read";
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(name) + QStringLiteral(": XML aninhado demais (mais de 1000 níveis)"));
        }
    }
    // The limit is inclusive: kMaxXmlDepth levels parse, and one level more throws.
    EXPECT_THROW(parseXmlDocument(nested(kMaxXmlDepth + 1)), RuntimeError);
    const auto document = parseXmlDocument(nested(kMaxXmlDepth));
    ASSERT_TRUE(document);
    // At the limit the document still reads, and its single innermost element counts as one leaf.
    EXPECT_EQ(XMLCOUNTLINES(*document), 1);
    EXPECT_TRUE(XMLTOOBJ(nested(kMaxXmlDepth), QStringLiteral("^nada$")));
}
