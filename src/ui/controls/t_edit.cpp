/*
 * Builds TEdit around a value whose last given type (like_) decides alignment, mask, validator and
 * how text is read back through the picture. setPicture and any change of value type rebuild the
 * editor settings through applyPictureToEditor. setValue turns a value into text and clears
 * lChanged, while typing sets it. Finishing an edit writes value() to a bound field only when
 * lChanged is set, and losing the focus reformats a number by reading it and setting it again.
 */
#include "ui/controls/t_edit.h"

#include <QFocusEvent>
#include <QDate>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace tivra {
namespace {

// Any of these types makes the edit right-aligned, validated as a number and reformatted when it
// loses the focus.
bool isNumeric(const QVariant &v)
{
    const int type = v.typeId();
    return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
        || type == QMetaType::Float || type == QMetaType::UInt || type == QMetaType::ULongLong;
}

} // namespace

// Each template slot becomes a Qt mask character: 9 and # an optional digit, A a letter, N a
// letter or digit, and X, L and Y any character. ! becomes one uppercased character with case
// conversion switched off after it. Other characters stay literals, escaped when Qt would read
// them as mask syntax, so "99.999-999" gives "00.000-000".
QString inputMaskFor(const Picture &picture)
{
    const QString templ = picture.templateText();
    if (!picture.has(u'R') || templ.isEmpty())
        return {};
    static const QString special = QStringLiteral("AaNnXx90DdHhBb#><![]{}\\;");
    QString mask;
    for (const QChar c : templ) {
        switch (c.unicode()) {
        case '9': case '#': mask += u'0'; break;
        case 'A': case 'a': mask += u'a'; break;
        case 'N': case 'n': mask += u'n'; break;
        case 'X': case 'x': case 'L': case 'Y': mask += u'x'; break;
        case '!': mask += QStringLiteral(">x!"); break;
        default:
            if (special.contains(c))
                mask += u'\\';
            mask += c;
        }
    }
    return mask;
}

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    // textEdited fires only for typing, not for setText, so values set by code never mark the edit
    // changed.
    connect(this, &QLineEdit::textEdited, this, [this] {
        lChanged = true;
        Q_EMIT Change();
    });
    // Runs on Return and on focus loss; without lChanged, the field is not rewritten with the
    // value it already holds.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (link_ && link_->isBound() && lChanged)
            link_->write(value());
    });
}

void TEdit::setNClrPaneFocus(const QColor &colour)
{
    focusColour_ = colour;
    applyBackground(hasFocus());
}

void TEdit::applyBackground(bool focused)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, focused && focusColour_.isValid()
                                   ? focusColour_
                                   : QPalette().color(QPalette::Base));
    setPalette(p);
}

void TEdit::setPicture(const QString &picture)
{
    pictureText_ = picture;
    picture_ = Picture(picture);
    applyPictureToEditor();
    reformat();
}

void TEdit::applyPictureToEditor()
{
    const bool number = isNumeric(like_);
    const bool date = like_.typeId() == QMetaType::QDate;
    setAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // Dates get a digits-only dd/mm/yyyy mask. Numbers get no mask, and a validator that admits
    // digits, minus, separators, parentheses and blanks. Texts get the mask from an R picture.
    setInputMask(date ? QStringLiteral("00/00/0000") : number ? QString() : inputMaskFor(picture_));
    if (number) {
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.,() ]*")), this));
    } else {
        delete validator();
        setValidator(nullptr);
    }
    const QString templ = picture_.templateText();
    // Without a mask, the template's length caps the text; 32767 is QLineEdit's own default.
    if (!number && !date && inputMask().isEmpty())
        setMaxLength(templ.isEmpty() ? 32767 : int(templ.size()));
}

QVariant TEdit::value() const
{
    if (like_.typeId() == QMetaType::QString && picture_.isEmpty())
        return text();
    // With a mask, text() drops the blanks that keep the characters under their template slots.
    return picture_.parse(inputMask().isEmpty() ? text() : displayText(), like_);
}

void TEdit::setValue(const QVariant &value)
{
    // An invalid value keeps the previous type, so clearing a numeric edit still shows a formatted
    // zero.
    const bool typeChanged = value.isValid() && value.typeId() != like_.typeId();
    if (value.isValid())
        like_ = value;
    if (typeChanged)
        applyPictureToEditor();
    QString shown;
    if (!value.isValid() || (value.isNull() && value.typeId() != QMetaType::QDate))
        shown = isNumeric(like_) ? picture_.format(QVariant::fromValue(0.0), decimals_) : QString();
    else if (like_.typeId() == QMetaType::QString && picture_.templateText().isEmpty())
        shown = picture_.has(u'!') ? value.toString().toUpper() : value.toString();
    else
        shown = picture_.format(value, decimals_);
    if (isNumeric(like_))
        shown = shown.trimmed();
    setText(shown);
    // Text set by code is not the user's edit, so it is not written back.
    lChanged = false;
}

void TEdit::reformat()
{
    // Parsing the text and setting it again gives a typed number the picture's layout.
    if (isNumeric(like_))
        setValue(value());
}

void TEdit::setDataSource(BoundDataSet *dataSet, const QString &field)
{
    if (!link_)
        link_ = new DataLink(this, [this](const QVariant &v) { setValue(v); });
    link_->bind(dataSet, field);
    decimals_ = link_->field().decimals;
    if (!link_->isBound())
        return;
    const QChar type = link_->field().type;
    // The edit switches to the field's numeric or date type first, so alignment, mask and
    // validator fit the row's value before refresh.
    if (type == u'N' && !isNumeric(like_))
        setValue(QVariant::fromValue(0.0));
    else if (type == u'D' && like_.typeId() != QMetaType::QDate)
        setValue(QDate());
    link_->refresh();
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    applyBackground(true);
    // A number typed into a field that opened with the focus replaces what it held (30, then 7,
    // is 7, not 307); a click places the cursor where it falls.
    if (isNumeric(like_) && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    applyBackground(false);
    // The base handler can already have emitted editingFinished, which writes the typed value
    // back; reformat then shows it formatted and clears lChanged.
    if (lChanged)
        reformat();
}

void TEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus frame: black outside, white just inside, one pixel each.
    QPainter painter(this);
    painter.setPen(Qt::black);
    // A one-pixel pen draws one pixel past a rectangle's right and bottom edges, hence the -1
    // adjustments.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

} // namespace tivra
