#include "comm/statement_layouts.h"

namespace tivra::statement {

namespace {

// Every layout starts with the record type in columns 1-2.
TLineRead layout()
{
    TLineRead r;
    r.Add(QStringLiteral("TIPO"), 2, u'C', false);
    return r;
}

void add(TLineRead &r, const char *name, int width, QChar type = u'C', bool save = true)
{
    r.Add(QString::fromLatin1(name), width, type, save);
}

} // namespace

TLineRead eventLayout()
{
    TLineRead r = layout();
    add(r, "TIPO_REG", 3);
    add(r, "QTDE", 10, u'N');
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
    add(r, "TIPOENT", 1, u'N');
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
        add(r, name, 17, u'N');
    add(r, "DATARET", 10, u'D', false);
    add(r, "PESOBRUTO", 19, u'N');
    return r;
}

TLineRead invoiceItemLayout()
{
    TLineRead r = layout();
    add(r, "CCDNF", 6);
    add(r, "PRODUTO", 10, u'C', false);
    add(r, "QTDE", 10, u'N');
    add(r, "PRECO", 19, u'N');
    add(r, "IPI", 3, u'N');
    add(r, "ICMS", 7, u'N');
    add(r, "REDUCAO", 7, u'N');
    add(r, "SITUA", 3);
    add(r, "ITEMSEQ", 3);
    add(r, "VERBA", 19, u'N');
    add(r, "PRECODEC", 19, u'N');
    add(r, "RECUP", 19, u'N');
    r.Add(QStringLiteral("CCDPROD"), 7, u'C', true, false);
    r.Add(QStringLiteral("CODUNID"), 3, u'C', true, false);
    return r;
}

TLineRead receivableLayout()
{
    TLineRead r = layout();
    add(r, "DDTDOC", 10, u'D');
    add(r, "NVALOR", 19, u'N');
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
    TLineRead r;
    add(r, "VENCTO", 10, u'D');
    add(r, "NVALOR", 10, u'N');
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
    add(r, "NVALOR", 11, u'N');
    add(r, "NACRES", 11, u'N');
    add(r, "NDECRE", 11, u'N');
    r.Add(QStringLiteral("CCDFIC"), 6, u'C', true, false);
    return r;
}

} // namespace tivra::statement
