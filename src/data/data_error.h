#pragma once
#include <QString>

#include <functional>

namespace tivra {

// How the data layer tells the user about a failure without showing anything itself: the UI
// installs a sink that shows a message (Show) or writes the debug log (Log). Until one is
// installed, reports go to qWarning.
struct DataError
{
    enum Kind { Show, Log };
    Kind kind = Log;
    QString title;
    QString text;      // what the user reads: the engine's message, "\r\n", "SQL: " + statement
    QString statement; // the SQL that failed, when there was one
    int code = 0;
};

using DataErrorSink = std::function<void(const DataError &)>;

// The program-wide sink (set once by the main window); a data source may carry its own.
void setDataErrorSink(DataErrorSink sink);
void reportDataError(const DataError &error);

} // namespace tivra
