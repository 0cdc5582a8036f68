#pragma once
#include <QString>

// The one line that closes every code-built report and hand-placed printout.
namespace tivra {

QString reportFooterText();

} // namespace tivra
