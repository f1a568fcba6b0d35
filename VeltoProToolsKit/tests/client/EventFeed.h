#pragma once

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <exception>
#include <optional>
#include <vector>

namespace ptk::test {

// Everything a feed delivered until it ended, and how it ended.
struct Feed {
    std::vector<ProToolsSessionEvent> events;
    std::exception_ptr failure;

    // The PTSL error the feed ended with, if that is how it ended.
    std::optional<PTSLError> error() const
    {
        try {
            if (failure) {
                std::rethrow_exception(failure);
            }
        } catch (const PTSLError& error) {
            return error;
        } catch (...) {
        }
        return std::nullopt;
    }
};

inline QCoro::Task<Feed> readAll(ProToolsSessionEventStream& stream)
{
    Feed feed;
    try {
        while (true) {
            const std::optional<ProToolsSessionEvent> event = co_await stream.next();
            if (!event) {
                break;
            }
            feed.events.push_back(*event);
        }
    } catch (...) {
        feed.failure = std::current_exception();
    }
    co_return feed;
}

} // namespace ptk::test
