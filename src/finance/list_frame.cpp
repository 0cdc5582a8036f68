/*
 * Builds the pieces shared by the finance list windows: a bar of buttons with a store combo, a
 * group box of summary labels, the filling of those labels from a PayableSummary, and the store's
 * statement stamp. summaryBox and showSummary work together through the labels hash. It is keyed
 * by object names built from the lbQt and lbVl prefixes plus each line's name.
 */
#include "finance/list_frame.h"

#include "base/picture.h"
#include "data/db/stored_date.h"
#include "finance/finance_grid.h"
#include "finance/finance_sql.h"
#include "finance/payable_filter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tivra::finance_ui {

ListBar listBar(QWidget *parent)
{
    ListBar bar;
    // The layout is returned without a parent for the caller to install, while every widget is
    // parented to parent.
    bar.layout = new QHBoxLayout;
    bar.visualiza = button("btVisualiza", QStringLiteral("Visualiza"), parent);
    bar.imprimir = button("btImprimir", QStringLiteral("Imprimir"), parent);
    bar.filtrar = button("btFiltrar", QStringLiteral("Filtrar"), parent);
    bar.store = new QComboBox(parent);
    bar.store->setObjectName(QStringLiteral("cmbLoja"));
    bar.storeCaption = label("lbLoja", QStringLiteral("Associado"), parent);
    bar.retorna = button("btRetorna", QStringLiteral("&Retorna"), parent);
    bar.layout->addWidget(bar.visualiza);
    bar.layout->addWidget(bar.imprimir);
    bar.layout->addWidget(bar.filtrar);
    bar.layout->addWidget(bar.storeCaption);
    // Stretch 1 gives the store combo the spare width.
    bar.layout->addWidget(bar.store, 1);
    bar.layout->addWidget(bar.retorna);
    return bar;
}

QGroupBox *summaryBox(const QString &title, const QList<SummaryLine> &lines, QHash<QString, QLabel *> &labels,
                      QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *s = new QGridLayout(box);
    int row = 0;
    for (const SummaryLine &line : lines) {
        s->addWidget(new QLabel(QString::fromUtf8(line.caption), box), row, 0);
        for (const char *prefix : {"lbQt", "lbVl"}) {
            QLabel *v = label(QByteArray(QByteArray(prefix) + line.name).constData(), QString(), box);
            labels.insert(v->objectName(), v);
            // prefix[2] is 'Q' for lbQt, which puts counts in column 1, and 'V' for lbVl, which
            // puts amounts in column 2.
            s->addWidget(v, row, prefix[2] == 'Q' ? 1 : 2);
        }
        ++row;
    }
    return box;
}

void showSummary(const QHash<QString, QLabel *> &labels, const QList<SummaryLine> &lines, const PayableSummary &summary)
{
    const int counts[] = {summary.overdue, summary.today, summary.future, summary.total()};
    const qint64 cents[] = {summary.overdueCents, summary.todayCents, summary.futureCents, summary.totalCents()};
    // Lines pair by position with overdue, today, future and total. Fewer lines fill only those,
    // and lines past the fourth stay blank.
    for (int i = 0; i < 4 && i < lines.size(); ++i) {
        const QString name = QString::fromLatin1(lines.at(i).name);
        // Counts are right-aligned in five characters, so 42 shows as three spaces and then 42.
        labels.value(QStringLiteral("lbQt") + name)->setText(QStringLiteral("%1").arg(counts[i], 5));
        labels.value(QStringLiteral("lbVl") + name)
            ->setText(transform(double(cents[i]) / 100, QStringLiteral("@E 9,999,999.99")));
    }
}

QString statementStamp(db::Connection &c, const QString &store)
{
    const QList<QVariantList> stamp =
        finance_sql::rows(c, QStringLiteral("SELECT exdata, exhora FROM lojas WHERE codigo = ?1"), {store});
    if (stamp.isEmpty())
        return {};
    // Unlike the printouts' stamp, an unknown store gives empty text, and the date and time are
    // separated by one space.
    return storedDate(stamp.first().at(0)).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + stamp.first().at(1).toString();
}

} // namespace tivra::finance_ui
