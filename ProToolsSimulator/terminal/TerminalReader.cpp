/*
 * Gathers standard input into whole lines on a background thread and runs them one at a time,
 * looking between waits whether to stop.
 */
#include <ProToolsSimulator/terminal/TerminalReader.h>

#include <ProToolsSimulator/terminal/TerminalCommands.h>

#include <iostream>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace ptsim {

// thread_ is declared last, so stopping_ is initialised before run() reads it.
TerminalReader::TerminalReader(ProTools& proTools) : proTools_(proTools), thread_([this] { run(); }) {}

// The join also waits for a command under way, such as a "held" still waiting.
TerminalReader::~TerminalReader()
{
    stopping_ = true;
    thread_.join();
}

void TerminalReader::run()
{
    std::string pending;
    char buffer[512];
    while (!stopping_) {
        // Woken now and then to see whether ptsim stops.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 200) <= 0) {
            continue;
        }
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        // One read may bring several lines or part of one; an unfinished line stays in `pending`
        // for the next read.
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            // std::endl flushes, so a program reading through a pipe gets the answer at once.
            std::cout << runTerminalCommand(proTools_, line) << std::endl;
        }
    }
}

} // namespace ptsim
