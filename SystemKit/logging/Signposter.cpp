/*
 * Logs a debug record when an interval opens and a matching one when it closes, through a logger
 * the interval only points to, so that logger must outlive it.
 */
#include <SystemKit/logging/Signposter.h>

#include <atomic>
#include <utility>

namespace sk::log {

namespace {

std::uint64_t nextIntervalId()
{
    static std::atomic<std::uint64_t> last{0};
    // fetch_add returns the old value, so the first id is 1; relaxed order is enough for
    // uniqueness.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

Signposter::Interval::Interval(const Logger& logger, std::string name, std::uint64_t id)
    : logger_(&logger)
    , name_(std::move(name))
    , id_(id)
{
    logger_->debug("signpost begin: ", pub(name_), " #", pub(id_));
}

// Closes the source, whose destructor would otherwise log a second end.
Signposter::Interval::Interval(Interval&& other) noexcept
    : logger_(other.logger_)
    , name_(std::move(other.name_))
    , id_(other.id_)
    , open_(std::exchange(other.open_, false))
{
}

void Signposter::Interval::end()
{
    if (open_) {
        open_ = false;
        logger_->debug("signpost end: ", pub(name_), " #", pub(id_));
    }
}

Signposter::Interval Signposter::beginInterval(std::string_view name) const
{
    return Interval(logger_, std::string(name), nextIntervalId());
}

} // namespace sk::log
