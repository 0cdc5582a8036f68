/*
 * Builds the shared filter page on a grid layout. It reads the typed dates and amounts back, and
 * emits edited whenever any box changes. setList links the page to the stack it shares with its
 * list and installs an Escape filter on the window. showPage, showList and the Escape handling all
 * need setList to have run first, because they use the stored stack and widgets.
 */
#include "finance/filter_page.h"

#include "base/dialogs.h"
#include "base/picture.h"
#include "finance/finance_grid.h"
#include "ui/controls/t_db_date_edit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace tivra {

using namespace finance_ui;

namespace {

// Both amount boxes start with this text and return to it after clearRanges; typedAmount reads it
// as 0.
const QString kNoAmount = QStringLiteral("0,00");

QLineEdit *lineEdit(const char *name, const QString &text, QWidget *parent)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

TDBDateEdit *dateEdit(const char *name, QWidget *parent)
{
    auto *e = new TDBDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

// Every point is removed before the comma becomes the decimal point, so "1.234,56" becomes
// "1234.56". Empty or non-numeric text gives 0.
double typedAmount(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

// The layout rows are: 0 heading, 1 date range, 2 and 3 the amount captions and boxes, 4 the
// window's text boxes, 5 the buttons.
FilterPage::FilterPage(const QString &datesCaption, const QList<TextBox> &texts, QWidget *parent) : QWidget(parent)
{
    auto *f = new QGridLayout(this);
    heading_ = new QLabel(QStringLiteral(" Filtrar"), this);
    f->addWidget(heading_, 0, 0, 1, 4);
    start_ = dateEdit("edInicio", this);
    end_ = dateEdit("edFim", this);
    f->addWidget(new QLabel(datesCaption, this), 1, 0);
    f->addWidget(start_, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("a"), this), 1, 2);
    f->addWidget(end_, 1, 3);
    minimum_ = lineEdit("edMin", kNoAmount, this);
    maximum_ = lineEdit("edMax", kNoAmount, this);
    f->addWidget(new QLabel(QStringLiteral("Valor:"), this), 2, 0);
    f->addWidget(new QLabel(QStringLiteral("Min:"), this), 3, 0);
    f->addWidget(minimum_, 3, 1);
    f->addWidget(new QLabel(QStringLiteral("Máx:"), this), 3, 2);
    f->addWidget(maximum_, 3, 3);
    for (const TextBox &box : texts)
        texts_ << lineEdit(box.name, QString(), this);
    // A single text box spans columns 1 to 3. With more boxes, box i has its caption at column 2*i
    // and sits in the next column, so a second box takes columns 2 and 3.
    const int span = texts.size() == 1 ? 3 : 1;
    for (int i = 0; i < texts.size(); ++i) {
        f->addWidget(new QLabel(texts.at(i).caption, this), 4, 2 * i);
        f->addWidget(texts_.at(i), 4, 2 * i + 1, 1, span);
    }
    apply_ = button("btAplica", QStringLiteral("FILTRAR"), this);
    apply_->setToolTip(QStringLiteral("Clique aqui para ativar o filtro"));
    auto *cancel = button("btCancela", QStringLiteral("Cancela"), this);
    clear_ = button("btLimpa", QStringLiteral("Limpa o Filltro"), this);
    f->addWidget(apply_, 5, 0);
    f->addWidget(cancel, 5, 1);
    f->addWidget(clear_, 5, 2);

    connect(apply_, &QPushButton::clicked, this, &FilterPage::applyClicked);
    connect(cancel, &QPushButton::clicked, this, &FilterPage::cancelClicked);
    connect(clear_, &QPushButton::clicked, this, &FilterPage::clearClicked);
    // The date edits join the other boxes here, so typing in any box, dates included, emits
    // edited.
    QList<QLineEdit *> boxes{start_, end_, minimum_, maximum_};
    boxes << texts_;
    for (QLineEdit *e : std::as_const(boxes))
        connect(e, &QLineEdit::textChanged, this, &FilterPage::edited);
}

QDate FilterPage::start() const
{
    return start_->date();
}

QDate FilterPage::end() const
{
    return end_->date();
}

double FilterPage::minimum() const
{
    return typedAmount(minimum_->text());
}

double FilterPage::maximum() const
{
    return typedAmount(maximum_->text());
}

void FilterPage::setButtons(bool canApply, bool canClear)
{
    apply_->setEnabled(canApply);
    // When there is nothing to clear, the clear button is hidden, not merely disabled.
    clear_->setVisible(canClear);
}

bool FilterPage::datesReadable() const
{
    return finance_ui::datesReadable({start_, end_});
}

// The defaults go into the boxes before the alert, so the user sees the completed end date and
// maximum even when the filter is refused. An invalid end, or a maximum of zero or less, leaves
// its box as typed.
bool FilterPage::takeCompleted(const QDate &end, double maximum, const QString &problem)
{
    if (end.isValid())
        end_->setDate(end);
    if (maximum > 0)
        maximum_->setText(transform(maximum, QStringLiteral("@E 999999999.99")).trimmed());
    if (!problem.isEmpty()) {
        MsgAlert(problem, CNOMEUSU());
        return false;
    }
    return true;
}

void FilterPage::clearRanges()
{
    start_->setDate(QDate());
    end_->setDate(QDate());
    minimum_->setText(kNoAmount);
    maximum_->setText(kNoAmount);
}

// The filter goes on the top-level window returned by window(), so the page must already sit
// inside that window when this runs. From here on, Cancela also returns to the list.
void FilterPage::setList(QStackedWidget *pages, QWidget *listFocus, const QList<QWidget *> &hidden,
                         const QList<QWidget *> &disabled)
{
    pages_ = pages;
    listFocus_ = listFocus;
    hidden_ = hidden;
    disabled_ = disabled;
    connect(this, &FilterPage::cancelClicked, this, &FilterPage::showList);
    window()->installEventFilter(this);
}

// Only the page's own window is watched. While the list is showing, Escape passes on through
// QWidget::eventFilter.
bool FilterPage::eventFilter(QObject *watched, QEvent *event)
{
    // Escape that reaches the window while the page shows goes back to the list, not out.
    if (watched == window() && event->type() == QEvent::KeyPress && isShown()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        showList();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Focus goes to the start date, so typing can begin on the first box.
void FilterPage::showPage()
{
    pages_->setCurrentWidget(this);
    for (QWidget *w : std::as_const(hidden_))
        w->hide();
    for (QWidget *w : std::as_const(disabled_))
        w->setEnabled(false);
    start_->setFocus();
}

void FilterPage::showList()
{
    // This always returns to index 0 of the stack, so the list must be the stack's first page.
    pages_->setCurrentIndex(0);
    for (QWidget *w : std::as_const(hidden_))
        w->show();
    for (QWidget *w : std::as_const(disabled_))
        w->setEnabled(true);
    listFocus_->setFocus();
}

bool FilterPage::isShown() const
{
    // Gives false before setList, when there is no stack yet.
    return pages_ && pages_->currentWidget() == this;
}

} // namespace tivra
