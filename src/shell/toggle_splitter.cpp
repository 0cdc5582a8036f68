/*
 * Gives the splitter handles that pass a double-click to the owner's onDoubleClick hook.
 */
#include "shell/toggle_splitter.h"

#include <QMouseEvent>

namespace tivra {

namespace {

class Handle : public QSplitterHandle
{
public:
    Handle(Qt::Orientation orientation, ToggleSplitter *parent) : QSplitterHandle(orientation, parent), owner_(parent) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (owner_->onDoubleClick)
            owner_->onDoubleClick();
        // Accepted even with an empty hook, so the event stops here instead of going on to the
        // splitter.
        event->accept();
    }

private:
    ToggleSplitter *owner_;
};

} // namespace

QSplitterHandle *ToggleSplitter::createHandle() { return new Handle(orientation(), this); }

} // namespace tivra
