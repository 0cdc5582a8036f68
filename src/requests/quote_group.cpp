/*
 * Builds the box where a store leaves a note and a priority for the buyer: an explanatory label, a
 * memo whose text is red, and a row of radio buttons with one button per priority text. The
 * buttons belong to an exclusive group and have ids starting at 1, so a priority's value is its
 * position plus one, and 0 means that none is chosen.
 */
#include "requests/quote_group.h"

#include "domain/agenda_codes.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tivra {

QuoteGroup::QuoteGroup(const QString &banner, QWidget *parent)
    : QGroupBox(banner, parent), memo_(new QPlainTextEdit(this)), priorities_(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("grpCotacao"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Caso tenha alguma cotação com valor inferior ao disponbilizado pelo "
                                           "comprador você pode deixá-lo sabendo. Isto com certeza o ajudará na "
                                           "tomada de decisões de compra."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    memo_->setObjectName(QStringLiteral("oMemo1"));
    QPalette red = memo_->palette();
    red.setColor(QPalette::Text, Qt::red);
    memo_->setPalette(red);
    layout->addWidget(memo_);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Prioridade"), this));
    const QStringList names = priorityTexts();
    for (int i = 0; i < names.size(); ++i) {
        auto *choice = new QRadioButton(names.at(i), this);
        choice->setObjectName(QStringLiteral("Prioridade%1").arg(i + 1));
        // Ids start at 1 so they never clash with the -1 that checkedId returns when nothing is
        // checked.
        priorities_->addButton(choice, i + 1);
        row->addWidget(choice);
    }
    row->addStretch();
    layout->addLayout(row);
}

QString QuoteGroup::note() const { return memo_->toPlainText(); }

void QuoteGroup::setNote(const QString &note) { memo_->setPlainText(note); }

// Turns the -1 for an unchecked group into 0.
int QuoteGroup::priority() const { return qMax(0, priorities_->checkedId()); }

void QuoteGroup::setPriority(int priority)
{
    if (QAbstractButton *choice = priorities_->button(priority)) {
        choice->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its checked button. Exclusivity is lifted while every
    // button is cleared, so a priority with no button, such as 0, leaves none chosen.
    priorities_->setExclusive(false);
    for (QAbstractButton *b : priorities_->buttons())
        b->setChecked(false);
    priorities_->setExclusive(true);
}

} // namespace tivra
