#pragma once
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The invoice and finance windows, made openable by name, and the seams tests replace.
namespace tivra {

struct FinanceHooks
{
    std::function<bool(const QUrl &url)> openUrl; // the user's browser by default
    std::function<QString()> desktopFolder;      // where fetched documents are saved
};
FinanceHooks &financeHooks();

// Opens a registered window modally with its "codigo" property set (and the opener's
// "tbNfsaida"/"tbFinArec" for the views that read it); says so when it is not in this version.
void openFinanceWindow(const QString &className, QWidget *opener, const QString &code);

void registerFinanceWindows();
void registerFinanceFunctions();

} // namespace tivra
