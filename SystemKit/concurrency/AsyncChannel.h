#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace sk {

namespace detail {

// The parts of a channel's state that do not depend on the element type.
class ChannelStateBase {
public:
    std::mutex mutex;
    bool finished = false; // the producer finished or failed
    bool stopped = false;  // the consumer stopped or went away
    std::exception_ptr failure;
    std::coroutine_handle<> waiter; // the pending next(), if any
    bool receiving = false;         // a next() is under way, from its call until it returns
    std::stop_source termination;

    // Resumes `h` (if any) on the main thread through the event loop.
    static void resumeOnMain(std::coroutine_handle<> h);
    // With the lock held: whether next() would return without waiting.
    virtual bool readyLocked() const = 0;
    // Stops the consumer side: drops the buffer, wakes the pending next(), triggers termination.
    void stop();
    // Ends the producer side (with `error` when it failed).
    void end(std::exception_ptr error);

protected:
    virtual void dropBufferLocked() = 0;
    ~ChannelStateBase() = default;
};

template <class T> class ChannelState final : public ChannelStateBase {
public:
    std::deque<T> buffer;
    bool readyLocked() const override { return !buffer.empty() || finished || stopped; }

protected:
    void dropBufferLocked() override { buffer.clear(); }
};

// Marks one next() as under way for its whole life, so that a second one is refused even
// while the first is already resumed but has not yet taken its value.
class ReceiveScope {
public:
    // Throws ContractViolation (and logs a fault) when another next() is under way.
    explicit ReceiveScope(ChannelStateBase& state);
    ~ReceiveScope();
    ReceiveScope(const ReceiveScope&) = delete;
    ReceiveScope& operator=(const ReceiveScope&) = delete;

private:
    ChannelStateBase& state_;
};

// Awaits the next event of a channel; a stop of `cancel` stops the consumer.
class ChannelAwaiter {
public:
    ChannelAwaiter(std::shared_ptr<ChannelStateBase> state, std::stop_token cancel);
    bool await_ready();
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}

private:
    struct OnStop {
        std::shared_ptr<ChannelStateBase> state;
        void operator()() const noexcept { state->stop(); }
    };
    std::shared_ptr<ChannelStateBase> state_;
    std::stop_token cancel_;
    std::unique_ptr<std::stop_callback<OnStop>> onStop_; // on the heap: GCC moves awaiters
};

} // namespace detail

// An unbounded buffered channel from any producer thread to one consumer on the main thread:
// Swift's AsyncStream with its termination handler.
//
//   auto [producer, consumer] = sk::AsyncChannel<int>::make();
//   std::stop_callback onEnd(producer.stopToken(), [&] { unsubscribe(); });
//   while (auto value = co_await consumer.next()) { ... }
//
// The producer's stop token is triggered when the stream terminates: the consumer called
// stop(), was destroyed, or a next(stop) saw its stop requested; or the producer finished or
// failed (a Swift termination handler runs in both cases). When the last copy of the
// producer goes, the stream finishes. After termination, send() drops the value.
template <class T> class AsyncChannel {
public:
    using State = detail::ChannelState<T>;

    // Copyable; thread-safe.
    class Producer {
    public:
        Producer() = default;
        // False when the value was dropped because the stream has terminated.
        bool send(T value) const
        {
            if (!life_) {
                return false;
            }
            State& s = *life_->state;
            std::coroutine_handle<> waiter;
            {
                std::lock_guard lock(s.mutex);
                if (s.finished || s.stopped) {
                    return false;
                }
                s.buffer.push_back(std::move(value));
                waiter = std::exchange(s.waiter, {});
            }
            State::resumeOnMain(waiter);
            return true;
        }
        void finish() const
        {
            if (life_) {
                life_->state->end(nullptr);
            }
        }
        // The consumer receives the values buffered so far, then `error`.
        void fail(std::exception_ptr error) const
        {
            if (life_) {
                life_->state->end(std::move(error));
            }
        }
        std::stop_token stopToken() const { return life_ ? life_->state->termination.get_token() : std::stop_token(); }

    private:
        friend class AsyncChannel;
        // Shared by every copy of a producer; the last copy to go finishes the stream.
        struct Life {
            explicit Life(std::shared_ptr<State> s) : state(std::move(s)) {}
            Life(const Life&) = delete;
            Life& operator=(const Life&) = delete;
            ~Life() { state->end(nullptr); }
            std::shared_ptr<State> state;
        };
        explicit Producer(std::shared_ptr<State> state) : life_(std::make_shared<Life>(std::move(state))) {}
        std::shared_ptr<Life> life_;
    };

    // Move-only; main thread.
    class Consumer {
    public:
        Consumer() = default;
        Consumer(Consumer&& other) noexcept : state_(std::move(other.state_)) {}
        Consumer& operator=(Consumer&& other) noexcept
        {
            if (this != &other) {
                stop();
                state_ = std::move(other.state_);
            }
            return *this;
        }
        ~Consumer() { stop(); }

        // The next buffered value in order; std::nullopt once the stream finished or stopped;
        // the producer's error (once) after the values buffered before it. A stop requested
        // on `cancel` while waiting stops the consumer. One next() at a time: a second one
        // while another is under way throws sk::ContractViolation (a std::logic_error) and
        // logs a fault; the first goes on as if it had not been called.
        QCoro::Task<std::optional<T>> next(std::stop_token cancel = {}) { return receive(state_, std::move(cancel)); }

        // Ends consumption: buffered and later values are dropped; the producer is told.
        void stop()
        {
            if (state_) {
                state_->stop();
            }
        }

    private:
        friend class AsyncChannel;
        explicit Consumer(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    static std::pair<Producer, Consumer> make()
    {
        auto state = std::make_shared<State>();
        return {Producer(state), Consumer(state)};
    }

private:
    static QCoro::Task<std::optional<T>> receive(std::shared_ptr<State> state, std::stop_token cancel)
    {
        if (!state) {
            co_return std::nullopt;
        }
        const detail::ReceiveScope scope(*state);
        co_await detail::ChannelAwaiter(state, std::move(cancel));
        std::exception_ptr failure;
        {
            std::lock_guard lock(state->mutex);
            if (!state->buffer.empty()) {
                std::optional<T> value(std::move(state->buffer.front()));
                state->buffer.pop_front();
                co_return std::move(value);
            }
            failure = std::exchange(state->failure, nullptr);
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return std::nullopt;
    }
};

} // namespace sk
