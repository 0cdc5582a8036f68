#pragma once
#include <QSpinBox>

namespace tivra {

// A whole quantity typed from the keyboard. Whatever brings the focus in (the window opening, Tab,
// a refused value handed back), the content is selected so that typing replaces it; only a mouse
// click places the cursor where it falls.
class QuantityEdit : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace tivra
