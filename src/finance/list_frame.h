#pragma once
#include <QHash>
#include <QList>
#include <QString>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The frame the account lists and the bill list share around their pages: the bar of buttons
// and stores over them, the summary of what the filter lets through and the statement's stamp.
namespace tivra {

namespace db {
class Connection;
}
struct PayableSummary;

namespace finance_ui {

struct ListBar
{
    QHBoxLayout *layout = nullptr;
    QPushButton *visualiza = nullptr;
    QPushButton *imprimir = nullptr;
    QPushButton *filtrar = nullptr;
    QComboBox *store = nullptr;
    QLabel *storeCaption = nullptr;
    QPushButton *retorna = nullptr;
};

// "Visualiza", "Imprimir", "Filtrar", the store and "&Retorna", in that order.
ListBar listBar(QWidget *parent);

// A summary line: its caption and the name after "lbQt"/"lbVl" of its count and amount labels.
struct SummaryLine
{
    const char *caption;
    const char *name;
};

// The summary box, its labels registered in `labels` by object name.
QGroupBox *summaryBox(const QString &title, const QList<SummaryLine> &lines, QHash<QString, QLabel *> &labels,
                      QWidget *parent);

// The summary's counts and amounts into the labels of lines overdue, today, future and total.
void showSummary(const QHash<QString, QLabel *> &labels, const QList<SummaryLine> &lines, const PayableSummary &summary);

// "dd/MM/yyyy hh:mm" of the store's last statement, empty when the store is unknown.
QString statementStamp(db::Connection &c, const QString &store);

} // namespace finance_ui
} // namespace tivra
