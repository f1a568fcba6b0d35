/*
 * Gives handlers the open session or a refusal, and gathers every command group into one table.
 */
#include <ProToolsSimulator/commands/Context.h>

namespace ptsim {

// The reference points into the state's optional, so it must not be used after the session is
// closed or replaced.
Session& Context::session()
{
    if (!state.session) {
        throw CommandError(errorType::noOpenedSession, "No session is open in Pro Tools.");
    }
    return *state.session;
}

CommandHandlers allCommandHandlers()
{
    CommandHandlers handlers;
    addConnectionCommands(handlers);
    addSessionCommands(handlers);
    addTrackCommands(handlers);
    addTimelineCommands(handlers);
    addImportCommands(handlers);
    addExportCommands(handlers);
    addEventCommands(handlers);
    return handlers;
}

} // namespace ptsim
