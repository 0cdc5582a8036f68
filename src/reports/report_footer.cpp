#include "reports/report_footer.h"

namespace tivra {

namespace {

QString &footer()
{
    static QString text = QStringLiteral("Tivra - Sistema de Compras da Rede");
    return text;
}

} // namespace

QString reportFooterText() { return footer(); }

void setReportFooterText(const QString &text) { footer() = text; }

} // namespace tivra
