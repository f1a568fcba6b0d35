// The "Search Outputs" window the output pop-up's menu opens: a search field over the session's
// outputs and buses, each entry "<route> (<format>)" a few levels down (scroll area, outline, row,
// cell, static text), as Pro Tools nests them.

#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/OutputMenuState.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/events/KeyboardLayout.h>

#include <algorithm>
#include <cctype>

namespace ptsim {

namespace ax = sk::ax;

namespace {

// Screen coordinates: the position is absolute, while the offsets below count from the window's
// top left corner.
const WindowFrame searchFrame{{1300, 120}, {380, 520}};
constexpr double inset = 10;
constexpr double fieldTop = 30;
constexpr double fieldHeight = 22;
constexpr double listTop = 64;
constexpr double rowHeight = 20;

// Works byte by byte. The lambda takes an unsigned char because std::tolower is undefined for
// negative values other than EOF, which a plain char above 127 can be.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A path named "Bus 1" with the format "Stereo" reads "Bus 1 (Stereo)". This is only what shows;
// selecting and applying go by the bare name.
std::string entryTitle(const IOPath& path)
{
    return path.name + " (" + path.format + ")";
}

// Turns offsets within a window into a screen frame: left 10 and top 64 in searchFrame give the
// position {1310, 184}.
WindowFrame relative(const WindowFrame& window, double left, double top, double width, double height)
{
    return {{window.position.x + left, window.position.y + top}, {width, height}};
}

} // namespace

// Expects mutex_ to be held, like the other methods ending in Locked. The state is built in a
// local and moved into search_ only once the window exists, so a refused window leaves search_ as
// it was.
void OutputMenuState::openSearchLocked(std::vector<std::string> trackIds)
{
    Search search;
    search.trackIds = std::move(trackIds);
    search.routes = routesLocked();
    // A positive count covers that many openings: with 2, the next two windows list no entries and
    // the third is normal. A negative count is not decremented, so it lasts. An opening uses up
    // its count even when the window can't be added.
    search.missing = entryMissingLeft_ != 0;
    if (entryMissingLeft_ > 0) {
        --entryMissingLeft_;
    }
    const auto window = ui_.addWindow(std::string(searchOutputsTitle), "AXDialog", searchFrame);
    if (!window) {
        return;
    }
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    const double width = searchFrame.size.width - 2 * inset;
    search.window = *window;
    search.field = tree.addChild(pid, *window, "AXTextField", "Search").value_or(0);
    tree.setAttribute(pid, search.field, ax::attribute::value, ax::Value(std::string()));
    tree.setAttribute(pid, search.field, ax::attribute::focused, ax::Value(true));
    placeElement(tree, pid, search.field, relative(searchFrame, inset, fieldTop, width, fieldHeight));
    tree.setSettable(pid, search.field, ax::attribute::value);
    // The tree keeps the callback, so it holds only a weak pointer: it neither prolongs this
    // object's life nor touches it after it has gone.
    const std::weak_ptr<OutputMenuState> weak = weak_from_this();
    tree.setWriteCallback(pid, search.field, ax::attribute::value, [weak](const ax::Value& value) {
        const auto self = weak.lock();
        return self ? self->writeSearchText(value) : ax::Status::invalidElement;
    });
    const auto scroll = tree.addChild(pid, *window, "AXScrollArea").value_or(*window);
    // The list fills what is left down to the bottom inset: 520 - 64 - 10 = 446 high.
    const WindowFrame list = relative(searchFrame, inset, listTop, width, searchFrame.size.height - listTop - inset);
    placeElement(tree, pid, scroll, list);
    search.outline = tree.addChild(pid, scroll, "AXOutline").value_or(scroll);
    placeElement(tree, pid, search.outline, list);
    // Has to come before showRowsLocked, which dereferences search_.
    search_ = std::move(search);
    showRowsLocked();
}

void OutputMenuState::closeSearchLocked()
{
    if (search_) {
        // Copied first, since the reset destroys the struct that holds the id. With no search open
        // the method does nothing.
        const ax::ElementId window = search_->window;
        search_.reset();
        ui_.removeElement(window);
    }
}

// Rebuilds the list from the text typed so far, so each change of the text must be followed by a
// call. Needs an open search_.
void OutputMenuState::showRowsLocked()
{
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    Search& search = *search_;
    for (const Row& row : search.rows) {
        tree.removeElement(pid, row.element);
    }
    search.rows.clear();
    const std::string typed = search.text.value();
    tree.setAttribute(pid, search.field, ax::attribute::value, ax::Value(typed));
    const std::string wanted = lowered(typed);
    std::vector<ax::Element> rows;
    for (const IOPath& path : search.routes) {
        // The match is a substring of the name in any case; the format is not searched. Empty text
        // is found in every name, so a fresh window lists all routes.
        if (search.missing || lowered(path.name).find(wanted) == std::string::npos) {
            continue;
        }
        // Counts the rows already shown, not the routes passed, so that filtering leaves no gaps:
        // the third match sits at 64 + 2 * 20 = 104.
        const double top = listTop + rowHeight * static_cast<double>(search.rows.size());
        const WindowFrame frame = relative(searchFrame, inset, top, searchFrame.size.width - 2 * inset, rowHeight);
        const auto row = tree.addChild(pid, search.outline, "AXRow");
        const auto cell = row ? tree.addChild(pid, *row, "AXCell") : std::nullopt;
        const auto text = cell ? tree.addChild(pid, *cell, "AXStaticText", entryTitle(path)) : std::nullopt;
        if (!text) {
            break; // the window went
        }
        tree.setAttribute(pid, *text, ax::attribute::value, ax::Value(entryTitle(path)));
        for (const ax::ElementId id : {*row, *cell, *text}) {
            placeElement(tree, pid, id, frame);
        }
        // The frame is kept for searchMouseLocked, which finds the clicked row by it.
        search.rows.push_back({path.name, *row, frame});
        rows.emplace_back(nullptr, pid, *row);
    }
    tree.setAttribute(pid, search.outline, ax::attribute::rows, ax::Value::elements(rows));
    // The selection is remembered by route name, so it survives the rebuild as long as its entry
    // still matches, although the row elements are new.
    if (std::none_of(search.rows.begin(), search.rows.end(),
                     [&](const Row& row) { return row.route == search.selected; })) {
        search.selected.reset(); // filtered away
    }
    showSelectionLocked();
}

// Writes the selection both on each row and as the outline's list, so that the two agree whichever
// one a client reads.
void OutputMenuState::showSelectionLocked()
{
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    std::vector<ax::Element> selected;
    for (const Row& row : search_->rows) {
        const bool on = row.route == search_->selected;
        tree.setAttribute(pid, row.element, "AXSelected", ax::Value(on));
        if (on) {
            selected.emplace_back(nullptr, pid, row.element);
        }
    }
    tree.setAttribute(pid, search_->outline, "AXSelectedRows", ax::Value::elements(selected));
}

// Stops at the ends instead of wrapping. With three rows and nothing selected, down picks row 0
// and up picks row 2; down on row 2 and up on row 0 stay put.
void OutputMenuState::moveSelectionLocked(bool down)
{
    const std::vector<Row>& rows = search_->rows;
    if (rows.empty()) {
        return;
    }
    const auto at =
        std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.route == search_->selected; });
    std::size_t index = 0;
    if (at == rows.end()) {
        index = down ? 0 : rows.size() - 1;
    } else {
        const auto current = static_cast<std::size_t>(at - rows.begin());
        index = down ? std::min(current + 1, rows.size() - 1) : (current > 0 ? current - 1 : 0);
    }
    search_->selected = rows[index].route;
    showSelectionLocked();
}

// Needs an open search_. The order of the branches matters: special keys are taken out before the
// layout is asked for a character.
bool OutputMenuState::searchKeyLocked(const sk::PostedEvent& event)
{
    const sk::KeyCode code = event.keyCode;
    const bool command = (event.flags & sk::eventFlags::command) != 0;
    const bool control = (event.flags & sk::eventFlags::control) != 0;
    EditableText& text = search_->text;
    if (code == sk::keyCode::escape) {
        closeSearchLocked();
    } else if (code == sk::keyCode::returnKey || code == sk::keyCode::keypadEnter) {
        // Without a chosen entry Return does nothing: the window waits for one.
        if (search_->selected) {
            // Both are copied because closing the window destroys search_, which owns them.
            const std::string route = *search_->selected;
            const std::vector<std::string> trackIds = search_->trackIds;
            closeSearchLocked();
            applyLocked(route, trackIds);
        }
    } else if (code == sk::keyCode::upArrow || code == sk::keyCode::downArrow) {
        moveSelectionLocked(code == sk::keyCode::downArrow);
    } else if (code == 0 && !event.text.empty()) {
        // Key code 0 is also the A key's, so it is the event's own text that marks this case;
        // without text the key goes on to the branches below.
        text.replaceSelection(event.text);
        showRowsLocked();
    } else if (code == sk::keyCode::deleteKey) {
        text.deleteBackward();
        showRowsLocked();
    } else if (code == sk::keyCode::a && command) {
        text.selectAll();
    } else if (!command && !control) {
        // Keys held with Command or Control are swallowed rather than typed, and so is a key the
        // layout has no character for.
        if (const auto character = sk::KeyboardLayout::current()->character(code, event.flags)) {
            text.replaceSelection(*character);
            showRowsLocked();
        }
    }
    return true; // the window holds the keyboard while it is up
}

// False passes a click on another window back to the caller. A click in this window is taken even
// when it hits no row. It only selects; Return applies the choice.
bool OutputMenuState::searchMouseLocked(ax::Point point, ax::ElementId window)
{
    if (window != search_->window) {
        return false;
    }
    for (const Row& row : search_->rows) {
        if (frameContains(row.frame, point)) {
            search_->selected = row.route;
            showSelectionLocked();
            break;
        }
    }
    return true;
}

// Reached through the tree's write callback, so it takes the lock itself. A value that isn't text
// is refused before that, and a write after the window has closed gets invalidElement.
ax::Status OutputMenuState::writeSearchText(const ax::Value& value)
{
    const auto text = value.text();
    if (!text) {
        return ax::Status::illegalArgument;
    }
    std::lock_guard lock(mutex_);
    if (!search_ || !existsLocked(search_->window)) {
        return ax::Status::invalidElement;
    }
    search_->text.setValue(*text);
    // Also puts the new text into the field's value attribute.
    showRowsLocked();
    return ax::Status::success;
}

} // namespace ptsim
