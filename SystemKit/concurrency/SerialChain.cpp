/*
 * Wraps each item in a job that catches whatever it throws and passes it to the error handler,
 * then posts that job to a single actor, whose order is the chain's order.
 */
#include <SystemKit/concurrency/SerialChain.h>

#include <SystemKit/internal/Loggers.h>

namespace sk {

namespace {

SerialChain::ErrorHandler warningHandler(std::string name)
{
    return [name = std::move(name)](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            concurrencyLogger().error("serial chain ", log::pub(name), ": an item failed: ", log::pub(e.what()));
        } catch (...) {
            concurrencyLogger().error("serial chain ", log::pub(name), ": an item failed");
        }
    };
}

} // namespace

// Members are initialised in declaration order, onError_ first, so warningHandler copies `name`
// before actor_ moves it away. Swapping the two members would leave the log lines without a name.
SerialChain::SerialChain(std::string name, ErrorHandler onError, Actor::Priority priority)
    : onError_(std::make_shared<const ErrorHandler>(onError ? std::move(onError) : warningHandler(name)))
    , actor_(std::move(name), priority)
{
}

void SerialChain::enqueue(std::function<void()> item)
{
    // The job shares ownership of the handler and does not touch the chain object itself.
    actor_.post([item = std::move(item), onError = onError_] {
        try {
            item();
        } catch (...) {
            (*onError)(std::current_exception());
        }
    });
}

QCoro::Task<void> SerialChain::drained()
{
    // The actor is first in, first out: this empty job finishes after everything before it.
    return actor_.run([] {});
}

} // namespace sk
