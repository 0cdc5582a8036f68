/*
 * Builds dates and facts about dates: year and month boundaries, ages, weekends, day counts, month
 * names and holidays. Every month number first passes through normalised, so 13 or 0 land in a
 * real month of a neighbouring year, and a day the month lacks is lowered by MDATA until it
 * exists. Functions with no date argument take today from the program clock.
 * registerCalendarFunctions offers each function by name to templates, reading a date argument or
 * month and year numbers. When called by name, ISFERIADO gets its holiday rows from
 * services().holidays.
 */
#include "base/calendar.h"

#include "base/call_trace.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/function_registry.h"
#include "base/services.h"
#include "base/xbase_format.h"

namespace tivra {

namespace {

struct MonthYear
{
    int month;
    int year;
};

// Months outside 1..12 roll into the years after or before.
MonthYear normalised(int month, int year)
{
    // Example: month 13 gives zeroBased 12 and yearShift 1, so the result is month 1 of the next
    // year; month 0 gives zeroBased -1 and yearShift -1, so the result is month 12 of the year
    // before.
    const int zeroBased = month - 1;
    // C++ integer division truncates toward zero, so negative values need their own floor: month
    // -12 gives zeroBased -13 and yearShift -(24 / 12) = -2, which is December two years back.
    const int yearShift = zeroBased >= 0 ? zeroBased / 12 : -((11 - zeroBased) / 12);
    return {zeroBased - yearShift * 12 + 1, year + yearShift};
}

} // namespace

QDate PRIMEIRODIADOANO(int year) { return QDate(year, 1, 1); }

QDate ULTIMODIADOANO(int year) { return QDate(year, 12, 31); }

QDate PRIMEIRODIADOMES(int month, int year)
{
    const MonthYear m = normalised(month, year);
    return QDate(m.year, m.month, 1);
}

// Asks for day 31 and lets MDATA lower it to the month's real last day; February of a leap year
// tries 31, then 30, then settles on 29.
QDate ULTIMODIADOMES(int month, int year)
{
    const MonthYear m = normalised(month, year);
    return MDATA(31, m.month, m.year);
}

// Month 1 becomes 0 here, and normalised turns that into December of the year before.
QDate PRIMEIRODIADOMESANTERIOR(int month, int year) { return PRIMEIRODIADOMES(month - 1, year); }

QDate ULTIMODIADOMESANTERIOR(int month, int year) { return ULTIMODIADOMES(month - 1, year); }

QDate ULTIMODIADOMESPROXIMO(int month, int year) { return ULTIMODIADOMES(month + 1, year); }

// December yields month 13, which normalised turns into January of the next year.
QDate PROXIMOMES(const QDate &date) { return PRIMEIRODIADOMES(date.month() + 1, date.year()); }

QDate PROXIMOMES() { return PROXIMOMES(clock::today()); }

QDate MDATA(int day, int month, int year)
{
    // Out-of-range parts give the empty date before QDate sees them, so lowering the day only
    // helps when the day alone is too large for the month.
    const auto build = [&] {
        return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31
                   ? QDate(year, month, day)
                   : QDate();
    };
    QDate date = build();
    int attempts = 0;
    // With month 13 or a year outside 1..9999, no lowering helps. The loop stops once attempts
    // passes 100, the alert shows with the call stack from PPILHAFUN, and the empty date is
    // returned.
    while (!date.isValid() && attempts <= 100) {
        --day;
        ++attempts;
        date = build();
    }
    if (attempts >= 100)
        MsgAlert(QStringLiteral("ATENÇÃO: Os parâmetros passados na função mData estão incorretos.\n")
                     + PPILHAFUN(),
                 NOMEUSU());
    return date;
}

int FIDADE(const QDate &birth, const QDate &reference)
{
    if (!birth.isValid() || !reference.isValid())
        return 0;
    // Takes the difference in years, then subtracts one if the birthday has not yet come in the
    // reference year. Someone born on 20 May is still one year short on 19 May. A person born on
    // 29 February gains the year on 1 March in years without that day.
    int years = reference.year() - birth.year();
    if (reference.month() < birth.month()
        || (reference.month() == birth.month() && reference.day() < birth.day()))
        --years;
    return years;
}

int FIDADE(const QDate &birth) { return FIDADE(birth, clock::today()); }

// QDate numbers Monday as 1, so 6 and 7 are Saturday and Sunday.
bool FIMDESEMANA(const QDate &date) { return date.isValid() && date.dayOfWeek() >= 6; }

// The added 1 counts both ends: a `from` of today gives 1 and yesterday gives 2.
int CONTADIAS(const QDate &from) { return int(from.daysTo(clock::today())) + 1; }

QStringList TBMESES()
{
    return {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
            QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
            QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
            QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
}

QString NOMEDOMES(int month)
{
    if (month >= 1 && month <= 12)
        return TBMESES().at(month - 1);
    // A month outside 1..12 yields a marker text followed by the number, not an empty name, so a
    // bad value shows up in the output.
    return QStringLiteral("MESINCORRETO") + numberToText(month, 10, 0);
}

bool ISFERIADO(const QDate &date, const QList<Holiday> &holidays)
{
    if (!date.isValid())
        return false;
    for (const Holiday &h : holidays) {
        // Day and month are text fields; anything that does not parse becomes 0 and can never
        // match a valid date.
        if (h.dia.trimmed().toInt() != date.day() || h.mes.trimmed().toInt() != date.month())
            continue;
        // Only npadrao 2 also requires the year to match; a row with any other value matches that
        // day in every year.
        if (h.npadrao != 2 || h.ano.trimmed().toInt() == date.year())
            return true;
    }
    return false;
}

void registerCalendarFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    // A month argument is a date (its month and year) or a month number followed by the year.
    const auto month = [](const Args &a) -> MonthYear {
        const QDate today = clock::today();
        if (arg(a, 0).isDate())
            return {arg(a, 0).toDate().month(), arg(a, 0).toDate().year()};
        return {argInt(a, 0, today.month()), argInt(a, 1, today.year())};
    };
    // The outer lambda uses r only while registering; each registered function keeps its own
    // copies of month and fn.
    const auto monthFunction = [&](const char *name, QDate (*fn)(int, int)) {
        r.add(QString::fromLatin1(name), [month, fn](const Args &a) {
            const MonthYear m = month(a);
            return Value(fn(m.month, m.year));
        }, Reach::Templates);
    };
    monthFunction("PRIMEIRODIADOMES", PRIMEIRODIADOMES);
    monthFunction("ULTIMODIADOMES", ULTIMODIADOMES);
    monthFunction("PRIMEIRODIADOMESANTERIOR", PRIMEIRODIADOMESANTERIOR);
    monthFunction("ULTIMODIADOMESANTERIOR", ULTIMODIADOMESANTERIOR);
    monthFunction("ULTIMODIADOMESPROXIMO", ULTIMODIADOMESPROXIMO);

    const auto year = [](const Args &a) {
        return arg(a, 0).isDate() ? arg(a, 0).toDate().year() : argInt(a, 0, clock::today().year());
    };
    r.add(QStringLiteral("PRIMEIRODIADOANO"), [year](const Args &a) { return Value(PRIMEIRODIADOANO(year(a))); }, Reach::Templates);
    r.add(QStringLiteral("ULTIMODIADOANO"), [year](const Args &a) { return Value(ULTIMODIADOANO(year(a))); }, Reach::Templates);
    r.add(QStringLiteral("PROXIMOMES"), [](const Args &a) { return Value(PROXIMOMES(argDate(a, 0, clock::today()))); }, Reach::Templates);
    r.add(QStringLiteral("MDATA"), [](const Args &a) {
        // Any argument that is not a number gives the empty date without calling MDATA, so
        // templates never raise its alert.
        if (!arg(a, 0).isNumber() || !arg(a, 1).isNumber() || !arg(a, 2).isNumber())
            return Value(QDate());
        return Value(MDATA(argInt(a, 0), argInt(a, 1), argInt(a, 2)));
    }, Reach::Templates);
    r.add(QStringLiteral("FIDADE"), [](const Args &a) { return Value(FIDADE(argDate(a, 0), argDate(a, 1, clock::today()))); }, Reach::Templates);
    r.add(QStringLiteral("FIMDESEMANA"), [](const Args &a) { return Value(FIMDESEMANA(argDate(a, 0))); }, Reach::Templates);
    r.add(QStringLiteral("CONTADIAS"), [](const Args &a) { return Value(CONTADIAS(argDate(a, 0, QDate(1997, 7, 8)))); }, Reach::Templates);
    r.add(QStringLiteral("NOMEDOMES"), [](const Args &a) {
        const Value m = arg(a, 0);
        // Text arguments go through textToNumber, so a month written as text names its month too.
        return Value(NOMEDOMES(int(m.isText() ? textToNumber(m.toText()) : m.toNumber())));
    }, Reach::Templates);
    r.add(QStringLiteral("TBMESES"), [](const Args &) {
        ValueList names;
        for (const QString &n : TBMESES())
            names.append(Value(n));
        return Value(names);
    }, Reach::Templates);
    r.add(QStringLiteral("ISFERIADO"), [](const Args &a) {
        const auto &reader = services().holidays;
        // With no reader wired up, the answer is false before any rows are read.
        return Value(reader && ISFERIADO(argDate(a, 0), reader(arg(a, 1))));
    }, Reach::Templates);
}

} // namespace tivra
