#pragma once
#include <QStringList>

class QProcess;
class QWidget;

namespace tivra::test {

// Every caption, button, tab, combo and column header of the window whose text is wider than the
// room it is given, one line each ("<class> <name> \"text\": N px de texto em M px").
QStringList captionCuts(QWidget &window);

// Every cell of the first `rows` rows in sight of the window's grids and lists whose text is wider than the
// part of the cell in sight, or has more lines than its row shows ("<class> <name> linha R coluna
// \"header\" \"text\": N px de texto em M px").
QStringList cellCuts(QWidget &window, int rows = 3);

// Runs the child test `childTest` on an offscreen screen of 1366x768 (its description written in
// `folder`) and waits for it to end.
void runOnOrdinaryScreen(QProcess &child, const QString &childTest, const QString &folder);

} // namespace tivra::test
