#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Dates and times of day as text. Texts that are no date give the empty date.
namespace tivra {

class FunctionRegistry;

QDate STOD(const QString &yyyymmdd);
QDate AAMMDD2D(const QString &yyyy_mm_dd);
QDate MMDDYYYTODATA(const QString &mm_dd_yyyy);
QString MMDDYYYY(const QDate &date);
QString AAAAMMDD(const QDate &date);
// Today as dd/mm/yyyy, "-", the time as hhmmss.
QString DATAHORA();
// "dd/mm/yyyy hh:mm:ss.zzz"; "" for no timestamp.
QString TTOC(const QDateTime &timestamp);
// Days since 01/01/1900 plus the seconds of the day / 100,000 cut to five decimals: orders
// date-time pairs (the empty date before all), not a fraction of a day.
double TD2JUL(const QDate &date, const QString &hh_mm_ss);
int TIMETOSECONDS(const QString &hh_mm_ss);
// "1 hora, 2 minutos e 5 segundos " for 3725.
QString SECONDSTOTIME(qint64 seconds);

void registerDateTextFunctions(FunctionRegistry &registry);

} // namespace tivra
