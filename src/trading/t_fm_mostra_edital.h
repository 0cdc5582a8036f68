#pragma once
#include "ui/form.h"

class QTextEdit;

namespace tivra {

// "Edital": the proposals' notice the central's server sent (EditaProposta.rtf in the program
// folder), shown when a new one arrived; nothing when there is none.
class TFmMostraEdital : public TForm
{
    Q_OBJECT
public:
    // The largest notice read: the file comes from the central.
    static constexpr qint64 kLargest = 8 * 1024 * 1024;

    explicit TFmMostraEdital(QWidget *parent = nullptr);

    QString text() const;

private:
    QTextEdit *text_;
};

} // namespace tivra
