#pragma once

#include <coroutine>
#include <functional>

namespace sk {

// The main thread is the thread of the QCoreApplication: the program's main actor.
bool isMainThread();

// Queues `job` on the main thread's event loop; callable from any thread.
void postToMain(std::function<void()> job);

// `co_await resumeOnMain();` continues the coroutine on the main thread. From the main
// thread itself it still yields once to the event loop, so ordering stays predictable.
struct ResumeOnMain {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { postToMain([h] { h.resume(); }); }
    void await_resume() const noexcept {}
};
inline ResumeOnMain resumeOnMain() { return {}; }

} // namespace sk
