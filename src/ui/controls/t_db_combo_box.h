#pragma once
#include "ui/controls/t_combo_box.h"

namespace tivra {

// An editable combo box that completes what the user types with the first item that begins
// with it, the completed rest selected. Backspace and Delete never complete again.
class TDBComboBox : public TComboBox
{
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);

    bool lNoCase = true;
    bool lDelete = false;
    QString cText() const;
    void setCText(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteKey(int key);
    void complete();
};

} // namespace tivra
