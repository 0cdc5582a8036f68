/*
 * Lays out the statement record types column by column and, from those layouts and from lists
 * written out by hand, collects the number columns of each record type so that a received line's
 * numbers can be checked. numberColumns() builds its table once, on the first call, partly by
 * reading the layouts through numbersOf(), so a width changed in a layout moves the columns
 * checked with it. numberFault() takes the line's two-character type, tries the quick byte check
 * plainField() on each number and passes only the fields it rejects to receivedNumberFault().
 * keyEnd() uses the same type to give the column where a record's key ends.
 */
#include "comm/statement_layouts.h"

#include "comm/received_number.h"

#include <QHash>

namespace tivra::statement {

namespace {

// Every layout starts with the record type in columns 1-2.
TLineRead layout()
{
    // TIPO is given save false, so LineFields::saved() leaves it out of the rows written.
    TLineRead r;
    r.Add(QStringLiteral("TIPO"), 2, u'C', false);
    return r;
}

void add(TLineRead &r, const char *name, int width, QChar type = u'C', bool save = true, int decimals = 0)
{
    r.Add(QString::fromLatin1(name), width, type, save, true, decimals);
}

// `places` after the point, as the central writes them.
void number(TLineRead &r, const char *name, int width, int places)
{
    // For QTDE, of width 10 with 3 places, numberColumns() reports decimals 3, and plainField()
    // then allows at most 10 - 4 = 6 digits in the whole part.
    add(r, name, width, u'N', true, places);
}

void numbersOf(const TLineRead &r, QList<NumberColumns> &out, int offset = 0, const QString &suffix = {})
{
    // Only number fields lying in the line are listed; offset shifts a nested layout's columns and
    // suffix tells its names apart, so the bank bill's NVALOR is listed as "NVALOR DO BOLETO"
    // beside the receivable's own NVALOR.
    for (const TLineRead::Field &f : r.aFields())
        if (f.inLine && f.type == u'N')
            out.append({f.name + suffix, f.start + offset, f.width, f.decimals});
}

} // namespace

TLineRead eventLayout()
{
    // keyEnd("03") is 53 because the widths up to CCDISOL add up to it from column 1: 2 + 3 + 10 +
    // 7 + 7 + 6 + 9 + 6 + 3. A field inserted or widened before CCDISOL needs that end moved too.
    TLineRead r = layout();
    add(r, "TIPO_REG", 3);
    number(r, "QTDE", 10, 3);
    add(r, "CODIGO", 7);
    add(r, "CCDANA", 7);
    add(r, "CCDNFE", 6);
    add(r, "CCDNFS", 9);
    add(r, "CCDSOL", 6);
    add(r, "CCDISOL", 3);
    add(r, "CCDFICT", 6);
    add(r, "CDOCUM", 10);
    add(r, "DTALTER", 10, u'D');
    add(r, "HORALTER", 8);
    number(r, "TIPOENT", 1, 0);
    return r;
}

TLineRead invoiceLayout()
{
    TLineRead r = layout();
    add(r, "CODIGO", 6);
    add(r, "CCDFIC", 6);
    add(r, "DATA", 10, u'D');
    add(r, "CCDCFOP", 4);
    add(r, "DOCUM", 20);
    add(r, "DTEMI", 10, u'D');
    for (const char *name : {"BASEICMS", "VLRICMS", "BASEICMSS", "VLRICMSS", "VLRPROD", "VLRFRETE", "VLRSEGUR",
                             "VLROUTRA", "VLRIPI", "VLRDESCO", "VLRTOTAL"})
        number(r, name, 17, 2);
    add(r, "DATARET", 10, u'D', false);
    number(r, "PESOBRUTO", 19, 3);
    return r;
}

TLineRead invoiceItemLayout()
{
    TLineRead r = layout();
    // keyEnd("04") is 8: the 2 columns of TIPO and the 6 of CCDNF.
    add(r, "CCDNF", 6);
    add(r, "PRODUTO", 10, u'C', false);
    number(r, "QTDE", 10, 3);
    number(r, "PRECO", 19, 2);
    number(r, "IPI", 3, 0);
    number(r, "ICMS", 7, 2);
    number(r, "REDUCAO", 7, 2);
    add(r, "SITUA", 3);
    add(r, "ITEMSEQ", 3);
    number(r, "VERBA", 19, 2);
    number(r, "PRECODEC", 19, 2);
    number(r, "RECUP", 19, 2);
    r.Add(QStringLiteral("CCDPROD"), 7, u'C', true, false);
    r.Add(QStringLiteral("CODUNID"), 3, u'C', true, false);
    return r;
}

TLineRead receivableLayout()
{
    // keyEnd("10") is 135: 2 + 10 + 19 + 1 + 1 + 41 + 30 + 24 + 7 columns through CCODIG. The 41
    // columns of LINHA, 34 to 74, hold the bank bill.
    TLineRead r = layout();
    add(r, "DDTDOC", 10, u'D');
    number(r, "NVALOR", 19, 2);
    add(r, "CSITPG", 1);
    add(r, "CSITAP", 1);
    add(r, "LINHA", 41, u'C', false);
    add(r, "CDESCR", 30);
    add(r, "CDOCUM", 24);
    add(r, "CCODIG", 7);
    add(r, "CODMOV", 7);
    add(r, "CCDDTB", 8);
    add(r, "CCDAGRUP", 10, u'C', false);
    add(r, "CCDFIC", 6);
    return r;
}

TLineRead bankBillLayout()
{
    // No TIPO here, so the fields count from column 1 of the LINHA slice, which is why
    // numberColumns() adds 33 to their starts for record "10".
    TLineRead r;
    add(r, "VENCTO", 10, u'D');
    number(r, "NVALOR", 10, 2);
    add(r, "CNOSSO", 15);
    add(r, "CCDBCO", 3);
    r.Add(QStringLiteral("CODIGO"), 10, u'C', true, false);
    r.Add(QStringLiteral("CCDFIC"), 6, u'C', true, false);
    return r;
}

TLineRead movementLayout()
{
    TLineRead r = layout();
    add(r, "CCODIG", 7);
    add(r, "CDCONTA", 7);
    add(r, "CDMVTO", 7);
    add(r, "DDTMOV", 10, u'D');
    number(r, "NVALOR", 11, 2);
    number(r, "NACRES", 11, 2);
    number(r, "NDECRE", 11, 2);
    r.Add(QStringLiteral("CCDFIC"), 6, u'C', true, false);
    return r;
}

namespace {

} // namespace

const QList<NumberColumns> &numberColumns(QByteArrayView type)
{
    // Built once, on the first call, and never changed afterwards.
    static const QHash<QByteArray, QList<NumberColumns>> all = [] {
        QHash<QByteArray, QList<NumberColumns>> out;
        // Records read by column.
        out.insert("01", {{QStringLiteral("ORIGEM"), 29, 1, 0},
                          {QStringLiteral("NITEMS"), 58, 3, 0},
                          {QStringLiteral("NITEMSA"), 61, 3, 0},
                          {QStringLiteral("TOTAL"), 64, 19, 2},
                          {QStringLiteral("SITUACAO"), 83, 1, 0}});
        out.insert("02", {{QStringLiteral("QTDEPED"), 22, 10, 3},
                          {QStringLiteral("PRECO"), 32, 19, 2},
                          {QStringLiteral("PRAZO"), 51, 3, 0},
                          {QStringLiteral("STATUS"), 54, 1, 0}});
        out.insert("19", {{QStringLiteral("QTDE"), 117, 15, 3},
                          {QStringLiteral("IPI"), 132, 10, 2},
                          {QStringLiteral("PESO"), 142, 19, 3}});
        // The product list's own record: a whole pack quantity that may fill its columns.
        out.insert("50", {{QStringLiteral("QTDE"), 107, 15, 0},
                          {QStringLiteral("IPI"), 146, 5, 2},
                          {QStringLiteral("PESO"), 151, 19, 3}});
        // Records read through their layouts; the bank bill lies in columns 34-74 of "10".
        numbersOf(eventLayout(), out["03"]);
        numbersOf(invoiceItemLayout(), out["04"]);
        numbersOf(invoiceLayout(), out["06"]);
        numbersOf(receivableLayout(), out["10"]);
        // Appended after the receivable's own numbers in the same list; with offset 33, column 1
        // of the bill is column 34 of the line.
        numbersOf(bankBillLayout(), out["10"], 33, QStringLiteral(" DO BOLETO"));
        numbersOf(movementLayout(), out["15"]);
        return out;
    }();
    // Asked for every line: found by the two characters as a number, not by hashing a text.
    static const QHash<int, const QList<NumberColumns> *> byCode = [] {
        // Holds pointers into all, which is never changed after it is built, so those pointers
        // stay valid.
        QHash<int, const QList<NumberColumns> *> out;
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            out.insert(typeCode(it.key()), &it.value());
        return out;
    }();
    static const QList<NumberColumns> none;
    // Gives nullptr for a type not listed, including any text that is not two characters long,
    // whose code is -1.
    const QList<NumberColumns> *found = byCode.value(typeCode(type));
    return found ? *found : none;
}

int keyEnd(QByteArrayView type)
{
    // 01 CCDTIV, 02 CCDTIV and CCDITIV, 03 up to CCDISOL, 04 CCDNF, 06 CODIGO, 10 CCODIG,
    // 15 CCODIG, 19 code and unit; the product key of 50 is left-aligned. A deletion reads
    // whatever key it has.
    static const QHash<int, int> ends = {{typeCode("01"), 8},   {typeCode("02"), 11}, {typeCode("03"), 53},
                                         {typeCode("04"), 8},   {typeCode("06"), 8},  {typeCode("10"), 135},
                                         {typeCode("15"), 9},   {typeCode("19"), 12}, {typeCode("50"), 3}};
    // An unknown type gives 0, so a line of any length is accepted. For "15", a line shorter than
    // 9 columns cannot be placed.
    return ends.value(typeCode(type), 0);
}

namespace {

// The usual field, known good byte by byte: blanks, a sign, digits with at most one point,
// blanks; its whole part within the columns left of its decimals, and few enough digits that a
// double keeps every one. Stricter than receivedNumberFault(), which judges any other.
bool plainField(const char *text, qsizetype size, int width, int decimals)
{
    // Example with width 10 and 3 decimals: "   -012.50 " trims to "-012.50" and the sign is
    // skipped. The leading zero counts neither as a whole digit nor as a significant one, so whole
    // is 2 and significant is 4, both within the limits.
    qsizetype from = 0, to = size;
    while (from < to && text[from] == ' ')
        ++from;
    while (to > from && text[to - 1] == ' ')
        --to;
    if (from == to)
        return true;
    if (to - from > 22)
        return false;
    if (text[from] == '-' || text[from] == '+')
        ++from;
    bool point = false, digit = false;
    int whole = 0, significant = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            if (!point && (whole > 0 || c != '0'))
                ++whole;
            if (significant > 0 || c != '0')
                ++significant;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // The whole part may use the width minus the decimals and the point: 10 - (3 + 1) = 6 digits
    // for 3 decimals, and all 10 for none. A lone sign or point has no digit and fails here.
    return digit && whole <= width - (decimals > 0 ? decimals + 1 : 0) && significant <= 15;
}

} // namespace

QString numberFault(const QByteArray &line)
{
    for (const NumberColumns &n : numberColumns(recordType(line))) {
        // Columns count from 1. mid() gives a shorter or empty view where the line ends inside or
        // before the field, and an empty view passes as blank.
        const QLatin1StringView text = QLatin1StringView(line.constData(), line.size()).mid(n.start - 1, n.width);
        if (plainField(text.data(), text.size(), n.width, n.decimals))
            continue;
        // Only a field that plainField() rejects costs the general check. The first nonempty
        // message is returned, and the fields after it are not looked at.
        const QString fault = receivedNumberFault(n.name, text, n.width, n.decimals);
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

} // namespace tivra::statement
