#include "comm/import_layouts.h"

#include "base/xbase_format.h"

namespace tivra {

namespace {

RecordLayout layout(std::initializer_list<std::tuple<const char *, int, char>> fields, int required = 0)
{
    RecordLayout l;
    l.reader.dateForm = TLineRead::DateForm::YearMonthDay;
    for (const auto &[name, width, type] : fields)
        l.reader.Add(QString::fromLatin1(name), width, QChar::fromLatin1(type), type != '-');
    l.full = l.reader.LenBuffer();
    l.required = required > 0 ? required : l.full;
    return l;
}

QString zeroFilled(const QString &number, int width)
{
    return QString::number(qint64(textToNumber(number.trimmed()))).rightJustified(width, u'0');
}

} // namespace

// A filler is declared with type '-': its columns are skipped and never saved.

RecordLayout productLayout()
{
    return layout({{"TIPO", 2, 'C'}, {"CHAVE", 10, 'C'}, {"SKU", 14, 'C'}, {"DESCR", 80, 'C'},
                   {"QTDE", 15, 'N'}, {"FILLER", 20, '-'}, {"CCDMARCA", 4, 'C'}, {"IPI", 5, 'N'},
                   {"PESO", 19, 'N'}});
}

RecordLayout brandLayout() { return layout({{"TIPO", 2, 'C'}, {"CODIGO", 4, 'C'}, {"DESCRI", 60, 'C'}}); }

RecordLayout agendaHeaderLayout()
{
    // Older files end after the description, without the end time.
    return layout({{"TIPO", 2, 'C'}, {"CODIGO", 10, 'C'}, {"DATACR", 8, 'D'}, {"HORACR", 4, 'C'},
                   {"DATAFIM", 8, 'D'}, {"DESCRI", 50, 'C'}, {"HORAFIM", 4, 'C'}},
                  82);
}

RecordLayout agendaItemLayout()
{
    // The freight type is one letter in 95 and the lot starts at 97 at the latest; column 107
    // is not read.
    return layout({{"TIPO", 2, 'C'}, {"CODIGO", 10, 'C'}, {"CODUC", 10, 'C'}, {"DESCRID", 35, 'C'},
                   {"NUMDIAS", 3, 'C'}, {"PRECO", 17, 'N'}, {"PRECONF", 17, 'N'}, {"FRETE", 2, 'C'},
                   {"LOTE", 10, 'C'}, {"FILLER", 1, '-'}, {"OBSER", 160, 'C'}, {"PRECOAN", 17, 'N'},
                   {"CCDPRA", 5, 'C'}, {"PRECOVAR", 17, 'N'}, {"CLASSIF", 2, 'N'}});
}

RecordLayout agendaQuantityLayout()
{
    return layout({{"TIPO", 2, 'C'}, {"CCDFIC", 6, 'C'}, {"CODLPROM", 10, 'C'}, {"CODIGO", 10, 'C'},
                   {"QTDE", 5, 'N'}, {"PARTIC", 8, 'N'}});
}

RecordLayout supplierConditionLayout()
{
    // The payment term ends where the note begins; older files end before the delivery date.
    return layout({{"TIPO", 2, 'C'}, {"CODIGO", 5, 'C'}, {"CODFORN", 6, 'C'}, {"PRAZO", 30, 'C'},
                   {"OBSER", 90, 'C'}, {"VALIDA", 8, 'D'}, {"LOTE", 10, 'N'}, {"ENTREGA", 8, 'D'}},
                  151);
}

RecordLayout quoteClassLayout()
{
    return layout({{"TIPO", 2, 'C'}, {"CODIGO", 6, 'C'}, {"CODIDENT", 2, 'N'}, {"DESCRI", 60, 'C'}});
}

bool productKey(const QString &text, QString &code, QString &unit)
{
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return false;
    code = zeroFilled(text.left(dash), 7);
    unit = zeroFilled(text.mid(dash + 1), 3);
    return true;
}

} // namespace tivra
