/*
 * Answers dialogs for tests from a queue of expectations. The constructor swaps this object into
 * services().dialogs and remembers the service it replaced. show() consumes the front expectation
 * when its kind matches and its part is found in the dialog's text or title. The destructor
 * restores the old service and reports every expectation left in the queue.
 */
#include "base/dialogs_script.h"

#include "base/services.h"
#include <utility>
namespace tivra {

ScriptedDialogs::ScriptedDialogs(Fault fault)
    : fault_(std::move(fault)), previous_(std::exchange(services().dialogs, this))
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    services().dialogs = previous_;
    for (const Expectation &left : expected_)
        fault_(QStringLiteral("expected dialog never shown: %1 \"%2\"")
                   .arg(dialogKindName(left.kind), left.part));
}

ScriptedDialogs &ScriptedDialogs::expect(DialogKind kind, const QString &part, int result,
                                         const QVariant &value)
{
    expected_.append({kind, part, {result, value}, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectWindow(const QString &name, Drive drive)
{
    expected_.append({DialogKind::Window, name, {}, std::move(drive)});
    return *this;
}

DialogReply ScriptedDialogs::show(const DialogRequest &request)
{
    const QString seen = dialogKindName(request.kind) + u'|' + request.title + u'|' + request.text;
    shown_.append(seen);
    if (onShow)
        onShow(request);
    const bool matches = !expected_.isEmpty() && expected_.front().kind == request.kind
                         && (request.text.contains(expected_.front().part)
                             || request.title.contains(expected_.front().part));
    if (!matches) {
        fault_(expected_.isEmpty()
                   ? QStringLiteral("unexpected dialog: ") + seen
                   : QStringLiteral("unexpected dialog: %1 (expected %2 \"%3\")")
                         .arg(seen, dialogKindName(expected_.front().kind), expected_.front().part));
        // A mismatch leaves the queue untouched and answers like the unseen fallback: -1 for
        // YesNoCancel, 0 otherwise.
        return {request.kind == DialogKind::YesNoCancel ? -1 : 0, {}};
    }
    const Expectation next = expected_.takeFirst();
    if (next.drive)
        return {request.window ? next.drive(*request.window) : 0, {}};
    return next.reply;
}

} // namespace tivra
