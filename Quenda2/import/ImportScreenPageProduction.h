#pragma once
// The import screen's page over the application's services: Pro Tools through the container's
// PTSL client and route discovery, the session manager's open session, the stored import
// defaults, the stereo-content verdicts and the editor engine, each change of which the page
// follows.
#include <Quenda2/import/ImportScreenPage.h>

namespace ve {
class MultiTrackEngine;
}

namespace quenda {
class AppContainer;
class HomeViewModel;
class SessionManager;
}

namespace quenda::importscreen {

// Every reference must outlive the page.
std::unique_ptr<ImportScreenPage> makeProductionImportPage(ProToolsImportSessionViewModel& model,
                                                           ImportDestinationPage& destination,
                                                           ve::MultiTrackEngine& engine, HomeViewModel& loader,
                                                           AppContainer& container,
                                                           SessionManager& sessions);

} // namespace quenda::importscreen
