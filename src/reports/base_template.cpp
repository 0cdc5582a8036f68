/*
 * Returns the base report template as UTF-8 XML. It has a page header with the title, the date and
 * the bold field names over a rule, a data band repeating every field of "Dados", and a footer
 * with a rule and the page count.
 */
#include "reports/base_template.h"

namespace tivra {

QByteArray baseTemplateXml()
{
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<tivra-report version="1">
  <page-header height="130">
    <text x="0" y="0" width="1500" size="12" bold="true">[TITULO]</text>
    <text x="1500" y="0" width="500" size="8" align="right">[DTOC(DATE())]</text>
    <fields dataset="Dados" x="0" y="70" width="2000" size="8" bold="true" names="true"/>
    <line x1="0" y1="115" x2="2000" y2="115"/>
  </page-header>
  <data dataset="Dados" height="45">
    <band height="45">
      <fields dataset="Dados" x="0" y="0" width="2000" size="8"/>
    </band>
  </data>
  <page-footer height="60">
    <line x1="0" y1="0" x2="2000" y2="0"/>
    <text x="1400" y="15" width="600" size="8" align="right">Página [PAGE] de [TOTALPAGES]</text>
  </page-footer>
</tivra-report>
)");
}

} // namespace tivra
