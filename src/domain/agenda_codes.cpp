#include "domain/agenda_codes.h"

#include "base/function_registry.h"
#include "base/text_cleaning.h"
#include "base/xbase_format.h"

#include <QRegularExpression>

#include <vector>

namespace tivra {

namespace {

QString pick(const QStringList &texts, int index)
{
    return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}

const QStringList &itemFilterTexts()
{
    static const QStringList texts = {
        QStringLiteral("0 - Pronto"),
        QStringLiteral("1 - Enviado"),
        QStringLiteral("2 - Analisado"),
        QStringLiteral("3 - Ordem de Compra"),
        QStringLiteral("4 - Estoque Disponível"),
        QStringLiteral("5 - Cancelado"),
        QStringLiteral("6 - Transf.Próx Pauta"),
        QStringLiteral("7 - Caixa de Saída"),
        QStringLiteral("8 - Nota Fiscal Emitida"),
        QStringLiteral("9 - Prod Subtituído"),
    };
    return texts;
}

const QStringList &itemReportTexts()
{
    static const QStringList texts = {
        QStringLiteral("Pendente"),
        QStringLiteral("Não implantado"),
        QStringLiteral("Analisado"),
        QStringLiteral("Esperando chegar"),
        QStringLiteral("Estoque Disponível"),
        QStringLiteral("Cancelado"),
        QStringLiteral("Transferido próx Pauta"),
        QStringLiteral("Separado"),
        QStringLiteral("Nota Fiscal"),
        QStringLiteral("Substituído"),
    };
    return texts;
}

struct EventText
{
    const char *type;
    const char *text;
    int status; // the item status the event brings; 0 for none
};

// Read in order; "PA" depends on the delivery destination, and the "AC" and "CA" prefixes come
// after the types named whole.
constexpr EventText kEventTexts[] = {
    {"AV", "Analisado em", ItemAnalysed},
    {"TR", "Estoque transferido para outro", ItemNextAgenda},
    {"AC1", "Solicitação Cancelada", ItemCancelled},
    {"AC2", "Transf.próx Reunião", ItemCancelled},
    {"PC1", "Ordem Compra cancelada", ItemCancelled},
    {"PE", "Apropriado de O.C existente", 0},
    {"ER", "Recebida via ordem de compra", 0},
    {"EE", "Já tinha no estoque", ItemInStock},
    {"RA", "Recebeu por rateio", 0},
    {"CX", "Foi para caixa de saída em", ItemOutBox},
    {"CV", "CANCELADO:Vendeu o estoque à outros", ItemCancelled},
    {"TC", "CANCELADO: Estoque transferido à outros", ItemCancelled},
    {"ES", "Apropriou de entrada com sobra", 0},
    {"VE", "Emitiu a Nota Fiscal de Saída(NFS) em", ItemInvoiced},
    {"CA3", "CANCELADO PARA ENCERRAR PAUTA", 0},
};

const EventText *eventRow(const QString &key)
{
    for (const EventText &row : kEventTexts)
        if (key == QLatin1String(row.type))
            return &row;
    return nullptr;
}

QString eventKey(const QString &type) { return type.trimmed().toUpper(); }

} // namespace

QStringList requestOriginTexts()
{
    return {QStringLiteral("Mercado"), QStringLiteral("TIV"), QStringLiteral("Análise"),
            QStringLiteral("Pré-Aprovada")};
}

QString requestOriginText(int origin)
{
    const QString text = pick(requestOriginTexts(), origin);
    return text.isEmpty() ? QStringLiteral("ERRO") : text;
}

QList<QPair<int, QString>> requestOriginFilter()
{
    return {{0, QStringLiteral("0-Associado (TIVRA)")},
            {1, QStringLiteral("1-Digitadas na Associação")},
            {3, QStringLiteral("3-Geradas por análise")},
            {4, QStringLiteral("4-Pré-Aprovadas")}};
}

QString itemStatusFilterText(int status)
{
    return pick(itemFilterTexts(), status);
}

QString itemStatusReportText(int status)
{
    return pick(itemReportTexts(), status);
}

QStringList priorityTexts()
{
    return {QStringLiteral("Normal"), QStringLiteral("Média"), QStringLiteral("Alta"),
            QStringLiteral("Altíssima")};
}

QString priorityText(int priority)
{
    return pick(priorityTexts(), priority - 1);
}

QString TIPODESCRICAO(const QString &type, int deliveryDestination)
{
    const QString key = eventKey(type);
    if (key == u"PA")
        return deliveryDestination == DeliveryAtStore ? QStringLiteral("Fornecedor entregará na Loja")
                                                      : QStringLiteral("Ordem de Compra emitida");
    if (const EventText *row = eventRow(key))
        return QString::fromUtf8(row->text);
    if (key.startsWith(u"CA"))
        return QStringLiteral("CANCELADO: OUTROS MOTIVOS");
    return u"Tipo::NÃO DEFINIDO (" + type.trimmed() + u')';
}

int eventItemStatus(const QString &type)
{
    const QString key = eventKey(type);
    if (key == u"PA")
        return ItemPurchaseOrder;
    if (const EventText *row = eventRow(key))
        return row->status;
    return key.startsWith(u"AC") ? ItemCancelled : 0; // every "AC" cancels, named or not
}

QString PRD_COD_ABREV(const QString &product, const QString &unit)
{
    return TIRAZEROESQ(product) + u'-' + TIRAZEROESQ(unit);
}

QString PRD_ABREVIA_COD(const QString &product, const QString &unit)
{
    if (product.trimmed().isEmpty() || unit.trimmed().isEmpty())
        return QString();
    return numberToText(textToNumber(product)) + u'-' + numberToText(textToNumber(unit));
}

double unitPrice(double packPrice, double packQuantity)
{
    return packQuantity == 0 ? 0 : packPrice / packQuantity;
}

double priceVariationPercent(double price, double previousPrice)
{
    return previousPrice == 0 ? 0 : (price / previousPrice - 1) * 100;
}

double priceToRetailRatio(double price, double retailPrice)
{
    return retailPrice == 0 ? 0 : price / retailPrice;
}

QString drawRequestCode(QRandomGenerator &random, const QString &number,
                        const std::function<bool(const QString &code)> &inUse)
{
    QString code;
    do {
        code.clear();
        for (int i = 0; i < 4; ++i)
            code += QChar(u'a' + random.bounded(25)); // "a" to "y": "z" never occurs
        code += number;
    } while (inUse && inUse(code));
    return code;
}

QString requestCodeNumber(qint64 counter) { return QString::number(counter).rightJustified(10, u'0').right(6); }

QString makeRequestCode(qint64 counter, QRandomGenerator &random)
{
    return drawRequestCode(random, requestCodeNumber(counter), {});
}

QRandomGenerator statementCodeDraw(const QString &store, const QString &centralCode)
{
    const QString key = store + u'|' + centralCode;
    std::vector<quint32> seed;
    for (const QChar c : key)
        seed.push_back(c.unicode());
    return QRandomGenerator(seed.data(), seed.data() + seed.size());
}

bool isRequestCode(const QString &code)
{
    static const QRegularExpression form(QStringLiteral("^[a-y]{4}[0-9]{6}$"));
    return form.match(code).hasMatch();
}

void registerAgendaCodeFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    r.add(QStringLiteral("PRD_COD_ABREV"),
          [](const Args &a) { return Value(PRD_COD_ABREV(argText(a, 0), argText(a, 1))); },
          Reach::Templates);
    r.add(QStringLiteral("PRD_ABREVIA_COD"),
          [](const Args &a) { return Value(PRD_ABREVIA_COD(argText(a, 0), argText(a, 1))); },
          Reach::Templates);
}

} // namespace tivra
