/*
 * Builds the error for a template that couldn't be read. Each factory picks a kind and passes on
 * the details it has; the constructor turns them into the message for the user and also keeps
 * them, so that two errors can be compared by content.
 */
#include <Quenda2/automation/templates/SessionTemplateRead.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {

namespace {

using Kind = SessionTemplateReadError::Kind;

// What text holds depends on the kind: a reason, or the path of the session to reopen. The missing
// parts appear only for readIncomplete.
std::string messageFor(Kind kind, const std::string& text, const std::vector<std::string>& missing)
{
    switch (kind) {
    case Kind::templateFolderNotWritable:
        return "Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: " + text;
    case Kind::createSessionFailed:
        return "Pro Tools couldn\u2019t create a session from this template: " + text;
    case Kind::readFailed:
        return "Couldn\u2019t read the template\u2019s tracks: " + text;
    case Kind::readIncomplete:
        return "The template couldn\u2019t be fully read, so nothing was applied or saved. Still unread: "
               + sk::text::joined(missing, "; ")
               + ". Make sure the Pro Tools Edit window is open, then load the template again.";
    case Kind::sessionNotRestored:
        return "The template was read, but your session couldn\u2019t be reopened. Reopen it by hand: " + text;
    // Leaves the switch for the return at the end. With no default case, a compiler can warn when
    // a new kind has no message.
    case Kind::proToolsUnavailable:
        break;
    }
    return "Pro Tools isn\u2019t responding, so the template can\u2019t be read. Reading a template means creating a "
           "session from it, which only Pro Tools can do.";
}

} // namespace

// The base is initialised before the members, so messageFor reads text and missing before they are
// moved from. Moving them earlier would empty the message.
SessionTemplateReadError::SessionTemplateReadError(Kind kind, std::string text, std::vector<std::string> missing)
    : sk::UserFacingError(messageFor(kind, text, missing))
    , kind_(kind)
    , text_(std::move(text))
    , missing_(std::move(missing))
{
}

SessionTemplateReadError SessionTemplateReadError::templateFolderNotWritable(std::string text)
{
    return {Kind::templateFolderNotWritable, std::move(text)};
}

SessionTemplateReadError SessionTemplateReadError::createSessionFailed(std::string text)
{
    return {Kind::createSessionFailed, std::move(text)};
}

SessionTemplateReadError SessionTemplateReadError::readFailed(std::string text)
{
    return {Kind::readFailed, std::move(text)};
}

// The parts are joined in the given order: "Kick" and "Snare" read "Still unread: Kick; Snare."
SessionTemplateReadError SessionTemplateReadError::readIncomplete(std::vector<std::string> missing)
{
    return {Kind::readIncomplete, {}, std::move(missing)};
}

SessionTemplateReadError SessionTemplateReadError::sessionNotRestored(std::string path)
{
    return {Kind::sessionNotRestored, std::move(path)};
}

SessionTemplateReadError SessionTemplateReadError::proToolsUnavailable()
{
    return {Kind::proToolsUnavailable, {}};
}

// Texts are compared by equalCanonical instead of byte by byte. The missing parts have to agree in
// order and in number. The message is left out, as it follows from the three values compared.
bool SessionTemplateReadError::operator==(const SessionTemplateReadError& other) const
{
    const auto sameText = [](const std::string& a, const std::string& b) { return sk::text::equalCanonical(a, b); };
    return kind_ == other.kind_ && sameText(text_, other.text_)
           && std::equal(missing_.begin(), missing_.end(), other.missing_.begin(), other.missing_.end(), sameText);
}

} // namespace quenda
