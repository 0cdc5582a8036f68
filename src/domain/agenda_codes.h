#pragma once
#include "domain/request_status.h"

#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <functional>

// The codes of the buying cycle and what they mean (a request's status has its own header):
// request origins, item
// statuses, priorities, pre-approval statuses, analysis events, the product key's display
// forms and the request code. Every window, import and report takes its texts from here.
namespace tivra {

class FunctionRegistry;

// ORIGEM of solicit.Dbf: 0 is a request typed here; the central states the others.
enum RequestOrigin { OriginStore = 0 };
// 0 "Mercado", 1 "TIV", 2 "Análise", 3 "Pré-Aprovada", any other code "ERRO".
QString requestOriginText(int origin);
QStringList requestOriginTexts();
// The follow-up window's origin filter: code and text, a coding of its own.
QList<QPair<int, QString>> requestOriginFilter();

// STATUS of itemsol.dbf; statement imports raise it, never lower it.
enum ItemStatus {
    ItemReady = 0,
    ItemSent = 1,
    ItemAnalysed = 2,
    ItemPurchaseOrder = 3,
    ItemInStock = 4,
    ItemCancelled = 5,
    ItemNextAgenda = 6,
    ItemOutBox = 7,
    ItemInvoiced = 8,
    ItemSubstituted = 9,
};
// "0 - Pronto" … "9 - Prod Subtituído"; empty for an unknown code.
QString itemStatusFilterText(int status);
// "Pendente" … "Substituído"; empty for an unknown code.
QString itemStatusReportText(int status);

// PRIORIDADE: 0 when none was chosen.
QString priorityText(int priority);
QStringList priorityTexts();  // codes 1 to 4 in order

// STATUS of DefCnd.Dbf: imports leave only pending rows.
enum PreApprovalStatus {
    PreApprovalPending = 0,
    PreApprovalCancelledByStore = 1,
    PreApprovalCancelledByAssociation = 2,
    PreApprovalGenerated = 3,
    PreApprovalCreatedHere = 4,
};

// TIPOENT: the supplier delivers directly at the store.
constexpr int DeliveryAtStore = 1;

// The text of an analysis event by its type (TIPO_REG, compared trimmed and without case)
// and delivery destination (TIPOENT).
QString TIPODESCRICAO(const QString &type, int deliveryDestination = 0);
// The item status an analysis event brings (type compared the same way); 0 for events that
// bring none.
int eventItemStatus(const QString &type);

// Product key display: 0001234 / 001 gives "1234-1"; 0000000 / 005 gives "-5".
QString PRD_COD_ABREV(const QString &product, const QString &unit);
// The same through numbers: 0000000 / 005 gives "0-5"; empty when either part is empty.
QString PRD_ABREVIA_COD(const QString &product, const QString &unit);
// An agenda item's code (CODUC) in that display form, whichever form the central wrote it in
// ("0000005-24", "5-24" and " 5-24" all show as "5-24"); a code without a dash as it is.
QString itemCodeShown(const QString &coduc);

// Prices per pack and what is derived from them for display; 0 where a divisor is 0.
double unitPrice(double packPrice, double packQuantity);
double priceVariationPercent(double price, double previousPrice);
double priceToRetailRatio(double price, double retailPrice);

// Request codes: four letters from "a" to "y" and, for a request saved here, the last six
// digits of the counter. The letters are drawn again while `inUse` says another request has the
// code. A save draws them at random; a request a statement brings draws them from a
// StatementCodeDraw, so the same request always comes back under the same code.
QString drawRequestCode(QRandomGenerator &random, const QString &number,
                        const std::function<bool(const QString &code)> &inUse);

// The draw of a request a statement adds: seeded by the store and the central's code, so a
// request the central deletes and sends again comes back under the code its items still carry.
// Its words are those of a QRandomGenerator seeded with the UTF-16 units of store, "|" and
// central code, which drew the codes members already hold. It spreads the seed without the
// divisions of std::seed_seq and twists only the words it gives: under a third of that cost.
class StatementCodeDraw
{
public:
    StatementCodeDraw(QStringView store, QStringView centralCode);
    quint32 generate();
    // QRandomGenerator::bounded's mapping: the word scaled down, not its remainder.
    quint32 bounded(quint32 highest) { return quint32(quint64(generate()) * highest >> 32); }

private:
    std::array<quint32, 624> state_;
    std::size_t next_ = 0; // the word twisted and given next
};
QString drawRequestCode(StatementCodeDraw &draw, const QString &number,
                        const std::function<bool(const QString &code)> &inUse);
// The last six digits of the counter, as a request code ends.
QString requestCodeNumber(qint64 counter);
// One draw: the letters and the counter's six digits, not checked against other requests.
QString makeRequestCode(qint64 counter, QRandomGenerator &random);
bool isRequestCode(const QString &code);

void registerAgendaCodeFunctions(FunctionRegistry &registry);

} // namespace tivra
