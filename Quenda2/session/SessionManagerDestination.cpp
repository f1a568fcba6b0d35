#include <Quenda2/session/SessionManager.h>

namespace quenda {

// ---- to be built: destination preparation ----

namespace ProToolsSessionName {
std::string refusedCharacters(std::string_view)
{
    throw CoreError::notImplemented("refusedCharacters");
}
} // namespace ProToolsSessionName

QCoro::Task<void> SessionManager::prepareDestination(ImportDestination, std::optional<std::vector<ImportPhase>>,
                                                     ImportProgressHandler, std::stop_token)
{
    throw CoreError::notImplemented("prepareDestination");
    co_return;
}

void SessionManager::validateSessionName(std::string_view)
{
    throw CoreError::notImplemented("validateSessionName");
}

QCoro::Task<SessionManager::RequestError> SessionManager::requestCreate(std::string, std::filesystem::path,
                                                                        std::optional<ptk::PTSLSessionTemplate>)
{
    throw CoreError::notImplemented("requestCreate");
    co_return RequestError{};
}

QCoro::Task<SessionManager::RequestError> SessionManager::requestOpen(std::filesystem::path)
{
    throw CoreError::notImplemented("requestOpen");
    co_return RequestError{};
}

QCoro::Task<ProToolsTemplateStaging::Staged> SessionManager::stageTemplate(std::filesystem::path)
{
    throw CoreError::notImplemented("stageTemplate");
    co_return ProToolsTemplateStaging::Staged{};
}

QCoro::Task<void> SessionManager::ensureProToolsRunning()
{
    throw CoreError::notImplemented("ensureProToolsRunning");
    co_return;
}

QCoro::Task<bool> SessionManager::waitForPTSL()
{
    throw CoreError::notImplemented("waitForPTSL");
    co_return false;
}

} // namespace quenda
