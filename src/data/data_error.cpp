#include "data/data_error.h"

#include <QDebug>

namespace tivra {

namespace {
DataErrorSink &globalSink()
{
    static DataErrorSink sink;
    return sink;
}
} // namespace

void setDataErrorSink(DataErrorSink sink)
{
    globalSink() = std::move(sink);
}

void reportDataError(const DataError &error)
{
    if (globalSink())
        globalSink()(error);
    else
        qWarning().noquote() << error.title << error.text;
}

} // namespace tivra
