#pragma once
#include "ui/controls/data_link.h"

#include <QPlainTextEdit>

namespace tivra {

// The program's multi-line edit: unlike one-line edits it keeps the window colour when focused.
// Bound to a field, it writes the text back on every change.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);

    QString GetLine(int line) const; // 1-based
    int GetLineCount() const;
    void setDataSource(BoundDataSet *dataSet, const QString &field);

private:
    DataLink *link_ = nullptr;
    bool showing_ = false;
};

} // namespace tivra
