#include "comm/statement_import.h"

#include "base/cp1252.h"
#include "base/xbase_format.h"
#include "comm/item_reference.h"
#include "comm/received_number.h"
#include "comm/statement_layouts.h"
#include "data/db/database.h"
#include "data/db/page_cache_size.h"
#include "data/locks/lock_retry.h"
#include "data/locks/write_turn.h"
#include "domain/agenda_codes.h"
#include "platform/unzip_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace tivra {

namespace {

QString col(const QString &line, int from, int to) { return line.mid(from - 1, to - from + 1); }
// The same where it lies.
QStringView colView(const QString &line, int from, int to) { return QStringView(line).mid(from - 1, to - from + 1); }
// Numbers are checked by statement::numberFault before the line is read.
double num(const QString &line, int from, int to) { return receivedNumber(colView(line, from, to)).value_or(0.0); }
QDate date(const QString &line, int from, int to)
{
    // The usual dd/mm/yyyy read in place; anything else as the format reads it.
    const QStringView text = QStringView(line).mid(from - 1, to - from + 1);
    if (text.size() == 10 && text[2] == u'/' && text[5] == u'/') {
        bool digits = true;
        int value[10] = {};
        for (const qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9}) {
            digits = digits && text[i] >= u'0' && text[i] <= u'9';
            value[i] = text[i].unicode() - u'0';
        }
        if (digits)
            return QDate(value[6] * 1000 + value[7] * 100 + value[8] * 10 + value[9], value[3] * 10 + value[4],
                         value[0] * 10 + value[1]);
    }
    return QDate::fromString(col(line, from, to).trimmed(), QStringLiteral("dd/MM/yyyy"));
}
qint64 cents(double value) { return roundedUnits(value, 2); }
// A number of one column: its digit read at once, anything else as toInt() reads it.
int digitOf(QStringView text)
{
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
        return text[0].unicode() - u'0';
    return text.toInt();
}

// A code padded to its part of a key; empty when the order of UTF-16 and of UTF-8 (the index's)
// could disagree on it.
QString paddedCode(QStringView code, int width)
{
    while (code.endsWith(u' '))
        code.chop(1);
    QString padded = code.left(width).toString().leftJustified(width);
    for (const QChar c : std::as_const(padded))
        if (c.isSurrogate())
            return {};
    return padded;
}

// The text zero-filled on the left to `width`, as rightJustified() fills it.
QString zeroFilled(QStringView text, qsizetype width)
{
    if (text.size() >= width)
        return text.toString();
    QString out(width - text.size(), u'0');
    out += text;
    return out;
}

// "<code>-<unit>" into the zero-filled product code and unit; false without a dash.
bool splitProduct(QStringView key, QString &product, QString &unit)
{
    const qsizetype dash = key.indexOf(u'-');
    if (dash < 0)
        return false;
    product = zeroFilled(key.left(dash).trimmed(), 7);
    unit = zeroFilled(key.mid(dash + 1).trimmed(), 3);
    return true;
}

// Room for a code zero-filled where it lies: no text of its own.
using ZeroFilled = QVarLengthArray<QChar, 16>;

// The same as views: the text itself when it is that wide, else made in `buffer`.
QStringView zeroFilled(QStringView text, qsizetype width, ZeroFilled &buffer)
{
    if (text.size() >= width)
        return text;
    buffer.resize(width);
    const qsizetype zeros = width - text.size();
    std::fill_n(buffer.data(), zeros, QChar(u'0'));
    std::copy(text.begin(), text.end(), buffer.data() + zeros);
    return QStringView(buffer.data(), width);
}

bool splitProduct(QStringView key, QStringView &product, QStringView &unit, ZeroFilled &productBuffer,
                  ZeroFilled &unitBuffer)
{
    const qsizetype dash = key.indexOf(u'-');
    if (dash < 0)
        return false;
    product = zeroFilled(key.left(dash).trimmed(), 7, productBuffer);
    unit = zeroFilled(key.mid(dash + 1).trimmed(), 3, unitBuffer);
    return true;
}

struct DeletionKey
{
    const char *table;
    QList<QPair<const char *, int>> fields; // name and width, in key order
};

// The table and key of a deletion tag; null for a tag we do not know.
const DeletionKey *deletionKey(const QString &tag)
{
    static const QHash<QString, DeletionKey> keys = {
        {QStringLiteral("AREC"), {"finarec", {{"CCODIG", 7}}}},
        {QStringLiteral("BOLSA"), {"bolsa", {{"CCODIG", 7}}}},
        {QStringLiteral("NFS"), {"nfsaida", {{"CODIGO", 6}}}},
        {QStringLiteral("INFS"), {"itemnfs", {{"CCDNF", 6}, {"ITEMSEQ", 3}}}},
        {QStringLiteral("IANA"), {"itemana", {{"CODIGO", 7}}}},
        {QStringLiteral("ITEMANA"), {"itemana", {{"CODIGO", 7}}}},
        {QStringLiteral("ITEMSOL"), {"itemsol", {{"CCDTIV", 6}, {"CCDITIV", 3}}}},
        {QStringLiteral("SOL"), {"solicit", {{"CCDTIV", 6}}}},
    };
    const auto found = keys.constFind(tag);
    return found == keys.cend() ? nullptr : &found.value();
}

// A text as the columns compare it: without its trailing blanks. A view of the value's own
// text, or of `held` for a value of another kind.
QStringView untrailed(const QVariant &value, QString &held)
{
    QStringView text;
    if (value.typeId() == QMetaType::QString) {
        text = *static_cast<const QString *>(value.constData());
    } else {
        held = value.toString();
        text = held;
    }
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

int compareUntrailed(const QVariant &a, const QVariant &b)
{
    QString heldA, heldB;
    return untrailed(a, heldA).compare(untrailed(b, heldB));
}

// A text of a field padded with blanks to its width, after `key`.
void appendLeftJustified(QString &key, const QVariant &value, qsizetype width)
{
    const qsizetype at = key.size();
    key += value.typeId() == QMetaType::QString ? *static_cast<const QString *>(value.constData()) : value.toString();
    if (key.size() - at < width)
        key.resize(at + width, u' ');
}

// The central's request and item codes of an event, as the item table compares them.
QString eventKey(QStringView ccdsol, QStringView ccdisol)
{
    const auto rtrim = [](QStringView text) {
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    };
    return rtrim(ccdsol) + u'|' + rtrim(ccdisol);
}

const QString kSolicit = QStringLiteral("solicit"), kItemsol = QStringLiteral("itemsol"),
              kItemana = QStringLiteral("itemana"), kProduto = QStringLiteral("produto"),
              kNfsaida = QStringLiteral("nfsaida"), kItemnfs = QStringLiteral("itemnfs"),
              kFinarec = QStringLiteral("finarec"), kAgrupnos = QStringLiteral("agrupnos"),
              kTbnosso = QStringLiteral("tbnosso"), kBolsa = QStringLiteral("bolsa");

// The fields each look-up compares, one list per kind, so the rows kept for a block answer it.
const QStringList &fieldList(std::initializer_list<const char *> names)
{
    static std::vector<std::unique_ptr<QStringList>> lists;
    QStringList made;
    for (const char *name : names)
        made << QString::fromLatin1(name);
    for (const auto &known : lists)
        if (*known == made)
            return *known;
    lists.push_back(std::make_unique<QStringList>(made));
    return *lists.back();
}
const QStringList &kByCode = fieldList({"CODIGO"}), &kByCcdtiv = fieldList({"CCDTIV"}),
                  &kItemByCentral = fieldList({"CCDTIV", "CCDITIV"}), &kItemsOfRequest = fieldList({"CCDSOL"}),
                  &kEventByKey = fieldList({"CCDSOL", "CCDISOL", "CODIGO"}),
                  &kEventsOfItem = fieldList({"CCDSOL", "CCDISOL"}), &kInvoiceItemBySeq = fieldList({"CCDNF", "ITEMSEQ"}),
                  &kInvoiceItemByProduct = fieldList({"CCDNF", "CCDPROD", "CODUNID"}), &kByCcodig = fieldList({"CCODIG"}),
                  &kBillLink = fieldList({"CCDAGRUP", "CCDAREC"}), &kProductKey = fieldList({"CCDPROD", "CODUNID"}),
                  &kByItem = fieldList({"CCDISOL"});

// Lines read and looked up together: the rows their look-ups find are read in a few statements.
constexpr int kBlockLines = 1024;

// A file read a block of lines at a time into one buffer, which keeps its memory from block to
// block: fresh memory the first import of a process touches costs it a page fault a page.
struct LineBuffer
{
    static constexpr qsizetype kRead = 64 * 1024; // read at a time, at least
    QByteArray bytes; // its size is its room; read into it up to `size`
    qsizetype size = 0;
    qsizetype from = 0; // the first byte no line handed out holds

    // Room for a read of kRead at least after `size`.
    char *room()
    {
        if (bytes.size() - size < kRead)
            bytes.resize(size + 2 * kRead);
        return bytes.data() + size;
    }
};

// The next lines of a file, at most `count`, without their line ends; false at its end. Only
// what they need stays in memory, however long the file. The lines are views of the buffer,
// which holds their bytes until the next call: no copy of a block, nor of a line.
bool nextLines(QFile &file, LineBuffer &buffer, int count, QList<QByteArray> &lines)
{
    lines.clear();
    if (buffer.from > 0) { // the lines handed out are done with: what is left goes to the start
        std::memmove(buffer.bytes.data(), buffer.bytes.constData() + buffer.from, size_t(buffer.size - buffer.from));
        buffer.size -= buffer.from;
        buffer.from = 0;
    }
    QVarLengthArray<std::pair<qsizetype, qsizetype>, kBlockLines> spans; // of the buffer
    qsizetype from = 0, searched = 0;
    while (spans.size() < count) {
        const char *data = buffer.bytes.constData();
        const void *found = std::memchr(data + searched, '\n', size_t(buffer.size - searched));
        qsizetype end = found ? static_cast<const char *>(found) - data : -1;
        if (end < 0) {
            searched = buffer.size;
            char *room = buffer.room();
            const qint64 read = file.read(room, buffer.bytes.size() - buffer.size);
            if (read > 0) {
                buffer.size += read;
                continue;
            }
            data = buffer.bytes.constData(); // room() may have moved it
            if (from >= buffer.size)
                break;
            end = buffer.size; // the last line, without its end
        }
        qsizetype stop = end;
        while (stop > from && (data[stop - 1] == '\n' || data[stop - 1] == '\r'))
            --stop;
        spans.append({from, stop});
        from = searched = std::min(end + 1, buffer.size);
    }
    buffer.from = from;
    lines.reserve(spans.size());
    for (const auto &[start, stop] : spans)
        lines << QByteArray::fromRawData(buffer.bytes.constData() + start, stop - start);
    return !lines.isEmpty();
}

} // namespace

TStatementImport::TStatementImport(db::Connection &connection, QString importFolder)
    : conn_(connection), importFolder_(std::move(importFolder)), tables_(connection),
      event_(statement::eventLayout()), invoice_(statement::invoiceLayout()),
      invoiceItem_(statement::invoiceItemLayout()), receivable_(statement::receivableLayout()),
      bill_(statement::bankBillLayout()), movement_(statement::movementLayout())
{
    eventAt_ = {event_.FieldPos(QStringLiteral("CCDSOL")), event_.FieldPos(QStringLiteral("CCDISOL")),
                event_.FieldPos(QStringLiteral("CODIGO")), event_.FieldPos(QStringLiteral("TIPO_REG")),
                event_.FieldPos(QStringLiteral("TIPOENT")),
                tables_.textWidth(kItemana, QStringLiteral("CCDSOL")), tables_.textWidth(kItemana, QStringLiteral("CCDISOL")),
                tables_.textWidth(kItemana, QStringLiteral("CODIGO")), tables_.textWidth(kItemana, QStringLiteral("TIPO_REG"))};
    invoiceItemAt_ = {invoiceItem_.FieldPos(QStringLiteral("PRODUTO")), invoiceItem_.FieldPos(QStringLiteral("CCDPROD")),
                      invoiceItem_.FieldPos(QStringLiteral("CODUNID")), invoiceItem_.FieldPos(QStringLiteral("ITEMSEQ")),
                      invoiceItem_.FieldPos(QStringLiteral("CCDNF"))};
    invoiceAt_ = {invoice_.FieldPos(QStringLiteral("CODIGO")), invoice_.FieldPos(QStringLiteral("DATARET"))};
    receivableAt_ = {receivable_.FieldPos(QStringLiteral("CCDFIC")), receivable_.FieldPos(QStringLiteral("CCODIG")),
                     receivable_.FieldPos(QStringLiteral("CCDAGRUP")), receivable_.FieldPos(QStringLiteral("CSITPG")),
                     receivable_.FieldPos(QStringLiteral("CSITAP")), receivable_.FieldPos(QStringLiteral("LINHA"))};
    billAt_ = {bill_.FieldPos(QStringLiteral("CCDFIC")), bill_.FieldPos(QStringLiteral("CODIGO"))};
    movementAt_ = {movement_.FieldPos(QStringLiteral("CCDFIC")), movement_.FieldPos(QStringLiteral("CCODIG"))};
    itemsFromSql_ = QStringLiteral("SELECT sr_recno, ITEMSEQ, TVSITEM FROM itemsol WHERE ")
                    + tables_.keyPrefixSql(kItemsol, kItemsOfRequest)
                    + QStringLiteral("CCDSOL = ?1 AND ITEMSEQ >= ?2 ORDER BY ITEMSEQ, TVSITEM, sr_recno");
    eventsOfItemSql_ = QStringLiteral("SELECT sr_recno, CODIGO, TIPO_REG, TIPOENT FROM itemana WHERE ")
                       + tables_.keyPrefixSql(kItemana, kEventsOfItem)
                       + QStringLiteral("CCDSOL = ?1 AND CCDISOL = ?2 ORDER BY CODIGO, sr_recno");
    anyEventOfRequestSql_ = QStringLiteral("SELECT 1 FROM itemana WHERE ") + tables_.keyPrefixSql(kItemana, kItemsOfRequest)
                            + QStringLiteral("CCDSOL = ?1 LIMIT 1");
    // On a server every statement is a round trip: the rows a block of lines looks up are read
    // in a few statements, and what they read of them is kept.
    readAhead_ = connection.isServer();
    if (!readAhead_) {
        // On SQLite a look-up is a call, not a round trip: only a request's items are kept, read
        // once per request, so an item's reference and its events' look-ups of it cost no
        // statement each.
        tables_.keep(kItemsol, {kItemByCentral, kItemsOfRequest},
                     {QStringLiteral("STATUS"), QStringLiteral("ITEMSEQ"), QStringLiteral("TVSITEM")});
        return;
    }
    tables_.keep(kSolicit, {kByCcdtiv, kByCode}, {QStringLiteral("TOTAL"), QStringLiteral("STATUS"), QStringLiteral("DATA")});
    tables_.keep(kItemsol, {kItemByCentral, kItemsOfRequest},
                 {QStringLiteral("STATUS"), QStringLiteral("ITEMSEQ"), QStringLiteral("TVSITEM")});
    tables_.keep(kItemana, {kEventByKey, kEventsOfItem}, {QStringLiteral("TIPO_REG"), QStringLiteral("TIPOENT")});
    tables_.keep(kNfsaida, {kByCode}, {QStringLiteral("DATARET")});
    tables_.keep(kItemnfs, {kInvoiceItemBySeq, kInvoiceItemByProduct}, {});
    tables_.keep(kFinarec, {kByCcodig}, {});
    tables_.keep(kAgrupnos, {kByCode}, {});
    tables_.keep(kTbnosso, {kBillLink}, {});
    tables_.keep(kBolsa, {kByCcodig}, {});
    tables_.keep(kProduto, {kProductKey}, {});
}

void TStatementImport::readAhead(const QList<QByteArray> &lines)
{
    struct Wanted
    {
        const QString &table;
        const QStringList &fields;
        QList<QVariantList> keys = {};
    };
    Wanted requests{kSolicit, kByCcdtiv}, ourRequests{kSolicit, kByCode}, items{kItemsol, kItemByCentral},
        events{kItemana, kEventByKey}, itemEvents{kItemana, kEventsOfItem}, invoices{kNfsaida, kByCode},
        invoiceItems{kItemnfs, kInvoiceItemBySeq}, invoiceProducts{kItemnfs, kInvoiceItemByProduct},
        receivables{kFinarec, kByCcodig}, bills{kAgrupnos, kByCode}, billLinks{kTbnosso, kBillLink},
        movements{kBolsa, kByCcodig}, products{kProduto, kProductKey};
    for (const QByteArray &bytes : lines) {
        const QByteArrayView type = statement::recordType(bytes);
        if (bytes.size() < statement::keyEnd(type))
            continue;
        if (type == "01" || type == "02") {
            const QString line = cp1252::toUnicode(bytes);
            const QString ccdtiv = col(line, 3, 8).trimmed();
            if (type == "01") {
                if (!ccdtiv.isEmpty())
                    requests.keys << QVariantList{ccdtiv};
                if (const QString codigo = col(line, 30, 39).trimmed(); !codigo.isEmpty())
                    ourRequests.keys << QVariantList{codigo};
            } else if (!ccdtiv.isEmpty()) {
                items.keys << QVariantList{ccdtiv, col(line, 9, 11)};
                itemEvents.keys << QVariantList{ccdtiv, col(line, 9, 11)};
            }
        } else if (type == "03") {
            event_.setBufferBytes(bytes);
            const QString ccdsol = event_.text(QStringLiteral("CCDSOL")), ccdisol = event_.text(QStringLiteral("CCDISOL"));
            events.keys << QVariantList{ccdsol, ccdisol, event_.text(QStringLiteral("CODIGO"))};
            if (!ccdsol.trimmed().isEmpty())
                items.keys << QVariantList{ccdsol, ccdisol};
        } else if (type == "06") {
            invoice_.setBufferBytes(bytes);
            invoices.keys << QVariantList{invoice_.text(QStringLiteral("CODIGO"))};
        } else if (type == "04") {
            invoiceItem_.setBufferBytes(bytes);
            const InvoiceItemKey key = invoiceItemKey();
            (key.seq.isEmpty() ? invoiceProducts : invoiceItems).keys << key.values;
        } else if (type == "10") {
            receivable_.setBufferBytes(bytes);
            const QString ccodig = receivable_.text(QStringLiteral("CCODIG"));
            receivables.keys << QVariantList{ccodig};
            if (const QString bill = receivable_.text(QStringLiteral("CCDAGRUP")).trimmed(); !bill.isEmpty()) {
                bills.keys << QVariantList{bill};
                billLinks.keys << QVariantList{bill, ccodig};
            }
        } else if (type == "15") {
            movement_.setBufferBytes(bytes);
            movements.keys << QVariantList{movement_.text(QStringLiteral("CCODIG"))};
        } else if (type == "50" || type == "19") {
            const QString line = cp1252::toUnicode(bytes);
            QString product = col(line, 3, 9), unit = col(line, 10, 12);
            if (type == "19" || splitProduct(col(line, 3, 12), product, unit))
                products.keys << QVariantList{product, unit};
        }
    }
    // A look-up that could not be read ahead is asked of the database line by line, as before.
    for (const Wanted *w : {&requests, &ourRequests, &items, &events, &itemEvents, &invoices, &invoiceItems,
                            &invoiceProducts, &receivables, &bills, &billLinks, &movements, &products})
        if (!w->keys.isEmpty())
            tables_.readAhead(w->table, w->fields, w->keys);
}

// The fields a layout copies, worked out once per layout, so every row of it shares one list of
// names.
const LineFields &TStatementImport::savedFields(const TLineRead &layout)
{
    auto found = savedFields_.find(&layout);
    if (found == savedFields_.end())
        found = savedFields_.emplace(&layout, LineFields::saved(layout)).first;
    return found->second;
}

QString TStatementImport::newRequestCode(const QString &ccdtiv)
{
    StatementCodeDraw draw(store_, ccdtiv);
    // A look-up that fails ends the draw with an empty code; taken for "in use", it would draw for ever.
    bool failed = false;
    const QString code = drawRequestCode(draw, QString(), [this, &failed](const QString &drawn) {
        const qint64 rec = tables_.find(kSolicit, kByCode, {drawn});
        failed = rec < 0;
        return rec > 0;
    });
    return failed ? QString() : code;
}

bool TStatementImport::ImportaSolicitacao(const QString &line)
{
    skipping_ = false;
    const double total = num(line, 64, 82);
    if (cents(total) == 0) {
        skipping_ = true;
        currentRequest_.clear();
        return true;
    }
    const QString ccdtiv = col(line, 3, 8).trimmed();
    QString codigo = col(line, 30, 39).trimmed();
    const int origem = digitOf(colView(line, 29, 29));
    if (!noteStoredEvents(ccdtiv))
        return false;
    qint64 rec = ccdtiv.isEmpty() ? 0 : tables_.find(kSolicit, kByCcdtiv, {ccdtiv});
    if (rec == 0 && !codigo.isEmpty()) {
        rec = tables_.find(kSolicit, kByCode, {codigo});
        if (rec > 0 && cents(tables_.value(kSolicit, rec, QStringLiteral("TOTAL")).toDouble()) != cents(total)) {
            rec = 0;
            codigo.clear();
        }
    }
    if (rec < 0)
        return false;
    if (rec > 0) {
        QVariantMap changes{{QStringLiteral("NITEMSA"), num(line, 61, 63)}};
        // A request sent from here learns when the central imported it, as one made there does.
        if (const QDate imported = date(line, 40, 49); imported.isValid()) {
            changes.insert(QStringLiteral("DTIMPORT"), imported);
            changes.insert(QStringLiteral("HORIMPOR"), col(line, 50, 57));
        }
        if (tables_.value(kSolicit, rec, QStringLiteral("STATUS")).toInt() < RequestImported)
            changes.insert(QStringLiteral("STATUS"), RequestImported);
        if (tables_.value(kSolicit, rec, QStringLiteral("CCDTIV")).toString().trimmed().isEmpty())
            changes.insert(QStringLiteral("CCDTIV"), ccdtiv);
        if (!tables_.update(kSolicit, rec, changes))
            return false;
        currentRequest_ = tables_.value(kSolicit, rec, QStringLiteral("CODIGO")).toString();
        currentDate_ = QDate::fromString(tables_.value(kSolicit, rec, QStringLiteral("DATA")).toString(), Qt::ISODate);
        return tables_.readAhead(kItemsol, kItemsOfRequest, {{currentRequest_}});
    }
    if (ccdtiv.isEmpty() && (origem == 3 || codigo.isEmpty())) {
        // Neither the central's code nor ours: it could only be added under four new letters that
        // no later import finds, so each import would add it again. Skipped with its items.
        skipping_ = true;
        currentRequest_.clear();
        return true;
    }
    currentRequest_ = origem == 3 || codigo.isEmpty() ? newRequestCode(ccdtiv) : codigo;
    if (currentRequest_.isEmpty())
        return false;
    currentDate_ = date(line, 9, 18);
    // One list of names for each kind of row, so the rows of a kind share their insert.
    static const QStringList requestFields = {
        QStringLiteral("CODIGO"), QStringLiteral("CCDTIV"),   QStringLiteral("DATA"),     QStringLiteral("CCDLIS"),
        QStringLiteral("ORIGEM"), QStringLiteral("DTIMPORT"), QStringLiteral("HORIMPOR"), QStringLiteral("NITEMS"),
        QStringLiteral("NITEMSA"), QStringLiteral("TOTAL"),   QStringLiteral("CCDFIC"),   QStringLiteral("STATUS")};
    static const QStringList withSituation = requestFields + QStringList{QStringLiteral("SITUACAO")};
    const bool situation = line.size() > 82;
    const FieldValue values[] = {currentRequest_,     ccdtiv,
                                 currentDate_,        colView(line, 19, 28),
                                 origem,              date(line, 40, 49),
                                 colView(line, 50, 57), num(line, 58, 60),
                                 num(line, 61, 63),   total,
                                 store_,              int(RequestImported),
                                 situation ? digitOf(colView(line, 83, 83)) : 0};
    const QStringList &fields = situation ? withSituation : requestFields;
    return tables_.insertValues(kSolicit, fields, std::span(values, size_t(fields.size()))) > 0
           && tables_.readAhead(kItemsol, kItemsOfRequest, {{currentRequest_}});
}

bool TStatementImport::raiseItemStatus(qint64 item, int status)
{
    if (tables_.value(kItemsol, item, QStringLiteral("STATUS")).toInt() >= status)
        return true;
    return tables_.update(kItemsol, item, {{QStringLiteral("STATUS"), status}});
}

bool TStatementImport::ImportaItemSolicitacao(const QString &line)
{
    if (skipping_)
        return true;
    // Read where they lie in the line.
    const QStringView ccdtiv = colView(line, 3, 8).trimmed(), ccditiv = colView(line, 9, 11),
                      reference = colView(line, 55, 61);
    const int status = digitOf(colView(line, 54, 54));
    // Our items are found by the reference the central echoes.
    const QString prefix = ownItemPrefix(reference, currentDate_);
    qint64 rec = ccdtiv.isEmpty() ? 0 : tables_.findText(kItemsol, kItemByCentral, {ccdtiv, ccditiv});
    if (rec == 0 && !prefix.isEmpty() && !currentRequest_.isEmpty()) {
        // The first of the request's items whose sequence and item number begin with it: the
        // request's items from the first sequence that may match, in key order.
        QList<QVariantList> found;
        QString from = prefix.left(3);
        while (from.endsWith(u' '))
            from.chop(1);
        static const QStringList sequence = {QStringLiteral("ITEMSEQ"), QStringLiteral("TVSITEM")};
        QString key;
        const auto matches = [&](const QVariantList &item) {
            key.resize(0);
            appendLeftJustified(key, item.at(1), 3);
            appendLeftJustified(key, item.at(2), 4);
            return namesOwnItem(prefix, QStringView(key).left(3), QStringView(key).mid(3));
        };
        if (tables_.keptRowsOfTexts(kItemsol, kItemsOfRequest, {currentRequest_}, sequence, found)) {
            // Kept in record order: the first in key order is found in one pass, not by sorting
            // the request's items for each of its lines.
            const QVariantList *first = nullptr;
            for (const QVariantList &item : std::as_const(found)) {
                QString held;
                if (untrailed(item.at(1), held) < QStringView(from) || !matches(item))
                    continue;
                if (first) {
                    const int seq = compareUntrailed(item.at(1), first->at(1));
                    if (seq > 0 || (seq == 0 && compareUntrailed(item.at(2), first->at(2)) >= 0))
                        continue;
                }
                first = &item;
            }
            if (first)
                rec = first->at(0).toLongLong();
        } else if (!tables_.select(itemsFromSql_, {currentRequest_, from}, found)) {
            return false;
        } else {
            for (const QVariantList &item : std::as_const(found)) { // in key order
                if (matches(item)) {
                    rec = item.at(0).toLongLong();
                    break;
                }
                if (QStringView(key).left(prefix.size()) > QStringView(prefix))
                    break;
            }
        }
    }
    if (rec < 0)
        return false;
    if (rec > 0) {
        const bool unlinked = tables_.value(kItemsol, rec, QStringLiteral("CCDTIV")).toString().trimmed().isEmpty();
        if (unlinked
            && !tables_.update(kItemsol, rec,
                               {{QStringLiteral("CCDTIV"), ccdtiv.toString()}, {QStringLiteral("CCDITIV"), ccditiv.toString()}}))
            return false;
        return raiseItemStatus(rec, status) && (!unlinked || applyKnownEvents(rec, ccdtiv, ccditiv));
    }
    if (currentRequest_.isEmpty())
        return true; // an item of no request
    // Without the central's code an item is known by its reference alone: one its reference would
    // not find again is not added, or each import would add it once more.
    if (ccdtiv.isEmpty() && (prefix.isEmpty() || !namesOwnItem(prefix, reference.left(3), reference.mid(3, 4))))
        return true;
    QStringView product, unit;
    ZeroFilled productFilled, unitFilled;
    splitProduct(colView(line, 12, 21), product, unit, productFilled, unitFilled);
    static const QStringList itemFields = {
        QStringLiteral("CCDSOL"),  QStringLiteral("ITEMSEQ"), QStringLiteral("TVSITEM"), QStringLiteral("CCDTIV"),
        QStringLiteral("CCDITIV"), QStringLiteral("CCDPROD"), QStringLiteral("CODUNID"), QStringLiteral("QTDEPED"),
        QStringLiteral("PRECO"),   QStringLiteral("PRAZO"),   QStringLiteral("STATUS")};
    rec = tables_.insertValues(kItemsol, itemFields,
                               {currentRequest_, reference.left(3), reference.mid(3, 4), ccdtiv, ccditiv, product, unit,
                                num(line, 22, 31), num(line, 32, 50), num(line, 51, 53), status});
    return rec > 0 && applyKnownEvents(rec, ccdtiv, ccditiv);
}

bool TStatementImport::ImportaItemAnalise()
{
    // The codes are read where they lie in the line.
    const QStringView ccdsol = event_.view(eventAt_.request), ccdisol = event_.view(eventAt_.item),
                      code = event_.view(eventAt_.code);
    static const QStringList kind = {QStringLiteral("TIPO_REG"), QStringLiteral("TIPOENT")};
    // The event's type and delivery type, as stored.
    QString type;
    int tipoEnt = 0;
    bool read = false;
    // A key is its fields' parts joined: the item's key and the event's are the request's
    // (noEventsStoredFor_) with the next parts added.
    QString &key = eventKeys_;
    emptyForReuse(key);
    bool onlySince = false;
    if (!noEventsStoredFor_.isEmpty()) {
        appendEventKey(key, ccdsol, eventAt_.requestWidth, kItemsOfRequest);
        onlySince = key == noEventsStoredFor_;
    }
    QString itemKey, since;
    if (onlySince) {
        key += StatementTables::kKeySeparator;
        appendEventKey(key, ccdisol, eventAt_.itemWidth, kByItem);
        itemKey = key;
        key += StatementTables::kKeySeparator;
        appendEventKey(key, code, eventAt_.codeWidth, kByCode);
        since = key;
    }
    qint64 rec = onlySince && !eventsSince_.contains(since) ? 0 : tables_.findText(kItemana, kEventByKey, {ccdsol, ccdisol, code});
    if (rec == 0) {
        rec = tables_.insertLine(kItemana, event_, savedFields(event_));
        if (rec > 0 && eventRequestsUpTo_) {
            const QString padded = paddedCode(ccdsol, eventRequestsUpTo_->width);
            if (padded.isEmpty())
                eventRequestsUpTo_.reset(); // unknown from here on
            else if (padded > eventRequestsUpTo_->largest)
                eventRequestsUpTo_->largest = padded;
        }
        if (onlySince) {
            eventsSince_.insert(since);
            itemsWithEventsSince_.insert(itemKey);
        }
        if (eventAt_.typeWidth > 0) {
            type.resize(0);
            StatementTables::appendKeyText(type, event_.view(eventAt_.type), eventAt_.typeWidth);
        } else {
            type = tables_.asStoredText(kItemana, kind.at(0), event_.view(eventAt_.type)).toString();
        }
        tipoEnt = tables_.asStored(kItemana, kind.at(1), event_.FieldGet(eventAt_.delivery)).toInt();
        read = true;
    }
    if (rec < 0)
        return false;
    if (ccdsol.trimmed().isEmpty())
        return true; // of no request of the central: our unlinked items are not its items
    if (!read) {
        const QVariantList stored = tables_.values(kItemana, rec, kind);
        type = stored.value(0).toString();
        tipoEnt = stored.value(1).toInt();
    }
    const qint64 item = tables_.findText(kItemsol, kItemByCentral, {ccdsol, ccdisol});
    if (item < 0)
        return false;
    if (item == 0) {
        // Its item may come later in this file, and then gets it, as a second import would.
        pendingEvents_[eventKey(ccdsol, ccdisol)].append({type, tipoEnt});
        return true;
    }
    return applyEvent(item, type, tipoEnt);
}

void TStatementImport::appendEventKey(QString &key, QStringView text, int width, const QStringList &field)
{
    if (width > 0)
        StatementTables::appendKeyText(key, text, width);
    else
        tables_.appendKey(key, kItemana, field, {text});
}

bool TStatementImport::applyEvent(qint64 item, const QString &type, int tipoEnt)
{
    // A file has a handful of event types: what each does is worked out once.
    auto known = eventTypes_.find(type);
    if (known == eventTypes_.end())
        known = eventTypes_.emplace(type, EventType{type.trimmed().toUpper() == u"PA", eventItemStatus(type)}).first;
    const EventType what = known->second;
    if (what.purchaseOrder && tipoEnt != 0 && !tables_.update(kItemsol, item, {{QStringLiteral("TIPOENT"), tipoEnt}}))
        return false;
    return what.status == 0 || raiseItemStatus(item, what.status);
}

bool TStatementImport::noteStoredEvents(const QString &ccdtiv)
{
    noEventsStoredFor_.clear();
    eventsSince_.clear();
    itemsWithEventsSince_.clear();
    if (readAhead_ || ccdtiv.isEmpty())
        return true; // on a server the events of a block are kept anyway
    if (!pastStoredEvents(ccdtiv)) {
        QList<QVariantList> any;
        if (!tables_.select(anyEventOfRequestSql_, {ccdtiv}, any, 1))
            return false;
        if (!any.isEmpty())
            return true;
    }
    noEventsStoredFor_ = ccdtiv;
    return true;
}

bool TStatementImport::pastStoredEvents(QStringView ccdtiv)
{
    if (!eventsUpToRead_) {
        eventsUpToRead_ = true;
        eventRequestsUpTo_ = tables_.largestKeyStart(kItemana, kEventByKey);
    }
    if (!eventRequestsUpTo_)
        return false;
    const QString padded = paddedCode(ccdtiv, eventRequestsUpTo_->width);
    return !padded.isEmpty() && padded > eventRequestsUpTo_->largest;
}

bool TStatementImport::applyKnownEvents(qint64 item, QStringView ccdtiv, QStringView ccditiv)
{
    if (ccdtiv.trimmed().isEmpty())
        return true;
    // Those stored by earlier lines or files (by event code), then this file's in its order,
    // which has the last word on the delivery type.
    QList<QVariantList> events; // record number, code, type, delivery type
    static const QStringList eventFields = {QStringLiteral("CODIGO"), QStringLiteral("TIPO_REG"), QStringLiteral("TIPOENT")};
    QString &key = eventKeys_;
    emptyForReuse(key);
    const bool noneStored = ccdtiv.trimmed() == noEventsStoredFor_;
    if (noneStored)
        tables_.appendKey(key, kItemana, kEventsOfItem, {ccdtiv, ccditiv});
    if (noneStored && !itemsWithEventsSince_.contains(key)) {
        // none stored before its request's line, none since
    } else if (tables_.keptRowsOfTexts(kItemana, kEventsOfItem, {ccdtiv, ccditiv}, eventFields, events)) {
        std::stable_sort(events.begin(), events.end(),
                         [](const QVariantList &a, const QVariantList &b) { return compareUntrailed(a.at(1), b.at(1)) < 0; });
    } else if (!tables_.select(eventsOfItemSql_, {ccdtiv.toString(), ccditiv.toString()}, events)) {
        return false;
    }
    for (const QVariantList &event : std::as_const(events))
        if (!applyEvent(item, event.value(2).toString(), event.value(3).toInt()))
            return false;
    if (pendingEvents_.isEmpty())
        return true;
    for (const PendingEvent &event : pendingEvents_.take(eventKey(ccdtiv, ccditiv)))
        if (!applyEvent(item, event.type, event.tipoEnt))
            return false;
    return true;
}

bool TStatementImport::importInvoice()
{
    const QString &table = kNfsaida;
    const QDate pickUp = invoice_.FieldGet(invoiceAt_.pickUp).toDate();
    const qint64 rec = tables_.findText(table, kByCode, {invoice_.view(invoiceAt_.code)});
    if (rec < 0)
        return false;
    if (rec == 0) {
        TableRow pickedUp;
        if (pickUp.isValid())
            pickedUp.set(QStringLiteral("DATARET"), pickUp);
        return tables_.insertLine(table, invoice_, savedFields(invoice_), pickedUp) > 0;
    }
    if (pickUp.isValid() && !tables_.value(table, rec, QStringLiteral("DATARET")).isValid())
        return tables_.update(table, rec, {{QStringLiteral("DATARET"), pickUp}});
    return true;
}

QString TStatementImport::putInvoiceItemProduct()
{
    const InvoiceItemFields &at = invoiceItemAt_;
    QString product, unit;
    if (splitProduct(invoiceItem_.view(at.product), product, unit)) {
        invoiceItem_.FieldPut(at.productCode, product);
        invoiceItem_.FieldPut(at.unit, unit);
    }
    const QStringView seq = invoiceItem_.view(at.seq).trimmed();
    return seq.size() == 2 ? u'0' + seq : seq.toString();
}

TStatementImport::InvoiceItemKey TStatementImport::invoiceItemKey()
{
    const InvoiceItemFields &at = invoiceItemAt_;
    const QString seq = putInvoiceItemProduct();
    const QString invoice = invoiceItem_.view(at.invoice).toString();
    if (seq.isEmpty())
        return {kInvoiceItemByProduct,
                {invoice, invoiceItem_.FieldGet(at.productCode).toString(), invoiceItem_.FieldGet(at.unit).toString()},
                seq};
    return {kInvoiceItemBySeq, {invoice, seq}, seq};
}

bool TStatementImport::ImportaItemNFS()
{
    const InvoiceItemFields &at = invoiceItemAt_;
    const QString seq = putInvoiceItemProduct();
    const QStringView invoice = invoiceItem_.view(at.invoice);
    const qint64 rec = seq.isEmpty() ? tables_.findText(kItemnfs, kInvoiceItemByProduct,
                                                        {invoice, invoiceItem_.FieldGet(at.productCode).toString(),
                                                         invoiceItem_.FieldGet(at.unit).toString()})
                                     : tables_.findText(kItemnfs, kInvoiceItemBySeq, {invoice, seq});
    if (rec != 0)
        return rec > 0;
    static const QStringList seqName{QStringLiteral("ITEMSEQ")};
    const TableRow seqGiven{seqName, {seq}};
    return tables_.insertLine(kItemnfs, invoiceItem_, savedFields(invoiceItem_), seqGiven) > 0;
}

bool TStatementImport::importReceivable()
{
    const QString &table = kFinarec;
    const ReceivableFields &at = receivableAt_;
    const LineFields &fields = savedFields(receivable_);
    QString store = receivable_.view(at.store).toString();
    TableRow storeGiven;
    if (store.trimmed().isEmpty()) {
        store = store_;
        storeGiven.set(QStringLiteral("CCDFIC"), store_);
    }
    // Read where they lie in the line: the bill's line below is another layout's buffer.
    const QStringView ccodig = receivable_.view(at.code);
    const qint64 rec = tables_.findText(table, kByCcodig, {ccodig});
    if (rec < 0
        || (rec > 0 ? !tables_.updateRow(table, rec, fields.row(receivable_, storeGiven))
                    : tables_.insertLine(table, receivable_, fields, storeGiven) <= 0))
        return false;
    const QStringView bill = receivable_.view(at.bill).trimmed();
    if (bill.isEmpty())
        return true;
    static const QStringList flagNames = {QStringLiteral("CSITAP"), QStringLiteral("CSITPG")};
    const TableRow flags{flagNames, {receivable_.FieldGet(at.approved), receivable_.FieldGet(at.paid)}};
    const qint64 known = tables_.findText(kAgrupnos, kByCode, {bill});
    if (known < 0)
        return false;
    if (known > 0) {
        if (!tables_.updateRow(kAgrupnos, known, flags))
            return false;
    } else {
        bill_.setBuffer(receivable_.view(at.line).toString());
        bill_.FieldPut(billAt_.code, bill.toString());
        bill_.FieldPut(billAt_.store, store);
        if (tables_.insertLine(kAgrupnos, bill_, savedFields(bill_), flags) <= 0)
            return false;
    }
    const qint64 linked = tables_.findText(kTbnosso, kBillLink, {bill, ccodig});
    if (linked != 0)
        return linked > 0;
    return tables_.insertRow(kTbnosso, TableRow{kBillLink, {bill.toString(), ccodig.toString()}}) > 0;
}

bool TStatementImport::importMovement()
{
    const QString &table = kBolsa;
    movement_.FieldPut(movementAt_.store, store_);
    const LineFields &fields = savedFields(movement_);
    const qint64 rec = tables_.findText(table, kByCcodig, {movement_.view(movementAt_.code)});
    if (rec < 0)
        return false;
    return rec > 0 ? tables_.updateRow(table, rec, fields.row(movement_))
                   : tables_.insertLine(table, movement_, fields) > 0;
}

bool TStatementImport::ImportaExclusoes(const QString &line)
{
    const DeletionKey *key = deletionKey(col(line, 3, 12).trimmed().toUpper());
    const QString text = line.mid(12).trimmed();
    if (!key || text.isEmpty())
        return true; // an unknown tag or an empty key deletes nothing
    // The key is matched whole: each field takes its own columns of it, nothing more.
    QStringList fields;
    QVariantList values;
    int at = 0;
    for (const auto &[name, width] : key->fields) {
        fields << QString::fromLatin1(name);
        values << text.mid(at, width).trimmed();
        at += width;
    }
    if (text.size() > at)
        return true;
    const QString table = QString::fromLatin1(key->table);
    qint64 rec = tables_.find(table, fields, values);
    if (rec <= 0)
        return rec == 0;
    // Of the rows of one key the newest goes. The central may give a code to an event, delete it
    // and give the code to another event: a second import writes the deleted event again beside
    // the row the first import kept, and the deletion must take the row just written.
    QString later = QStringLiteral("SELECT sr_recno FROM ") + table + QStringLiteral(" WHERE ")
                    + tables_.keyPrefixSql(table, fields);
    for (qsizetype i = 0; i < fields.size(); ++i)
        later += fields.at(i) + QStringLiteral(" = ?%1 AND ").arg(i + 1);
    later += QStringLiteral("sr_recno > ?%1 ORDER BY sr_recno DESC").arg(fields.size() + 1);
    QList<QVariantList> newest;
    if (!tables_.select(later, values + QVariantList{rec}, newest, 1))
        return false;
    if (!newest.isEmpty())
        rec = newest.first().value(0).toLongLong();
    return tables_.remove(table, rec);
}

bool TStatementImport::ImportaProduto(const QString &line)
{
    QString product, unit;
    QVariantMap row;
    if (line.startsWith(u"50")) {
        if (!splitProduct(col(line, 3, 12), product, unit))
            return true;
        row = {{QStringLiteral("SKU"), col(line, 13, 26)},
               {QStringLiteral("DESCR"), col(line, 27, 106)},
               {QStringLiteral("QTDE"), num(line, 107, 121)},
               {QStringLiteral("CCDMARCA"), col(line, 142, 145)},
               {QStringLiteral("IPI"), num(line, 146, 150)},
               {QStringLiteral("PESO"), num(line, 151, 169)}};
    } else {
        product = col(line, 3, 9);
        unit = col(line, 10, 12);
        row = {{QStringLiteral("DESCR"), col(line, 13, 112)}};
        if (line.size() > 113)
            row.insert({{QStringLiteral("CCDMARCA"), col(line, 113, 116)},
                        {QStringLiteral("QTDE"), num(line, 117, 131)},
                        {QStringLiteral("IPI"), num(line, 132, 141)},
                        {QStringLiteral("PESO"), num(line, 142, 160)}});
    }
    const qint64 rec = tables_.find(kProduto, kProductKey, {product, unit});
    if (rec < 0)
        return false;
    if (rec > 0)
        return tables_.update(kProduto, rec, row);
    row.insert(QStringLiteral("CCDPROD"), product);
    row.insert(QStringLiteral("CODUNID"), unit);
    return tables_.insert(kProduto, row) > 0;
}

bool TStatementImport::dispatch(const QByteArray &bytes)
{
    const QByteArrayView type = statement::recordType(bytes);
    const auto load = [&bytes](TLineRead &layout) {
        layout.setBufferBytes(bytes);
        return true;
    };
    using statement::typeCode;
    switch (typeCode(type)) {
    case typeCode("01"):
        return ImportaSolicitacao(cp1252::toUnicode(bytes));
    case typeCode("02"):
        return ImportaItemSolicitacao(cp1252::toUnicode(bytes));
    case typeCode("03"):
        return load(event_) && ImportaItemAnalise();
    case typeCode("06"):
        return load(invoice_) && importInvoice();
    case typeCode("04"):
        return load(invoiceItem_) && ImportaItemNFS();
    case typeCode("10"):
        return load(receivable_) && importReceivable();
    case typeCode("15"):
        return load(movement_) && importMovement();
    case typeCode("16"):
    case typeCode("17"):
        return ImportaExclusoes(cp1252::toUnicode(bytes));
    case typeCode("50"):
    case typeCode("19"):
        return ImportaProduto(cp1252::toUnicode(bytes));
    default:
        break;
    }
    return true; // other records are not ours
}

// A file the server broke off for a lock (a deadlock, a wait run out) is imported again from its
// start, waiting as for a held lock.
bool TStatementImport::importText(const QString &textPath, const QString &store, const QDate &exData,
                                  const QString &exHora)
{
    bool done = false;
    retryLock(importTurnWaits(), [&] {
        lockStop_ = false;
        done = importOnce(textPath, store, exData, exHora);
        return done || !lockStop_;
    });
    return done;
}

bool TStatementImport::importOnce(const QString &textPath, const QString &store, const QDate &exData,
                                  const QString &exHora)
{
    QFile file(textPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Não foi possível abrir o arquivo do Extrato");
        return false;
    }
    // Read a block of lines at a time, so a statement of any length takes the memory of a block;
    // the lines are counted first, for the progress.
    int total = 0;
    LineBuffer buffer; // the count reads through the buffer the lines are read into
    for (char last = '\n';;) {
        char *chunk = buffer.room();
        const qint64 read = file.read(chunk, buffer.bytes.size());
        if (read <= 0) {
            total += last != '\n';
            break;
        }
        // memchr finds line ends many bytes at a time: counted byte by byte, they cost 1% of the
        // import.
        for (const char *at = chunk, *end = at + read;
             (at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)))); ++at)
            ++total;
        last = chunk[read - 1];
    }
    file.seek(0);
    store_ = store;
    skippedLines.clear();
    currentRequest_.clear();
    skipping_ = false;
    pendingEvents_.clear();
    noEventsStoredFor_.clear();
    eventRequestsUpTo_.reset();
    eventsUpToRead_ = false;
    tables_.forget();
    // A statement writes to a dozen tables and their indexes line by line: with SQLite's small
    // default page cache the transaction spills pages to the file long before its end.
    const db::PageCacheSize cache(conn_, db::kImportCacheKb);
    // Two stations' imports follow one another: both look rows up and then add them.
    WriteTurn tx(conn_, kImportJob);
    if (!tx.begin(importTurnWaits())) {
        error = tx.busy() ? QStringLiteral("Outra estação está importando: nada do extrato da loja %1 foi "
                                           "gravado. Tente de novo quando ela terminar.")
                                .arg(store)
                          : conn_.lastError().message;
        return false;
    }
    int done = 0;
    const int progressStep = std::max(1, total / 1000);
    QList<QByteArray> block;
    // What was kept for a block goes with it, also when the file stops halfway.
    const auto forgetBlock = qScopeGuard([this] { tables_.forget(); });
    while (nextLines(file, buffer, kBlockLines, block)) {
        if (readAhead_)
            readAhead(block);
        if (!currentRequest_.isEmpty()) // a request whose items go on in this block
            tables_.readAhead(kItemsol, kItemsOfRequest, {{currentRequest_}});
        for (const QByteArray &line : std::as_const(block)) {
            ++done;
            const QByteArrayView type = statement::recordType(line);
            if (line.size() < statement::keyEnd(type)) {
                skippedLines << QStringLiteral("Extrato %1, linha %2: o registro %3 tem %4 caracteres e a chave vai até a "
                                               "coluna %5; a linha foi ignorada.")
                                    .arg(QFileInfo(textPath).fileName())
                                    .arg(done)
                                    .arg(QString::fromLatin1(type))
                                    .arg(line.size())
                                    .arg(statement::keyEnd(type));
                if (type == "01") { // its items cannot be placed either
                    skipping_ = true;
                    currentRequest_.clear();
                }
                continue;
            }
            if (const QString bad = statement::numberFault(line); !bad.isEmpty()) {
                error = QStringLiteral("Erro na importação do extrato %1, linha %2:\r\n%3")
                            .arg(QFileInfo(textPath).fileName())
                            .arg(done)
                            .arg(bad);
                return false; // the transaction rolls back: nothing of this file stays
            }
            if (!dispatch(line)) {
                lockStop_ = conn_.isServer() && conn_.lastError().isBusy();
                error = QStringLiteral("Erro na importação do extrato %1, linha %2:\r\n%3")
                            .arg(QFileInfo(textPath).fileName())
                            .arg(done)
                            .arg(tables_.error());
                return false; // the transaction rolls back: nothing of this file stays
            }
            // Told as a bar shows it, a thousandth of the file at a time and at its end: a bar
            // told of every line took as long as the import.
            if (lineProgress && (done % progressStep == 0 || done == total))
                lineProgress(done, total);
            if (keepGoing && done % kLinesBetweenChecks == 0 && !keepGoing()) {
                cancelled = true;
                return false; // the transaction rolls back: nothing of this file stays
            }
        }
        tables_.forget();
    }
    if (!tables_.run(QStringLiteral("UPDATE lojas SET EXDATA = ?1, EXHORA = ?2 WHERE CODIGO = ?3"),
                     {exData, exHora, store})
        || !tx.commit()) {
        lockStop_ = conn_.isServer() && conn_.lastError().isBusy();
        error = conn_.lastError().message;
        return false;
    }
    return true;
}

void TStatementImport::tellCancelled(const QString &store, int filesDone)
{
    error = QStringLiteral("A importação dos extratos foi cancelada.\r\nNada do extrato da loja %1 foi gravado")
                .arg(store)
            + (filesDone > 0 ? QStringLiteral("; os extratos importados antes dele foram mantidos.")
                             : QStringLiteral("."))
            + QStringLiteral("\r\nBaixe os extratos novamente para completar a importação.");
    report(notice, Notice::Kind::Alert, error);
}

bool TStatementImport::IniciaImportacaoExtratos(const QList<FtpEntry> &aExtratos)
{
    Erro = false;
    cancelled = false;
    // Invoice items whose sequence is shorter than its three columns are dropped first.
    tables_.run(QStringLiteral("DELETE FROM itemnfs WHERE length(coalesce(ITEMSEQ, '')) < 3"));
    const QDir folder(importFolder_);
    for (qsizetype n = 0; n < aExtratos.size(); ++n) {
        const FtpEntry &entry = aExtratos.at(n);
        if (keepGoing && !keepGoing()) {
            cancelled = true;
            tellCancelled(entry.name.left(6), int(n));
            Erro = true;
            return false;
        }
        if (fileProgress)
            fileProgress(int(n + 1), int(aExtratos.size()));
        const QString base = QFileInfo(entry.name).completeBaseName();
        const QString zipPath = folder.filePath(entry.name);
        const QString textName = base + QStringLiteral(".TXT");
        for (const QString &old : folder.entryList({textName}, QDir::Files))
            QFile::remove(folder.filePath(old));
        TEUnZipFile unzip;
        unzip.cFileName = zipPath;
        unzip.aFileMask = {textName};
        unzip.cDirectory = importFolder_;
        unzip.lIncludePath = false;
        const bool unpacked = unzip.Run();
        const QStringList found = folder.entryList({textName}, QDir::Files); // any letter case
        const QString textPath = found.isEmpty() ? QString() : folder.filePath(found.first());
        if (textPath.isEmpty() || QFileInfo(textPath).size() == 0) {
            report(notice, Notice::Kind::Alert,
                   QStringLiteral("O extrato não foi descompactado corretamente\r\nNão será possível importar as "
                                    "informações relativas à Loja: ")
                     + entry.name.left(6));
            Erro = true;
            return false;
        }
        const QString store = entry.name.left(6);
        db::Statement st(conn_, QStringLiteral("SELECT FANTASIA FROM lojas WHERE CODIGO = ?1 ORDER BY sr_recno LIMIT 1"));
        st.bind(1, store);
        if (st.step() != db::Statement::Step::Row) {
            report(notice, Notice::Kind::Alert, QStringLiteral("Loja não encontrada"));
            Erro = true;
            return false;
        }
        if (pageTitle)
            pageTitle(QStringLiteral("Atualizando informações para ") + st.value(0).toString());
        if (!unpacked) {
            report(notice, Notice::Kind::Alert, QStringLiteral("Erro a descompactar o extrato da Loja: ") + base);
            Erro = true;
            continue;
        }
        if (!importText(textPath, store, entry.date, entry.time)) {
            if (cancelled)
                tellCancelled(store, int(n));
            else
                report(notice, Notice::Kind::Alert, error);
            Erro = true;
            return false;
        }
        if (!skippedLines.isEmpty())
            report(notice, Notice::Kind::Alert,
                   QStringLiteral("Linhas incompletas foram ignoradas na importação:\r\n")
                     + skippedLines.mid(0, 20).join(QStringLiteral("\r\n"))
                     + QStringLiteral("\r\nSe faltar algum dado, peça à central que envie o extrato de novo."));
        if (!(developmentMode && developmentMode())) {
            QFile::remove(zipPath);
            QFile::remove(textPath);
        }
    }
    return !Erro;
}

} // namespace tivra
