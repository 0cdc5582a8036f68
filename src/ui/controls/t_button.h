#pragma once
#include <QPushButton>
#include <QVariant>
#include <functional>

namespace tivra {

// The program's push button. A click that comes while the previous click of the same button is
// still running (its handler opened a modal window, say) does nothing. With a modal result,
// the window closes with it after the handler unless the handler answered false.
class TButton : public QPushButton
{
    Q_OBJECT
public:
    using Handler = std::function<QVariant()>;
    explicit TButton(QWidget *parent = nullptr);
    TButton(const QString &text, QWidget *parent = nullptr);

    void setOnClick(Handler handler) { handler_ = std::move(handler); }
    int ModalResult = 0; // 0: the button does not close its window
    bool lProcessing() const { return processing_; }

    // Runs one click as the user's would.
    void Click();

private:
    Handler handler_;
    bool processing_ = false;
};

} // namespace tivra
