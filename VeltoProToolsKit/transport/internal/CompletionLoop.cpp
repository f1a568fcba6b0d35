#include <VeltoProToolsKit/transport/internal/CompletionLoop.h>

namespace ptk::internal {

CompletionLoop::CompletionLoop() : thread_([this] { run(); }) {}

CompletionLoop::~CompletionLoop()
{
    queue_.Shutdown();
    thread_.join();
}

void CompletionLoop::run()
{
    void* tag = nullptr;
    bool ok = false;
    while (queue_.Next(&tag, &ok)) {
        static_cast<Completion*>(tag)->complete(ok);
    }
}

} // namespace ptk::internal
