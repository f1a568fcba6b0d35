/*
 * Builds a fixed table of sample passes by name and feeds them to the model through setInputs, so
 * that their status lines come from the real checks and not from stored texts. Two builders make a
 * ready or nearly ready pass, and each entry then spoils what its status line needs. As the checks
 * stop at the first problem, an entry meant for a later one must pass those before it.
 */
#include <Quenda2/editsession/OrganizeCommitModel.h>

#include <QUuid>

#include <map>
#include <string>

namespace quenda::editsession {

namespace {

using Kind = ImportDestinationFacts::Kind;

OrganizeCommitInputs organisePass(bool withTracks)
{
    OrganizeCommitInputs in;
    if (withTracks) {
        for (const char* name : {"Kick", "Snare", "Bass"}) {
            in.tracks.emplace_back(QUuid::createUuid(), name, std::vector<ve::TrackClip>{},
                                   static_cast<std::int64_t>(in.tracks.size()), ve::TrackCategory{});
            in.loadedAudioTrackNames.emplace_back(name);
        }
    }
    in.sessionOpen = true;
    in.openSessionName = "Demo";
    in.loadedSessionPath = "/Sessions/Demo/Demo.ptx";
    // The same path on both sides makes this the loaded session, so the pass is ready when it has
    // tracks.
    in.openSessionPath = in.loadedSessionPath;
    return in;
}

OrganizeCommitInputs importPass(bool withTracks, Kind kind, bool built, bool open, std::string name = "Mix")
{
    OrganizeCommitInputs in = organisePass(withTracks);
    // An import pass has no loaded session, so what organisePass filled in for one is taken out
    // again. routedTrackIds stays empty, so the plan for the three tracks adds "3 without
    // routing."
    in.loadedAudioTrackNames.clear();
    in.loadedSessionPath.reset();
    in.sessionOpen = open;
    in.placeTracksType = PlaceTracksType::inRoutingFolder;
    ImportDestinationFacts destination;
    destination.kind = kind;
    destination.built = built;
    destination.sessionIsOpen = open;
    destination.sessionFileName = name;
    destination.summary = "into the new session \u201C" + name + "\u201D";
    in.importDestination = std::move(destination);
    return in;
}

const std::map<QString, OrganizeCommitInputs>& states()
{
    // Built on the first call and kept from then on, so the tracks of a state have the same ids
    // each time it is shown.
    static const std::map<QString, OrganizeCommitInputs> all = [] {
        std::map<QString, OrganizeCommitInputs> made;
        made[QStringLiteral("organizeReady")] = organisePass(true);
        made[QStringLiteral("organizeNoTracks")] = organisePass(false);
        OrganizeCommitInputs closed = organisePass(true);
        closed.sessionOpen = false;
        closed.openSessionPath.reset();
        made[QStringLiteral("organizeNoSession")] = closed;
        OrganizeCommitInputs other = organisePass(true);
        other.openSessionName = "Other";
        other.openSessionPath = "/Sessions/Other/Other.ptx";
        made[QStringLiteral("organizeOtherSession")] = other;
        OrganizeCommitInputs placement = organisePass(true);
        placement.placementIncomplete = true;
        made[QStringLiteral("organizePlacementIncomplete")] = placement;
        made[QStringLiteral("importReady")] = importPass(true, Kind::newSession, true, true);
        made[QStringLiteral("importNoTracks")] = importPass(false, Kind::newSession, true, true);
        made[QStringLiteral("importDestinationIncomplete")] = importPass(true, Kind::existingSession, false, false);
        // Unbuilt with an empty name gives "Name the session (step 1)." The importNoFolder entry
        // below differs only in keeping the default name "Mix", which moves the status on to
        // "Choose a folder for the session (step 2)."
        made[QStringLiteral("importUnnamed")] = importPass(true, Kind::newSession, false, false, "");
        OrganizeCommitInputs badName = importPass(true, Kind::newSession, false, false, "Mi/x");
        // The flag is set by hand because the checks read only nameHasProblem and do not examine
        // the name itself for forbidden characters.
        badName.importDestination->nameHasProblem = true;
        made[QStringLiteral("importBadName")] = badName;
        made[QStringLiteral("importNoFolder")] = importPass(true, Kind::newSession, false, false);
        made[QStringLiteral("importCurrentNotOpen")] = importPass(true, Kind::currentSession, true, false);
        made[QStringLiteral("importExistingNotOpen")] = importPass(true, Kind::existingSession, true, false);
        made[QStringLiteral("importNotCreated")] = importPass(true, Kind::newSession, true, false);
        OrganizeCommitInputs importPlacement = importPass(true, Kind::newSession, true, true);
        importPlacement.placementIncomplete = true;
        made[QStringLiteral("importPlacementIncomplete")] = importPlacement;
        return made;
    }();
    return all;
}

} // namespace

QStringList OrganizeCommitModel::previewStates() const
{
    QStringList names;
    // The map iterates in key order, so the names come out sorted, the import states ahead of the
    // organize ones, and not in the order they were added.
    for (const auto& [name, inputs] : states()) {
        names.push_back(name);
    }
    return names;
}

void OrganizeCommitModel::previewState(const QString& state)
{
    const auto found = states().find(state);
    // An unknown name leaves the current pass as it is. A known one is copied into setInputs, so
    // the table's own entry stays unchanged for the next time.
    if (found != states().end()) {
        setInputs(found->second);
    }
}

} // namespace quenda::editsession
