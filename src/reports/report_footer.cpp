/*
 * Gives the fixed line that closes every report and printout.
 */
#include "reports/report_footer.h"

namespace tivra {

QString reportFooterText() { return QStringLiteral("Tivra - Sistema de Compras da Rede"); }

} // namespace tivra
