#pragma once

#include <grpcpp/completion_queue.h>

#include <thread>

namespace ptk::internal {

// Something waiting on the completion queue; the queue hands back its address as the tag.
class Completion {
public:
    // Runs on the event-loop thread. `ok` is gRPC's: false when the operation could not
    // complete (the call ended, was cancelled, or an alarm was cancelled).
    virtual void complete(bool ok) = 0;

protected:
    ~Completion() = default;
};

// The transport's one event-loop thread: it drains the completion queue on which every call
// of the transport runs, so gRPC does the transport's network input and output there.
class CompletionLoop {
public:
    CompletionLoop();
    // Shuts the queue down and joins the thread; no operation may be pending any more.
    ~CompletionLoop();
    CompletionLoop(const CompletionLoop&) = delete;
    CompletionLoop& operator=(const CompletionLoop&) = delete;

    grpc::CompletionQueue* queue() { return &queue_; }
    bool isLoopThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void run();

    grpc::CompletionQueue queue_;
    std::thread thread_;
};

} // namespace ptk::internal
