/*
 * Turns the agenda's numeric and lettered codes into the Portuguese texts used in filters and
 * reports, builds and checks product and request codes, and computes simple price ratios. A
 * request code is four letters from a to y followed by a six-digit number. The letters come either
 * from QRandomGenerator or from StatementCodeDraw. StatementCodeDraw reproduces std::mt19937
 * seeded through std::seed_seq with the UTF-16 units of the store, a bar and the central code, so
 * one store and central code always give the same sequence. registerAgendaCodeFunctions exposes a
 * few of these functions to scripts.
 */
#include "domain/agenda_codes.h"

#include "base/function_registry.h"
#include "base/text_cleaning.h"
#include "base/xbase_format.h"

#include <QRegularExpression>

#include <algorithm>

namespace tivra {

namespace {

// Out-of-range indexes, negative ones included, give an empty string, which requestOriginText
// turns into "ERRO".
QString pick(const QStringList &texts, int index)
{
    return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}

// Indexed by item status 0 to 9; each entry carries its own digit for the filter list.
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

// Exact match on the normalised key, where the first row wins; the prefix cases are handled by the
// callers after this lookup fails.
const EventText *eventRow(const QString &key)
{
    for (const EventText &row : kEventTexts)
        if (key == QLatin1String(row.type))
            return &row;
    return nullptr;
}

// Keys compare trimmed and upper-case, so " pa" and "PA" are the same type.
QString eventKey(const QString &type) { return type.trimmed().toUpper(); }

template <typename Draw>
QString drawCode(Draw &draw, const QString &number, const std::function<bool(const QString &code)> &inUse)
{
    QString code;
    do {
        code.clear();
        for (int i = 0; i < 4; ++i)
            code += QChar(u'a' + draw.bounded(25)); // "a" to "y": "z" never occurs
        code += number;
    } while (inUse && inUse(code));
    return code;
}

// A statement's draw: std::seed_seq's spreading of a key over the 624 words of std::mt19937,
// and that engine's twist.
constexpr std::size_t kSeedWords = 624;
// (624 - 11) / 2 = 306, so step k touches words k, k + 306 and k + 317.
constexpr std::size_t kSeedApart = (kSeedWords - 11) / 2; // the spacing seed_seq takes for 624 words
constexpr std::size_t kSeedSpan = 11;
constexpr std::size_t kTwistShift = 397;
constexpr quint32 kUpperBit = 0x80000000u;

constexpr quint32 fold(quint32 x) { return x ^ (x >> 27); }

// At step 0 every word holds the fill value, so word ^ apart ^ before is that value itself, and r1
// is this constant for any key.
constexpr quint32 kFirstMix = 1664525u * fold(0x8b8b8b8bu); // the first step's, all words alike

// Steps k of [from, to): step k works on the words k, k + kSeedApart and k + kSeedApart + kSeedSpan
// (all modulo 624) and the word the step before left. Taken in runs that wrap no index, so no
// step divides.
template <typename Step>
quint32 spreadSeed(quint32 *words, std::size_t from, std::size_t to, quint32 last, Step step)
{
    // Example: from 1 to 3 gives at 1, apart 307 and past 318, and one run of min(2, 623, 317,
    // 306) = 2 steps. At k = 306, past is 623, so that run is a single step before past wraps to
    // 0.
    for (std::size_t k = from; k < to;) {
        const std::size_t at = k % kSeedWords, apart = (k + kSeedApart) % kSeedWords,
                          past = (k + kSeedApart + kSeedSpan) % kSeedWords;
        const std::size_t run = std::min({to - k, kSeedWords - at, kSeedWords - apart, kSeedWords - past});
        for (std::size_t j = 0; j < run; ++j)
            last = step(k + j, at + j, words[at + j], words[apart + j], words[past + j], last);
        k += run;
    }
    return last;
}

} // namespace

QStringList requestOriginTexts()
{
    return {QStringLiteral("Mercado"), QStringLiteral("TIV"), QStringLiteral("Análise"),
            QStringLiteral("Pré-Aprovada")};
}

QString requestOriginText(int origin)
{
    // Origins beyond the four texts, or negative ones, show as "ERRO".
    const QString text = pick(requestOriginTexts(), origin);
    return text.isEmpty() ? QStringLiteral("ERRO") : text;
}

QList<QPair<int, QString>> requestOriginFilter()
{
    // These codes are given explicitly and are not positions in requestOriginTexts.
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
    // Priorities count from 1: 1 gives "Normal", 4 gives "Altíssima", and 0 or 5 give an empty
    // string.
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
    // Reached only for CA codes that are not in the table: "CA1" gives this text, while "CA3" has
    // its own row above.
    if (key.startsWith(u"CA"))
        return QStringLiteral("CANCELADO: OUTROS MOTIVOS");
    // The unknown type is shown trimmed but in the case it was given.
    return u"Tipo::NÃO DEFINIDO (" + type.trimmed() + u')';
}

int eventItemStatus(const QString &type)
{
    const QString key = eventKey(type);
    if (key == u"PA")
        return ItemPurchaseOrder;
    if (const EventText *row = eventRow(key))
        return row->status;
    // So "AC7" cancels the item, while an unlisted "CA" code and "CA3" bring no status.
    return key.startsWith(u"AC") ? ItemCancelled : 0; // every "AC" cancels, named or not
}

QString PRD_COD_ABREV(const QString &product, const QString &unit)
{
    return TIRAZEROESQ(product) + u'-' + TIRAZEROESQ(unit);
}

QString itemCodeShown(const QString &coduc)
{
    const QString code = coduc.trimmed();
    const qsizetype dash = code.indexOf(u'-');
    // Without a dash the trimmed code is answered as it is; with one, the code splits at the first
    // dash and both parts go through PRD_COD_ABREV.
    return dash < 0 ? code : PRD_COD_ABREV(code.left(dash), code.mid(dash + 1));
}

QString PRD_ABREVIA_COD(const QString &product, const QString &unit)
{
    // A blank product or unit gives an empty code rather than a half-built one.
    if (product.trimmed().isEmpty() || unit.trimmed().isEmpty())
        return QString();
    return numberToText(textToNumber(product)) + u'-' + numberToText(textToNumber(unit));
}

double unitPrice(double packPrice, double packQuantity)
{
    // A zero divisor gives 0 instead of infinity or NaN, here and in the two ratios below.
    return packQuantity == 0 ? 0 : packPrice / packQuantity;
}

double priceVariationPercent(double price, double previousPrice)
{
    // Example: 11 against a previous price of 10 gives (1.1 - 1) * 100 = 10 percent.
    return previousPrice == 0 ? 0 : (price / previousPrice - 1) * 100;
}

double priceToRetailRatio(double price, double retailPrice)
{
    return retailPrice == 0 ? 0 : price / retailPrice;
}

QString drawRequestCode(QRandomGenerator &random, const QString &number,
                        const std::function<bool(const QString &code)> &inUse)
{
    return drawCode(random, number, inUse);
}

QString drawRequestCode(StatementCodeDraw &draw, const QString &number,
                        const std::function<bool(const QString &code)> &inUse)
{
    return drawCode(draw, number, inUse);
}

// Pads to ten digits and keeps the last six: 42 gives "000042", and 1234567 gives "234567".
QString requestCodeNumber(qint64 counter) { return QString::number(counter).rightJustified(10, u'0').right(6); }

QString makeRequestCode(qint64 counter, QRandomGenerator &random)
{
    // No inUse check is made, so the drawn code is taken without looking for duplicates.
    return drawRequestCode(random, requestCodeNumber(counter), {});
}

StatementCodeDraw::StatementCodeDraw(QStringView store, QStringView centralCode)
{
    quint32 *words = state_.data();
    // The key is the store's units, one bar and the central code's units; for example, store "12"
    // and central code "A5" give a length of 5.
    const std::size_t keyLength = std::size_t(store.size() + 1 + centralCode.size());
    // seed_seq's first phase runs max(key length + 1, 624) steps. With the 5-unit key that is 624,
    // and steps 6 to 623 mix in zero.
    const std::size_t mixed = std::max(keyLength + 1, kSeedWords);
    std::fill(words, words + kSeedWords, 0x8b8b8b8bu);
    // The first step, on words all alike.
    quint32 last = kFirstMix + quint32(keyLength);
    words[kSeedApart] += kFirstMix;
    words[kSeedApart + kSeedSpan] += last;
    words[0] = last;
    // Runs first-phase steps over [from, to), taking each step's extra term from unit(k) and
    // carrying last from one call to the next.
    const auto mixIn = [words, &last](std::size_t from, std::size_t to, auto unit) {
        last = spreadSeed(words, from, to, last,
                          [&unit](std::size_t k, std::size_t at, quint32 &word, quint32 &apart, quint32 &past,
                                  quint32 before) {
                              const quint32 r1 = 1664525u * fold(word ^ apart ^ before);
                              const quint32 r2 = r1 + quint32(at) + unit(k);
                              apart += r1;
                              past += r2;
                              word = r2;
                              return r2;
                          });
    };
    // Step k mixes in the key's unit k - 1: the store's, the bar's, the central code's, then none.
    const std::size_t bar = std::size_t(store.size()) + 1;
    // With the 5-unit key, bar is 3: steps 1 and 2 take "1" and "2", step 3 takes the bar, and
    // steps 4 and 5 take "A" and "5".
    mixIn(1, bar, [store](std::size_t k) { return quint32(store[k - 1].unicode()); });
    mixIn(bar, bar + 1, [](std::size_t) { return quint32(u'|'); });
    mixIn(bar + 1, keyLength + 1,
          [centralCode, bar](std::size_t k) { return quint32(centralCode[k - bar - 1].unicode()); });
    mixIn(keyLength + 1, mixed, [](std::size_t) { return 0u; });
    // The second phase covers 624 more steps, starting where the first ended. It subtracts the
    // word index instead of adding a key unit, and xors into the other two words rather than
    // adding.
    spreadSeed(words, mixed, mixed + kSeedWords, last,
               [](std::size_t, std::size_t at, quint32 &word, quint32 &apart, quint32 &past, quint32 before) {
                   const quint32 r3 = 1566083941u * fold(word + apart + before);
                   const quint32 r4 = r3 - quint32(at);
                   apart ^= r3;
                   past ^= r4;
                   word = r4;
                   return r4;
               });
    // The engine never starts from a state of zeros.
    if ((words[0] & kUpperBit) == 0 && std::all_of(words + 1, words + kSeedWords, [](quint32 w) { return w == 0; }))
        words[0] = kUpperBit;
}

// The Mersenne twister's step on one word at a time, in the order its whole-state twist takes
// them, so each word reads its neighbours as that twist would.
quint32 StatementCodeDraw::generate()
{
    // following wraps from 623 to 0; shifted is at + 397 taken modulo 624, so 300 gives 73.
    const std::size_t at = next_, following = at + 1 == kSeedWords ? 0 : at + 1;
    const std::size_t shifted = at < kSeedWords - kTwistShift ? at + kTwistShift : at + kTwistShift - kSeedWords;
    // y joins the top bit of this word with the low 31 bits of the next word.
    const quint32 y = (state_[at] & kUpperBit) | (state_[following] & ~kUpperBit);
    quint32 z = state_[shifted] ^ (y >> 1) ^ ((y & 1) ? 0x9908b0dfu : 0u);
    state_[at] = z;
    next_ = following;
    // The engine's tempering of the new word applies to the answer only; the state keeps the
    // untempered word.
    z ^= z >> 11;
    z ^= (z << 7) & 0x9d2c5680u;
    z ^= (z << 15) & 0xefc60000u;
    return z ^ (z >> 18);
}

bool isRequestCode(const QString &code)
{
    // Matches exactly what drawCode makes from a six-digit number such as requestCodeNumber gives:
    // four letters from a to y, then six digits.
    static const QRegularExpression form(QStringLiteral("^[a-y]{4}[0-9]{6}$"));
    return form.match(code).hasMatch();
}

void registerAgendaCodeFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    // VEMARCA(brands, code): the name of the {code, name} pair with that code; "" when none has it.
    r.add(QStringLiteral("VEMARCA"), [](const Args &a) {
        // Codes compare trimmed on both sides, and the first matching pair wins.
        const QString code = argText(a, 1).trimmed();
        for (const Value &pair : arg(a, 0).list()) {
            if (arg(pair.list(), 0).toText().trimmed() == code)
                return Value(arg(pair.list(), 1).toText());
        }
        return Value(QString());
    });
    // CALCVAR(price, previous price): the variation in percent, 0 without a previous price.
    r.add(QStringLiteral("CALCVAR"),
          [](const Args &a) { return Value(priceVariationPercent(argNumber(a, 0), argNumber(a, 1))); });
    // Only the two code functions are given the Templates reach; VEMARCA and CALCVAR are added
    // without a reach.
    r.add(QStringLiteral("PRD_COD_ABREV"),
          [](const Args &a) { return Value(PRD_COD_ABREV(argText(a, 0), argText(a, 1))); },
          Reach::Templates);
    r.add(QStringLiteral("PRD_ABREVIA_COD"),
          [](const Args &a) { return Value(PRD_ABREVIA_COD(argText(a, 0), argText(a, 1))); },
          Reach::Templates);
}

} // namespace tivra
