/*
 * Writes each mail as a numbered text file and then reports its path through an optional callback.
 * The constructor works out the next number from the files already in the folder; from then on the
 * counter in memory alone decides.
 */
#include <BackendSimulator/auth/Outbox.h>

#include <BackendSimulator/core/DataFiles.h>
#include <BackendSimulator/core/SimClock.h>

#include <algorithm>
#include <cstdio>

namespace backendsim {

Outbox::Outbox(std::filesystem::path folder, Notice notice) : folder_(std::move(folder)), notice_(std::move(notice))
{
    ensurePrivateFolder(folder_);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        int number = 0;
        // With 000007-signup.eml present the next number becomes at least 8; names that do not
        // start with a number leave it alone.
        if (std::sscanf(name.c_str(), "%d-", &number) == 1) {
            nextNumber_ = std::max(nextNumber_, number + 1);
        }
    }
}

std::filesystem::path Outbox::send(const Mail& mail, sk::Date now)
{
    char number[16];
    // Padding to six digits keeps the names in sending order when sorted, up to 999999. The number
    // is used up even if the write below throws, which leaves a gap rather than a reused name.
    std::snprintf(number, sizeof number, "%06d", nextNumber_++);
    const std::filesystem::path file = folder_ / (std::string(number) + "-" + mail.type + ".eml");
    std::string content = "From: backendsim <noreply@backendsim.invalid>\n"
                          "To: "
                          + mail.to
                          + "\n"
                            "Subject: "
                          + mail.subject
                          + "\n"
                            "Date: "
                          + formatTimestamp(now)
                          + "\n"
                            "X-Backendsim-Type: "
                          + mail.type + "\n";
    if (!mail.code.empty()) {
        content += "X-Backendsim-Code: " + mail.code + "\n";
    }
    if (!mail.link.empty()) {
        content += "X-Backendsim-Link: " + mail.link + "\n";
    }
    content += "Content-Type: text/plain; charset=utf-8\n\n" + mail.text;
    writeFileAtomically(file, content);
    // Called after the write, so a mail whose file failed is not announced.
    if (notice_) {
        // The code itself stays in the file, which only this user can read.
        notice_("mail to " + mail.to + " (" + mail.type + ") written to " + file.string());
    }
    return file;
}

} // namespace backendsim
