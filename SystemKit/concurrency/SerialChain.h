#pragma once

#include <SystemKit/concurrency/Actor.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace sk {

// Work items run on one background thread, one after another, in the order they were handed
// over (the stores write through one of these, at low priority). A failing item is reported
// and the chain goes on with the next. Destruction waits until every item handed over has run.
class SerialChain {
public:
    // Called on the chain's thread with the exception an item threw.
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // Without a handler, failures go to the Qt warning log.
    explicit SerialChain(std::string name = "serial-chain", ErrorHandler onError = {},
                         Actor::Priority priority = Actor::Priority::low);

    // Callable from any thread.
    void enqueue(std::function<void()> item);

    // Completes on the main thread once every item enqueued before the call has run.
    QCoro::Task<void> drained();

private:
    std::shared_ptr<const ErrorHandler> onError_;
    Actor actor_; // last, so that it drains before the rest goes
};

} // namespace sk
