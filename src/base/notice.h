#pragma once
#include <QString>

#include <functional>

// What the user is to be told by code that shows nothing itself (the exchange engine, the data
// layer): the window or the program's wiring shows it in the box its kind names.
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

// The notice in its message box (base/dialogs.h).
void showNotice(const Notice &notice);

} // namespace tivra
