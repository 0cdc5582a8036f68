#pragma once
#include <QStringList>

class QWidget;

namespace tivra::test {

// Every caption, button, tab, combo and column header of the window whose text is wider than the
// room it is given, one line each ("<class> <name> \"text\": N px de texto em M px").
QStringList captionCuts(QWidget &window);

} // namespace tivra::test
