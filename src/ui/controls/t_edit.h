#pragma once
#include "ui/controls/data_link.h"
#include "base/picture.h"

#include <QColor>
#include <QLineEdit>

namespace tivra {

// The program's one-line edit: a light-yellow background and a black-and-white frame while it
// has the focus, a dBASE picture for what it shows and reads back, and an optional field binding.
class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    QColor nClrPaneFocus() const { return focusColour_; }
    void setNClrPaneFocus(const QColor &colour);
    bool lChanged = false;

    // "@E 999,999.99", "@R 99.999.999/9999-99", "@!"... Numbers are right-aligned and shown
    // formatted once the edit loses the focus; "@R" texts get a matching input mask.
    void setPicture(const QString &picture);
    QString picture() const { return pictureText_; }

    // The value with the type last given (text when none): the edited text read through the picture.
    QVariant value() const;
    void setValue(const QVariant &value);

    // Binds to a field of the dataset's current row; an edit that is finished writes it back.
    void setDataSource(BoundDataSet *dataSet, const QString &field);
    DataLink *dataLink() const { return link_; }

Q_SIGNALS:
    void Change();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyBackground(bool focused);
    void applyPictureToEditor();
    void reformat();

    QColor focusColour_{255, 255, 191};
    QString pictureText_;
    Picture picture_;
    QVariant like_{QString()};
    int decimals_ = -1;
    DataLink *link_ = nullptr;
};

// A Qt input mask for a text picture with inserted literals ("@R 99.999-999" → "00.000-000"),
// or empty when the picture needs none.
QString inputMaskFor(const Picture &picture);

} // namespace tivra
