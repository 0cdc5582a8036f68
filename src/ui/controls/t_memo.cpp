/*
 * Wraps QPlainTextEdit with 1-based line access and a field binding that shows the field's text
 * and receives every edit.
 */
#include "ui/controls/t_memo.h"

#include <QTextBlock>

namespace tivra {

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_ && link_ && link_->isBound())
            link_->write(toPlainText());
    });
}

QString TMemo::GetLine(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    return block.isValid() ? block.text() : QString();
}

int TMemo::GetLineCount() const
{
    return document()->blockCount();
}

void TMemo::setDataSource(BoundDataSet *dataSet, const QString &field)
{
    if (!link_)
        link_ = new DataLink(this, [this](const QVariant &v) {
            // showing_ keeps text set from the field from being written straight back to it.
            showing_ = true;
            setPlainText(v.toString());
            showing_ = false;
        });
    link_->bind(dataSet, field);
}

} // namespace tivra
