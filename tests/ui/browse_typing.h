#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace tivra::test {

// Types the text key by key, as a user would (QTest's own typing knows only ASCII).
inline void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

} // namespace tivra::test
