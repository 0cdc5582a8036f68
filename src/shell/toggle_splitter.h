#pragma once
#include <QSplitter>

#include <functional>

// A splitter whose handle answers a double-click.
namespace tivra {

class ToggleSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;
    std::function<void()> onDoubleClick;

protected:
    QSplitterHandle *createHandle() override;
};

} // namespace tivra
