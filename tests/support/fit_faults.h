#pragma once
#include "caption_cuts.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace tivra::test {

// A picture of the window, for a developer to look at, when FIT_SHOTS names a folder for them.
inline void saveFitShot(QWidget &window, const QString &name)
{
    if (qEnvironmentVariableIsSet("FIT_SHOTS"))
        window.grab().save(qEnvironmentVariable("FIT_SHOTS") + u'/' + QString(name).replace(u' ', u'_')
                           + QStringLiteral(".png"));
}

// Rows of the first grid named `name` in the window, or -1 without one.
inline int gridRows(QWidget &window, const char *name)
{
    auto *grid = window.findChild<QTableView *>(QString::fromLatin1(name));
    return grid && grid->model() ? grid->model()->rowCount() : -1;
}

// Room the title bar keeps for the icon and the minimise, maximise and close buttons.
constexpr int kTitleButtons = 120;

// A caption that only spells a class name tells the user nothing: the window's own class, or a
// word of run-together capitalised parts ("FmSelecionaProposta").
inline bool captionIsClassName(const QString &title, const QString &className)
{
    static const QRegularExpression joined(QStringLiteral("^[A-Za-z]*[a-z][A-Z][a-z]+[A-Z][A-Za-z]*$"));
    const QString bare = title.trimmed();
    return bare.isEmpty() || bare.compare(className, Qt::CaseInsensitive) == 0
           || bare.compare(className.mid(1), Qt::CaseInsensitive) == 0
           || (!bare.contains(QLatin1Char(' ')) && bare.size() >= 12) || joined.match(bare).hasMatch();
}

// What does not fit of the window as it stands on the screen: its title, its place, its captions
// and each column's widest cell, one line each, led by `label`. The grids named in `sideways` are
// made to scroll sideways (many number columns beside a frozen description).
inline QStringList fitFaults(QWidget &window, const QString &label, const QStringList &sideways = {})
{
    QStringList faults;
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const QString className = window.objectName().isEmpty() ? label : window.objectName();
    if (captionIsClassName(window.windowTitle(), className))
        faults << label + QStringLiteral(": título \"") + window.windowTitle() + u'"';
    if (!room.contains(window.geometry()))
        faults << label + QStringLiteral(": fora da tela (%1,%2 %3×%4 numa tela %5×%6)")
                              .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())
                              .arg(room.width()).arg(room.height());
    const int title = window.fontMetrics().horizontalAdvance(window.windowTitle()) + kTitleButtons;
    if (!window.isMaximized() && window.width() < qMin(title, room.width()))
        faults << label + QStringLiteral(": título cortado: %1 px em %2 px").arg(title).arg(window.width());
    for (const QString &cut : captionCuts(window, sideways))
        faults << label + QStringLiteral(": ") + cut;
    for (const QString &cut : cellCuts(window, sideways))
        faults << label + QStringLiteral(": ") + cut;
    return faults;
}

// What a fit child measured and what did not fit. It ends the child: the windows measured on its
// output after `heading`, the faults on its errors, and their number as its exit code, which the
// parent test reads.
struct FitRecord
{
    QStringList faults;
    QStringList examined;
    // The window as it stands now (settled by the caller).
    void measure(QWidget &window, const QString &label, const QStringList &sideways = {})
    {
        saveFitShot(window, label);
        examined << label;
        faults << fitFaults(window, label, sideways);
    }
    [[noreturn]] void end(const char *heading) const
    {
        std::printf("%s: %s\n", heading, qPrintable(examined.join(u' ')));
        for (const QString &fault : faults)
            std::fprintf(stderr, "%s\n", qPrintable(fault));
        std::exit(int(faults.size()));
    }
};

} // namespace tivra::test
