#pragma once
#include "base/dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

// A dialog service that answers from a script of expected dialogs, for tests. It installs itself
// on construction and puts the previous service back on destruction. A dialog that does not
// match the next expectation, and an expectation left unmet at the end, are reported through
// the fault callback (tests/support/dialog_script.h turns them into test failures).
namespace tivra {

class ScriptedDialogs : public DialogService
{
public:
    using Fault = std::function<void(const QString &message)>;
    using Drive = std::function<int(QDialog &window)>;

    explicit ScriptedDialogs(Fault fault);
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // The next dialog is of this kind and its text or title contains `part`; it answers
    // `result` (1 = OK/Sim, 0 = Não/Cancelar) and, for an input, `value`.
    ScriptedDialogs &expect(DialogKind kind, const QString &part, int result = 1,
                            const QVariant &value = QVariant());
    // The next dialog is the modal window whose objectName (or title) contains `name`; `drive`
    // works it (it may show it, click, exec it) and answers its modal result.
    ScriptedDialogs &expectWindow(const QString &name, Drive drive);

    // Every dialog shown so far, as "Kind|title|text".
    QStringList shown() const { return shown_; }
    qsizetype pending() const { return expected_.size(); }
    // Called as each dialog comes, before it is answered (to see where it would open).
    std::function<void(const DialogRequest &request)> onShow;

    DialogReply show(const DialogRequest &request) override;

private:
    struct Expectation
    {
        DialogKind kind;
        QString part;
        DialogReply reply;
        Drive drive;
    };

    Fault fault_;
    DialogService *previous_;
    QList<Expectation> expected_;
    QStringList shown_;
};

} // namespace tivra
