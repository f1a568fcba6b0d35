/*
 * Ends audio processing and the import planning helpers in CoreError::notImplemented. Only
 * processAudio is a coroutine, which resumes on the main thread and fails through its task; the
 * helpers throw from the call, with one message text shared between them.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

#include <SystemKit/concurrency/MainThread.h>

namespace quenda {

// The work lists come by reference and must outlive the task, while the instruments and the plan
// are the coroutine's own copies.
QCoro::Task<std::vector<std::string>> ProToolsAutomation::processAudio(std::vector<Instrument>, MultiTrackImportData,
                                                                       std::vector<ImportPhase>, ImportProgressHandler,
                                                                       ImportWorkLists&, std::stop_token)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("processAudio");
}

std::map<std::string, StripSilenceParams>
ProToolsAutomation::stripSilenceByCategory(const sk::text::CanonicalMap<StripSilenceParams>&)
{
    throw CoreError::notImplemented("not built yet");
}

ptk::PTSLAudioOperation ProToolsAutomation::audioOperation(ImportAudioMode)
{
    throw CoreError::notImplemented("not built yet");
}

ProToolsAutomation::ImportSpot ProToolsAutomation::importSpot(const MultiTrackImportData&)
{
    throw CoreError::notImplemented("not built yet");
}

std::vector<ProToolsAutomation::ImportGroup>
ProToolsAutomation::importGroups(const std::vector<ImportItem>&, const DestinationResolver&, const DestinationResolver&)
{
    throw CoreError::notImplemented("not built yet");
}

std::vector<std::vector<ProToolsAutomation::ImportItem>> ProToolsAutomation::importCalls(const std::vector<ImportItem>&)
{
    throw CoreError::notImplemented("not built yet");
}

// Throws rather than answering false, so a sort that used it as its comparison would be abandoned
// at the first comparison.
bool ProToolsAutomation::sortsStrictlyAfter(std::string_view, std::string_view)
{
    throw CoreError::notImplemented("not built yet");
}

} // namespace quenda
