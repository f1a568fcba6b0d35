#pragma once

// This benchmark program started again as a child process that serves something to the parent
// (a desktop across processes), told through an environment variable which end of a socket pair
// to answer on. Every wait on the child has a time-out: a child that hangs fails the benchmark
// run instead of holding it forever.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

class SelfChild {
public:
    // Starts the child with `variable` set to the descriptor of its end.
    explicit SelfChild(const char* variable)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
            throw std::runtime_error("no socket pair");
        }
        std::vector<std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            variables.emplace_back(*entry);
        }
        variables.push_back(std::string(variable) + "=" + std::to_string(ends[1]));
        std::vector<char*> environment;
        for (auto& each : variables) {
            environment.push_back(each.data());
        }
        environment.push_back(nullptr);
        char name[] = "quenda_bench";
        char* arguments[] = {name, nullptr};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            ::execve("/proc/self/exe", arguments, environment.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        socket_ = ends[0];
        if (pid_ < 0) {
            ::close(socket_);
            throw std::runtime_error("the benchmark could not start its child");
        }
    }

    // Closing its end tells the child to finish; one that has not within the grace time is killed.
    ~SelfChild()
    {
        ::close(socket_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                return;
            }
            ::usleep(10000);
        }
    }

    SelfChild(const SelfChild&) = delete;
    SelfChild& operator=(const SelfChild&) = delete;

    int socket() const { return socket_; }

    // One line from the child, without its newline; throws when none comes within the time-out.
    std::string readLine(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{socket_, POLLIN, 0};
            char byte = 0;
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1
                || ::read(socket_, &byte, 1) != 1) {
                throw std::runtime_error("the benchmark's child did not answer");
            }
            if (byte == '\n') {
                return line;
            }
            line.push_back(byte);
        }
    }

private:
    pid_t pid_ = -1;
    int socket_ = -1;
};

} // namespace bench
