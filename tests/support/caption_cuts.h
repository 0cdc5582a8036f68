#pragma once
#include <QStringList>

class QProcess;
class QWidget;

namespace tivra::test {

// Every caption, button, tab, combo and column header of the window whose text is wider than the
// room it is given, one line each ("<class> <name> \"text\": N px de texto em M px").
QStringList captionCuts(QWidget &window, const QStringList &sideways = {});

// Each column of the window's grids and lists whose widest cell (every row counted, as the view's
// font draws it) is wider than the part of the column in sight, and every cell with more lines than
// its row shows ("<class> <name> linha R coluna \"header\" \"text\": N px de texto em M px"). The
// grids named in `sideways` are made to scroll sideways: their columns are measured whole.
QStringList cellCuts(QWidget &window, const QStringList &sideways = {});

// Runs the child test `childTest` on an offscreen screen of 1366x768 (its description written in
// `folder`) and waits for it to end.
void runOnOrdinaryScreen(QProcess &child, const QString &childTest, const QString &folder);

// Runs the child test `childTest` on that screen and expects it to end well, its faults (its
// errors) shown when it does not; prints its lines that list what it measured ("medidas…") and
// answers all it wrote, so the caller can look for the windows it must have measured.
QString expectFitOnOrdinaryScreen(const QString &childTest);

} // namespace tivra::test
