#pragma once
#include <QString>

#include <functional>

// What an exchange operation came to, and what the user is told on the way. The engine shows
// nothing: the window that ran the operation shows the notices, in the order they came, in the
// box their kind names (exchange/notices.h).
namespace tivra {

struct Notice
{
    enum class Kind { Alert, Info, Stop };
    Kind kind = Kind::Alert;
    QString text;  // in Portuguese, as the user reads it
    QString title; // empty: the program's usual title
};

// Takes the notices of a run as they come; empty: nobody is told.
using NoticeSink = std::function<void(const Notice &)>;

inline void report(const NoticeSink &sink, Notice::Kind kind, const QString &text, const QString &title = {})
{
    if (sink)
        sink(Notice{kind, text, title});
}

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
