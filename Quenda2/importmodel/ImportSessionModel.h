#pragma once
// What the main window calls on the organise/import screens' model: the toolbar's routing tools
// through the base, and the resets and resumptions of the window's moves. The import screen's
// model implements it; the content's tests put a stand-in of their own in its place. Main thread
// only.
#include <Quenda2/model/ImportRoutingSource.h>
#include <Quenda2/queue/QueueJobResumption.h>

namespace quenda {

class ProToolsImportSessionViewModel;

class ImportSessionModel : public ImportRoutingSource {
    Q_OBJECT

public:
    using ImportRoutingSource::ImportRoutingSource;

    // Placement, destination and routing back to their defaults (default destination folder).
    virtual void resetForNewSession() = 0;
    // A reopened job's routes, template tracks and placement.
    virtual void applyResumption(const QueueJobResumption& resumption) = 0;
    // The import screen's model this one is, which its destination card, settings page and
    // organise pass work on; null for a stand-in.
    virtual ProToolsImportSessionViewModel* importScreenModel() = 0;
};

} // namespace quenda
