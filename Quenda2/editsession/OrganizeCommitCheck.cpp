/*
 * Works out from one OrganizeCommitInputs value whether a pass may run and what the user reads
 * about it. organizeStatusText does the deciding: it reports the first problem found among tracks,
 * destination and placement, and canCommitOrganize is simply the absence of such a problem.
 * Whether importDestination is set switches between the organise and the import rules. The plan,
 * the confirm texts and the job texts do not consult that check, so they give a text for a pass
 * that is not ready as well.
 */
#include <Quenda2/editsession/OrganizeCommitCheck.h>

#include <Quenda2/model/SessionFileIdentity.h>

#include <unordered_set>

namespace quenda::editsession {

namespace {

const char* timeLabel(ImportationType type)
{
    // There is no default case, so compiler switch warnings can point out an enumerator added
    // without a label; the return below covers a value outside the enum.
    switch (type) {
    case ImportationType::sessionStart: return "Session Start";
    case ImportationType::selection: return "Selection";
    case ImportationType::marker: return "Marker";
    case ImportationType::spot: return "Spot";
    }
    return "Session Start";
}

const char* placementLabel(PlaceTracksType type)
{
    switch (type) {
    case PlaceTracksType::topOfSession: return "Top of Session";
    case PlaceTracksType::bottomOfSession: return "Bottom of Session";
    case PlaceTracksType::inRoutingFolder: return "In Routing Folder";
    case PlaceTracksType::belowATrack: return "Below a Track";
    }
    return "Top of Session";
}

bool isOtherSession(const OrganizeCommitInputs& in)
{
    // A missing path on either side counts as a different session, so an organise pass whose
    // session cannot be identified is refused.
    if (!in.loadedSessionPath || !in.openSessionPath) {
        return true;
    }
    return !isSameSessionFile(*in.openSessionPath, *in.loadedSessionPath);
}

// Spaces and tabs only: a pasted line break stays, and the session name check refuses it.
std::string trimmedSpacesAndTabs(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool namesNewSession(const ImportDestinationFacts& destination)
{
    return destination.kind == ImportDestinationFacts::Kind::newSession ||
           destination.kind == ImportDestinationFacts::Kind::fromTemplate;
}

std::string importDestinationProblem(const ImportDestinationFacts& destination)
{
    using Kind = ImportDestinationFacts::Kind;
    // For a new session the tests follow the steps: no name, then an unusable name, then the
    // folder, which is what remains once the name raises no problem. The other kinds have no name
    // to ask for.
    if (!destination.built) {
        if (!namesNewSession(destination)) {
            return "Destination incomplete.";
        }
        if (trimmedSpacesAndTabs(destination.sessionFileName).empty()) {
            return "Name the session (step 1).";
        }
        if (destination.nameHasProblem) {
            return "That session name can't be used (step 1).";
        }
        return "Choose a folder for the session (step 2).";
    }
    // The destination is whole here, so what is left is that its session is not open. The caller
    // must already have found it not ready, since a ready destination would get one of these texts
    // too.
    switch (destination.kind) {
    case Kind::currentSession: return "No Pro Tools session open.";
    case Kind::existingSession: return "Open the chosen session in Pro Tools first.";
    case Kind::newSession:
    case Kind::fromTemplate: break;
    }
    return "Create the session in Pro Tools (step 3).";
}

std::string plural(std::size_t count, const char* singular)
{
    std::string text = std::to_string(count) + " " + singular;
    if (count != 1) {
        text += "s";
    }
    return text;
}

} // namespace

bool isOrganizeDestinationReady(const OrganizeCommitInputs& in)
{
    if (in.importDestination) {
        return in.importDestination->built && in.importDestination->sessionIsOpen;
    }
    return in.sessionOpen && !isOtherSession(in);
}

std::string organizeDestinationProblem(const OrganizeCommitInputs& in)
{
    if (in.importDestination) {
        return importDestinationProblem(*in.importDestination);
    }
    if (!in.sessionOpen) {
        return "No Pro Tools session open.";
    }
    return "The session open in Pro Tools isn't the one loaded here.";
}

std::optional<std::string> organizeStatusText(const OrganizeCommitInputs& in)
{
    if (in.tracks.empty()) {
        return std::string(isImportPass(in) ? "No tracks to import." : "No tracks to organize.");
    }
    if (!isOrganizeDestinationReady(in)) {
        return organizeDestinationProblem(in);
    }
    if (in.placementIncomplete) {
        return std::string("Placement incomplete.");
    }
    return std::nullopt;
}

bool canCommitOrganize(const OrganizeCommitInputs& in)
{
    return !organizeStatusText(in).has_value();
}

std::vector<std::string> tracksToDeleteFromSession(const OrganizeCommitInputs& in)
{
    if (isImportPass(in)) {
        return {};
    }
    std::unordered_set<std::string> kept;
    kept.reserve(in.tracks.size());
    // Keyed by sourceName, the name compared with the loaded list below. Two editor tracks from
    // one source share an entry, so the source is kept as long as either of them remains.
    for (const ve::Track& track : in.tracks) {
        kept.insert(track.sourceName);
    }
    std::vector<std::string> result;
    for (const std::string& name : in.loadedAudioTrackNames) {
        if (kept.contains(name)) {
            continue;
        }
        // A loaded name can be the base of a stereo pair. It is then replaced by the pair's two
        // members, so one unmatched name adds two entries to the result.
        const StereoTrackPair* pair = nullptr;
        for (const StereoTrackPair& candidate : in.loadedStereoPairs) {
            if (candidate.base == name) {
                pair = &candidate;
                break;
            }
        }
        if (pair) {
            result.push_back(pair->left);
            result.push_back(pair->right);
        } else {
            result.push_back(name);
        }
    }
    return result;
}

std::string organizePlanSummary(const OrganizeCommitInputs& in)
{
    std::string phrase = in.importDestination ? in.importDestination->summary
                                              : std::string("into the session open in Pro Tools");
    // Only an ASCII lower-case letter is raised: "into the new session" becomes "Into the new
    // session", and a phrase that starts with anything else, a UTF-8 byte included, stays as it
    // is. The empty test has to come before front().
    if (!phrase.empty() && phrase.front() >= 'a' && phrase.front() <= 'z') {
        phrase.front() = static_cast<char>(phrase.front() - 'a' + 'A');
    }
    std::string summary = phrase + " at " + timeLabel(in.importType) + ", placed " +
                          placementLabel(in.placeTracksType) + ".";

    // Counted over the tracks and not taken from the size of the set, so ids of tracks that are
    // not in the pass do not count. routed therefore never exceeds tracks.size(), and the unsigned
    // subtraction below cannot wrap.
    std::size_t routed = 0;
    for (const ve::Track& track : in.tracks) {
        if (in.routedTrackIds.contains(track.id)) {
            ++routed;
        }
    }
    if (routed < in.tracks.size()) {
        summary += " " + std::to_string(in.tracks.size() - routed) + " without routing.";
    }

    const std::vector<std::string> deleted = tracksToDeleteFromSession(in);
    // The count is of member tracks: one stereo pair and one mono track make 3 and are listed by
    // name, while two pairs make 4 and only the number is given.
    if (deleted.size() > 3) {
        summary += " Deletes " + std::to_string(deleted.size()) + " tracks from Pro Tools.";
    } else if (!deleted.empty()) {
        summary += " Deletes " + plural(deleted.size(), "track") + " from Pro Tools: ";
        for (std::size_t i = 0; i < deleted.size(); ++i) {
            summary += (i == 0 ? "" : ", ") + deleted[i];
        }
        summary += ".";
    }
    return summary;
}

std::string organizeConfirmLabel(std::size_t trackCount)
{
    return "Organize " + plural(trackCount, "Track");
}

std::string importConfirmLabel(std::size_t trackCount)
{
    return "Import " + plural(trackCount, "Track");
}

std::string commitConfirmTitle(const OrganizeCommitInputs& in)
{
    return isImportPass(in) ? importConfirmTitle : organizeConfirmTitle;
}

std::string commitConfirmLabel(const OrganizeCommitInputs& in)
{
    return isImportPass(in) ? importConfirmLabel(in.tracks.size()) : organizeConfirmLabel(in.tracks.size());
}

std::string organizeJobTitle(const OrganizeCommitInputs& in)
{
    if (in.importDestination) {
        const std::string name = trimmedSpacesAndTabs(in.importDestination->sessionFileName);
        return name.empty() ? std::string("Quenda Import") : name;
    }
    return in.sessionOpen ? in.openSessionName : std::string("Organize");
}

std::string organizeJobSubtitle(std::size_t trackCount)
{
    return plural(trackCount, "track");
}

std::string addedToQueueNotice(const std::string& title)
{
    return "Added \u201C" + title + "\u201D to the queue";
}

} // namespace quenda::editsession
