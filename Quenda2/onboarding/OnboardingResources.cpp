/*
 * Finds bundled media by kind and base name, trying share folders at growing distances above the
 * executable. The clip lookup runs the same search once per extension, so an .mov is returned only
 * when no .mp4 is found.
 */
#include <Quenda2/onboarding/OnboardingResources.h>

#include <QCoreApplication>

namespace quenda::onboarding {

std::optional<std::filesystem::path> onboardingResourceFile(const std::string& kind, const std::string& name,
                                                            const std::string& extension)
{
    // Keeps the lookup inside the kind's folder: "a/b", ".." and hidden names such as ".x" give
    // none.
    if (name.empty() || name.find('/') != std::string::npos || name.starts_with(".")) {
        return std::nullopt;
    }
    const std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
    // Installed: <prefix>/bin beside <prefix>/share; in the build tree the executables sit one or
    // two folders below the build's share/.
    for (const char* up : {"..", "../..", "../../.."}) {
        const auto file = program / up / "share" / "quenda" / "onboarding" / kind / (name + extension);
        // With the error_code overload a path that cannot be examined counts as not found instead
        // of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            return file.lexically_normal();
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> presenterClipFile(const std::string& name)
{
    if (auto mp4 = onboardingResourceFile("video", name, ".mp4")) {
        return mp4;
    }
    return onboardingResourceFile("video", name, ".mov");
}

} // namespace quenda::onboarding
