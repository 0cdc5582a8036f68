#pragma once
#include <QString>

// The scrolling text of the status-bar ticker: a 25-character window over a 108-character
// text, moved one character per tick and started over after the last position.
namespace tivra {

class TickerText
{
public:
    static constexpr int kWidth = 25;
    static QString text();
    // The window at the current position, then one step on.
    QString next();
    int position() const { return position_; }

private:
    int position_ = 1;
};

} // namespace tivra
