#pragma once
#include <QColor>
#include <QString>

class QWidget;

// Note windows kept for scripts: a note-coloured message, a picture that closes itself, and a
// balloon beside a control.
namespace tivra {

// A modal note window with the text (and a picture at its left); its caption flashes.
void MSGPOSTIT(const QString &text, const QString &title = QString(), const QString &image = QString(),
               bool flash = true, const QColor &colour = Qt::yellow);
// The same note, not modal: it stays up while the program goes on. Answers the window.
QWidget *MSGDESKTOP(const QString &text, const QString &title = QString(),
                    const QString &image = QString(), bool flash = true);
// A caption-less window the size of the picture; closes on a click or after the seconds.
void MSGLOGO(const QString &picture, int seconds = 5);
// A balloon beside the control; closes on a click or after the seconds.
void MSGTOOLTIP(QWidget *control, const QString &text, const QString &heading = QString(),
                const QColor &colour = Qt::yellow, int seconds = 3, bool modal = true);

// Plays a sound file without waiting, through the desktop's sound player when there is one.
bool MSGSOUND(const QString &file);

} // namespace tivra
