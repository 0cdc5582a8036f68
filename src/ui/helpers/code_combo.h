#pragma once
#include <QString>

class QComboBox;

namespace tivra {

// The code of the selected item of a code combo ("text", NUL, "code"): the text after the
// item's first NUL; empty when nothing is selected or the item carries no code.
QString CMBOPEN(const QComboBox *combo);

} // namespace tivra
