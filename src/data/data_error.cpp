#include "data/data_error.h"

#include "base/services.h"

#include <QDebug>

namespace tivra {

void reportDataError(const DataError &error)
{
    if (const auto &show = services().dataError)
        show(error.text, error.title);
    else
        qWarning().noquote() << error.title << error.text;
}

} // namespace tivra
