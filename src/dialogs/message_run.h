#pragma once
#include <QColor>
#include <QString>

#include <functional>

class QDialog;
class QLabel;
class QWidget;

// MSGRUN: a small modal window that runs an action while it is shown. After `seconds` the action
// gets the window, the text label and the heading label; it may change the labels and should
// close the window. A window the action left open is closed when it returns.
namespace tivra {

using MsgRunAction = std::function<void(QDialog &window, QLabel &text, QLabel &heading)>;

void MSGRUN(const QString &text, const QString &heading, const MsgRunAction &action,
            int seconds = 2, const QString &image = QString(), const QColor &colour = Qt::red,
            QWidget *parent = nullptr);

} // namespace tivra
