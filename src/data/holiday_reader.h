#pragma once
#include "base/calendar.h"

namespace tivra {

class TBQSADSDataSource;

// The rows of the Feriados table (kept by the central's tables, not declared here); none when
// the source is missing or the table is absent, so a database without it has no holidays.
QList<Holiday> readHolidays(TBQSADSDataSource *ds);
// The holidays of the main data source (MDATASOURCE), as Services::holidays reads them for
// ISFERIADO called by name; none while no source is open.
QList<Holiday> mainSourceHolidays();

} // namespace tivra
