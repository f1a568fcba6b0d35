/*
 * Builds the error for each way a running job can be cut off. The static functions each pass a
 * case and the fields it uses to the private constructor, which has messageFor write the user's
 * text and keeps the fields beside it. messageWithNothingWaiting later shortens that text by
 * searching for its wording, so the texts and the search must change together.
 */
#include <Quenda2/queue/QueueJobInterruption.h>

namespace quenda {

namespace {

// Every text holds " The queue is paused" after the account of what happened, the mark
// messageWithNothingWaiting cuts at. `from` is used by sessionOpenInterrupted, proToolsHung and
// sessionChanged; `to` by sessionChanged alone.
std::string messageFor(QueueJobInterruption::Case kind, const std::string& from, const std::optional<std::string>& to)
{
    switch (kind) {
    case QueueJobInterruption::Case::proToolsQuit:
        return "Pro Tools quit while this job was running. The queue is paused: press Start to continue with the rest.";
    case QueueJobInterruption::Case::connectionLost:
        return "The connection to Pro Tools was lost while this job was running. The queue is paused: check Pro "
               "Tools, then press Start to continue with the rest.";
    case QueueJobInterruption::Case::sessionOpenInterrupted:
        return "Opening \u201c" + from
               + "\u201d for this job was interrupted. The queue is paused: press Start to "
                 "continue with the rest.";
    case QueueJobInterruption::Case::proToolsHung:
        return "Pro Tools stopped responding while bouncing \u201c" + from
               + "\u201d, and the job was stopped. The queue is paused: if Pro Tools stays unresponsive, quit and "
                 "reopen it, then press Start to continue with the rest.";
    case QueueJobInterruption::Case::proToolsHungRestoring:
        return "Pro Tools stopped responding while the session\u2019s solos and mutes were being put back, and the job "
               "was stopped: check them in Pro Tools. The queue is paused: if Pro Tools stays unresponsive, quit and "
               "reopen it, then press Start to continue with the rest.";
    case QueueJobInterruption::Case::sessionChanged:
        // Without a `to`, a change away from Song reads: from “Song” to “no session”.
        return "The session in Pro Tools changed from \u201c" + from + "\u201d to \u201c" + to.value_or("no session")
               + "\u201d while this job was running. The queue is paused: check the session, then press Start to "
                 "continue.";
    }
    // Reached only by a value outside the enum. The switch has no default label, so a compiler can
    // warn when a new case lacks its text.
    return {};
}

} // namespace

// The base is initialised before the members, so messageFor reads `from` and `to` while they are
// still whole; the moves into the fields come after.
QueueJobInterruption::QueueJobInterruption(Case kind, std::string from, std::optional<std::string> to,
                                           std::optional<QueueJobOutcome> partial)
    : sk::UserFacingError(messageFor(kind, from, to))
    , kind_(kind)
    , from_(std::move(from))
    , to_(std::move(to))
    , partial_(std::move(partial))
{
}

std::string QueueJobInterruption::messageWithNothingWaiting() const
{
    std::string text = message();
    // The search text starts with the space, so none is left at the end: the proToolsQuit text
    // becomes "Pro Tools quit while this job was running." Without a match the text is returned
    // whole.
    if (const std::size_t paused = text.find(" The queue is paused"); paused != std::string::npos) {
        text.erase(paused);
    }
    return text;
}

QueueJobInterruption QueueJobInterruption::proToolsQuit(std::optional<QueueJobOutcome> partial)
{
    return {Case::proToolsQuit, {}, std::nullopt, std::move(partial)};
}

QueueJobInterruption QueueJobInterruption::connectionLost(std::optional<QueueJobOutcome> partial)
{
    return {Case::connectionLost, {}, std::nullopt, std::move(partial)};
}

QueueJobInterruption QueueJobInterruption::proToolsHung(std::string print)
{
    // The print's name travels in `from`, so messageFor can quote it and from() hands it back.
    return {Case::proToolsHung, std::move(print), std::nullopt, std::nullopt};
}

QueueJobInterruption QueueJobInterruption::proToolsHungRestoring()
{
    return {Case::proToolsHungRestoring, {}, std::nullopt, std::nullopt};
}

QueueJobInterruption QueueJobInterruption::sessionOpenInterrupted(std::string session)
{
    return {Case::sessionOpenInterrupted, std::move(session), std::nullopt, std::nullopt};
}

QueueJobInterruption QueueJobInterruption::sessionChanged(std::string from, std::optional<std::string> to,
                                                          std::optional<QueueJobOutcome> partial)
{
    return {Case::sessionChanged, std::move(from), std::move(to), std::move(partial)};
}

} // namespace quenda
