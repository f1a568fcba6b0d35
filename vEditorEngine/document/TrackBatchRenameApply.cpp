/*
 * Carries out a rename plan in three passes inside one undo group: staged tracks take throwaway
 * names, the plan's renames run in order, and tracks still under a throwaway name get their old
 * one back. The list built in the first pass drives the last.
 */
#include <vEditorEngine/document/TrackBatchRenameApply.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ve {

namespace {

const Track* trackWithID(const TrackList& tracks, const QUuid& id)
{
    const auto found = std::find_if(tracks.begin(), tracks.end(), [&id](const Track& t) { return t.id == id; });
    return found == tracks.end() ? nullptr : &*found;
}

} // namespace

void applyTrackBatchRename(MultiTrackEngine& engine, const TrackRenamePlan& plan)
{
    engine.beginUndoGroup("Batch Rename");
    struct Aside {
        QUuid id;
        std::string temporaryName;
        std::string oldName;
    };
    std::vector<Aside> aside;
    for (const QUuid& id : plan.staged) {
        const auto rename = std::find_if(plan.renames.begin(), plan.renames.end(),
                                         [&id](const TrackRenamePlan::Rename& r) { return r.id == id; });
        if (rename == plan.renames.end()) {
            continue;
        }
        // In a swap of A and B, one track must give up its name before the other can take it; a
        // fresh UUID is practically certain to match no track's name.
        std::string temporaryName = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        engine.renameTrack(id, temporaryName);
        aside.push_back({id, std::move(temporaryName), rename->oldName});
    }
    for (const auto& rename : plan.renames) {
        engine.renameTrack(rename.id, rename.newName);
    }
    for (const Aside& staged : aside) {
        const Track* track = trackWithID(engine.tracks(), staged.id);
        // A rename that landed has replaced the temporary name, so this match leaves it alone.
        if (track && track->name == staged.temporaryName) {
            engine.renameTrack(staged.id, staged.oldName);
        }
    }
    engine.endUndoGroup();
}

} // namespace ve
