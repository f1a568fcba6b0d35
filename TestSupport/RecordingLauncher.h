#pragma once

#include <SystemKit/workspace/ApplicationCatalogue.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace quenda::test {

// An application launcher that records what it was asked and answers as told: none (started)
// or the reason it could not start. Lives as long as the catalogue entry that holds its launcher.
struct RecordingLauncher {
    std::vector<sk::OpenConfiguration> calls;
    std::optional<std::string> answer;

    sk::ApplicationLauncher launcher()
    {
        return [this](sk::OpenConfiguration configuration) -> QCoro::Task<std::optional<std::string>> {
            calls.push_back(configuration);
            std::optional<std::string> result = answer;
            co_return result;
        };
    }
};

} // namespace quenda::test
