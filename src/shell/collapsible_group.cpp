/*
 * A side-panel group: a checkable full-width header button above a content widget, whose layout
 * callers fill through body(). The header starts checked, so the group starts open. Toggling it
 * switches the arrow between down and right and shows or hides the content.
 */
#include "shell/collapsible_group.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tivra {

CollapsibleGroup::CollapsibleGroup(const QString &title, QWidget *parent)
    : QWidget(parent), header_(new QToolButton(this)), content_(new QWidget(this))
{
    header_->setText(title);
    header_->setCheckable(true);
    header_->setChecked(true);
    header_->setArrowType(Qt::DownArrow);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setStyleSheet(QStringLiteral(
        "QToolButton { border: none; border-radius: 3px; padding: 4px; font-weight: bold; color: white;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3f73b5, stop:1 #2a5590); }"));
    bodyLayout_ = new QVBoxLayout(content_);
    bodyLayout_->setContentsMargins(6, 4, 6, 6);
    auto *layout = new QVBoxLayout(this);
    // Zero margins and spacing put the header flush against the content.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    // Stretch 1 gives the content any extra height.
    layout->addWidget(content_, 1);
    connect(header_, &QToolButton::toggled, this, [this](bool open) {
        header_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        content_->setVisible(open);
    });
}

} // namespace tivra
