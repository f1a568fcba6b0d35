/*
 * Holds the current pass and guards the way from the buttons to the two handoffs. requestCommit,
 * confirm and addToQueue run the refresh callback before canCommit is checked, so inputs that the
 * callback replaces through setInputs are the ones checked and the ones the job's title and
 * subtitle are made from. setInputs also closes an open confirmation once the new pass can no
 * longer be committed.
 */
#include <Quenda2/editsession/OrganizeCommitModel.h>

namespace quenda::editsession {

OrganizeCommitModel::OrganizeCommitModel(QObject* parent)
    : QObject(parent)
{
}

void OrganizeCommitModel::setInputs(OrganizeCommitInputs inputs)
{
    inputs_ = std::move(inputs);
    emit inputsChanged();
    if (confirming_ && !canCommit()) {
        setConfirming(false);
    }
}

void OrganizeCommitModel::preview(const QStringList& trackNames, const QStringList& loadedNames,
                                  bool loadedSessionOpen)
{
    OrganizeCommitInputs in;
    for (const QString& name : trackNames) {
        // size() is read before the track is added, so this argument runs 0, 1, 2 in the order of
        // the names.
        in.tracks.emplace_back(QUuid::createUuid(), name.toStdString(), std::vector<ve::TrackClip>{},
                               static_cast<std::int64_t>(in.tracks.size()), ve::TrackCategory{});
    }
    for (const QString& name : loadedNames) {
        in.loadedAudioTrackNames.push_back(name.toStdString());
    }
    in.sessionOpen = true;
    in.openSessionName = loadedSessionOpen ? "Demo" : "Other";
    in.loadedSessionPath = "/Sessions/Demo/Demo.ptx";
    in.openSessionPath = loadedSessionOpen ? *in.loadedSessionPath : std::filesystem::path("/Sessions/Other/Other.ptx");
    setInputs(std::move(in));
}

void OrganizeCommitModel::previewImport(const QStringList& trackNames, const QString& sessionName,
                                        bool sessionCreated)
{
    OrganizeCommitInputs in;
    for (const QString& name : trackNames) {
        in.tracks.emplace_back(QUuid::createUuid(), name.toStdString(), std::vector<ve::TrackClip>{},
                               static_cast<std::int64_t>(in.tracks.size()), ve::TrackCategory{});
        in.routedTrackIds.insert(in.tracks.back().id);
    }
    in.sessionOpen = sessionCreated;
    in.placeTracksType = PlaceTracksType::inRoutingFolder;
    // The kind stays at its default, newSession, so with tracks given and sessionCreated false the
    // status reads "Create the session in Pro Tools (step 3)."
    ImportDestinationFacts destination;
    destination.built = true;
    destination.sessionIsOpen = sessionCreated;
    destination.sessionFileName = sessionName.toStdString();
    destination.summary = "into the new session \u201C" + destination.sessionFileName + "\u201D";
    in.importDestination = std::move(destination);
    setInputs(std::move(in));
}

QString OrganizeCommitModel::statusText() const
{
    const std::optional<std::string> status = organizeStatusText(inputs_);
    return status ? QString::fromStdString(*status) : QString();
}

void OrganizeCommitModel::requestCommit()
{
    if (refresh_) {
        refresh_();
    }
    if (canCommit()) {
        setConfirming(true);
    }
}

void OrganizeCommitModel::confirm()
{
    if (!confirming_) {
        return;
    }
    if (refresh_) {
        refresh_();
    }
    // Closed before the handoff, so a handler that leads back into confirm finds confirming_ false
    // and cannot hand the pass on twice. If the refresh left a pass that cannot be committed, the
    // confirmation still closes and handOff passes nothing on.
    setConfirming(false);
    handOff(onRunNow_);
}

void OrganizeCommitModel::dismiss()
{
    setConfirming(false);
}

void OrganizeCommitModel::addToQueue()
{
    if (refresh_) {
        refresh_();
    }
    handOff(onEnqueue_);
}

void OrganizeCommitModel::setConfirming(bool confirming)
{
    if (confirming_ != confirming) {
        confirming_ = confirming;
        emit confirmingChanged();
    }
}

void OrganizeCommitModel::handOff(const Handoff& handoff)
{
    // Calling an empty std::function throws, so a handoff that was never set is skipped.
    if (!canCommit() || !handoff) {
        return;
    }
    handoff(organizeJobTitle(inputs_), organizeJobSubtitle(inputs_.tracks.size()));
}

} // namespace quenda::editsession
