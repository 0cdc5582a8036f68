/*
 * Writes and rereads the fixed-width order file. For each request, Writer emits a "00" header
 * followed by the version, a "01" line per item, a "05" line after an item with a note, and a "09"
 * line counting the request's items. finish adds a "99" line with the file's counts and joins the
 * lines, each encoded as Windows-1252. readOrderFile parses the same layouts, built by the same
 * functions so both sides agree on columns, and checks the counts. sameOrders then compares what
 * was written with what was read.
 */
#include "comm/order_file.h"

#include "base/cp1252.h"
#include "base/decimal_round.h"
#include "comm/line_read.h"

namespace tivra {

namespace {

constexpr int kNoteWidth = 79;
// join places it only between lines, so the last line has none; that is the one line readOrderFile
// lets end without CR.
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// The header's columns in order, 130 in all. readOrderFile accepts a longer line, because the
// writer appends the version after these columns.
TLineRead headerLayout()
{
    TLineRead r;
    r.decimalSign = u',';
    r.Add(QStringLiteral("TIPO"), 2);
    r.Add(QStringLiteral("CODIGO"), 10);
    r.Add(QStringLiteral("DATA"), 10, u'D');
    r.Add(QStringLiteral("TOTAL"), 15, u'N', true, true, 2);
    r.Add(QStringLiteral("BRANCO1"), 6);
    r.Add(QStringLiteral("CNPJ"), 14);
    r.Add(QStringLiteral("BRANCO2"), 3);
    r.Add(QStringLiteral("RAZAO"), 50);
    r.Add(QStringLiteral("CCDLIS"), 10);
    r.Add(QStringLiteral("FIXO"), 10);
    return r;
}

// Item columns, 49 in all; a "01" line must have exactly this length when read.
TLineRead itemLayout()
{
    TLineRead r;
    r.decimalSign = u',';
    r.Add(QStringLiteral("TIPO"), 2);
    r.Add(QStringLiteral("BRANCO"), 10);
    r.Add(QStringLiteral("CODLPROM"), 10);
    r.Add(QStringLiteral("QTDE"), 5, u'N');
    r.Add(QStringLiteral("PRECO"), 15, u'N', true, true, 2);
    r.Add(QStringLiteral("ITEMSEQ"), 7);
    return r;
}

// 7 columns for "09", or 12 with ITENS for "99"; when read, the line must have exactly this
// length.
TLineRead countLayout(bool trailer)
{
    TLineRead r;
    r.Add(QStringLiteral("TIPO"), 2);
    r.Add(QStringLiteral("LINHAS"), 5, u'N');
    if (trailer)
        r.Add(QStringLiteral("ITENS"), 5, u'N');
    return r;
}

// Text columns hold their value from the left, padded with blanks.
QString padded(const QString &text, int width) { return text.leftJustified(width, u' '); }

// Every line of the note, word-wrapped at the note width and padded to it.
QStringList notePieces(const QString &note)
{
    QString text = note;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // Trailing blank lines give no piece. A blank line inside the note still gives one piece of
    // only blanks, because the loop below runs at least once.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    QStringList pieces;
    for (QString line : lines) {
        line = line.trimmed().isEmpty() ? QString() : line;
        do {
            QString piece = line.left(kNoteWidth);
            // A line over 79 characters is cut at the last blank of its first 79, unless that
            // blank is at 0, and the blank is dropped. For example, 100 characters with a blank at
            // index 70 give a piece of 70 and one of 29. Without such a blank the cut falls at 79.
            if (line.size() > kNoteWidth) {
                const qsizetype blank = piece.lastIndexOf(u' ');
                if (blank > 0)
                    piece = piece.left(blank);
            }
            line = line.mid(piece.size());
            if (line.startsWith(u' '))
                line = line.mid(1);
            pieces.append(padded(piece, kNoteWidth));
        } while (!line.isEmpty());
    }
    return pieces;
}

// store_ is a reference, so the store must outlive the writer, as it does in writeOrderFile.
// counted_ and fileItems_ run across every request until finish writes them into the "99" line.
class Writer
{
public:
    Writer(const OrderStore &store, const QString &version) : store_(store), version_(version) {}

    bool request(const OrderRequest &request)
    {
        // Set first, so any failure in this request is reported under its code.
        current_ = request.code;
        TLineRead h = headerLayout();
        // leftJustified does not cut, so a value wider than its column stays wide and the layout's
        // put refuses it; only RAZAO is cut, to 50, beforehand.
        if (!put(h, u"TIPO", QStringLiteral("00")) || !put(h, u"CODIGO", request.code.trimmed())
            || !put(h, u"DATA", request.date) || !put(h, u"TOTAL", request.total)
            || !put(h, u"BRANCO1", padded({}, 6)) || !put(h, u"CNPJ", padded(store_.cnpj, 14))
            || !put(h, u"BRANCO2", padded({}, 3))
            || !put(h, u"RAZAO", padded(store_.razao.left(50), 50))
            || !put(h, u"CCDLIS", padded(request.agenda, 10))
            || !put(h, u"FIXO", QStringLiteral("2")))
            return false;
        line(h.Buffer() + version_);
        int items = 0;
        for (const OrderItem &item : request.items) {
            TLineRead i = itemLayout();
            // Zeros fill the left up to 7 columns, so "12" becomes "0000012"; a longer sequence is
            // not cut, and fits() refuses it.
            const QString seq = item.itemSeq.trimmed().rightJustified(7, u'0');
            if (!put(i, u"TIPO", QStringLiteral("01")) || !put(i, u"BRANCO", padded({}, 10))
                || !put(i, u"CODLPROM", padded(item.codlprom, 10))
                || !put(i, u"QTDE", roundHalfAway(item.quantity, 0)) || !put(i, u"PRECO", item.price)
                || !fits(u"ITEMSEQ", seq, 7) || !put(i, u"ITEMSEQ", seq))
                return false;
            line(i.Buffer());
            ++items;
            ++counted_;
            ++fileItems_;
            // The note line is built by hand rather than through a layout, so the code's width and
            // the one-digit priority are checked here. It holds "05", the code in 10 columns and
            // the priority, then every 79-column piece followed by a NUL character, all on one
            // line. Note lines are counted neither here nor by the reader.
            if (!item.note.trimmed().isEmpty()) {
                if (!fits(u"CODLPROM", item.codlprom, 10) || item.priority < 0 || item.priority > 9)
                    return fail(QStringLiteral("A prioridade %1 do item %2 não cabe em um dígito")
                                    .arg(item.priority).arg(item.codlprom));
                QString note = QStringLiteral("05") + padded(item.codlprom, 10) + QString::number(item.priority);
                for (const QString &piece : notePieces(item.note))
                    note += piece + QChar(0);
                line(note);
            }
        }
        TLineRead end = countLayout(false);
        if (!put(end, u"TIPO", QStringLiteral("09")) || !put(end, u"LINHAS", items))
            return false;
        line(end.Buffer());
        counted_ += 2; // "00" and "09"
        return true;
    }

    bool finish(QByteArray &out)
    {
        current_.clear();
        TLineRead t = countLayout(true);
        // The reader counts every "00", "01" and "09" line and the "99" itself, then expects one
        // more. For example, one request of 3 items gives 00, three 01 lines and 09, so counted_
        // is 5, LINHAS 7 and ITENS 3; the reader reaches 6 and checks 6 + 1.
        if (!put(t, u"TIPO", QStringLiteral("99")) || !put(t, u"LINHAS", counted_ + 2)
            || !put(t, u"ITENS", fileItems_))
            return false;
        line(t.Buffer());
        out = lines_.join(kLineEnd);
        return true;
    }

    QString error;

private:
    bool put(TLineRead &layout, QStringView name, const QVariant &value)
    {
        if (layout.put(name.toString(), value))
            return true;
        return fail(layout.error());
    }
    bool fits(QStringView name, const QString &text, int width)
    {
        if (text.size() <= width)
            return true;
        return fail(QStringLiteral("O valor \"%1\" não cabe nas %2 colunas do campo %3")
                        .arg(text).arg(width).arg(name));
    }
    bool fail(const QString &text)
    {
        // Inside a request the message is prefixed with the request's code; finish clears
        // current_, so its errors stand alone.
        error = current_.isEmpty()
                    ? text
                    : QStringLiteral("Não foi possível gerar o arquivo da solicitação ") + current_.trimmed()
                          + QStringLiteral(":\r\n") + text;
        return false;
    }
    void line(const QString &text) { lines_.append(cp1252::fromUnicode(text)); }

    const OrderStore &store_;
    QString version_;
    QString current_;
    QList<QByteArray> lines_;
    int counted_ = 0;   // "00", "01" and "09" lines
    int fileItems_ = 0; // "01" lines of the file
};

bool failRead(QString &error, int line, const QString &text)
{
    error = QStringLiteral("Arquivo de pedido inválido na linha %1: %2").arg(line).arg(text);
    return false;
}

} // namespace

QList<qint64> OrderBatchFile::recnos() const
{
    QList<qint64> out;
    for (const OrderRequest &r : requests)
        out.append(r.recno);
    return out;
}

QString orderFileName(const QString &store, const QString &firstRequest)
{
    // Codes are cut, not padded: store "LJ01" and request "000123" give "LJ01000123.PED".
    return store.left(6) + firstRequest.left(10) + QStringLiteral(".PED");
}

bool writeOrderFile(const OrderStore &store, const QList<OrderRequest> &requests,
                    const QString &version, QByteArray &out, QString &error)
{
    // Stops at the first request that fails. out is assigned only by finish, so on failure it is
    // left as it was; with no requests the file is just a "99" line with LINHAS 2.
    Writer writer(store, version);
    for (const OrderRequest &request : requests)
        if (!writer.request(request)) {
            error = writer.error;
            return false;
        }
    if (!writer.finish(out)) {
        error = writer.error;
        return false;
    }
    return true;
}

bool readOrderFile(const QByteArray &bytes, QList<OrderRequest> &requests, QString &error)
{
    requests.clear();
    // Lines are split on LF, and every one but the last must end with CR, which is then dropped. A
    // file that ends with CR LF leaves an empty last line, which the check for lines after "99"
    // refuses.
    const QList<QByteArray> lines = bytes.split('\n');
    int counted = 0, fileItems = 0, requestItems = 0;
    bool trailer = false;
    for (int n = 0; n < lines.size(); ++n) {
        QByteArray bytesLine = lines.at(n);
        if (n + 1 < lines.size() && !bytesLine.endsWith('\r'))
            return failRead(error, n + 1, QStringLiteral("linha sem CR LF"));
        if (bytesLine.endsWith('\r'))
            bytesLine.chop(1);
        if (trailer)
            return failRead(error, n + 1, QStringLiteral("linha depois do registro 99"));
        const QByteArray type = bytesLine.left(2);
        if (type == "00") {
            TLineRead h = headerLayout();
            h.setBufferBytes(bytesLine);
            if (bytesLine.size() < h.LenBuffer())
                return failRead(error, n + 1, QStringLiteral("registro 00 curto"));
            OrderRequest r;
            r.code = h.text(QStringLiteral("CODIGO")).trimmed();
            r.date = h.date(QStringLiteral("DATA"));
            r.total = h.number(QStringLiteral("TOTAL"));
            r.agenda = h.text(QStringLiteral("CCDLIS")).trimmed();
            requests.append(r);
            requestItems = 0;
            ++counted;
        } else if (type == "01") {
            TLineRead i = itemLayout();
            i.setBufferBytes(bytesLine);
            // An item must follow a header. Note and priority are not read back, so sameOrders
            // does not compare them.
            if (requests.isEmpty() || bytesLine.size() != i.LenBuffer())
                return failRead(error, n + 1, QStringLiteral("registro 01 fora de lugar ou de tamanho errado"));
            OrderItem item;
            item.codlprom = i.text(QStringLiteral("CODLPROM")).trimmed();
            item.quantity = i.number(QStringLiteral("QTDE"));
            item.price = i.number(QStringLiteral("PRECO"));
            item.itemSeq = i.text(QStringLiteral("ITEMSEQ")).trimmed();
            requests.last().items.append(item);
            ++requestItems;
            ++fileItems;
            ++counted;
        } else if (type == "05") {
            // A note is only checked to follow an item; its content is not read.
            if (requests.isEmpty() || requests.last().items.isEmpty())
                return failRead(error, n + 1, QStringLiteral("observação sem item"));
        } else if (type == "09" || type == "99") {
            TLineRead c = countLayout(type == "99");
            c.setBufferBytes(bytesLine);
            // Counted before the check, so for "99" counted already includes the "99" line; "09"
            // is checked against requestItems, which each "00" resets.
            ++counted;
            const bool ok = type == "09"
                                ? int(c.number(QStringLiteral("LINHAS"))) == requestItems
                                : int(c.number(QStringLiteral("LINHAS"))) == counted + 1
                                      && int(c.number(QStringLiteral("ITENS"))) == fileItems;
            if (!ok || bytesLine.size() != c.LenBuffer())
                return failRead(error, n + 1, QStringLiteral("contagem do registro %1 não confere").arg(QString::fromLatin1(type)));
            trailer = type == "99";
        } else {
            return failRead(error, n + 1, QStringLiteral("tipo de registro desconhecido"));
        }
    }
    if (!trailer)
        return failRead(error, lines.size(), QStringLiteral("falta o registro 99"));
    return true;
}

bool sameOrders(const QList<OrderRequest> &written, const QList<OrderRequest> &read, QString &error)
{
    // Totals and prices compare as cents and quantities as whole units, so small double
    // differences do not count.
    const auto cents = [](double value) { return roundedUnits(value, 2); };
    if (written.size() != read.size()) {
        error = QStringLiteral("O arquivo traz %1 solicitações em vez de %2").arg(read.size()).arg(written.size());
        return false;
    }
    for (qsizetype r = 0; r < written.size(); ++r) {
        const OrderRequest &w = written.at(r), &g = read.at(r);
        bool same = w.code.trimmed() == g.code && w.date == g.date && cents(w.total) == cents(g.total)
                    && w.agenda.trimmed() == g.agenda && w.items.size() == g.items.size();
        for (qsizetype i = 0; same && i < w.items.size(); ++i) {
            const OrderItem &a = w.items.at(i), &b = g.items.at(i);
            same = a.codlprom.trimmed() == b.codlprom && roundedUnits(a.quantity, 0) == roundedUnits(b.quantity, 0)
                   && cents(a.price) == cents(b.price)
                   && a.itemSeq.trimmed().toInt() == b.itemSeq.toInt();
        }
        if (!same) {
            error = QStringLiteral("A solicitação %1 não confere com o arquivo gerado").arg(w.code.trimmed());
            return false;
        }
    }
    return true;
}

} // namespace tivra
