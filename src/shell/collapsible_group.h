#pragma once
#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A titled group of the side panel whose body folds away under its header.
namespace tivra {

class CollapsibleGroup : public QWidget
{
public:
    explicit CollapsibleGroup(const QString &title, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return bodyLayout_; }
    QWidget *content() const { return content_; }

private:
    QToolButton *header_;
    QWidget *content_;
    QVBoxLayout *bodyLayout_;
};

} // namespace tivra
