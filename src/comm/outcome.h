#pragma once
#include "base/notice.h"

// What an exchange operation came to, and what the user is told on the way. The engine shows
// nothing: the window that ran the operation shows the notices, in the order they came, in the
// box their kind names (exchange/notices.h).
namespace tivra {

struct Outcome
{
    enum class Kind {
        Done,    // it happened
        Refused, // it did not happen, and the notice says why
        InDoubt, // it may have happened: ask again before doing it again
    };
    Kind kind = Kind::Done;
    // What the user is told of it; no text: nothing.
    Notice notice;

    static Outcome done(const Notice &told = {}) { return {Kind::Done, told}; }
    static Outcome refused(Notice::Kind how, const QString &text, const QString &title = {})
    {
        return {Kind::Refused, {how, text, title}};
    }
    static Outcome inDoubt(Notice::Kind how, const QString &text, const QString &title = {})
    {
        return {Kind::InDoubt, {how, text, title}};
    }

    bool ok() const { return kind == Kind::Done; }
    bool tells() const { return !notice.text.isEmpty(); }
};

} // namespace tivra
