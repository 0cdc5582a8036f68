#pragma once
#include "comm/line_read.h"

// The fixed-width records of the central's product list (01 product, 03 brand) and agenda
// (00 header, 02 item, 03 pre-defined quantity, 04 supplier condition, 05 quotation class)
// files. A line that ends early reads its missing columns as blanks (a sender may trim trailing
// blanks); only a line that ends before its key is of no use. Fields are read by position, in
// the order below, because imports read many lines.
namespace tivra {

struct RecordLayout
{
    TLineRead reader;
    int keyEnd = 0; // last column of the record's key: a shorter line cannot be placed
    int full = 0;   // columns of the whole record
};

namespace listrec {
enum Product { PTipo = 1, PChave, PSku, PDescr, PQtde, PFiller, PMarca, PIpi, PPeso };
enum Brand { BTipo = 1, BCodigo, BDescri };
} // namespace listrec

namespace agendarec {
enum Header { HTipo = 1, HCodigo, HDataCr, HHoraCr, HDataFim, HDescri, HHoraFim };
enum Item {
    ITipo = 1, ICodigo, ICodUc, IDescrid, INumDias, IPreco, IPrecoNf, IFrete, ILote, IFiller,
    IObser, IPrecoAn, ICcdPra, IPrecoVar, IClassif
};
enum Quantity { QTipo = 1, QLoja, QCodLProm, QCodigo, QQtde, QPartic };
enum Condition { CTipo = 1, CCodigo, CCodForn, CPrazo, CObser, CValida, CLote, CEntrega };
enum QuoteClass { KTipo = 1, KCodigo, KCodIdent, KDescri };
} // namespace agendarec

RecordLayout productLayout();
RecordLayout brandLayout();
RecordLayout agendaHeaderLayout();
RecordLayout agendaItemLayout();
RecordLayout agendaQuantityLayout();
RecordLayout supplierConditionLayout();
RecordLayout quoteClassLayout();

// "<code>-<unit>" of a product list or agenda item: the code zero-filled to 7 digits and the
// unit to 3. False when the text has no dash.
bool productKey(const QString &text, QString &code, QString &unit);

} // namespace tivra
