#pragma once

#include <coroutine>
#include <functional>

namespace sk {

// The main thread is the thread of the QCoreApplication: the program's main actor.
bool isMainThread();

// Ends the process, naming `where` (e.g. "sk::VirtualTime::advance"), unless called on the main
// thread: a main-thread-only facility used from another thread would race, and no caller could
// be told. Checked in every build.
void requireMainThread(const char* where);

// Queues `job` on the main thread's event loop; callable from any thread. Without a
// QCoreApplication the job could never run, so that ends the process instead. Once the
// program's application object has begun to go, the job is dropped: the program is ending,
// and a worker still winding down (a call answered during the exit) may post then.
void postToMain(std::function<void()> job);

// `co_await resumeOnMain();` continues the coroutine on the main thread. From the main
// thread itself it still yields once to the event loop, so ordering stays predictable.
struct ResumeOnMain {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const
    {
        postToMain([h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};
inline ResumeOnMain resumeOnMain()
{
    return {};
}

} // namespace sk
