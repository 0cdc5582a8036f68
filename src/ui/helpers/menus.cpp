/*
 * Pops a menu up below a control, disables menu items that nothing answers, and routes Insert and
 * Esc on paged windows. Disabling walks the menu tree depth first and counts each action's
 * triggered receivers through a QAction subclass.
 */
#include "ui/helpers/menus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace tivra {

namespace {
// How many handlers an action's click reaches besides the menus that show it (each menu
// listens to its actions); QObject tells that count only to its subclasses.
class ClickReceivers : public QAction
{
public:
    static int of(const QAction *action)
    {
        int menus = 0;
        const auto holders = action->associatedObjects();
        for (const QObject *holder : holders)
            menus += qobject_cast<const QMenu *>(holder) ? 1 : 0;
        // receivers() is protected, so the cast to this subclass reaches it. Example: an action
        // shown in one menu with one connected slot has 2 receivers, minus 1 menu, giving 1.
        return static_cast<const ClickReceivers *>(action)->receivers(SIGNAL(triggered(bool))) - menus;
    }
};

bool enableTree(QMenu *menu)
{
    bool any = false;
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        if (QMenu *sub = action->menu())
            action->setEnabled(enableTree(sub));
        else if (ClickReceivers::of(action) == 0)
            action->setEnabled(false);
        any = any || action->isEnabled();
    }
    return any;
}
} // namespace

void EXECUTAMENUBOTAO(QMenu *menu, QWidget *control, int top, int left)
{
    if (!menu || !control)
        return;
    // The default place is the control's x at its bottom edge: a control at (10, 20) that is 25
    // high gives (10, 45).
    const QPoint at(left >= 0 ? left : control->x(), top >= 0 ? top : control->y() + control->height());
    QWidget *origin = qobject_cast<QAbstractItemView *>(control) || !control->parentWidget()
                          ? control
                          : control->parentWidget();
    menu->popup(origin->mapToGlobal(at));
}

void DESABILITAMENUS(QMenu *menu)
{
    if (menu)
        enableTree(menu);
}

QVariant AVALIATECLA(QWidget *window, int key)
{
    auto *pages = window ? window->findChild<QTabWidget *>(QStringLiteral("oPages1")) : nullptr;
    if (!pages)
        return {};
    if (pages->currentIndex() == 0) {
        if (key == Qt::Key_Insert || key == 45)
            QMetaObject::invokeMethod(window, "Inclui");
        return {};
    }
    if (key == Qt::Key_Escape || key == 27) {
        if (auto *cancel = window->findChild<QAbstractButton *>(QStringLiteral("btnCancela"))) {
            // Focusing the cancel button before the click makes the current control lose the focus
            // first, so its exit handler runs before cancelling.
            cancel->setFocus();
            cancel->click();
        }
        return false;
    }
    return {};
}

} // namespace tivra
