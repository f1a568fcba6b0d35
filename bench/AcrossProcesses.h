#pragma once

// What the benchmarks across processes share: children that serve the parent (started by
// SelfChild, run by this program's main before any benchmark), the bare round trip on the desktop
// socket that an operation is put beside (the floor), the count of messages the served tree
// received, and the counters that compare the two.

#include "SelfChild.h"

#include <SystemKit/accessibility/DesktopConnection.h>
#include <SystemKit/accessibility/TreeBackend.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <unistd.h>

namespace bench {

inline constexpr std::chrono::nanoseconds pingTimeout = std::chrono::seconds(2);

// --- Children ---
// A service a child runs instead of the benchmarks, named by the environment variable SelfChild
// sets; it is given the descriptor of its end and returns the child's exit code.
using ChildService = std::function<int(int parent)>;

inline std::map<std::string, ChildService>& childServices()
{
    static std::map<std::string, ChildService> services;
    return services;
}

// Called at static initialisation (it touches nothing else); the service itself runs from main,
// once every static of the program is made.
inline bool registerChildService(const char* variable, ChildService service)
{
    childServices().emplace(variable, std::move(service));
    return true;
}

// The exit code of the service this process was started for; none in the parent.
inline std::optional<int> runChildServiceIfAsked()
{
    for (const auto& [variable, service] : childServices()) {
        if (const char* descriptor = std::getenv(variable.c_str())) {
            return service(std::atoi(descriptor));
        }
    }
    return std::nullopt;
}

// In the child: answers each "c" from the parent with the number of messages `tree` has received,
// until the parent closes its end.
inline void answerMessageCounts(int parent, const sk::ax::TreeBackend& tree)
{
    char byte = 0;
    while (::read(parent, &byte, 1) > 0) {
        const auto count = std::to_string(tree.messageCount()) + "\n";
        if (::write(parent, count.data(), count.size()) != static_cast<ssize_t>(count.size())) {
            break;
        }
    }
}

// In the parent: the messages the child's tree has received so far (the question goes beside the
// desktop socket, so it is not counted); -1 when the child does not answer.
inline long long askMessageCount(const SelfChild& child)
{
    if (::write(child.socket(), "c", 1) != 1) {
        return -1;
    }
    return std::stoll(child.readLine());
}

// --- The floor ---
// The bare round trip, as a benchmark of its own.
inline void pingLoop(benchmark::State& state, sk::DesktopConnection& connection)
{
    for (auto _ : state) {
        if (!connection.ping(pingTimeout)) {
            state.SkipWithError("no pong");
            break;
        }
    }
}

// One bare round trip on the same socket, averaged over many: what each message of an operation
// costs at the least.
inline double floorNanoseconds(sk::DesktopConnection& connection, int pings = 2000)
{
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < pings; ++i) {
        connection.ping(pingTimeout);
    }
    const auto spent = std::chrono::steady_clock::now() - started;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) / pings;
}

// Counters messages, floorNs and ratio = the time of one call / (its messages × the floor).
inline void reportAgainstFloor(benchmark::State& state, double messagesPerCall, double floorNs, double nsPerCall)
{
    state.counters["messages"] = messagesPerCall;
    state.counters["floorNs"] = floorNs;
    state.counters["ratio"] = messagesPerCall > 0 ? nsPerCall / (messagesPerCall * floorNs) : 0.0;
}

} // namespace bench
