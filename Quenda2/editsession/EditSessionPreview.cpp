/*
 * Backs the gallery's edit-session page with a preview document and a real EditSessionModel over
 * its engine, passing the model's load status signal on as its own.
 */
#include <Quenda2/editsession/EditSessionPreview.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

namespace quenda::editsession {

// document_ is declared before model_, so the engine exists when the model is built and is
// destroyed after it.
EditSessionPreview::EditSessionPreview(QObject* parent)
    : QObject(parent)
    , model_(document_.engine())
{
    connect(&model_, &EditSessionModel::loadStatusChanged, this, &EditSessionPreview::loadStatusChanged);
}

void EditSessionPreview::setTrackCount(int count)
{
    if (count == document_.trackCount()) {
        return;
    }
    document_.setTrackCount(count);
    emit trackCountChanged();
}

QString EditSessionPreview::addMarker(double time, const QString& name)
{
    ve::MultiTrackEngine& engine = document_.engine();
    // Works on a copy of the list; the engine sees the new marker only through setMarkers.
    ve::MarkerList markers = engine.markers();
    const QUuid id = QUuid::createUuid();
    markers.push_back({id, time, name.toStdString()});
    engine.setMarkers(std::move(markers));
    return id.toString(QUuid::WithoutBraces);
}

} // namespace quenda::editsession
