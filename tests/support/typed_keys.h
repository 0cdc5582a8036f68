#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

namespace tivra::test {

// Types a text key by key; a letter the keyboard composes (ó, ç) comes as its text alone.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Page keys and wheel turns, which move through a window rather than type: none of them may
// change what was typed into `widget`.
inline void pressPageKeysAndWheel(QWidget *widget)
{
    for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_PageDown})
        QTest::keyClick(widget, key);
    for (const int delta : {120, -120, -240}) {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    }
}

// The same with Up and Down, for a box where the arrows do not lead elsewhere.
inline void pressMovingKeys(QWidget *widget)
{
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(widget, key);
    pressPageKeysAndWheel(widget);
}

} // namespace tivra::test
