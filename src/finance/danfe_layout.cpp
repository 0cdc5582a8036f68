/*
 * Lays out a DANFE, the printed form of an NF-e, as a PageDocument built from an NfeReport. Layout
 * draws the first page from top to bottom, and each block takes a y and answers the y below it.
 * The blocks are the header, the recipient, the duplicates, the taxes, the carrier and the item
 * heading; the ISSQN and additional-data foot is fixed at the page bottom. Items fill the space
 * above the foot and continue on pages that carry a short header. Lines of the two additional-data
 * boxes that did not fit follow the items. Sheet numbers and the test watermark are applied last,
 * once the page count is known.
 */
#include "finance/danfe_layout.h"

#include "finance/decimal_text.h"
#include "finance/nfe_key_format.h"
#include "finance/nfe_report.h"
#include "finance/text_masks.h"
#include "reports/template_renderer.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tivra {

namespace {

// Page geometry shared by every block: the page is kWidth wide, drawing stops at kBottom, and item
// lines advance in steps of kItemLine.
constexpr double kLeft = 0;
constexpr double kWidth = 2000;
constexpr double kBottom = 2860;
constexpr double kCaption = 28; // height of a box's caption line
constexpr double kItemLine = 32;
// Stands for "FOLHA x/y" until the page count is known.
const QString kSheetMark = QStringLiteral("FOLHA #");

// Point sizes: 5 for captions, 8 for values, 7 for section titles and 6 for item lines.
const PageFont kCaptionFont{QStringLiteral("Arial"), 5};
const PageFont kValueFont{QStringLiteral("Arial"), 8};
const PageFont kBoldValue{QStringLiteral("Arial"), 8, true};
const PageFont kSection{QStringLiteral("Arial"), 7, true};
const PageFont kItemFont{QStringLiteral("Arial"), 6};

// A labelled field: the caption in small letters over the value.
void field(Page &p, double x, double y, double w, double h, const QString &caption, const QString &value,
           Qt::Alignment align = Qt::AlignLeft, const PageFont &font = kValueFont)
{
    // The box takes the full height. The caption sits 4 below the box's top, and the value gets
    // the space under the caption line, less 2, with a margin of 8 on each side.
    p.rect(QRectF(x, y, w, h), PagePen{2});
    p.text(QRectF(x + 8, y + 4, w - 16, 0), caption, kCaptionFont);
    fitText(&p, QRectF(x + 8, y + kCaption, w - 16, h - kCaption - 2), value, font, align);
}

// The street, the number and the complement, as an address line shows them.
QString address(const QString &street, const QString &number, const QString &complement)
{
    // "Rua X", "10" and complement "fundos" give "Rua X, 10 - fundos"; a blank complement adds
    // nothing.
    QString out = street + QStringLiteral(", ") + number;
    if (!complement.trimmed().isEmpty())
        out += QStringLiteral(" - ") + complement.trimmed();
    return out;
}

// The complementary text as printed lines: its own line breaks kept, each line wrapped at blanks
// to the width of its box. Counting characters would let a line of wide capitals run past the
// box's edge, where it is cut.
QStringList infoLines(const QString &text, double width)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList out;
    // An empty paragraph yields no line, so blank lines in the text disappear.
    for (const QString &paragraph : text.split(breaks)) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // Words are added while the joined line's measured width fits. The word that overflows
            // starts the next line.
            if (kItemFont.textWidth(joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                out << line;
            line = word;
            while (kItemFont.textWidth(line) > width) { // a word wider than the box
                // The over-wide word is cut into the longest heads that fit. If not even one
                // character fits, the loop stops and the rest of the word is kept as one line.
                const QString head = kItemFont.fitted(line, width);
                if (head.isEmpty())
                    break;
                out << head;
                line = line.mid(head.size());
            }
        }
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

// Draws a section title and answers the y 40 below it, where that section's boxes begin.
double section(Page &p, double y, const QString &title)
{
    p.text(kLeft, y + 4, title, kSection);
    return y + 40;
}

QString money(const NfeReport &r, const QString &category, const QString &name)
{
    const NfeVariable *v = r.find(category, name);
    // A missing variable or an empty value prints as zero with two decimals.
    if (!v)
        return decimalText(QStringLiteral("0"), 2);
    const QString text = v->value.display();
    return decimalText(text.isEmpty() ? QStringLiteral("0") : text, 2);
}

// Holds the report and the document being built. build drives the whole layout, and each other
// method draws one block on the page it is given.
struct Layout
{
    const NfeReport &r;
    PageDocument doc;

    QString v(const char *category, const char *name) const
    {
        return r.var(QString::fromLatin1(category), QString::fromLatin1(name));
    }

    // Receipt stub and issuer block; answers the y below them.
    double header(Page &p, bool first)
    {
        // On the first page the receipt stub (140 high) comes first, with a dashed cut line in a
        // gap of 30, so the issuer block starts at 170. On later pages the issuer block starts at
        // 0.
        double y = 0;
        if (first) {
            p.rect(QRectF(kLeft, y, 1600, 70), PagePen{2});
            fitText(&p, QRectF(kLeft + 8, y + 6, 1584, 60),
                QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA "
                               "INDICADA AO LADO").arg(v("Emit", "Emit_XNOME")),
                kCaptionFont, Qt::AlignLeft);
            field(p, kLeft, y + 70, 400, 70, QStringLiteral("DATA DE RECEBIMENTO"), QString());
            field(p, kLeft + 400, y + 70, 1200, 70, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), QString());
            p.rect(QRectF(kLeft + 1600, y, 400, 140), PagePen{2});
            p.text(QRectF(kLeft + 1600, y + 10, 400, 0), QStringLiteral("NF-e"), kSection, Qt::black, Qt::AlignHCenter);
            fitText(&p, QRectF(kLeft + 1608, y + 50, 384, 36), QStringLiteral("Nº ") + v("IDE", "IDE_NNF"), kBoldValue,
                Qt::AlignHCenter);
            fitText(&p, QRectF(kLeft + 1608, y + 90, 384, 36), QStringLiteral("SÉRIE ") + v("IDE", "IDE_SERIE"), kBoldValue,
                Qt::AlignHCenter);
            y += 140;
            p.line(kLeft, y + 15, kLeft + kWidth, y + 15, PagePen{1, Qt::black, Qt::DashLine});
            y += 30;
        }
        // Issuer
        p.rect(QRectF(kLeft, y, 800, 330), PagePen{2});
        p.text(QRectF(kLeft + 10, y + 10, 780, 0), QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), kCaptionFont);
        fitText(&p, QRectF(kLeft + 10, y + 50, 780, 100), v("Emit", "Emit_XNOME"), PageFont{QStringLiteral("Arial"), 10, true},
            Qt::AlignHCenter);
        const QString street = address(v("enderEmit", "enderEmit_XLGR"), v("enderEmit", "enderEmit_NRO"),
                                       v("enderEmit", "enderEmit_XCPL"));
        fitText(&p, QRectF(kLeft + 10, y + 155, 780, 60), street, kValueFont, Qt::AlignHCenter);
        fitText(&p, QRectF(kLeft + 10, y + 218, 780, 50),
            v("enderEmit", "enderEmit_XBAIRRO") + QStringLiteral(" - ") + MASKCEP(v("enderEmit", "enderEmit_CEP")),
            kValueFont, Qt::AlignHCenter);
        fitText(&p, QRectF(kLeft + 10, y + 272, 780, 50),
            v("enderEmit", "enderEmit_XMUN") + QStringLiteral(" - ") + v("enderEmit", "enderEmit_UF") +
                QStringLiteral("  Fone: ") + MASKFONE(v("enderEmit", "enderEmit_FONE")),
            kValueFont, Qt::AlignHCenter);
        // DANFE title, entry or exit, number and sheet
        p.rect(QRectF(kLeft + 800, y, 330, 330), PagePen{2});
        p.text(QRectF(kLeft + 800, y + 10, 330, 0), QStringLiteral("DANFE"), PageFont{QStringLiteral("Arial"), 12, true},
               Qt::black, Qt::AlignHCenter);
        p.text(QRectF(kLeft + 810, y + 70, 310, 60), QStringLiteral("Documento Auxiliar da Nota Fiscal Eletrônica"),
               kCaptionFont, Qt::black, Qt::AlignHCenter | Qt::AlignTop, true);
        p.text(QRectF(kLeft + 820, y + 130, 200, 0), QStringLiteral("0 - ENTRADA"), kCaptionFont);
        p.text(QRectF(kLeft + 820, y + 160, 200, 0), QStringLiteral("1 - SAÍDA"), kCaptionFont);
        p.rect(QRectF(kLeft + 1040, y + 130, 50, 50), PagePen{2});
        p.text(QRectF(kLeft + 1040, y + 140, 50, 0), v("IDE", "IDE_TPNF"), kBoldValue, Qt::black, Qt::AlignHCenter);
        fitText(&p, QRectF(kLeft + 808, y + 200, 314, 36), QStringLiteral("Nº ") + v("IDE", "IDE_NNF"), kBoldValue,
            Qt::AlignHCenter);
        fitText(&p, QRectF(kLeft + 808, y + 240, 314, 36), QStringLiteral("SÉRIE ") + v("IDE", "IDE_SERIE"), kBoldValue,
            Qt::AlignHCenter);
        // Every page gets the same placeholder; build replaces it with that page's own number once
        // all pages exist.
        p.text(QRectF(kLeft + 800, y + 280, 330, 0), kSheetMark, kBoldValue, Qt::black, Qt::AlignHCenter);
        // Access key, its barcode and where to check it
        const double kx = kLeft + 1130;
        const double kw = kWidth - 1130;
        p.rect(QRectF(kx, y, kw, 150), PagePen{2});
        // The barcode is drawn only for a key that passes the NF-e key check, while the masked key
        // text is printed either way.
        if (isNfeKey(r.key()))
            p.barcode(QRectF(kx + 30, y + 15, kw - 60, 120), BarcodeKind::Code128, r.key());
        field(p, kx, y + 150, kw, 80, QStringLiteral("CHAVE DE ACESSO"), nfeKeyMasked(r.key()), Qt::AlignHCenter,
              kBoldValue);
        p.rect(QRectF(kx, y + 230, kw, 100), PagePen{2});
        p.text(QRectF(kx + 10, y + 245, kw - 20, 80),
               QStringLiteral("Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal "
                              "ou no site da Sefaz Autorizadora"),
               kValueFont, Qt::black, Qt::AlignHCenter | Qt::AlignTop, true);
        // Two rows of 70 come below the 330-high block, and the header answers 10 below them: 650
        // on the first page, 480 on the others.
        y += 330;
        field(p, kLeft, y, 1130, 70, QStringLiteral("NATUREZA DA OPERAÇÃO"), v("IDE", "IDE_NATOP"));
        field(p, kLeft + 1130, y, kw, 70, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"),
              QString(v("infProt", "infProt_NPROT") + QLatin1Char(' ') + v("infProt", "infProt_DHRECBTO")).trimmed(),
              Qt::AlignHCenter);
        y += 70;
        field(p, kLeft, y, 660, 70, QStringLiteral("INSCRIÇÃO ESTADUAL"), v("Emit", "Emit_IE"));
        field(p, kLeft + 660, y, 670, 70, QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), v("Emit", "Emit_IEST"));
        // An issuer CNPJ of "-" falls back to the CPF.
        const QString cnpj = v("Emit", "Emit_CNPJ") != u"-" ? v("Emit", "Emit_CNPJ") : v("Emit", "Emit_CPF");
        field(p, kLeft + 1330, y, 670, 70, QStringLiteral("CNPJ / CPF"), MASKCNPJCPF(cnpj));
        return y + 80;
    }

    double recipient(Page &p, double y)
    {
        y = section(p, y, QStringLiteral("DESTINATÁRIO / REMETENTE"));
        // A non-empty recipient CNPJ is preferred over the CPF.
        const QString doc = !v("Dest", "Dest_CNPJ").isEmpty() ? v("Dest", "Dest_CNPJ") : v("Dest", "Dest_CPF");
        field(p, kLeft, y, 1250, 70, QStringLiteral("NOME / RAZÃO SOCIAL"), v("Dest", "Dest_XNOME"));
        field(p, kLeft + 1250, y, 450, 70, QStringLiteral("CNPJ / CPF"), MASKCNPJCPF(doc));
        field(p, kLeft + 1700, y, 300, 70, QStringLiteral("DATA DA EMISSÃO"), v("IDE", "IDE_DEMI"));
        y += 70;
        field(p, kLeft, y, 1000, 70, QStringLiteral("ENDEREÇO"),
              address(v("enderDest", "enderDest_XLGR"), v("enderDest", "enderDest_NRO"), v("enderDest", "enderDest_XCPL")));
        field(p, kLeft + 1000, y, 450, 70, QStringLiteral("BAIRRO / DISTRITO"), v("enderDest", "enderDest_XBAIRRO"));
        field(p, kLeft + 1450, y, 250, 70, QStringLiteral("CEP"), MASKCEP(v("enderDest", "enderDest_CEP")));
        field(p, kLeft + 1700, y, 300, 70, QStringLiteral("DATA DA SAÍDA/ENTRADA"), v("IDE", "IDE_DSAIENT"));
        y += 70;
        field(p, kLeft, y, 800, 70, QStringLiteral("MUNICÍPIO"), v("enderDest", "enderDest_XMUN"));
        field(p, kLeft + 800, y, 400, 70, QStringLiteral("FONE / FAX"), MASKFONE(v("enderDest", "enderDest_FONE")));
        field(p, kLeft + 1200, y, 100, 70, QStringLiteral("UF"), v("enderDest", "enderDest_UF"));
        field(p, kLeft + 1300, y, 700, 70, QStringLiteral("INSCRIÇÃO ESTADUAL"), v("Dest", "Dest_IE"));
        return y + 80;
    }

    double duplicates(Page &p, double y)
    {
        // With no duplicates there is no section, and the block takes no height.
        if (r.faturas.rowCount() == 0)
            return y;
        y = section(p, y, QStringLiteral("FATURA / DUPLICATAS"));
        const int perRow = 5;
        // Each row holds five boxes of 400. With seven duplicates, the seventh goes to x 400 on
        // the second row, and the block answers y plus two rows of 90 plus 10.
        const double w = kWidth / perRow;
        for (int i = 0; i < r.faturas.rowCount(); ++i) {
            const double x = kLeft + (i % perRow) * w;
            const double top = y + (i / perRow) * 90;
            p.rect(QRectF(x, top, w, 90), PagePen{2});
            fitText(&p, QRectF(x + 8, top + 6, w - 16, 26), QStringLiteral("Nº ") + r.faturas.text(i, QStringLiteral("nDup")),
                kItemFont, Qt::AlignLeft);
            fitText(&p, QRectF(x + 8, top + 34, w - 16, 26),
                QStringLiteral("Venc. ") + r.faturas.text(i, QStringLiteral("dVenc")), kItemFont, Qt::AlignLeft);
            fitText(&p, QRectF(x + 8, top + 62, w - 16, 26),
                QStringLiteral("Valor R$ ") + decimalText(r.faturas.text(i, QStringLiteral("VDup")), 2), kItemFont,
                Qt::AlignLeft);
        }
        return y + ((r.faturas.rowCount() + perRow - 1) / perRow) * 90 + 10;
    }

    double taxes(Page &p, double y)
    {
        y = section(p, y, QStringLiteral("CÁLCULO DO IMPOSTO"));
        // Six columns, each a sixth of the width, in two rows of 70; only the note's total is
        // bold.
        const double w = kWidth / 6;
        const QList<std::pair<const char *, const char *>> row1{{"BASE DE CÁLC. DO ICMS", "Total_VBC"},
                                                                {"VALOR DO ICMS", "Total_VICMS"},
                                                                {"BASE DE CÁLC. ICMS S.T.", "Total_VBCST"},
                                                                {"VALOR DO ICMS SUBST.", "Total_VST"},
                                                                {"VALOR APROX. TRIBUTOS", "Total_VTOTTRIB"},
                                                                {"VALOR TOTAL DOS PRODUTOS", "Total_VPROD"}};
        const QList<std::pair<const char *, const char *>> row2{{"VALOR DO FRETE", "Total_VFRETE"},
                                                                {"VALOR DO SEGURO", "Total_VSEG"},
                                                                {"DESCONTO", "Total_VDESC"},
                                                                {"OUTRAS DESPESAS", "Total_VOUTRO"},
                                                                {"VALOR TOTAL DO IPI", "Total_VIPI"},
                                                                {"VALOR TOTAL DA NOTA", "Total_VNF"}};
        for (int i = 0; i < 6; ++i) {
            field(p, kLeft + i * w, y, w, 70, QString::fromUtf8(row1.at(i).first),
                  money(r, QStringLiteral("Total"), QString::fromLatin1(row1.at(i).second)), Qt::AlignRight);
            field(p, kLeft + i * w, y + 70, w, 70, QString::fromUtf8(row2.at(i).first),
                  money(r, QStringLiteral("Total"), QString::fromLatin1(row2.at(i).second)), Qt::AlignRight,
                  i == 5 ? kBoldValue : kValueFont);
        }
        return y + 150;
    }

    double carrier(Page &p, double y)
    {
        y = section(p, y, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
        static const QStringList freight{QStringLiteral("0-Emitente"), QStringLiteral("1-Destinatário"),
                                         QStringLiteral("2-Terceiros"), QStringLiteral("3-Próprio Remetente"),
                                         QStringLiteral("4-Próprio Destinatário")};
        const QString mode = v("Transp", "Transp_MODFRETE");
        const int m = mode.toInt();
        // Code 9 prints "9-Sem Frete", and codes 0 to 4 print their text ("2" gives
        // "2-Terceiros"). A number such as 7 prints as it stands.
        const QString modeText = mode == u"9" ? QStringLiteral("9-Sem Frete")
                                 : (!mode.isEmpty() && m >= 0 && m < freight.size()) ? freight.at(m)
                                                                                       : mode;
        const QString doc = v("Transp", "Transp_CNPJ") != u"" ? v("Transp", "Transp_CNPJ") : v("Transp", "Transp_CPF");
        field(p, kLeft, y, 700, 70, QStringLiteral("NOME / RAZÃO SOCIAL"), v("Transp", "Transp_XNOME"));
        field(p, kLeft + 700, y, 300, 70, QStringLiteral("FRETE POR CONTA"), modeText);
        field(p, kLeft + 1000, y, 200, 70, QStringLiteral("CÓDIGO ANTT"), v("TranspVeiculo", "TranspVeiculo_RNTC"));
        field(p, kLeft + 1200, y, 200, 70, QStringLiteral("PLACA DO VEÍCULO"), v("TranspVeiculo", "TranspVeiculo_PLACA"));
        field(p, kLeft + 1400, y, 100, 70, QStringLiteral("UF"), v("TranspVeiculo", "TranspVeiculo_UF"));
        field(p, kLeft + 1500, y, 500, 70, QStringLiteral("CNPJ / CPF"), MASKCNPJCPF(doc));
        y += 70;
        field(p, kLeft, y, 1000, 70, QStringLiteral("ENDEREÇO"), v("Transp", "Transp_XENDER"));
        field(p, kLeft + 1000, y, 400, 70, QStringLiteral("MUNICÍPIO"), v("Transp", "Transp_XMUN"));
        field(p, kLeft + 1400, y, 100, 70, QStringLiteral("UF"), v("Transp", "Transp_UF"));
        field(p, kLeft + 1500, y, 500, 70, QStringLiteral("INSCRIÇÃO ESTADUAL"), v("Transp", "Transp_IE"));
        y += 70;
        const QList<std::pair<const char *, const char *>> volumes{
            {"QUANTIDADE", "TranspVolume_QVOL"}, {"ESPÉCIE", "TranspVolume_ESP"},   {"MARCA", "TranspVolume_MARCA"},
            {"NUMERAÇÃO", "TranspVolume_NVOL"},  {"PESO BRUTO", "TranspVolume_PESOB"}, {"PESO LÍQUIDO", "TranspVolume_PESOL"}};
        // The six volume fields share the width equally.
        const double w = kWidth / volumes.size();
        for (int i = 0; i < volumes.size(); ++i)
            field(p, kLeft + i * w, y, w, 70, QString::fromUtf8(volumes.at(i).first),
                  r.var(QStringLiteral("TranspVolume"), QString::fromLatin1(volumes.at(i).second)));
        return y + 80;
    }

    struct Column
    {
        const char *caption;
        double width;
        Qt::Alignment align;
    };
    static const QList<Column> &columns()
    {
        // The widths add up to 2000, the full kWidth, so the columns fill the row exactly.
        static const QList<Column> c{{"CÓDIGO", 150, Qt::AlignLeft},    {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 560, Qt::AlignLeft},
                                     {"NCM/SH", 110, Qt::AlignLeft},    {"CST", 60, Qt::AlignHCenter},
                                     {"CFOP", 70, Qt::AlignHCenter},    {"UN", 60, Qt::AlignHCenter},
                                     {"QUANT.", 130, Qt::AlignRight},   {"V.UNIT.", 140, Qt::AlignRight},
                                     {"V.TOTAL", 150, Qt::AlignRight},  {"BC ICMS", 140, Qt::AlignRight},
                                     {"V.ICMS", 120, Qt::AlignRight},   {"V.IPI", 110, Qt::AlignRight},
                                     {"ALÍQ. ICMS", 90, Qt::AlignRight}, {"ALÍQ. IPI", 110, Qt::AlignRight}};
        return c;
    }

    double itemHeading(Page &p, double y)
    {
        y = section(p, y, QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"));
        double x = kLeft;
        for (const Column &c : columns()) {
            p.rect(QRectF(x, y, c.width, 50), PagePen{2});
            p.text(QRectF(x + 4, y + 6, c.width - 8, 40), QString::fromUtf8(c.caption), kCaptionFont, Qt::black,
                   Qt::AlignHCenter | Qt::AlignTop, true);
            x += c.width;
        }
        return y + 50;
    }

    QStringList itemCells(int row) const
    {
        const NfeDataSet &d = r.produto;
        // The CST column joins the origin with the CSOSN when there is one, and with the CST
        // otherwise: origin 0 and CST 00 give 000.
        const QString cst = d.text(row, QStringLiteral("CSOSN")).isEmpty()
                                ? d.text(row, QStringLiteral("orig")) + d.text(row, QStringLiteral("CST"))
                                : d.text(row, QStringLiteral("orig")) + d.text(row, QStringLiteral("CSOSN"));
        // The values follow the order of columns(). Quantity and unit price get four places, and
        // every other number gets two.
        return {d.text(row, QStringLiteral("cProd")),
                d.text(row, QStringLiteral("xProd")),
                d.text(row, QStringLiteral("NCM")),
                cst,
                d.text(row, QStringLiteral("CFOP")),
                d.text(row, QStringLiteral("uCom")),
                decimalText(d.text(row, QStringLiteral("qCom")), 4),
                decimalText(d.text(row, QStringLiteral("vunCom")), 4),
                decimalText(d.text(row, QStringLiteral("vProd")), 2),
                decimalText(d.text(row, QStringLiteral("vBC")), 2),
                decimalText(d.text(row, QStringLiteral("vICMS")), 2),
                decimalText(d.text(row, QStringLiteral("IPIvIPI")), 2),
                decimalText(d.text(row, QStringLiteral("pICMS")), 2),
                decimalText(d.text(row, QStringLiteral("IPIpIPI")), 2)};
    }

    // The description column and the additional product text take as many lines as their text
    // needs: a long description is wrapped inside its column, never cut at its edge.
    static constexpr int kDescription = 1;
    // The extra text starts 4 inside the description column and takes that column's width less 8:
    // 552 of 560.
    static constexpr double kExtraX = kLeft + 154;
    static constexpr double kExtraWidth = 552;

    QString extraText(int row) const
    {
        // Only CR LF pairs become spaces, so the extra text wraps as one paragraph.
        return r.produto.text(row, QStringLiteral("infadprod")).trimmed().replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }

    static double rowHeight(const QString &text, double width)
    {
        // The line count is the wrapped height divided by one line's height, rounded, and at least
        // one; each line is kItemLine high. A description that wraps to three lines gives 96.
        const double lines = std::round(kItemFont.wrappedHeight(text, width) / kItemFont.lineHeight());
        return std::max(1.0, lines) * kItemLine;
    }

    // The product's line, drawn when there is a page: the description wraps in its column, every
    // other value keeps one line in letters as small as it needs, or wraps when even those are
    // too wide. Answers the line's height.
    double cells(Page *p, double y, int row) const
    {
        const QStringList texts = itemCells(row);
        double x = kLeft;
        double height = kItemLine;
        // With a null page the same code only measures, and that is how itemHeight sizes a row
        // before its page is chosen.
        for (int i = 0; i < columns().size(); ++i) {
            const Column &c = columns().at(i);
            if (i == kDescription) {
                if (p)
                    p->text(QRectF(x + 4, y + 4, c.width - 8, 0), texts.at(i), kItemFont, Qt::black,
                            c.align | Qt::AlignTop, true);
                height = std::max(height, rowHeight(texts.at(i), c.width - 8));
            } else {
                // fitText answers the height it used, and 8 of padding is added back before
                // comparing with the row.
                const double used = fitText(p, QRectF(x + 4, y + 4, c.width - 8, kItemLine - 8), texts.at(i), kItemFont, c.align);
                height = std::max(height, used + 8);
            }
            x += c.width;
        }
        return height;
    }

    double extraHeight(int row) const
    {
        const QString extra = extraText(row);
        return extra.isEmpty() ? 0 : rowHeight(extra, kExtraWidth);
    }

    // One product: its line, and the additional product text under it.
    double item(Page &p, double y, int row)
    {
        double h = cells(&p, y, row);
        const QString extra = extraText(row);
        if (!extra.isEmpty()) {
            p.text(QRectF(kExtraX, y + h, kExtraWidth, 0), extra, kItemFont, Qt::black, Qt::AlignLeft | Qt::AlignTop, true);
            // The extra text's height is added under the product line, so the grey rule is drawn
            // at the product's full bottom.
            h += extraHeight(row);
        }
        p.line(kLeft, y + h, kLeft + kWidth, y + h, PagePen{1, QColor(160, 160, 160)});
        return y + h;
    }

    double itemHeight(int row) const
    {
        // Measured with no page and y 0, so the result depends only on the row's texts.
        return cells(nullptr, 0, row) + extraHeight(row);
    }

    // ISSQN and additional data at the foot of the first page.
    void foot(Page &p, double y)
    {
        // Drawn at the limit build sets, 2380. The section title brings y to 2420, the ISSQN row
        // to 2490, and the next title to 2530, so the boxes below end exactly at kBottom.
        y = section(p, y, QStringLiteral("CÁLCULO DO ISSQN"));
        field(p, kLeft, y, 500, 70, QStringLiteral("INSCRIÇÃO MUNICIPAL"), v("Emit", "Emit_IM"));
        field(p, kLeft + 500, y, 500, 70, QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), money(r, QStringLiteral("ISSQN"), QStringLiteral("ISSQN_VSERV")),
              Qt::AlignRight);
        field(p, kLeft + 1000, y, 500, 70, QStringLiteral("BASE DE CÁLCULO DO ISSQN"), money(r, QStringLiteral("ISSQN"), QStringLiteral("ISSQN_VBC")),
              Qt::AlignRight);
        field(p, kLeft + 1500, y, 500, 70, QStringLiteral("VALOR DO ISSQN"), money(r, QStringLiteral("ISSQN"), QStringLiteral("ISSQN_VISS")),
              Qt::AlignRight);
        y += 70;
        y = section(p, y, QStringLiteral("DADOS ADICIONAIS"));
        // Both boxes run from here down to kBottom.
        p.rect(QRectF(kLeft, y, 1300, kBottom - y), PagePen{2});
        p.text(QRectF(kLeft + 8, y + 4, 600, 0), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), kCaptionFont);
        double line = y + kCaption;
        // At most kInfoLines lines are printed here, 8 steps of 32 below the caption; the rest go
        // to the continuation after the items.
        for (const QString &text : infoLines(v("infAdic", "infAdic_INFCPL"), kInfoWidth).mid(0, kInfoLines)) {
            p.text(QRectF(kLeft + 8, line, kInfoWidth, 0), text, kItemFont);
            line += kItemLine;
        }
        // The fiscal note in lines that fit its box; what the box cannot hold follows the items.
        p.rect(QRectF(kLeft + 1300, y, 700, kBottom - y), PagePen{2});
        p.text(QRectF(kLeft + 1308, y + 4, 684, 0), QStringLiteral("RESERVADO AO FISCO"), kCaptionFont);
        line = y + kCaption;
        for (const QString &text : fiscoLines().mid(0, kInfoLines)) {
            p.text(QRectF(kLeft + 1308, line, kFiscoWidth, 0), text, kItemFont);
            line += kItemLine;
        }
    }

    QStringList fiscoLines() const { return infoLines(v("infAdic", "infAdic_INFADFISCO"), kFiscoWidth); }

    // Lines a first-page box could not hold, under a heading of their own after the items.
    double continuation(Page *&p, double y, const QString &title, const QStringList &lines)
    {
        // When nothing is left over there is no heading and y is unchanged. The page pointer is
        // taken by reference, so the caller follows any page added here, and the second
        // continuation starts where the first one stopped.
        if (lines.isEmpty())
            return y;
        y = section(*p, y + 20, title);
        for (const QString &text : lines) {
            // A line that would pass kBottom starts a new page with the short header and the same
            // title again.
            if (y + kItemLine > kBottom) {
                p = &doc.addPage();
                y = section(*p, header(*p, false), title);
            }
            p->text(QRectF(kLeft + 8, y, kWidth - 16, 0), text, kItemFont);
            y += kItemLine;
        }
        return y;
    }

    // An NF-e of the test environment says so across every page.
    void testEnvironmentMark()
    {
        // Only environment code 2 marks the pages. It runs after every page has been added, so
        // continuation pages are marked too.
        if (v("IDE", "IDE_TPAMB").trimmed() != u"2")
            return;
        for (int i = 0; i < doc.pageCount(); ++i) {
            Page &p = doc.page(i);
            p.text(QRectF(kLeft, 1500, kWidth, 0), QStringLiteral("SEM VALOR FISCAL"),
                   PageFont{QStringLiteral("Arial"), 36, true}, QColor(190, 190, 190), Qt::AlignHCenter);
            p.text(QRectF(kLeft, 1680, kWidth, 0), QStringLiteral("NF-e EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"),
                   PageFont{QStringLiteral("Arial"), 16, true}, QColor(190, 190, 190), Qt::AlignHCenter);
        }
    }

    // 40 for a section title, 70 for the ISSQN row, 40 for a section title and 330 for the boxes
    // make 480, so the first page's items must end by 2860 − 480 = 2380.
    static constexpr double kFootHeight = 40 + 70 + 40 + 330; // ISSQN and additional data
    static constexpr double kInfoWidth = 1284;                 // the complementary text's lines
    static constexpr int kInfoLines = 8;                       // of them, in the first page's box
    static constexpr double kFiscoWidth = 684;                 // the fiscal note's lines

    void build()
    {
        doc.setTitle(r.title);
        Page *p = &doc.addPage();
        double y = header(*p, true);
        y = recipient(*p, y);
        y = duplicates(*p, y);
        y = taxes(*p, y);
        y = carrier(*p, y);
        y = itemHeading(*p, y);
        double limit = kBottom - kFootHeight;
        // The foot is drawn before any item, at the fixed limit, and item rows stay above it.
        foot(*p, limit);
        for (int row = 0; row < r.produto.rowCount(); ++row) {
            // A product that would cross the limit moves whole to a new page. That page has the
            // short header and the item heading, so items start at 570, and it has no foot, so its
            // limit becomes kBottom.
            if (y + itemHeight(row) > limit) {
                p = &doc.addPage();
                y = itemHeading(*p, header(*p, false));
                limit = kBottom;
            }
            y = item(*p, y, row);
        }
        // The complementary text's lines after the first eight continue below the last item,
        // followed by the fiscal note's remaining lines.
        y = continuation(p, y, QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)"),
                         infoLines(v("infAdic", "infAdic_INFCPL"), kInfoWidth).mid(kInfoLines));
        continuation(p, y, QStringLiteral("RESERVADO AO FISCO (CONTINUAÇÃO)"), fiscoLines().mid(kInfoLines));
        testEnvironmentMark();
        // The page count is final only here. With three pages, the placeholder on the second
        // becomes "FOLHA 2/3".
        const int total = doc.pageCount();
        for (int i = 0; i < total; ++i)
            for (PageItem &item : doc.page(i).items())
                if (item.kind == PageItem::Kind::Text && item.text == kSheetMark)
                    item.text = QStringLiteral("FOLHA %1/%2").arg(i + 1).arg(total);
    }
};

} // namespace

PageDocument danfeDocument(const NfeReport &report)
{
    // The document is moved out of the layout, which only refers to the report.
    Layout layout{report, PageDocument(report.title)};
    layout.build();
    return std::move(layout.doc);
}

} // namespace tivra
