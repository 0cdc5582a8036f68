#pragma once
#include "ui/controls/data_link.h"

#include <QLabel>

namespace tivra {

class TEditBtn;

// A label that shows a field of the current row, or a given value, through a dBASE picture.
class TDBLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TDBLabel(QWidget *parent = nullptr);

    QString cPicture() const { return picture_; }
    void setCPicture(const QString &picture);

    void setDataSource(BoundDataSet *dataSet, const QString &field);
    // Shows the bound field's value again.
    void Refresh();
    // Shows the value through the picture (as text when there is none).
    void SetText(const QVariant &value);
    // Becomes the description of an edit with a button.
    void SetDescription(TEditBtn *edit);
    // The bound field's value; while a row is being appended, "Incluindo" for a numeric first
    // field and empty otherwise.
    QVariant VarGet() const;

    TEditBtn *oLinked = nullptr;

private:
    QString picture_;
    DataLink *link_ = nullptr;
};

// A value as the program writes it without a picture: dates dd/mm/yyyy, logicals ".T."/".F.",
// numbers trimmed.
QString plainText(const QVariant &value, int decimals = -1);

} // namespace tivra
