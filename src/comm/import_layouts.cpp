#include "comm/import_layouts.h"

#include "base/xbase_format.h"

namespace tivra {

namespace {

struct FieldSpec
{
    const char *name;
    int width;
    char type;        // C, N, D; '-' for a filler, whose columns are skipped and never saved
    int decimals = 0; // places the central writes after the point of an N field
};

// `keyEnd`: the last column of the record's key, which a line must reach to be read.
RecordLayout layout(std::initializer_list<FieldSpec> fields, int keyEnd)
{
    RecordLayout l;
    l.reader.dateForm = TLineRead::DateForm::YearMonthDay;
    for (const FieldSpec &f : fields)
        l.reader.Add(QString::fromLatin1(f.name), f.width, QChar::fromLatin1(f.type), f.type != '-', true, f.decimals);
    l.full = l.reader.LenBuffer();
    l.keyEnd = keyEnd;
    return l;
}

QString zeroFilled(const QString &number, int width)
{
    return QString::number(qint64(textToNumber(number.trimmed()))).rightJustified(width, u'0');
}

} // namespace

RecordLayout productLayout()
{
    // The key "<code>-<unit>" is left-aligned, so a line may end right after it. The pack
    // quantity is a whole number that may fill its fifteen columns, as the product table keeps it.
    return layout({{"TIPO", 2, 'C'}, {"CHAVE", 10, 'C'}, {"SKU", 14, 'C'}, {"DESCR", 80, 'C'},
                   {"QTDE", 15, 'N'}, {"FILLER", 20, '-'}, {"CCDMARCA", 4, 'C'}, {"IPI", 5, 'N', 2},
                   {"PESO", 19, 'N', 3}},
                  3);
}

RecordLayout brandLayout() { return layout({{"TIPO", 2, 'C'}, {"CODIGO", 4, 'C'}, {"DESCRI", 60, 'C'}}, 6); }

RecordLayout agendaHeaderLayout()
{
    // Older files end after the description, without the end time.
    return layout({{"TIPO", 2, 'C'}, {"CODIGO", 10, 'C'}, {"DATACR", 8, 'D'}, {"HORACR", 4, 'C'},
                   {"DATAFIM", 8, 'D'}, {"DESCRI", 50, 'C'}, {"HORAFIM", 4, 'C'}},
                  12);
}

RecordLayout agendaItemLayout()
{
    // The freight type is one letter in 95 and the lot starts at 97 at the latest; column 107
    // is not read.
    return layout({{"TIPO", 2, 'C'}, {"CODIGO", 10, 'C'}, {"CODUC", 10, 'C'}, {"DESCRID", 35, 'C'},
                   {"NUMDIAS", 3, 'C'}, {"PRECO", 17, 'N', 2}, {"PRECONF", 17, 'N', 2}, {"FRETE", 2, 'C'},
                   {"LOTE", 10, 'C'}, {"FILLER", 1, '-'}, {"OBSER", 160, 'C'}, {"PRECOAN", 17, 'N', 2},
                   {"CCDPRA", 5, 'C'}, {"PRECOVAR", 17, 'N', 2}, {"CLASSIF", 2, 'N'}},
                  12);
}

RecordLayout agendaQuantityLayout()
{
    return layout({{"TIPO", 2, 'C'}, {"CCDFIC", 6, 'C'}, {"CODLPROM", 10, 'C'}, {"CODIGO", 10, 'C'},
                   {"QTDE", 5, 'N'}, {"PARTIC", 8, 'N', 3}},
                  28);
}

RecordLayout supplierConditionLayout()
{
    // The payment term ends where the note begins; older files end before the delivery date.
    return layout({{"TIPO", 2, 'C'}, {"CODIGO", 5, 'C'}, {"CODFORN", 6, 'C'}, {"PRAZO", 30, 'C'},
                   {"OBSER", 90, 'C'}, {"VALIDA", 8, 'D'}, {"LOTE", 10, 'N', 2}, {"ENTREGA", 8, 'D'}},
                  7);
}

RecordLayout quoteClassLayout()
{
    return layout({{"TIPO", 2, 'C'}, {"CODIGO", 6, 'C'}, {"CODIDENT", 2, 'N'}, {"DESCRI", 60, 'C'}}, 8);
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
