#pragma once
#include <QMap>
#include <QString>

// Semicolon-separated files: a first line naming the columns, then one line of values each.
namespace tivra {

// Line number ("1" for the first value line) to column name to value.
using CsvLines = QMap<QString, QMap<QString, QString>>;

// Reads the file into `result`; answers the number of value lines. A value may hold ";" inside
// double or single quotes, which stay part of it; values beyond the last column are dropped,
// columns without a value get the empty text.
int BQS_CSVDECODE(const QString &file, CsvLines &result);

class FunctionRegistry;
// BQS_CSVDECODE(file, aLines) by name: the lines go into the array given, each {line, {{column,
// value}, ...}}; answers their number.
void registerCsvFunctions(FunctionRegistry &registry);

} // namespace tivra
