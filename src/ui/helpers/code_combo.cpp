#include "ui/helpers/code_combo.h"

#include "ui/controls/t_combo_box.h"

namespace tivra {

QString CMBOPEN(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return {};
    const QString shown = combo->currentText();
    // A TComboBox shows the text and keeps the code apart; an item filled without a code keeps
    // its own text as its value.
    if (auto *coded = qobject_cast<const TComboBox *>(combo)) {
        const QString code = coded->Value().toString();
        return code == shown ? QString() : code;
    }
    const qsizetype nul = shown.indexOf(QChar(0));
    return nul < 0 ? QString() : shown.mid(nul + 1);
}

} // namespace tivra
