/*
 * MSGEDIT edits one value through the dialog service: it refuses types without an editor, sends an
 * Input request, and repeats it until the answer is cancelled or passes msgEditBoundsError.
 * MsgEditDialog is the on-screen side, choosing a check box, date editor or line editor from the
 * value's type and running the same bounds check before it accepts. Numbers are shown with
 * Brazilian Portuguese separators and read back by parseNumber.
 */
#include "dialogs/message_edit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>

namespace tivra {

namespace {

// Only these six numeric types count; a string holding digits is not a number.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

QChar typeLetter(const QVariant &value)
{
    // An invalid QVariant is U; numbers are N whatever their exact type; unlisted types fall to O.
    if (!value.isValid())
        return u'U';
    if (isNumber(value))
        return u'N';
    switch (value.typeId()) {
    case QMetaType::QString: return u'C';
    case QMetaType::QDate: return u'D';
    case QMetaType::Bool: return u'L';
    case QMetaType::QDateTime: return u'T';
    case QMetaType::QVariantList: return u'A';
    case QMetaType::QVariantHash:
    case QMetaType::QVariantMap: return u'H';
    default: return u'O';
    }
}

bool editable(const QVariant &value)
{
    const QChar letter = typeLetter(value);
    return letter == u'C' || letter == u'N' || letter == u'D' || letter == u'L';
}

QString valueText(const QVariant &value)
{
    // Shortest exact form with a point: 10.0 gives "10", 2.5 gives "2.5".
    if (isNumber(value))
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

// Numbers are typed with a decimal comma and optional thousands dots.
double parseNumber(QString text)
{
    // Example: " 1.234,5 " is trimmed, loses its dots to become "1234,5", then "1234.5", giving
    // 1234.5; text that still fails to parse gives 0.
    text = text.trimmed();
    text.remove(u'.');
    text.replace(u',', u'.');
    return text.toDouble();
}

int compare(const QVariant &a, const QVariant &b)
{
    // If either side is a number both are compared as doubles; a date on the left compares as
    // dates; anything else compares as strings, case-sensitively.
    if (isNumber(a) || isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return QString::compare(a.toString(), b.toString());
}

} // namespace

QString msgEditBoundsError(const QVariant &value, const QVariant &minimum, const QVariant &maximum)
{
    // Booleans have no bounds. The lower bound is checked first and an invalid bound is skipped:
    // with minimum 1 and maximum 10, 0 gives "El límite inferior es 1" and 5 gives an empty text.
    if (value.typeId() == QMetaType::Bool)
        return QString();
    if (minimum.isValid() && compare(value, minimum) < 0)
        return QStringLiteral("El límite inferior es ") + valueText(minimum);
    if (maximum.isValid() && compare(value, maximum) > 0)
        return QStringLiteral("El límite superior es ") + valueText(maximum);
    return QString();
}

bool MSGEDIT(QVariant &value, const QString &prompt, const QString &title,
             const MsgEditOptions &options)
{
    if (!editable(value)) {
        // No editor exists for it: say so and leave the value alone.
        MsgAlert(QStringLiteral("Não dá pa editá o valô ") + typeLetter(value));
        return false;
    }
    DialogRequest request;
    request.kind = DialogKind::Input;
    request.text = prompt;
    request.title = title.isEmpty() ? defaultDialogTitle() : title;
    request.value = value;
    request.minimum = options.minimum;
    request.maximum = options.maximum;
    request.image = options.image;
    request.password = options.password;
    request.okOnly = options.okOnly;
    request.picture = options.picture;
    // The on-screen dialog never lets a wrong value through; an answer given another way is
    // checked here the same way and asked again.
    for (;;) {
        const DialogReply reply = dialogService().show(request);
        // Any result but 1 is a cancel, and the value stays as it was.
        if (reply.result != 1)
            return false;
        QVariant answer = reply.value;
        // A number answered as text is read with the same comma and dot rules as the screen
        // editor.
        if (isNumber(value) && answer.typeId() == QMetaType::QString)
            answer = parseNumber(answer.toString());
        const QString error = msgEditBoundsError(answer, options.minimum, options.maximum);
        if (error.isEmpty()) {
            value = answer;
            return true;
        }
        MsgAlert(error, QStringLiteral("Valor incorrecto"));
        // The refused answer becomes the starting value of the next request.
        request.value = answer;
    }
}

MsgEditDialog::MsgEditDialog(const DialogRequest &request, QWidget *parent)
    : QDialog(parent), request_(request)
{
    setWindowTitle(request.title);
    setObjectName(QStringLiteral("MsgEdit"));
    auto *grid = new QGridLayout(this);
    auto *prompt = new QLabel(request.text, this);
    prompt->setObjectName(QStringLiteral("prompt"));
    const QVariant &v = request.value;
    // The value's own type decides the editor: a bool gets a check box, a QDate a date editor, and
    // everything else, numbers included, one line edit.
    if (v.typeId() == QMetaType::Bool) {
        check_ = new QCheckBox(this);
        check_->setChecked(v.toBool());
        grid->addWidget(prompt, 0, 0);
        grid->addWidget(check_, 0, 1);
    } else if (v.typeId() == QMetaType::QDate) {
        date_ = new QDateEdit(v.toDate(), this);
        date_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        grid->addWidget(prompt, 0, 0);
        grid->addWidget(date_, 0, 1);
    } else {
        line_ = new QLineEdit(this);
        if (request.password) {
            line_->setEchoMode(QLineEdit::Password);
        } else if (isNumber(v)) {
            line_->setAlignment(Qt::AlignRight);
            // Brazilian formatting puts dots between thousands and a decimal comma, so 1234.5
            // shows as "1.234,5", which parseNumber turns back into 1234.5.
            line_->setText(QLocale(QLocale::Portuguese, QLocale::Brazil)
                               .toString(v.toDouble(), 'f', QLocale::FloatingPointShortest));
        } else {
            // A text is edited within its own width, as a fixed-width field.
            if (!v.toString().isEmpty())
                line_->setMaxLength(int(v.toString().size()));
        }
        if (!isNumber(v))
            line_->setText(v.toString());
        prompt->setWordWrap(true);
        grid->addWidget(prompt, 0, 0, 1, 2);
        grid->addWidget(line_, 1, 0, 1, 2);
    }
    editor()->setObjectName(QStringLiteral("editor"));

    if (!request.image.isEmpty()) {
        auto *image = new QLabel(this);
        image->setPixmap(QPixmap(request.image));
        grid->addWidget(image, 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    if (!request.okOnly) {
        QPushButton *cancel =
            buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancel"));
    }
    // The buttons share row 2 with the optional image, which sits in column 0.
    grid->addWidget(buttons, 2, 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &MsgEditDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QWidget *MsgEditDialog::editor() const
{
    // Exactly one of the three editors was created in the constructor, so this never returns null.
    if (check_)
        return check_;
    if (date_)
        return date_;
    return line_;
}

QVariant MsgEditDialog::value() const
{
    if (check_)
        return check_->isChecked();
    if (date_)
        return date_->date();
    // Whether to read a number or a text comes from the starting value, not from what was typed.
    if (isNumber(request_.value))
        return parseNumber(line_->text());
    return line_->text();
}

void MsgEditDialog::confirm()
{
    // The dialog stays open on a wrong value: after the alert the editor gets the focus back and a
    // line edit's text is selected for retyping.
    const QString error = msgEditBoundsError(value(), request_.minimum, request_.maximum);
    if (error.isEmpty()) {
        accept();
        return;
    }
    MsgAlert(error, QStringLiteral("Valor incorrecto"));
    editor()->setFocus();
    if (line_)
        line_->selectAll();
}

} // namespace tivra
