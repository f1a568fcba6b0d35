#pragma once

// Recalling a saved track preset onto a group of tracks through the context menu of a track's
// header: Recall Track Preset ▸ folder ▸ … ▸ preset. This part: the menu pieces of that road
// (the track's name pop-up, the menu windows, the menu path of a preset file, closing what is
// left). Main thread; built by its callers for each preset.

#include <Quenda2/automation/windows/DAWWindowOps.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/files/FileURL.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

class ProToolsTrackPresetRecall {
public:
    using Element = sk::ax::Element;

    struct VisibleButton {
        Element button;
        sk::ax::Point centre;
    };

    ProToolsTrackPresetRecall(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::FileURL searchFolder,
                              sk::Sleeper& sleeper = sk::systemSleeper(),
                              sk::Workspace& workspace = sk::Workspace::shared());

    // The Track Presets folder the "Recall Track Preset" submenus show, and its "Avid" folder.
    static sk::FileURL menuRoot();
    static sk::FileURL defaultSearchFolder();

    const sk::FileURL& searchFolder() const { return searchFolder_; }

    // Recalls the preset onto the named tracks. Throws CoreError::automationFailed.
    QCoro::Task<void> recall(std::string presetName, std::vector<std::string> trackNames);

    // --- Menu windows (the baseline is taken before a menu is opened) ---
    static std::vector<Element> menuWindows(const Element& application);
    QCoro::Task<std::optional<Element>> awaitNewMenuWindow(Element application, std::vector<Element> baseline,
                                                           sk::ax::Point point, bool acceptAny) const;
    QCoro::Task<bool> awaitMenusClosed(Element application, std::vector<Element> baseline) const;
    // Escape only while Pro Tools is in front; logs as "trackPreset". Never fails.
    QCoro::Task<void> closeMenus(Element application, std::vector<Element> baseline) const;
    // Throws CoreError::automationFailed naming `step` when no new menu window is open: the notice
    // that took the menu when one shows, else "the menu closed".
    static void ensureMenuOpen(const Element& application, const std::vector<Element>& baseline, std::string_view step);
    static std::string noticeTookMenuMessage(std::string_view windowTitle, std::string_view step);
    static std::optional<Element> menuItem(const Element& element, std::string_view label);

    // --- Track headers ---
    // The name pop-up of the track's header in the Edit window: an audio track of that name
    // first, then a header titled the name, then any "<name> - " header.
    static std::optional<Element> trackNameButton(std::string_view trackName, const Element& application);
    // The same with its centre, only when the centre lies in the Edit window below its top 120
    // points (or the window's frame cannot be read).
    static std::optional<VisibleButton> visibleTrackNameButton(std::string_view trackName, const Element& application);

    // --- Menu paths ---
    // The submenu titles below "Recall Track Preset", then the preset's: from its file under the
    // search folder, else under menuRoot; the preset's name alone when neither holds it.
    std::vector<std::string> menuPath(std::string_view presetName) const;
    // The first ".ptxp" file (extension in any case, name exact) in the folder's tree, hidden
    // files and folders left out.
    static std::optional<sk::FileURL> findPresetFile(std::string_view presetName, const sk::FileURL& folder);
    // The file's folders below menuRoot, then its base name; none outside menuRoot.
    static std::optional<std::vector<std::string>> menuPathForFile(const sk::FileURL& file);

private:
    // --- The steps of recall, in order ---
    // Pro Tools activated and its menu bar answering, stray menus and modals closed: the
    // application element.
    QCoro::Task<Element> frontResponsiveApplication();
    QCoro::Task<void> selectGroup(const std::vector<std::string>& trackNames);
    // The context menu of the first track header in view, else of the first track after Scroll
    // To Track.
    QCoro::Task<Element> openGroupContextMenu(const Element& application, const std::vector<Element>& baseline,
                                              const std::vector<std::string>& trackNames);
    QCoro::Task<Element> recallItemOf(const Element& contextMenu, const Element& application,
                                      const std::vector<Element>& baseline);
    QCoro::Task<void> typeIntoRecallSubmenu(const Element& application, const std::vector<Element>& baseline);
    // The highlight put on each component of the path in turn, each submenu opened below the last.
    QCoro::Task<void> walkMenuPath(const Element& application, const std::vector<Element>& baseline,
                                   const Element& contextMenu, const Element& recallItem,
                                   const std::vector<std::string>& path);
    QCoro::Task<void> commitRecall(const Element& application, const std::vector<Element>& baseline);
    // The notices Pro Tools shows after the commit, closed as they come; their titles.
    QCoro::Task<std::vector<std::string>> closeNoticesUntilQuiet(const Element& application);
    QCoro::Task<void> closeOut(const Element& application, const std::vector<Element>& baseline,
                               const std::string& presetName, const std::vector<std::string>& trackNames,
                               const std::vector<std::string>& closedNotices);

    ptk::PTSLClient& ptsl_;
    DAWWindowOps& windowOps_;
    sk::FileURL searchFolder_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
};

} // namespace quenda
