#pragma once

// Shows files selected in the desktop's file manager (org.freedesktop.FileManager1.ShowItems on
// the session bus); when no file manager answers, opens the folder that holds them. Only existing
// regular files are handed over, each by its resolved path. Main thread.

#include <QStringList>

#include <filesystem>
#include <functional>
#include <vector>

namespace quenda::onboarding {

struct FileRevealPorts {
    // Asks the file manager to show these file URLs selected; false when nothing answered.
    std::function<bool(const QStringList& urls)> showItems;
    // Opens a folder in the file manager.
    std::function<bool(const std::filesystem::path& folder)> openFolder;

    // The session bus's file manager and the workspace's folder opener.
    static FileRevealPorts desktop();
};

// True when the file manager or the folder opener took them.
bool revealFiles(const std::vector<std::filesystem::path>& files, const FileRevealPorts& ports);

// "Show demo audio": the folder that holds the first of the demo files that exists, opened in the
// file manager; what came of it is logged. False when there is no such file or the folder did not open.
bool openDemoAudioFolder(const std::vector<std::filesystem::path>& files,
                         const std::function<bool(const std::filesystem::path& folder)>& openFolder);

} // namespace quenda::onboarding
