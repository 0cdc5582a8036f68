#pragma once
#include <QString>

#include <stdexcept>

// A run-time error raised by the dynamic edges (unknown function or class name, bad record).
// It is caught by the global error handler at the event-loop boundary, never inside a handler.
namespace tivra {

class RuntimeError : public std::runtime_error
{
public:
    explicit RuntimeError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    QString message() const { return message_; }

private:
    QString message_;
};

} // namespace tivra
