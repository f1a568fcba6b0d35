#pragma once

// Which files of a folder were opened, by anyone, while a test ran: the kernel's own record
// (inotify), so that a library that opens files behind our back is seen doing it.

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

namespace sk::audio::test {

class OpenWatch {
public:
    explicit OpenWatch(const std::filesystem::path& folder)
    {
        descriptor_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor_ < 0 || ::inotify_add_watch(descriptor_, folder.c_str(), IN_OPEN) < 0) {
            throw std::runtime_error("cannot watch " + folder.string());
        }
    }
    ~OpenWatch() { ::close(descriptor_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // The names of the folder's files opened since the last call (or since the watch began).
    std::set<std::string> opened()
    {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t count = ::read(descriptor_, buffer, sizeof buffer);
            if (count <= 0) {
                if (count < 0 && errno == EINTR) {
                    continue;
                }
                return names;
            }
            for (ssize_t at = 0; at < count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) {
                    names.insert(event->name);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int descriptor_ = -1;
};

} // namespace sk::audio::test
