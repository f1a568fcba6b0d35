/*
 * Delivers each finished gRPC operation to its tag object on one dedicated thread.
 */
#include <VeltoProToolsKit/transport/internal/CompletionLoop.h>

#include <pthread.h>

namespace ptk::internal {

CompletionLoop::CompletionLoop() : thread_([this] { run(); }) {}

CompletionLoop::~CompletionLoop()
{
    // Shutdown comes first: without it Next never returns false and join hangs.
    queue_.Shutdown();
    thread_.join();
}

void CompletionLoop::run()
{
    pthread_setname_np(pthread_self(), "ptsl-transport"); // as debuggers and profilers show it
    void* tag = nullptr;
    bool ok = false;
    while (queue_.Next(&tag, &ok)) {
        static_cast<Completion*>(tag)->complete(ok);
    }
}

} // namespace ptk::internal
