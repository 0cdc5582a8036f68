/*
 * MSGOPTIONS, MSGMEMO and MSGDATE each build a DialogRequest, send it through the dialog service
 * and turn the reply back into their own result. ScriptDialog is the on-screen side for all three
 * kinds, showing option buttons, a plain-text editor or two date editors; choice() and value()
 * supply the reply's result and value.
 */
#include "dialogs/message_forms.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

DialogRequest request(DialogKind kind, const QString &text, const QString &title)
{
    DialogRequest r;
    r.kind = kind;
    r.text = text;
    r.title = title.isEmpty() ? defaultDialogTitle() : title;
    return r;
}

QDateEdit *dateEdit(const QDate &date, const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

int MSGOPTIONS(const QStringList &options, const QString &prompt, const QString &title,
               int defaultOption, int seconds)
{
    DialogRequest r = request(DialogKind::Options, prompt, title);
    r.options = options;
    // The default option travels in the request's value; it is the button that starts focused and
    // the answer when the time runs out.
    r.value = defaultOption;
    r.seconds = seconds;
    const int chosen = dialogService().show(r).result;
    // Any answer outside 1 to size becomes 0: with three options, both 0 and 4 give 0.
    return chosen >= 1 && chosen <= options.size() ? chosen : 0;
}

QString MSGMEMO(const QString &text, const QString &title, bool editable)
{
    DialogRequest r = request(DialogKind::Memo, text, title);
    r.value = text;
    r.okOnly = !editable;
    const DialogReply reply = dialogService().show(r);
    // A read-only memo always returns the text given, even after Ok.
    return reply.result == 1 && editable ? reply.value.toString() : text;
}

bool MSGDATE(QDate &first, QDate &last, const QString &prompt, const QString &title,
             const QString &firstCaption, const QString &lastCaption, bool okOnly)
{
    DialogRequest r = request(DialogKind::Dates, prompt, title);
    r.value = QVariantList{first, last};
    r.options = {firstCaption, lastCaption};
    r.okOnly = okOnly;
    const DialogReply reply = dialogService().show(r);
    const QVariantList dates = reply.value.toList();
    // A cancelled reply, or one without exactly two dates, leaves both dates untouched.
    if (reply.result != 1 || dates.size() != 2)
        return false;
    first = dates[0].toDate();
    last = dates[1].toDate();
    return true;
}

ScriptDialog::ScriptDialog(const DialogRequest &request, QWidget *parent)
    : QDialog(parent), request_(request)
{
    setWindowTitle(request.title);
    auto *column = new QVBoxLayout(this);
    // The memo shows its text in the editor itself, so it has no prompt label.
    if (request.kind != DialogKind::Memo) {
        auto *prompt = new QLabel(request.text, this);
        prompt->setWordWrap(true);
        column->addWidget(prompt);
    }
    if (request.kind == DialogKind::Options) {
        auto *row = new QHBoxLayout;
        const int preferred = request.value.toInt();
        for (int i = 0; i < request.options.size(); ++i) {
            auto *button = new QPushButton(request.options[i], this);
            button->setObjectName(QStringLiteral("opcao%1").arg(i + 1));
            connect(button, &QPushButton::clicked, this, [this, i] {
                chosen_ = i + 1;
                accept();
            });
            row->addWidget(button);
            // Buttons are numbered from 1, so preferred 2 makes the second button the default.
            if (i + 1 == preferred) {
                button->setDefault(true);
                button->setFocus();
            }
        }
        column->addLayout(row);
        // The delay is in milliseconds, so 5 seconds waits 5000 ms before taking the preferred
        // option; a click before then accepts first.
        if (request.seconds > 0)
            QTimer::singleShot(request.seconds * 1000, this, [this, preferred] {
                chosen_ = preferred;
                accept();
            });
        // Options have no Ok box: Escape or closing the window rejects and leaves chosen_ at 0.
        return;
    }
    if (request.kind == DialogKind::Memo) {
        memo_ = new QPlainTextEdit(request.value.toString(), this);
        memo_->setObjectName(QStringLiteral("texto"));
        memo_->setReadOnly(request.okOnly);
        column->addWidget(memo_, 1);
    } else {
        const QVariantList dates = request.value.toList();
        auto *form = new QFormLayout;
        // Missing list entries give invalid dates and empty captions.
        first_ = dateEdit(dates.value(0).toDate(), QStringLiteral("inicial"), this);
        last_ = dateEdit(dates.value(1).toDate(), QStringLiteral("final"), this);
        form->addRow(request.options.value(0), first_);
        form->addRow(request.options.value(1), last_);
        column->addLayout(form);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    // Only the dates dialog can get a Cancel button.
    if (request.kind == DialogKind::Dates && !request.okOnly)
        buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole)
            ->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

int ScriptDialog::choice(int execResult) const
{
    // For options the clicked button decides, whatever exec returned; other kinds answer 1 on
    // accept and 0 otherwise.
    if (request_.kind == DialogKind::Options)
        return chosen_;
    return execResult == QDialog::Accepted ? 1 : 0;
}

QVariant ScriptDialog::value() const
{
    if (memo_)
        return memo_->toPlainText();
    if (first_)
        return QVariantList{first_->date(), last_->date()};
    return chosen_;
}

} // namespace tivra
