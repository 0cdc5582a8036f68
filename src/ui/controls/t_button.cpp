/*
 * Every click goes through Click, which ignores re-entry while the handler runs and then closes
 * the window with ModalResult unless the handler answered false.
 */
#include "ui/controls/t_button.h"

#include <QDialog>

namespace tivra {

TButton::TButton(QWidget *parent) : TButton(QString(), parent) {}

TButton::TButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    connect(this, &QPushButton::clicked, this, &TButton::Click);
}

void TButton::Click()
{
    if (processing_)
        return;
    QVariant answer;
    {
        // Reset even when the handler unwinds, or the button would stay dead.
        processing_ = true;
        struct Reset
        {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{processing_};
        if (handler_)
            answer = handler_();
    }
    // Only an explicit bool false refuses; an invalid answer or any other value lets the window
    // close.
    const bool refused = answer.typeId() == QMetaType::Bool && !answer.toBool();
    if (ModalResult == 0 || refused)
        return;
    // A dialog ends with done(ModalResult), so exec returns that value; any other window simply
    // closes.
    if (auto *dialog = qobject_cast<QDialog *>(window()))
        dialog->done(ModalResult);
    else
        window()->close();
}

} // namespace tivra
