// What lies on disk of the demo materials: the walks that find audio and sessions, and the copy of
// the demo audio out of the program's resources.

#include <Quenda2/onboarding/DemoMaterials.h>

#include <algorithm>
#include <cctype>

namespace quenda::onboarding {

namespace {

// Lower case and without the dot, as lowerExtension gives them; an entry in another form would
// match nothing.
const std::set<std::string> audioExtensions{"m4a", "wav", "aif", "aiff"};
const std::set<std::string> importPackAudioExtensions{"wav", "aif", "aiff"};
const std::set<std::string> sessionExtensions{"ptx"};

// "Take 1.WAV" gives "wav"; a name without an extension gives an empty string, which is in none of
// the sets above.
std::string lowerExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    if (!extension.empty() && extension.front() == '.') {
        extension.erase(0, 1);
    }
    // The lambda takes an unsigned char because std::tolower is undefined for a negative char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Searches the whole path, so a session at any depth below a folder of that name counts as a
// backup.
bool isBackup(const std::filesystem::path& path)
{
    return path.string().find("Session File Backups") != std::string::npos;
}

} // namespace

std::vector<std::filesystem::path> DemoMaterials::findFiles(const std::filesystem::path& folder,
                                                            const std::set<std::string>& extensions)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(folder, std::filesystem::directory_options::none, error);
    // A folder that is missing or cannot be opened gives an empty list; an error later in the walk
    // ends it with what was found so far.
    if (error) {
        return found;
    }
    for (const std::filesystem::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error) {
            break;
        }
        if (extensions.contains(lowerExtension(walk->path()))) {
            found.push_back(walk->path());
        }
    }
    // The walk's order is unspecified, so sorting by file name, leaving the folder out, is what
    // makes "first" mean something to firstSession.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.filename().string() < b.filename().string();
    });
    return found;
}

std::optional<std::filesystem::path> DemoMaterials::firstSession(const std::filesystem::path& folder)
{
    // Backups need skipping even beside the real session: "Demo.bak.001.ptx" sorts before
    // "Demo.ptx", as 'b' comes before 'p'.
    for (const auto& file : findFiles(folder, sessionExtensions)) {
        if (!isBackup(file)) {
            return file;
        }
    }
    return std::nullopt;
}

bool DemoMaterials::containsSession(const std::filesystem::path& folder)
{
    return firstSession(folder).has_value();
}

DemoMaterials::Inventory DemoMaterials::buildInventory(const std::filesystem::path& root)
{
    Inventory inventory;
    inventory.importAudio = findFiles(root / "Audio", audioExtensions);
    // The two sources are not merged: a single file under "Audio" is enough to leave the pack's
    // own audio out.
    if (inventory.importAudio.empty()) {
        inventory.importAudio = findFiles(root / "Import", importPackAudioExtensions);
    }
    inventory.importSession = firstSession(root / "Import");
    inventory.organizeSession = firstSession(root / "Organize");
    inventory.exportSession = firstSession(root / "Export");
    return inventory;
}

const std::array<std::string, 10>& DemoMaterials::demoAudioNames()
{
    static const std::array<std::string, 10> names{
        "01_Kick",   "17_BassDI",           "30_Piano",   "31_Synth1", "39_Cellos_MicPair1", "53_LeadVox_Singer1",
        "56_BackingVox01_Singer1", "77_Overheads", "98_ElecGtr1", "99_Tom1",
    };
    return names;
}

} // namespace quenda::onboarding
