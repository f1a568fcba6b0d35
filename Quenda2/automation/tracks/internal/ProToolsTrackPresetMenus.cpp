/*
 * Answers two questions for the track preset recall: where on screen to open a track's context
 * menu, and which submenu entries lead to a preset. For the first, a track name is matched to a
 * header in the Edit window and its name button is accepted only if its centre lies in the usable
 * part of that window. For the second, the preset's file is found on disk and its folders below
 * the menu root become the path. The menu methods work against a baseline, the menu windows taken
 * before the context menu is opened, so that menus the recall opened can be told from earlier
 * ones.
 */
#include <Quenda2/automation/tracks/ProToolsTrackPresetRecall.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>
#include <Quenda2/automation/windows/ProToolsMenuWindows.h>
#include <Quenda2/model/CoreError.h>

#include <SystemKit/text/Text.h>

#include <QLocale>
#include <QString>

#include <filesystem>
#include <system_error>
#include <utility>

namespace quenda {

namespace {

using sk::log::pub;
using AX = AXUIAutomator;

constexpr std::string_view logLabel = "trackPreset";
constexpr std::string_view editWindowTitle = "Edit: ";
constexpr int headerSearchDepth = 12;
// Height measured down from the top of the window's frame, title bar included, in the same units
// as the accessibility positions.
constexpr double editWindowTopBand = 120;

// Both sides of a title comparison must go through this, since the lowering follows the default
// locale and another routine could fold the same letter differently.
QString foldedCase(std::string_view text)
{
    return QLocale().toLower(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// None when either the position or the size can't be read. A button at (100, 200) measuring 80 by
// 20 gives (140, 210).
std::optional<sk::ax::Point> centreOf(const sk::ax::Element& element)
{
    const auto position = AX::axPosition(element);
    const auto size = AX::axSize(element);
    if (!position || !size) {
        return std::nullopt;
    }
    return sk::ax::Point{position->x + size->width * 0.5, position->y + size->height * 0.5};
}

// Whether the point lies in the window's frame below its top band (the rulers and the
// tracks' column titles), where a header is whole and clickable.
bool belowTopBand(const sk::ax::Point& windowPosition, const sk::ax::Size& windowSize, const sk::ax::Point& point)
{
    // A window no taller than the band has nothing below it, so no point in it qualifies.
    if (windowSize.width <= 0 || windowSize.height <= editWindowTopBand) {
        return false;
    }
    // The upper edge counts as inside and the lower one does not: a window at y 50 with height 800
    // accepts 170 up to, but not including, 850.
    const double top = windowPosition.y + editWindowTopBand;
    const double bottom = windowPosition.y + windowSize.height;
    return point.x >= windowPosition.x && point.x < windowPosition.x + windowSize.width && point.y >= top
           && point.y < bottom;
}

// Lower is better. For the track "Vox", the title "Vox - Audio Track " (its trailing space is part
// of the match) ranks 0, "Vox" ranks 1 and "Vox - Aux" ranks 2, while "Vox 2 - Audio Track " has
// no rank because " - " must follow the name directly.
std::optional<int> headerRank(const std::string& title, std::string_view trackName)
{
    const std::string name(trackName);
    if (title == name + " - Audio Track ") {
        return 0;
    }
    if (title == name) {
        return 1;
    }
    if (title.starts_with(name + " - ")) {
        return 2;
    }
    return std::nullopt;
}

} // namespace

ProToolsTrackPresetRecall::ProToolsTrackPresetRecall(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps,
                                                     sk::FileURL searchFolder, sk::Sleeper& sleeper,
                                                     sk::Workspace& workspace)
    : ptsl_(ptsl)
    , windowOps_(windowOps)
    , searchFolder_(std::move(searchFolder))
    , sleeper_(sleeper)
    , workspace_(workspace)
{
}

// Menu paths are relative to this folder: menuPathForFile strips it from the front of a preset's
// location.
sk::FileURL ProToolsTrackPresetRecall::menuRoot()
{
    return ProToolsTrackPreset::presetsRoot();
}

sk::FileURL ProToolsTrackPresetRecall::defaultSearchFolder()
{
    return ProToolsTrackPreset::defaultFolder();
}

std::vector<sk::ax::Element> ProToolsTrackPresetRecall::menuWindows(const Element& application)
{
    return ProToolsMenuWindows::menuWindows(application);
}

// The point is where the menu is expected. The submenu walk has no such place, so it passes (0, 0)
// with acceptAny set and adds the menus already walked to the baseline.
QCoro::Task<std::optional<sk::ax::Element>> ProToolsTrackPresetRecall::awaitNewMenuWindow(Element application,
                                                                                          std::vector<Element> baseline,
                                                                                          sk::ax::Point point,
                                                                                          bool acceptAny) const
{
    return ProToolsMenuWindows::awaitNewMenuWindow(std::move(application), std::move(baseline), point, acceptAny,
                                                   sleeper_);
}

QCoro::Task<bool> ProToolsTrackPresetRecall::awaitMenusClosed(Element application, std::vector<Element> baseline) const
{
    return ProToolsMenuWindows::awaitMenusClosed(std::move(application), std::move(baseline), sleeper_);
}

QCoro::Task<void> ProToolsTrackPresetRecall::closeMenus(Element application, std::vector<Element> baseline) const
{
    return ProToolsMenuWindows::closeMenus(std::move(application), std::move(baseline), std::string(logLabel), sleeper_,
                                           workspace_);
}

// Returns quietly while at least one menu window beyond the baseline exists, and otherwise throws.
// The recall's steps catch the error, close what is left of the menus and fail with its text.
void ProToolsTrackPresetRecall::ensureMenuOpen(const Element& application, const std::vector<Element>& baseline,
                                               std::string_view step)
{
    if (!ProToolsMenuWindows::newMenuWindows(application, baseline).empty()) {
        return;
    }
    // The menu is already gone here; this scan only decides which message is thrown, naming a
    // known notice if one of the windows bears its title.
    for (const Element& window : AX::axWindows(application)) {
        const std::optional<std::string> title = AX::axTitle(window);
        if (!title) {
            continue;
        }
        const QString folded = foldedCase(*title);
        for (const ProToolsAX::AcknowledgementEntry& notice : ProToolsAX::acknowledgementTable()) {
            if (folded.contains(foldedCase(notice.titleFragment))) {
                throw CoreError::automationFailed(noticeTookMenuMessage(*title, step));
            }
        }
    }
    throw CoreError::automationFailed("Track preset: the menu closed before " + std::string(step));
}

std::string ProToolsTrackPresetRecall::noticeTookMenuMessage(std::string_view windowTitle, std::string_view step)
{
    // The step completes the sentence after "before", so callers pass a phrase such as "the
    // commit" or a menu entry in quotes.
    return "Track preset: Pro Tools' \u201C" + std::string(windowTitle) + "\u201D took the menu before "
           + std::string(step);
}

std::optional<sk::ax::Element> ProToolsTrackPresetRecall::menuItem(const Element& element, std::string_view label)
{
    return ProToolsMenuWindows::findLabelledElement(element, label);
}

std::optional<sk::ax::Element> ProToolsTrackPresetRecall::trackNameButton(std::string_view trackName,
                                                                          const Element& application)
{
    const auto editWindow = AX::axWindowTitled(application, editWindowTitle);
    if (!editWindow) {
        return std::nullopt;
    }
    std::vector<Element> headers;
    AXElementSearch::collectTrackGroups(headerSearchDepth, true, headers, *editWindow);
    std::optional<Element> best;
    // One worse than the lowest rank headerRank gives, so the first ranked header is taken; after
    // that only a strictly better one replaces it, and equals keep the earlier header.
    int bestRank = 3;
    for (const Element& header : headers) {
        const auto title = AX::axTitle(header);
        if (!title) {
            continue;
        }
        const auto rank = headerRank(*title, trackName);
        if (rank && *rank < bestRank) {
            best = header;
            bestRank = *rank;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return ProToolsAX::trackNameField(*best);
}

std::optional<ProToolsTrackPresetRecall::VisibleButton>
ProToolsTrackPresetRecall::visibleTrackNameButton(std::string_view trackName, const Element& application)
{
    const auto button = trackNameButton(trackName, application);
    if (!button) {
        return std::nullopt;
    }
    const auto centre = centreOf(*button);
    if (!centre) {
        return std::nullopt;
    }
    const auto editWindow = AX::axWindowTitled(application, editWindowTitle);
    const auto position = editWindow ? AX::axPosition(*editWindow) : std::nullopt;
    const auto size = editWindow ? AX::axSize(*editWindow) : std::nullopt;
    // None for a header scrolled out of the band makes openGroupContextMenu try another track's
    // header, or scroll to the first track and look again.
    if (position && size && !belowTopBand(*position, *size, *centre)) {
        return std::nullopt;
    }
    return VisibleButton{*button, *centre};
}

// The last element is the preset's own entry, the ones before it are submenus. The result is never
// empty, which walkMenuPath relies on to have an entry to highlight before the commit.
std::vector<std::string> ProToolsTrackPresetRecall::menuPath(std::string_view presetName) const
{
    const std::vector<std::string> byName{std::string(presetName)};
    if (const auto file = findPresetFile(presetName, searchFolder_)) {
        // A file outside the menu root has no folders to walk, so the name alone is tried at the
        // top level of the submenu.
        return menuPathForFile(*file).value_or(byName);
    }
    const sk::FileURL root = menuRoot();
    // With the search folder equal to the root, a second walk would only repeat the first.
    if (searchFolder_.native() != root.native()) {
        if (const auto file = findPresetFile(presetName, root)) {
            return menuPathForFile(*file).value_or(byName);
        }
    }
    // Not a failure yet: the walk fails later if the submenu doesn't list the name.
    automationLogger().notice(pub(logLabel), ": '", pub(std::string(presetName)), "' not found under '",
                              pub(searchFolder_.native()), "' or the menu tree — trying the menu root");
    return byName;
}

// Directory order is unspecified, so if two subfolders hold a preset of the same name, whichever
// is reached first decides the menu path.
std::optional<sk::FileURL> ProToolsTrackPresetRecall::findPresetFile(std::string_view presetName,
                                                                     const sk::FileURL& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The error code replaces exceptions: a missing or unreadable folder leaves the loop unentered
    // and the result is none.
    fs::recursive_directory_iterator walk(folder.path(), fs::directory_options::skip_permission_denied, error);
    const fs::recursive_directory_iterator end;
    while (!error && walk != end) {
        const fs::path& path = walk->path();
        const std::string name = path.filename().string();
        if (!name.empty() && name.front() == '.') {
            // Keeps the walk out of hidden folders, not just from matching them.
            walk.disable_recursion_pending();
        } else {
            const std::string extension = path.extension().string();
            // The extension includes its dot, so the size check rules out "" and "." before the
            // dot is cut off. Lowering lets "Lead.PTXP" match as well.
            if (extension.size() > 1 && sk::text::lowercased(extension.substr(1)) == "ptxp"
                && sk::text::equalCanonical(path.stem().string(), presetName)) {
                return sk::FileURL(path);
            }
        }
        // Must run for skipped entries too, or the loop would never advance; an error here ends
        // the search with none.
        walk.increment(error);
    }
    return std::nullopt;
}

// With the root /P, the file /P/Vocals/Lead.ptxp gives "Vocals", "Lead", and /P/Lead.ptxp gives
// just "Lead".
std::optional<std::vector<std::string>> ProToolsTrackPresetRecall::menuPathForFile(const sk::FileURL& file)
{
    const std::vector<std::string> root = standardisedComponents(menuRoot().path());
    const std::vector<std::string> folders = standardisedComponents(file.path().parent_path());
    // The size check has to come first, because std::equal would read past the end of a shorter
    // folder list. Comparing whole components keeps /P2 from passing as a folder under /P.
    if (folders.size() < root.size() || !std::equal(root.begin(), root.end(), folders.begin())) {
        return std::nullopt;
    }
    std::vector<std::string> path(folders.begin() + static_cast<long>(root.size()), folders.end());
    path.push_back(file.path().stem().string());
    return path;
}

} // namespace quenda
