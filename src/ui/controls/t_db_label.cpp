/*
 * Shows a dataset field as label text. The DataLink calls Refresh on each change of row or value,
 * and Refresh reads the field and formats it with the picture when one is set, or as plain text
 * otherwise, using the field's decimals. VarGet answers the raw value instead, or "Incluindo"
 * while a new row is being appended and the field is the first one and numeric.
 */
#include "ui/controls/t_db_label.h"

#include "base/picture.h"
#include "ui/controls/t_edit_btn.h"

#include <QDate>

namespace tivra {

// Logical values show as .T. or .F. and strings pass unchanged. Invalid values and empty dates
// give empty text; anything else goes through transform with no picture and is trimmed.
QString plainText(const QVariant &value, int decimals)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case QMetaType::QString:
        return value.toString();
    default:
        break;
    }
    if (!value.isValid() || (value.typeId() == QMetaType::QDate && !value.toDate().isValid()))
        return {};
    return transform(value, QString(), decimals).trimmed();
}

TDBLabel::TDBLabel(QWidget *parent) : QLabel(parent) {}

void TDBLabel::setCPicture(const QString &picture)
{
    picture_ = picture;
    Refresh();
}

void TDBLabel::setDataSource(BoundDataSet *dataSet, const QString &field)
{
    if (!link_)
        link_ = new DataLink(this, [this](const QVariant &) { Refresh(); });
    link_->bind(dataSet, field);
}

void TDBLabel::Refresh()
{
    if (link_ && link_->isBound())
        SetText(link_->read());
}

void TDBLabel::SetText(const QVariant &value)
{
    // When unbound, -1 decimals go to the formatting.
    const int decimals = link_ && link_->isBound() ? link_->field().decimals : -1;
    setText(picture_.isEmpty() ? plainText(value, decimals) : transform(value, picture_, decimals));
}

void TDBLabel::SetDescription(TEditBtn *edit)
{
    // The tie runs both ways: the edit gets this label as its description, and the label keeps the
    // edit.
    if (edit)
        edit->oDescription = this;
    oLinked = edit;
    Refresh();
}

QVariant TDBLabel::VarGet() const
{
    // When unbound, the answer is an empty string rather than an invalid QVariant.
    if (!link_ || !link_->isBound())
        return QString();
    BoundDataSet *ds = link_->dataSet();
    if (ds->isAppending()) {
        const bool firstNumeric = link_->fieldIndex() == 0 && link_->field().type == u'N';
        return firstNumeric ? QStringLiteral("Incluindo") : QString();
    }
    return link_->read();
}

} // namespace tivra
