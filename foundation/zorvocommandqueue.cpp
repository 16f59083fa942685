/*
 * Keeps received commands in a deque bounded both by their number and by an estimate of their
 * memory. Push evicts from the front until the new command fits, and bytes_ has to change with
 * every insertion and removal, because the memory limit is judged from that running total alone.
 */
#include "foundation/zorvocommandqueue.h"

namespace zor {

namespace {

// The command's own memory: its texts, and a list entry for each parameter.
std::size_t BytesOf(const TZorvoCommand& command) {
    constexpr std::size_t kParameterCost = 64;
    std::size_t bytes = sizeof(TZorvoCommand) + command.Text.size() + command.Name.size();
    for (const std::string& parameter : command.Params) bytes += kParameterCost + parameter.size();
    return bytes;
}

}  // namespace

void TZorvoCommandQueue::Push(TZorvoCommand command) {
    const std::size_t bytes = BytesOf(command);
    // The emptiness test also ends the loop for a command that exceeds kMaxBytes by itself; it is
    // then queued alone.
    while (!commands_.empty() && (commands_.size() >= maxCommands_ || bytes_ + bytes > kMaxBytes)) {
        bytes_ -= BytesOf(commands_.front());
        commands_.pop_front();
    }
    bytes_ += bytes;
    commands_.push_back(std::move(command));
}

TZorvoCommand TZorvoCommandQueue::Newest() const {
    TZorvoCommand newest;
    if (!commands_.empty()) newest = commands_.back();
    return newest;
}

std::vector<TZorvoCommand> TZorvoCommandQueue::TakeAll() {
    std::vector<TZorvoCommand> taken(std::make_move_iterator(commands_.begin()),
                                     std::make_move_iterator(commands_.end()));
    commands_.clear();
    bytes_ = 0;
    return taken;
}

}  // namespace zor
