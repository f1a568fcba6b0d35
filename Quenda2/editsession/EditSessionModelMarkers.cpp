// The edit session's marker rename: the ruler's request opens the field on the marker's name,
// Return renames it in the document, Escape leaves it.

#include "EditSessionModel.h"

#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/timeline/TrackHeaderRules.h>

#include <algorithm>

namespace quenda::editsession {

QString EditSessionModel::renamingMarkerId() const
{
    // QUuid would print a null id as zeros, so no rename is given as an empty string.
    return renamingMarker_.isNull() ? QString() : renamingMarker_.toString(QUuid::WithoutBraces);
}

void EditSessionModel::noteMarkerRename(const QString& markerId)
{
    const QUuid id(markerId);
    // Malformed text leaves a rename already in progress untouched.
    if (id.isNull()) {
        return;
    }
    QString name;
    if (engine_) {
        const ve::MarkerList& markers = engine_->markers();
        const auto found = std::find_if(markers.begin(), markers.end(), [&](const ve::Marker& m) { return m.id == id; });
        if (found != markers.end()) {
            name = QString::fromStdString(found->name);
        }
    }
    renamingMarker_ = id;
    markerRenameText_ = name;
    emit markerRenameChanged();
}

bool EditSessionModel::commitMarkerRename(const QString& name)
{
    if (renamingMarker_.isNull()) {
        return true;
    }
    // Trimming only tests for a blank name: three spaces clear the marker's name, while " Verse "
    // is passed on with its spaces.
    const bool clears = name.trimmed().isEmpty();
    if (!clears && !ve::isApplicableTrackName(name.toStdString())) {
        return false;
    }
    // The id is copied first because cancelMarkerRename resets the member. The field closes before
    // the engine changes, so whatever reacts to the rename finds none in progress.
    const QUuid id = renamingMarker_;
    cancelMarkerRename();
    if (engine_) {
        engine_->renameMarker(id, clears ? std::string() : name.toStdString());
    }
    return true;
}

void EditSessionModel::cancelMarkerRename()
{
    // Without a rename there is nothing to clear, and no signal is sent.
    if (renamingMarker_.isNull()) {
        return;
    }
    renamingMarker_ = QUuid();
    markerRenameText_.clear();
    emit markerRenameChanged();
}

} // namespace quenda::editsession
