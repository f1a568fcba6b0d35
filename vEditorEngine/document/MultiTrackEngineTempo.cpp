// Tempo detection: not built yet; every operation does nothing.

#include <vEditorEngine/document/MultiTrackEngine.h>

// Placeholder bodies ignore their arguments until the operations are built.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace ve {

QCoro::Task<void> MultiTrackEngine::detectTempo(bool adopt)
{
    co_return;
}

void MultiTrackEngine::scheduleAutoTempoDetection() {}

} // namespace ve
