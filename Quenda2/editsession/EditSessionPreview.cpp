#include <Quenda2/editsession/EditSessionPreview.h>

namespace quenda::editsession {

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

} // namespace quenda::editsession
