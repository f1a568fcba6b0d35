// The daily log files: names, lines, folding of repeats, appending and rotation.
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/LogDrain.h>

#include <Quenda2/platform/internal/DiagnosticFiles.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

namespace quenda {

namespace fs = std::filesystem;

namespace {

// Splits a time into local calendar parts and milliseconds; a null pointer leaves the milliseconds
// out.
std::tm localParts(sk::Date date, int* milliseconds)
{
    const double unix = date.unixSeconds();
    // floor rather than truncation keeps the fraction positive before 1970: -0.25 becomes second
    // -1 and 750 ms.
    double whole = std::floor(unix);
    int millis = static_cast<int>(std::floor((unix - whole) * 1000.0));
    // For a time a hair below a whole second the subtraction can round up to 1.0, which would
    // print as four digits.
    if (millis > 999) {
        millis = 999;
    }
    if (milliseconds) {
        *milliseconds = millis < 0 ? 0 : millis;
    }
    const std::time_t seconds = static_cast<std::time_t>(whole);
    std::tm parts{};
    ::localtime_r(&seconds, &parts);
    return parts;
}

// Line breaks inside a message become blanks: CR LF first, then lone LF, then lone CR.
std::string singleLine(std::string_view message)
{
    std::string out;
    out.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        // The pair is taken as one break, so "a\r\nb" becomes "a b" with a single blank.
        if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (c == '\n' || c == '\r') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Accepts exactly 20 characters such as "quenda2-20250301.log". The eight digits need not form a
// real date, and archives ending in ".log.gz" do not match, so they are not compressed again.
bool isDayFileName(const std::string& name)
{
    constexpr std::string_view prefix = "quenda2-";
    constexpr std::string_view suffix = ".log";
    if (name.size() != prefix.size() + 8 + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < prefix.size() + 8; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

std::string LogDrain::sourceTag(std::string_view subsystem, std::string_view category)
{
    if (subsystem == programSubsystem) {
        if (category == "general") {
            return "ge";
        }
        if (category == "ptsl") {
            return "pt";
        }
        if (category == "automation") {
            return "au";
        }
        if (category == "audio") {
            return "ad";
        }
        if (category == "network") {
            return "ne";
        }
        return "??";
    }
    if (subsystem == clientSubsystem) {
        if (category.empty()) {
            return "k?";
        }
        // The first character, whole even when it takes several bytes.
        std::size_t length = 1;
        // The lead byte of a UTF-8 character tells its length: "é" starts with 0xC3, so two bytes
        // are taken.
        const auto lead = static_cast<unsigned char>(category[0]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        // The min keeps the length within a category that ends in the middle of a character.
        return "k" + std::string(category.substr(0, std::min(length, category.size())));
    }
    return "??";
}

std::string LogDrain::levelLetter(sk::log::Level level)
{
    switch (level) {
    case sk::log::Level::debug:
        return "d";
    case sk::log::Level::info:
    case sk::log::Level::notice:
        return "i";
    case sk::log::Level::error:
        return "e";
    case sk::log::Level::fault:
        return "f";
    }
    // Reached only by a value that is none of the levels above.
    return "i";
}

std::string LogDrain::timeText(sk::Date date)
{
    int millis = 0;
    const std::tm parts = localParts(date, &millis);
    char text[64];
    std::snprintf(text, sizeof text, "%02d%02d%02d.%03d", parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
    return text;
}

// The day is the local one, so the file changes at local midnight. tm_year counts from 1900 and
// tm_mon from 0: 125, 2 and 1 give "20250301".
std::string LogDrain::dayText(sk::Date date)
{
    const std::tm parts = localParts(date, nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

std::string LogDrain::dayFileName(sk::Date date)
{
    return "quenda2-" + dayText(date) + ".log";
}

// Folds neighbouring lines that differ only in time. Three equal lines give the first in full,
// then one with the last one's time and "repeated 2 more time(s)". Equal lines with another
// between them stay apart, and so do repeats split over two calls.
std::string LogDrain::collapseRepeats(const std::vector<LogLine>& lines)
{
    std::string out;
    std::size_t i = 0;
    while (i < lines.size()) {
        const LogLine& first = lines[i];
        std::size_t end = i + 1;
        // Messages are compared as they came, before line breaks are turned into blanks.
        while (end < lines.size() && lines[end].tag == first.tag && lines[end].level == first.level
               && lines[end].message == first.message) {
            ++end;
        }
        out += first.time + " " + first.tag + " " + first.level + " " + singleLine(first.message) + "\n";
        const std::size_t run = end - i;
        if (run >= 2) {
            out += lines[end - 1].time + " " + first.tag + " " + first.level + " \u2026 repeated "
                   + std::to_string(run - 1) + " more time(s)\n";
        }
        i = end;
    }
    return out;
}

// Both paths must be built from the same folder value, since today's file is recognised by
// comparing paths as text. Throws when the folder cannot be opened; appendToDayFile catches that.
// The list is complete before anything is compressed, as compressing adds and removes files in
// this folder.
std::vector<fs::path> LogDrain::staleDayFiles(const fs::path& folder, const fs::path& today)
{
    std::vector<fs::path> out;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || !isDayFileName(name) || entry.path() == today) {
            continue;
        }
        out.push_back(entry.path());
    }
    return out;
}

// A missing file has nothing to rotate, a file named for another day is always due, and today's is
// due only once it is larger than maxBytes; exactly maxBytes still passes.
bool LogDrain::shouldRotate(const fs::path& file, sk::Date now, std::int64_t maxBytes)
{
    std::error_code error;
    if (!fs::exists(file, error)) {
        return false;
    }
    if (file.filename().string() != dayFileName(now)) {
        return true;
    }
    const auto size = fs::file_size(file, error);
    return !error && static_cast<std::int64_t>(size) > maxBytes;
}

// The day file is removed only after its replacement has been written, so a failed read or write
// leaves it in place for a later append to try again.
void LogDrain::compressDayFile(const fs::path& file)
{
    const auto bytes = diagnostics::readWholeFile(file);
    if (!bytes) {
        return;
    }
    const auto packed = gzip(*bytes);
    if (!diagnostics::writeFileAtomically(compressedFileURL(file), packed ? *packed : *bytes)) {
        return;
    }
    std::error_code ignored;
    fs::remove(file, ignored);
}

// Makes the folder, compresses earlier days, rotates today's file if it has grown too large, then
// appends. The folder must come first, since listing and writing both need it.
bool LogDrain::appendToDayFile(std::string_view text, const fs::path& folder, const sk::Clock& clock,
                               std::string* failure)
{
    const fs::path today = folder / dayFileName(clock.now());
    if (!diagnostics::createFolder(folder, failure)) {
        return false;
    }
    std::vector<fs::path> stale;
    try {
        stale = staleDayFiles(folder, today);
    } catch (const std::exception&) {
        // A folder that cannot be listed has no earlier days to compress.
    }
    for (const fs::path& file : stale) {
        compressDayFile(file);
    }
    // Must come before the file is opened: compressing removes it, and the open below then starts
    // a new one under the same name. A second rotation on one day gets the "-1" archive name.
    if (shouldRotate(today, clock.now(), dayFileLimit)) {
        compressDayFile(today);
    }
    // Appended with O_APPEND, never through a link planted in place of the day file.
    std::ofstream out;
    struct stat status {};
    if (::lstat(today.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return true;
    }
    out.open(today, std::ios::binary | std::ios::app);
    if (out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return true;
}

} // namespace quenda
