#pragma once
// Runs a hostile case in a child process of its own, under a memory limit:
// a case that asks for gigabytes (or crashes) fails alone, with its name,
// instead of taking the whole test executable down with nothing said.

#include <cstddef>
#include <functional>
#include <string>

namespace zor::test {

struct ChildOutcome {
    // What work gave: for a refusal, the exception's message.
    std::string Result;
    // Empty when the child finished; else what became of it ("pasó de 512 MB
    // de memoria", "terminó con la señal 11"...).
    std::string Failure;
};

// The child's resident memory beyond what it had at the fork is watched;
// past limitMegabytes the child is ended at once.
ChildOutcome RunInChild(const std::function<std::string()>& work, std::size_t limitMegabytes);

}  // namespace zor::test
