#include <Quenda2/onboarding/OnboardingResources.h>

#include <QCoreApplication>

namespace quenda::onboarding {

std::optional<std::filesystem::path> onboardingResourceFile(const std::string& kind, const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name.starts_with(".")) {
        return std::nullopt;
    }
    const std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
    // Installed: <prefix>/bin beside <prefix>/share; in the build tree the executables sit one or
    // two folders below the build's share/.
    for (const char* up : {"..", "../..", "../../.."}) {
        const auto file = program / up / "share" / "quenda" / "onboarding" / kind / (name + ".m4a");
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            return file.lexically_normal();
        }
    }
    return std::nullopt;
}

} // namespace quenda::onboarding
