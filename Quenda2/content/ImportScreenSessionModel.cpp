/*
 * Relays the import model's changes to the interface's listeners and supplies the editor's tracks
 * when a job is reopened.
 */
#include <Quenda2/content/ImportScreenSessionModel.h>

namespace quenda::content {

ImportScreenSessionModel::ImportScreenSessionModel(sk::UserDefaults& defaults,
                                                   std::function<std::vector<ve::Track>()> tracks, QObject* parent)
    : ImportSessionModel(parent)
    , model_(defaults)
    , tracks_(std::move(tracks))
{
    // One signal covers every change in the model, so all three go out each time, even when a
    // value is unchanged.
    connect(&model_, &ProToolsImportSessionViewModel::changed, this, [this] {
        emit routingSelectionChanged();
        emit isDiscoveringRoutesChanged();
        emit routeChoicesChanged();
    });
}

void ImportScreenSessionModel::applyResumption(const QueueJobResumption& resumption)
{
    // Without a track source the model gets an empty list.
    model_.applyResumption(resumption, tracks_ ? tracks_() : std::vector<ve::Track>{});
}

} // namespace quenda::content
