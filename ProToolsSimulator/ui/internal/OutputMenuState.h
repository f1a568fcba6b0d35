#pragma once

#include <ProToolsSimulator/model/IOSetup.h>
#include <ProToolsSimulator/ui/EditableText.h>
#include <ProToolsSimulator/ui/OutputMenu.h>
#include <ProToolsSimulator/ui/SessionWindows.h>

#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/events/EventPosting.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

// One interface's output pop-up menu and "Search Outputs" window, under one lock. The interface's
// key and mouse handlers hold it and call in with no interface lock held; it takes the interface's
// and ProTools' locks only beneath its own, and they never call back into it.
class OutputMenuState final : public std::enable_shared_from_this<OutputMenuState> {
public:
    explicit OutputMenuState(ProToolsInterface& ui) : ui_(ui) {}

    void setBehaviour(OutputMenuBehaviour behaviour);
    // True when the key or click was taken.
    bool key(const sk::PostedEvent& event);
    bool mouse(const sk::PostedEvent& event, sk::ax::ElementId window);

private:
    struct Entry {
        enum class Kind { noOutput, search, route };
        Kind kind = Kind::route;
        std::string route;
        sk::ax::ElementId element = 0;
        WindowFrame frame;
    };
    struct Menu {
        sk::ax::ElementId element = 0; // the untitled window, or the application's AXMenu
        WindowFrame frame;
        std::vector<Entry> entries;
        std::optional<std::size_t> highlight;
        std::vector<std::string> trackIds; // the tracks a choice applies to
    };
    struct Row {
        std::string route;
        sk::ax::ElementId element = 0;
        WindowFrame frame;
    };
    struct Search {
        sk::ax::ElementId window = 0;
        sk::ax::ElementId field = 0;
        sk::ax::ElementId outline = 0;
        EditableText text;
        std::vector<IOPath> routes; // the session's outputs, then its buses, one per name
        std::vector<Row> rows;      // the shown entries, top to bottom
        std::optional<std::string> selected;
        bool missing = false; // this opening lists nothing
        std::vector<std::string> trackIds;
    };
    enum class KeyOutcome { taken, passedOn };

    // Everything below runs under mutex_.
    bool existsLocked(sk::ax::ElementId element) const;
    std::vector<IOPath> routesLocked() const;
    // Applies a confirmed choice to the tracks, unless it is one of those to ignore.
    void applyLocked(const std::string& route, const std::vector<std::string>& trackIds);

    // The menu (OutputMenu.cpp).
    bool openMenuAtLocked(const sk::PostedEvent& event, sk::ax::ElementId window);
    void openMenuLocked(sk::ax::Point at, std::vector<std::string> trackIds, const std::string& current);
    void closeMenuLocked();
    void showHighlightLocked();
    KeyOutcome menuKeyLocked(const sk::PostedEvent& event);
    void chooseLocked(std::optional<std::size_t> entry);
    bool menuMouseLocked(sk::ax::Point point);

    // The "Search Outputs" window (SearchOutputsWindow.cpp).
    void openSearchLocked(std::vector<std::string> trackIds);
    void closeSearchLocked();
    void showRowsLocked();
    void showSelectionLocked();
    void moveSelectionLocked(bool down);
    bool searchKeyLocked(const sk::PostedEvent& event);
    bool searchMouseLocked(sk::ax::Point point, sk::ax::ElementId window);
    sk::ax::Status writeSearchText(const sk::ax::Value& value);

    ProToolsInterface& ui_;
    mutable std::mutex mutex_;
    OutputMenuBehaviour behaviour_;
    int entryMissingLeft_ = 0;
    int ignoredLeft_ = 0;
    std::optional<Menu> menu_;
    std::optional<Search> search_;
};

bool frameContains(const WindowFrame& frame, sk::ax::Point point);
void placeElement(sk::ax::TreeBackend& tree, sk::ax::Pid pid, sk::ax::ElementId element, const WindowFrame& frame);

} // namespace ptsim
