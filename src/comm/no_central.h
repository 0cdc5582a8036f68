#pragma once
#include <QString>

// What downloads and sends say while the installation has no central: the real cause and
// where to set it, rather than a connection fault.
namespace tivra {

QString noCentralMessage();

} // namespace tivra
