#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/text/Text.h>

#include <QRegularExpression>
#include <QString>

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ptk::ProToolsImportErrors {
namespace {

// The expression is written for PCRE but keeps the reading of the payload that Pro Tools'
// own tooling gives: "(*ANY)" makes "." stop at every Unicode line break (CR, LF, VT, FF,
// NEL, LS, PS), and the white-space class is Unicode's White_Space.
constexpr const char* newlineConvention = "(*ANY)";
constexpr const char* whiteSpace =
    R"([\t\n\x{0B}\f\r\x{20}\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}]*)";
constexpr const char* quotedValue = R"re("((?:[^"\\]|\\.)*)")re";

// Left to right, without overlaps, as the platform's replacingOccurrences.
std::string replacingAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        result.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    result.append(text.substr(start));
    return result;
}

bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

template <class Types> bool isOneOf(const std::string& type, const Types& types)
{
    for (std::string_view candidate : types) {
        if (type == candidate) {
            return true;
        }
    }
    return false;
}

struct TypeSentence {
    std::vector<std::string_view> types;
    const char* sentence;
};

// The last component of a colon (old Mac style) or POSIX path.
std::string lastComponent(std::string_view path)
{
    const std::size_t separator = path.find_last_of(":/");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

// The name a quoted path ends in, when it has an extension.
std::optional<std::string> fileNameIn(std::string_view path)
{
    std::string name = lastComponent(sk::text::trimmingWhitespace(path));
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= name.size()) {
        return std::nullopt;
    }
    return name;
}

// A letter or digit, or a byte of a character beyond ASCII: a quote between two of them is an
// apostrophe ("Rock'n'Roll.wav").
bool isWordByte(const std::string& text, std::size_t at)
{
    if (at >= text.size()) {
        return false;
    }
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= 0x80 || std::isalnum(byte) != 0;
}

bool opensQuote(const std::string& text, std::size_t at)
{
    return at == 0 || !isWordByte(text, at - 1);
}

bool closesQuote(const std::string& text, std::size_t at)
{
    return !isWordByte(text, at + 1);
}

// Where the single quote opened before `from` closes: at the first "'" not followed by a word
// that leaves a file name inside (in '/t/Players' Kick.wav' the first leaves "Players"), else at
// the first not followed by a word; never past one that only opens, as the next quoted path
// begins there. npos when none closes.
std::size_t singleQuoteClose(const std::string& text, std::size_t from)
{
    std::size_t first = std::string::npos;
    for (std::size_t at = text.find('\'', from); at != std::string::npos; at = text.find('\'', at + 1)) {
        const bool closes = closesQuote(text, at);
        if (!closes && opensQuote(text, at)) {
            break;
        }
        if (!closes) {
            continue;
        }
        if (fileNameIn(std::string_view(text).substr(from, at - from))) {
            return at;
        }
        if (first == std::string::npos) {
            first = at;
        }
    }
    return first;
}

// The files a Pro Tools message names: the quoted paths in it ('…', "…" or “…”, read left to
// right, a quote inside another's path being part of that path, an apostrophe in a name being
// no quote), or the message itself when it is one bare path; by file name, in order, only those
// with an extension.
std::vector<std::string> namedFiles(const std::string& message)
{
    struct Quote {
        std::string_view open;
        std::string_view close;
    };
    constexpr std::array<Quote, 3> quotes{{{"'", "'"}, {"\"", "\""}, {"\u201C", "\u201D"}}};
    const auto nextOpening = [&message](const Quote& quote, std::size_t from) {
        std::size_t at = message.find(quote.open, from);
        while (quote.open == "'" && at != std::string::npos && !opensQuote(message, at)) {
            at = message.find(quote.open, at + 1);
        }
        return at;
    };

    std::vector<std::string> files;
    bool quoted = false;
    std::size_t position = 0;
    while (position < message.size()) {
        const Quote* quote = nullptr;
        std::size_t opening = std::string::npos;
        for (const Quote& candidate : quotes) {
            if (const std::size_t at = nextOpening(candidate, position); at < opening) {
                opening = at;
                quote = &candidate;
            }
        }
        if (!quote) {
            break;
        }
        const std::size_t from = opening + quote->open.size();
        const std::size_t closing =
            quote->open == "'" ? singleQuoteClose(message, from) : message.find(quote->close, from);
        if (closing == std::string::npos) {
            // A quote left open quotes nothing; a later one may still.
            position = from;
            continue;
        }
        quoted = true;
        if (std::optional<std::string> name = fileNameIn(std::string_view(message).substr(from, closing - from))) {
            files.push_back(std::move(*name));
        }
        position = closing + quote->close.size();
    }
    if (!quoted && !message.empty() && message.front() == '/') {
        if (std::optional<std::string> name = fileNameIn(message)) {
            files.push_back(std::move(*name));
        }
    }
    return files;
}

// "“a.wav”, “b.wav”"
std::string quotedNames(const std::vector<std::string>& names)
{
    std::vector<std::string> quoted;
    quoted.reserve(names.size());
    for (const std::string& name : names) {
        quoted.push_back("\u201C" + name + "\u201D");
    }
    return sk::text::joined(quoted, ", ");
}

} // namespace

std::string errorField(std::string_view name, std::string_view payload)
{
    // The name goes into the expression as it is; callers pass plain member names.
    const QString pattern = QString::fromLatin1(newlineConvention) + QLatin1Char('"')
                            + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + QLatin1Char('"')
                            + QString::fromLatin1(whiteSpace) + QLatin1Char(':') + QString::fromLatin1(whiteSpace)
                            + QString::fromLatin1(quotedValue);
    const QRegularExpression expression(pattern);
    if (!expression.isValid() || expression.captureCount() < 1) {
        return {};
    }
    const QRegularExpressionMatch match =
        expression.match(QString::fromUtf8(payload.data(), static_cast<qsizetype>(payload.size())));
    if (!match.hasMatch() || match.capturedStart(1) < 0) {
        return {};
    }
    std::string value = match.captured(1).toStdString();
    // Only the two escapes that occur in Pro Tools' messages are decoded.
    value = replacingAll(value, "\\\"", "\"");
    value = replacingAll(value, "\\n", " ");
    return sk::text::trimmingWhitespace(value);
}

std::string userMessage(std::string_view payload)
{
    const std::string type = errorField("command_error_type", payload);
    const std::string message = errorField("command_error_message", payload);
    const std::string lowerMessage = sk::text::lowercased(message);
    const std::string lowerPayload = sk::text::lowercased(payload);

    if (contains(lowerPayload, "maximum number of audio tracks")) {
        return "You've reached the maximum number of audio tracks for the current Pro Tools configuration. Free up "
               "tracks or open a session with available track slots, then try again.";
    }
    if (contains(lowerMessage, "memory location") && contains(lowerMessage, "already used")) {
        return "A Pro Tools memory location used by Velto is already taken. Clear marker #999 in Pro Tools (or reopen "
               "the session), then try again.";
    }
    if (contains(lowerPayload, "not connected")) {
        return "Velto lost the connection to Pro Tools. Make sure Pro Tools is running with a session open, then try "
               "again.";
    }
    if (contains(lowerPayload, "timeout") || contains(lowerPayload, "timed out")) {
        return "Pro Tools did not respond in time. It usually has a dialog or window open that blocks automation — "
               "close any open Pro Tools dialog/window and try again.";
    }

    static const std::array<TypeSentence, 12> typeSentences{{
        {{"PT_HostIsBusy"},
         "Pro Tools is busy. Wait for the current operation to finish, or close any open dialog/window, then try "
         "again."},
        {{"PT_HostNotReady"},
         "Pro Tools is not ready to receive commands. Make sure no dialog/window is open and a session is loaded, "
         "then try again."},
        {{"PT_NoOpenedSession"}, "No Pro Tools session is open. Open or create a session, then try again."},
        {{"PT_ReadOnlySession"}, "The Pro Tools session is read-only. Save it as a writable session, then try again."},
        {{"PT_RecordDrive"},
         "The session audio drive is not valid for import. Check the session storage location, then try again."},
        {{"PT_FileNotFound"},
         "One or more audio files could not be found. Check that the files still exist, then try again."},
        {{"PT_SampleRateMismatch"},
         "The audio sample rate does not match the session. Convert the files or change the session sample rate, "
         "then try again."},
        {{"PT_Forbidden", "PT_ForbiddenTrackType"},
         "Pro Tools does not allow importing onto this track type. Check the target track and routing, then try "
         "again."},
        {{"PT_NoTrackFound", "PT_NoTracksFound"},
         "The target track could not be found in the Pro Tools session. Refresh the session, then try again."},
        {{"PT_NoSelection", "PT_NoClipsFound"},
         "Nothing was available to import. Check your selection and tracks, then try again."},
        {{"PT_NoDspHardwareFound"},
         "No audio hardware was found by Pro Tools. Check your audio device, then try again."},
        {{"PT_UnsupportedCommand", "PT_DeprecatedParameter", "PT_DeprecatedParameterValue"},
         "This Pro Tools version does not support the import command Velto used. Update Pro Tools (or Velto), then "
         "try again."},
    }};
    // The user must know which file went: Pro Tools names it in the message.
    if (type == "PT_FileNotFound") {
        const std::vector<std::string> files = namedFiles(message);
        if (files.size() == 1) {
            return quotedNames(files) + " could not be found. Check that the file still exists, then try again.";
        }
        if (files.size() > 1) {
            return quotedNames(files) + " could not be found. Check that the files still exist, then try again.";
        }
    }
    for (const TypeSentence& row : typeSentences) {
        if (isOneOf(type, row.types)) {
            return row.sentence;
        }
    }
    if (type == "PT_ResponseLengthExceeded") {
        return "Pro Tools returned more data than Velto can handle. Import fewer tracks at a time, then try again.";
    }
    constexpr std::array<std::string_view, 4> parameterTypes{"PT_InvalidParameter", "PT_ArgumentOutOfRange",
                                                             "PT_InvalidTask", "PT_InvalidSelection"};
    if (isOneOf(type, parameterTypes)) {
        const std::string detail = message.empty() ? std::string() : " (" + message + ")";
        return "Pro Tools rejected an import parameter" + detail
               + ". Close any open Pro Tools dialog/window, then try "
                 "again.";
    }
    if (!message.empty()) {
        return "Pro Tools could not complete the import: " + message
               + ". Close any open Pro Tools dialog/window, then "
                 "try again.";
    }
    return "Pro Tools could not complete the import. Make sure no Pro Tools dialog or window is open, then try again.";
}

std::optional<std::string> duplicateIdentifierFileName(std::string_view warning)
{
    const QString text = QString::fromUtf8(warning.data(), static_cast<qsizetype>(warning.size()));
    const qsizetype marker = text.indexOf(
        QLatin1String(duplicateIdentifierMarker.data(), static_cast<qsizetype>(duplicateIdentifierMarker.size())), 0,
        Qt::CaseInsensitive);
    if (marker < 0) {
        return std::nullopt;
    }
    const std::string before = sk::text::trimmingWhitespaceAndNewlines(text.left(marker).toStdString());
    // Colon paths (old Mac style) and POSIX paths alike: the file name is the last component.
    std::string_view last;
    std::size_t start = 0;
    while (start <= before.size()) {
        const std::size_t separator = before.find_first_of(":/", start);
        const std::size_t end = separator == std::string::npos ? before.size() : separator;
        if (end > start) {
            last = std::string_view(before).substr(start, end - start);
        }
        if (separator == std::string::npos) {
            break;
        }
        start = separator + 1;
    }
    return last.empty() ? before : std::string(last);
}

} // namespace ptk::ProToolsImportErrors
