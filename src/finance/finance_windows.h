#pragma once
#include <QString>

class QUrl;
class QWidget;

// The invoice and finance windows, made openable by name, and what they hand to the desktop.
namespace tivra {

// Opens a registered window modally with its "codigo" property set (and the opener's
// "tbNfsaida"/"tbFinArec" for the views that read it); says so when it is not in this version.
void openFinanceWindow(const QString &className, QWidget *opener, const QString &code);

void registerFinanceWindows();
void registerFinanceFunctions();

} // namespace tivra
