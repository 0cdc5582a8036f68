#pragma once
#include <QString>
#include <QtGlobal>

// The one rounding of money and quantities. A double is taken as its shortest decimal text (the
// digits that read back as the same double: what was typed or stored), and those digits are
// rounded half away from zero. So 1.005, held as 1.00499999…, rounds to 1.01 as written, and the
// binary noise of a sum (999990009000.0000001) never reaches the rounded place. No nudges.
namespace tivra {

// Fixed notation with a point and exactly `decimals` places (a negative count rounds to tens,
// hundreds… and writes no point); a minus sign only when a digit above zero remains, so -0.001
// is "0.00". "nan", "inf" and "-inf" come back as such.
QString roundedText(double number, int decimals);

// A number written in decimals ("-1205.5", "0,005": a point or a comma, digits on either side,
// no exponent) rounded on its own digits, as received, in the same fixed text as roundedText;
// an empty text when `decimal` is no such number. For amounts that arrive as text.
QString roundedDecimalText(QStringView decimal, int decimals);

// The same digits read back as a double (0 is never -0); not-a-number and infinities unchanged.
double roundHalfAway(double number, int decimals);

// The same digits as a whole count of 10^-decimals (cents for 2): exact, for comparing amounts.
// Beyond 64 bits it stops at the largest count of its sign; not-a-number is 0.
qint64 roundedUnits(double number, int decimals);

// A 128-bit integer, an extension of GCC and Clang: named once so -Wpedantic accepts it.
__extension__ using Int128 = __int128;

// A sum of amounts and of price × quantity kept in exact decimal, so a total of many lines carries
// no binary noise; read it rounded once, at the decimals it is shown and stored with (up to six).
// Past 10^16, where a double holds no cents anyway, it sums in binary.
class DecimalSum
{
public:
    void add(double amount, qint64 times = 1);
    double value(int decimals) const;

private:
    Int128 units_ = 0; // of 10^-20: every digit of an amount from a thousandth up
    double binary_ = 0;
    bool beyond_ = false;
};

} // namespace tivra
