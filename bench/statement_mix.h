/*
 * Builds the text of simulated statement files, made of fixed-width lines, in repeating blocks.
 * Each block holds four requests with their item, event, invoice, invoice-item and receivable
 * lines, then two bank movements and one pair of product lines. FixedLine writes values into
 * 1-based, inclusive column ranges of a line that starts filled with spaces. StatementMix keeps a
 * queue of finished lines, and lines() hands them out in whatever counts the caller asks for,
 * building more blocks when needed. The public counters in codes go up as lines are made, so
 * setting them before the first call moves every code the mix writes.
 */
#pragma once
// Statement lines as the simulated central writes them (tests/peers/central: statements.py and
// layouts_statement.py), in the central's mix: every request answered through to its invoice
// and receivable (01, 02 per item, 03 "AV" and "VE" per item, 06, 04 per item, 10 with a bank
// bill), and, as in its history statement, two bank movements (15) and a product of each kind
// (19, 50) for every four requests.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <cstdio>

namespace tivra::bench {

// One fixed-width line; columns counted from 1, both ends inclusive.
class FixedLine
{
public:
    // The record code fills the first columns, and every other column starts as a space, so each
    // line is exactly `length` characters before its CRLF.
    FixedLine(const char *code, int length) : text_(length, ' ') { text_.replace(0, qsizetype(qstrlen(code)), code); }

    FixedLine &text(int from, int to, const QByteArray &value)
    {
        const int width = to - from + 1;
        // A value is cut to the width of the range and padded with spaces on its right, so text(3,
        // 5, "AV") writes "AV " into indices 2 to 4.
        text_.replace(from - 1, width, value.left(width).leftJustified(width, ' '));
        return *this;
    }
    FixedLine &zeros(int from, int to, qint64 value)
    {
        const int width = to - from + 1;
        // The number is padded with zeros on its left to the width, so zeros(9, 11, 2) writes
        // "002".
        return text(from, to, QByteArray::number(value).rightJustified(width, '0'));
    }
    FixedLine &number(int from, int to, double value, int decimals)
    {
        const int width = to - from + 1;
        // The value is printed with a fixed number of decimals and aligned right, so number(22,
        // 31, 2, 3) writes "     2.000".
        return text(from, to, QByteArray::number(value, 'f', decimals).rightJustified(width, ' '));
    }
    FixedLine &whole(int from, int to, qint64 value)
    {
        const int width = to - from + 1;
        return text(from, to, QByteArray::number(value).rightJustified(width, ' '));
    }
    FixedLine &date(int from, int to, const QDate &d) { return text(from, to, d.toString(QStringLiteral("dd/MM/yyyy")).toLatin1()); }
    QByteArray line() const { return text_ + "\r\n"; }
    QByteArray fields() const { return text_; }

private:
    QByteArray text_;
};

// The central's counters; `first` moves them so that several statements never share codes.
struct StatementCodes
{
    // These are the starting values of each sequence. Each one goes up by one for every line that
    // takes a code from it.
    qint64 request = 500001, event = 1000001, invoice = 300001, receivable = 4000001, bill = 5000000001LL,
           movement = 6000001;
};

class StatementMix
{
public:
    StatementMix(QByteArray store, QDate today, int products) : store_(std::move(store)), today_(today), products_(products) {}

    // The next `count` lines of the mix.
    QByteArray lines(int count)
    {
        // Lines are only made a whole block at a time, and a block holds 4×19 + 2 + 2 = 80 lines.
        // Asking for 100 lines from an empty queue builds two blocks, returns 100 lines and keeps
        // 60 for the next call.
        while (pending_.size() - next_ < count)
            block();
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out += pending_.at(next_++);
        // Lines already handed out are dropped, so the queue holds only leftovers and next_ can
        // start again at zero.
        pending_.remove(0, next_);
        next_ = 0;
        return out;
    }

    StatementCodes codes;

private:
    // products_ must be positive. With products_ = 10 and n = 23, the key is "4-3".
    QByteArray productKey(int n) const { return QByteArray::number(n % products_ + 1) + '-' + QByteArray::number(n % 3 + 1); }

    void request()
    {
        const qint64 ccdtiv = codes.request++;
        const int items = 4;
        double total = 0;
        QList<QByteArray> keys;
        QList<double> prices;
        for (int k = 0; k < items; ++k) {
            // Multiplying the request code by items gives every item of every request its own n.
            keys << productKey(int(ccdtiv * items + k));
            // Prices range from 1.00 to 50.99, because (ccdtiv + k) % 5000 falls between 0 and
            // 4999.
            prices << 1.0 + double((ccdtiv + k) % 5000) / 100.0;
            // Each item has a quantity of 2, matching the 2.000 written in the item and
            // invoice-item lines.
            total += 2 * prices.last();
        }
        // Request dates fall within the last 30 days. For example, request 500001 gives 500001 %
        // 30 = 21, so it is dated 21 days before today.
        const QDate date = today_.addDays(-int(ccdtiv % 30));
        pending_ += FixedLine("01", 83)
                        .zeros(3, 8, ccdtiv)
                        .date(9, 18, date)
                        .text(19, 28, "0000000012")
                        .whole(29, 29, 1)
                        .date(40, 49, today_)
                        .text(50, 57, "10:00:00")
                        .whole(58, 60, items)
                        .whole(61, 63, items)
                        .number(64, 82, total, 2)
                        .whole(83, 83, 0)
                        .line();
        for (int k = 0; k < items; ++k) {
            pending_ += FixedLine("02", 61)
                            .zeros(3, 8, ccdtiv)
                            .zeros(9, 11, k + 1)
                            .text(12, 21, keys.at(k))
                            .number(22, 31, 2, 3)
                            .number(32, 50, prices.at(k), 2)
                            .zeros(51, 53, 28)
                            .whole(54, 54, 8)
                            .zeros(55, 61, k + 1)
                            .line();
        }
        // One invoice code per request is shared by its VE events, its 06 and 04 lines and its
        // receivable.
        const qint64 invoice = codes.invoice++;
        // Each item gets one event of each kind. The trailing space makes each kind fill all of
        // columns 3 to 5.
        for (const char *kind : {"AV ", "VE "}) {
            for (int k = 0; k < items; ++k) {
                const qint64 code = codes.event++;
                FixedLine event("03", 88);
                event.text(3, 5, kind).number(6, 15, 2, 3).zeros(16, 22, code).zeros(23, 29, code);
                // Only VE events carry the invoice. For invoice 300001, the first field reads
                // "300001001".
                if (kind[0] == 'V')
                    event.text(36, 44, QByteArray::number(invoice).rightJustified(6, '0') + "001").text(60, 69, "NF " + QByteArray::number(invoice));
                pending_ += event.zeros(45, 50, ccdtiv)
                                .zeros(51, 53, k + 1)
                                .date(70, 79, today_)
                                .text(80, 87, "10:00:00")
                                .whole(88, 88, 0)
                                .line();
            }
        }
        FixedLine head("06", 274);
        head.zeros(3, 8, invoice).text(9, 14, store_).date(15, 24, today_).text(25, 28, "5102")
            .text(29, 48, "NF " + QByteArray::number(invoice).rightJustified(6, '0')).date(49, 58, today_);
        // There are eleven amounts, each 17 columns wide, starting at column 59, so the last one
        // spans columns 229 to 245. The second amount is 18% of the total.
        const double amounts[11] = {total, total * 0.18, 0, 0, total, 0, 0, 0, 0, 0, total};
        for (int i = 0; i < 11; ++i)
            head.number(59 + 17 * i, 75 + 17 * i, amounts[i], 2);
        pending_ += head.number(256, 274, 0, 3).line();
        for (int k = 0; k < items; ++k) {
            pending_ += FixedLine("04", 127)
                            .zeros(3, 8, invoice)
                            .text(9, 18, keys.at(k))
                            .number(19, 28, 2, 3)
                            .number(29, 47, prices.at(k), 2)
                            .whole(48, 50, 0)
                            .number(51, 57, 18, 2)
                            .number(58, 64, 0, 2)
                            .text(65, 67, "000")
                            .zeros(68, 70, k + 1)
                            .number(71, 89, 0, 2)
                            .number(90, 108, prices.at(k), 2)
                            .number(109, 127, 0, 2)
                            .line();
        }
        // The bill is written as bill × 10 + 7, so 5000000001 gives 50000000017, padded with zeros
        // to 15 columns.
        const qint64 receivable = codes.receivable++, bill = codes.bill++;
        // This builds 41 columns with no record code, laid into columns 34 to 74 of the 10 line.
        const QByteArray linha = FixedLine("", 41)
                                     .date(1, 10, today_.addDays(28))
                                     .number(11, 20, total, 2)
                                     .zeros(21, 35, bill * 10 + 7)
                                     .zeros(36, 38, 1)
                                     .fields();
        pending_ += FixedLine("10", 166)
                        .date(3, 12, today_)
                        .number(13, 31, total, 2)
                        .text(32, 32, "N")
                        .text(33, 33, "N")
                        .text(34, 74, linha)
                        .text(75, 104, "DUPLICATA NF " + QByteArray::number(invoice))
                        .text(105, 128, "NF " + QByteArray::number(invoice))
                        .zeros(129, 135, receivable)
                        .zeros(136, 142, receivable)
                        .zeros(143, 150, 1)
                        .zeros(151, 160, bill)
                        .text(161, 166, store_)
                        .line();
    }

    void movement()
    {
        // The date goes code % 20 days back, and the amount is code % 100000 / 100. For example,
        // code 6000001 gives 0.01.
        const qint64 code = codes.movement++;
        pending_ += FixedLine("15", 66)
                        .zeros(3, 9, code)
                        .zeros(10, 16, 1)
                        .zeros(17, 23, code)
                        .date(24, 33, today_.addDays(-int(code % 20)))
                        .number(34, 44, double(code % 100000) / 100.0, 2)
                        .number(45, 55, 0, 2)
                        .number(56, 66, 0, 2)
                        .line();
    }

    void products()
    {
        // productTurn_ goes up twice per call, so the 19 and 50 lines take consecutive product
        // numbers, cycling through 1 to products_.
        const int n = productTurn_++ % products_ + 1;
        pending_ += FixedLine("19", 160)
                        .zeros(3, 9, n)
                        .zeros(10, 12, n % 3 + 1)
                        .text(13, 112, "PRODUTO " + QByteArray::number(n) + " ALTERADO")
                        .zeros(113, 116, n % 300)
                        .number(117, 131, 12, 3)
                        .number(132, 141, 0, 2)
                        .number(142, 160, 1.5, 3)
                        .line();
        const int m = productTurn_++ % products_ + 1;
        pending_ += FixedLine("50", 169)
                        .text(3, 12, QByteArray::number(m) + '-' + QByteArray::number(m % 3 + 1))
                        .text(13, 26, "789" + QByteArray::number(m).rightJustified(10, '0'))
                        .text(27, 106, "PRODUTO " + QByteArray::number(m) + " NOVA EMBALAGEM")
                        .number(107, 121, 6, 3)
                        .zeros(142, 145, m % 300)
                        .number(146, 150, 0, 2)
                        .number(151, 169, 0.75, 3)
                        .line();
    }

    void block()
    {
        // The order within a block is fixed, so the mix always has two movements and one product
        // pair for every four requests.
        for (int i = 0; i < 4; ++i)
            request();
        movement();
        movement();
        products();
    }

    QByteArray store_;
    QDate today_;
    int products_;
    // This turn counter is shared by both kinds of product line.
    int productTurn_ = 0;
    // Finished lines not yet returned. Entries before next_ are consumed during a call to lines().
    QList<QByteArray> pending_;
    // The position of the next line to hand out. It is zero between calls.
    qsizetype next_ = 0;
};

} // namespace tivra::bench
