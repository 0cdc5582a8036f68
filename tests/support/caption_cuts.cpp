#include "caption_cuts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

namespace tivra::test {

namespace {

QString plain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The width of the text's widest line.
int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : plain(text).split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line.trimmed()));
    return widest;
}

QString where(const QWidget &w)
{
    return QString::fromLatin1(w.metaObject()->className()) + u' ' + w.objectName();
}

} // namespace

QStringList captionCuts(QWidget &window)
{
    QStringList cuts;
    const auto cut = [&cuts](const QWidget &w, const QString &text, int need, int room) {
        if (need > room)
            cuts << QStringLiteral("%1 \"%2\": %3 px de texto em %4 px").arg(where(w), plain(text)).arg(need).arg(room);
    };
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(&window) || w->window() != &window)
            continue;
        QStyle *style = w->style();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Values shortened on purpose keep the whole text in their tooltip.
            if (label->metaObject() != &QLabel::staticMetaObject || label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
                continue;
            const int room = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
            cut(*label, label->text(), textWidth(label->fontMetrics(), label->text()), room);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const int room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
            if (!combo->currentText().isEmpty())
                cut(*combo, combo->currentText(), combo->fontMetrics().horizontalAdvance(combo->currentText()), room);
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            if (!box->title().isEmpty())
                cut(*box, box->title(), textWidth(box->fontMetrics(), box->title()), box->width() - 12);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            const int room = check->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check)
                             - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
            cut(*check, check->text(), textWidth(check->fontMetrics(), check->text()), room);
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            const int room = radio->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio)
                             - style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
            cut(*radio, radio->text(), textWidth(radio->fontMetrics(), radio->text()), room);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            int room = button->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const auto *tool = qobject_cast<QToolButton *>(button);
            if (!button->icon().isNull() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon))
                room -= button->iconSize().width() + 4;
            cut(*button, button->text(), textWidth(button->fontMetrics(), button->text()), room);
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabVisible(i))
                    cut(*tabs, tabs->tabText(i), textWidth(tabs->fontMetrics(), tabs->tabText(i)) + space,
                        tabs->tabRect(i).width());
            }
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section))
                    continue;
                const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
                if (!text.trimmed().isEmpty())
                    cut(*header, text, textWidth(header->fontMetrics(), text) + margin, header->sectionSize(section));
            }
        }
    }
    return cuts;
}


} // namespace tivra::test
