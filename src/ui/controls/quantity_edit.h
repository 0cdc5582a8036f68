#pragma once
#include <QSpinBox>

namespace tivra {

// A whole quantity typed from the keyboard. Whatever brings the focus in (the window opening, Tab,
// a refused value handed back), the content is selected so that typing replaces it; only a mouse
// click places the cursor where it falls. Only the digits change it: arrows, page keys and the
// wheel never step a quantity the clerk typed (the wheel scrolls what holds the box instead).
class QuantityEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit QuantityEdit(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    StepEnabled stepEnabled() const override { return StepNone; }
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace tivra
