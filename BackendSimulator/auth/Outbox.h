#pragma once

// Where the backend's mails go instead of the post: one file per mail in the outbox folder,
// named "<number>-<type>.eml" with numbers rising across restarts, and a line on standard
// error naming the file. The file carries the code and the link in headers of their own
// ("X-Backendsim-Code", "X-Backendsim-Link") for tests, and in the text for people.

#include <SystemKit/time/Date.h>

#include <filesystem>
#include <functional>
#include <string>

namespace backendsim {

struct Mail {
    std::string to;
    std::string type; // "signup", "recovery", "email_change"
    std::string subject;
    std::string code;
    std::string link;
    std::string text;
};

class Outbox {
public:
    using Notice = std::function<void(const std::string&)>;

    // Creates the folder (owner-only) when it is missing.
    Outbox(std::filesystem::path folder, Notice notice);

    // Throws std::runtime_error when the file cannot be written.
    std::filesystem::path send(const Mail& mail, sk::Date now);
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    Notice notice_;
    int nextNumber_ = 1;
};

} // namespace backendsim
