#pragma once
#include "base/value.h"
#include "pages/page.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The DANFE is the template "DANFE-Modelo ESPELHO.fr3" of the program's own format: the program
// ships it, a central may change it (in the report folder, or a copy in Custom/), and the NF-e
// reaches it as variables GROUP_MEMBER and the datasets "Produto", "Faturas" and "med".
namespace tivra {

class FunctionRegistry;
struct NfeReport;

extern const QString kDanfeTemplate;

// The template as the program ships it.
QByteArray shippedDanfeTemplate();

// The NF-e's variables by name, and an empty text for each name the shipped template reads that
// an NF-e may lack.
QHash<QString, Value> danfeVariables(const NfeReport &report);

// Lays the DANFE out through a template's text. Throws TemplateError naming the template.
PageDocument danfeDocument(const NfeReport &report, const QByteArray &templateXml, const QString &fileName,
                           const QStringList &folders = {});
// Through the shipped template.
PageDocument danfeDocument(const NfeReport &report);

// DECIMALTEXT(cDigits, nDecimals): an amount the NF-e holds as digits, shown "1.205,50".
void registerDanfeFunctions(FunctionRegistry &registry);

} // namespace tivra
