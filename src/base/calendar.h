#pragma once
#include "base/value.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// Calendar functions. A month above 12 rolls into the following years (13 is January of the
// next year) and one below 1 into the years before. Functions without a date read the
// program's clock.
namespace tivra {

class FunctionRegistry;

QDate PRIMEIRODIADOANO(int year);
QDate ULTIMODIADOANO(int year);
QDate PRIMEIRODIADOMES(int month, int year);
QDate ULTIMODIADOMES(int month, int year);
QDate PRIMEIRODIADOMESANTERIOR(int month, int year);
QDate ULTIMODIADOMESANTERIOR(int month, int year);
QDate ULTIMODIADOMESPROXIMO(int month, int year);
QDate PROXIMOMES(const QDate &date);
QDate PROXIMOMES();

// The date; a day the month lacks is lowered until the date exists (31 April gives the 30th).
// After 100 lowerings it alerts the user; when no date was found it answers the empty date.
QDate MDATA(int day, int month, int year);

int FIDADE(const QDate &birth, const QDate &reference);
int FIDADE(const QDate &birth);
bool FIMDESEMANA(const QDate &date);
// Today minus `from` plus 1; from 8 July 1997 by default (the day number of error-log names).
int CONTADIAS(const QDate &from = QDate(1997, 7, 8));
QString NOMEDOMES(int month);
QStringList TBMESES();

// A holiday row of the Feriados table.
struct Holiday
{
    QString dia, mes, ano;
    int npadrao = 0; // 2: of the year `ano` only; anything else: every year
};
bool ISFERIADO(const QDate &date, const QList<Holiday> &holidays);
// ISFERIADO called by name reads the Feriados table through Services::holidays (the program
// wires the main data source's, data/holiday_reader.h); without it nothing is a holiday.

void registerCalendarFunctions(FunctionRegistry &registry);

} // namespace tivra
