#pragma once
// The commands a UDP listener has received, oldest first, up to a limit: a
// new command beyond it drops the oldest. The commands' memory has a limit
// of its own, so that datagrams of thousands of empty parameters cannot
// grow a queue of ten thousand commands to gigabytes. Not locked; the
// listener guards it.

#include <cstddef>
#include <deque>
#include <vector>

#include "foundation/zorvocommand.h"

namespace zor {

class TZorvoCommandQueue {
public:
    // maxCommands of at least 1.
    explicit TZorvoCommandQueue(std::size_t maxCommands) : maxCommands_(maxCommands) {}

    void Push(TZorvoCommand command);
    // A copy of the newest command, or a cleared one when there is none.
    TZorvoCommand Newest() const;

    std::size_t Count() const { return commands_.size(); }
    std::size_t MaxCommands() const { return maxCommands_; }
    const TZorvoCommand& Oldest() const { return commands_.front(); }
    void Clear() {
        commands_.clear();
        bytes_ = 0;
    }
    // Every command, oldest first; the queue is left empty.
    std::vector<TZorvoCommand> TakeAll();

private:
    static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;

    std::size_t maxCommands_;
    std::deque<TZorvoCommand> commands_;
    std::size_t bytes_ = 0;  // what the queued commands hold
};

}  // namespace zor
