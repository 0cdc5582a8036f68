#pragma once
#include <QColor>
#include <QString>

class QWidget;

// The shared wait window: one for the whole program, shown without blocking while the caller
// works. WAITON shows it (or replaces its texts); WAITOFF closes it and gives the focus back.
// Prefer WaitScope, which calls WAITOFF on every way out.
namespace tivra {

void WAITON(const QString &text = QString(), const QString &heading = QStringLiteral("Aguarde..."),
            QWidget *parent = nullptr, const QColor &pane = Qt::red);
void WAITOFF();
// The window while it is up, null otherwise.
QWidget *waitWindow();

class WaitScope
{
public:
    explicit WaitScope(const QString &text = QString(),
                       const QString &heading = QStringLiteral("Aguarde..."),
                       QWidget *parent = nullptr)
    {
        WAITON(text, heading, parent);
    }
    ~WaitScope() { WAITOFF(); }
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;
};

} // namespace tivra
