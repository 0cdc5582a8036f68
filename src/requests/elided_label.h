#pragma once
#include <QLabel>

// A one-line value that takes the room the layout gives it and no more: a longer text ends in
// "…" and shows whole in the tooltip, so a long agenda name or brand never widens its window.
namespace tivra {

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString shownText() const;
    bool elided() const;
};

} // namespace tivra
