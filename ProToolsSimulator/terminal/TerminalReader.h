#pragma once

#include <atomic>
#include <thread>

namespace ptsim {

class ProTools;

// Reads ptsim's standard input line by line on a thread of its own, runs each line as a
// terminal command and prints its answer on standard output. Stops at the end of the input or
// when destroyed.
class TerminalReader {
public:
    explicit TerminalReader(ProTools& proTools);
    ~TerminalReader();
    TerminalReader(const TerminalReader&) = delete;
    TerminalReader& operator=(const TerminalReader&) = delete;

private:
    void run();

    ProTools& proTools_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace ptsim
