// The routing the Edit window's track headers show: their output and input pop-ups, read without
// opening I/O Setup. Every reader refuses while an I/O Setup window is open, since that window is
// modal and the headers behind it are not to be walked.

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/model/internal/Scalars.h>

#include <SystemKit/text/Text.h>

#include <chrono>
#include <cstddef>
#include <set>
#include <string_view>
#include <utility>

namespace quenda {

namespace {

using AX = AXUIAutomator;
using sk::log::pub;

constexpr int editWindowMenuBarTimeoutMs = 15000;
constexpr int editWindowMenuBarPollMs = 500;
// Track groups sit well inside the Edit window's scroll areas and rulers, never deeper than this.
constexpr int trackGroupDepth = 12;

// These four texts go into the second member of a refused reading. A finished reading leaves that
// member empty, so a caller can tell a refusal from an Edit window that simply had nothing to
// show.
const std::string ioSetupOpenFolders =
    "the routing folders’ input buses (Pro Tools’ I/O Setup window is open — close it and try again)";
const std::string noEditWindowFolders = "the routing folders’ input buses (the Edit window couldn’t be read)";
const std::string ioSetupOpenTracks =
    "the tracks’ inputs and outputs (Pro Tools’ I/O Setup window is open — close it and try again)";
const std::string noEditWindowTracks = "the tracks’ inputs and outputs (the Edit window couldn’t be read)";

std::string frontStateText(bool proToolsWasFrontmost)
{
    return proToolsWasFrontmost ? "PT was frontmost" : "background";
}

// Seconds with as many decimals as they need, "0.25s".
std::string durationText(std::chrono::nanoseconds elapsed)
{
    return sk::text::formatDouble(std::chrono::duration<double>(elapsed).count()) + "s";
}

bool ioSetupIsOpen(const sk::ax::Element& application)
{
    return AX::axWindowTitled(application, "I/O Setup").has_value();
}

// The Pro Tools being driven has an I/O Setup window open.
bool drivenProToolsShowsIOSetup(sk::Workspace& workspace)
{
    const auto application = AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace));
    // With no application element the answer is false, and the run goes on to editWindow, which
    // makes the same check again once it has the application.
    return application && ioSetupIsOpen(*application);
}

std::optional<std::string> popUpText(const sk::ax::Element& popUp)
{
    return AX::axStringValue(popUp);
}

std::string folderName(const std::string& title)
{
    constexpr std::string_view suffix = AXElementSearch::routingFolderTitleSuffix;
    // The suffix is cut by length, not compared, so the title has to be that of a group collected
    // as a routing folder. The size test keeps the unsigned subtraction from wrapping; a title
    // shorter than the suffix gives an empty name.
    const std::size_t kept = title.size() >= suffix.size() ? title.size() - suffix.size() : 0;
    return sk::text::trimmingWhitespace(std::string_view(title).substr(0, kept));
}

// Input and output of a header: with two pop-ups or more the first is the input and the second
// the output; a lone pop-up is the output.
struct HeaderPopUps {
    std::optional<sk::ax::Element> input;
    std::optional<sk::ax::Element> output;
};

HeaderPopUps headerPopUps(const sk::ax::Element& group)
{
    const std::vector<sk::ax::Element> popUps = ProToolsAX::audioIOPopUps(group);
    // Pop-ups after the second are ignored.
    if (popUps.size() >= 2) {
        return {popUps[0], popUps[1]};
    }
    if (popUps.size() == 1) {
        return {std::nullopt, popUps[0]};
    }
    return {};
}

std::optional<std::string> plausibleText(const std::optional<sk::ax::Element>& popUp)
{
    if (!popUp) {
        return std::nullopt;
    }
    auto text = popUpText(*popUp);
    // A missing pop-up, an unreadable one and an implausible text all end as nothing, so trackIO
    // handles them alike.
    if (!text || !ProToolsRouteDiscovery::isPlausibleText(*text)) {
        return std::nullopt;
    }
    return text;
}

// A text that two or more folders show is a control read in the wrong place, not a bus: those
// folders lose it. Logged per text, texts and folders in ascending order.
void dropMisreadInputs(std::map<std::string, std::string>& inputs, std::vector<std::string>& withoutInput)
{
    // Grouped first and erased afterwards, because inputs cannot lose entries while it is being
    // walked. With A and B both showing "Bus 1" and C showing "Bus 2", only C keeps its input, and
    // A and B join withoutInput.
    std::map<std::string, std::vector<std::string>> foldersByText;
    for (const auto& [folder, text] : inputs) { // folders come in ascending order
        foldersByText[text].push_back(folder);
    }
    for (const auto& [text, folders] : foldersByText) {
        if (folders.size() < 2) {
            continue;
        }
        automationLogger().error("routingFolderInputs: '", pub(text), "' was read as the input of ",
                                 pub(static_cast<long>(folders.size())), " different folders [",
                                 pub(sk::text::joined(folders, " | ")),
                                 "] — that is a misread control, not a bus; dropped");
        for (const std::string& folder : folders) {
            // The names in folders are copies, so erasing the map entry leaves this loop's strings
            // intact.
            inputs.erase(folder);
            withoutInput.push_back(folder);
        }
    }
}

} // namespace

// Gives the track's name without the suffix that marks the group as a track. A title without such
// a suffix, or with nothing but blanks before it, gives no name, and trackIO then counts the group
// as untitled.
std::optional<std::string> ProToolsRouteDiscovery::trackGroupName(const std::optional<std::string>& title)
{
    if (!title) {
        return std::nullopt;
    }
    const auto suffix = AXElementSearch::trackGroupTitleSuffix(*title);
    if (!suffix) {
        return std::nullopt;
    }
    std::string name = sk::text::trimmingWhitespace(std::string_view(*title).substr(0, title->size() - suffix->size()));
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

// Compares the first character's length in bytes with that of the whole text. "A" is refused since
// 1 is not less than 1, "Ab" passes with 1 against 2, and a two-byte "é" alone is refused with 2
// against 2. Surrounding blanks do not count.
bool ProToolsRouteDiscovery::isPlausibleText(const std::string& text)
{
    const std::string trimmed = sk::text::trimmingWhitespaceAndNewlines(text);
    // Two characters as the user sees them: a letter with its accents is one.
    return !trimmed.empty() && internal::firstCharacterLength(trimmed) < trimmed.size();
}

// Gets Pro Tools ready for reading and returns its Edit window, or nothing with the reason logged
// for an open I/O Setup or a missing window. It may change what is on screen, so the readers call
// bringThisApplicationBack after it, whether or not it found a window.
QCoro::Task<std::optional<sk::ax::Element>> ProToolsRouteDiscovery::editWindow()
{
    const auto application =
        co_await windowOps_.waitForMenuBarPoll(editWindowMenuBarTimeoutMs, editWindowMenuBarPollMs);
    if (!application) {
        co_return std::nullopt;
    }
    // Tested before the view is switched, so nothing is driven behind the modal. The wait above
    // can last seconds, in which the window may have been opened since a caller's own check;
    // outputPopUpValues relies on this test alone.
    if (ioSetupIsOpen(*application)) {
        automationLogger().error(
            "route discovery: I/O Setup is still open — not driving the Edit window behind a modal");
        co_return std::nullopt;
    }
    // Without the I/O view the headers show no pop-ups to read.
    co_await windowOps_.setIOView();
    // Looked up after the view has been switched, so the caller walks the window with its I/O
    // pop-ups shown.
    auto window = AX::axWindowTitled(*application, "Edit: ");
    if (!window) {
        automationLogger().error("route discovery: Edit window not found");
    }
    co_return window;
}

// Lists the distinct output texts in the order the track headers show them. An unreachable Edit
// window gives an empty list, the same as a session whose headers show no output. Texts are not
// put through isPlausibleText here, so a one-character output is kept.
QCoro::Task<std::vector<RouteOutput>> ProToolsRouteDiscovery::outputPopUpValues()
{
    const auto window = co_await editWindow();
    std::vector<RouteOutput> routes;
    if (window) {
        std::vector<sk::ax::Element> groups;
        AXElementSearch::collectTrackGroups(trackGroupDepth, true, groups, *window);
        std::set<std::string, std::less<>> met;
        for (const sk::ax::Element& group : groups) {
            const auto output = headerPopUps(group).output;
            if (!output) {
                continue;
            }
            auto text = popUpText(*output);
            // The insert comes last, so an empty text never enters the set. It stores a copy,
            // which leaves the text free to be moved into the route below.
            if (!text || text->empty() || !met.insert(*text).second) {
                continue;
            }
            routes.push_back(RouteOutput{std::move(*text), std::nullopt, std::nullopt});
        }
    }
    bringThisApplicationBack();
    co_return routes;
}

QCoro::Task<RoutingFolderInputs> ProToolsRouteDiscovery::routingFolderInputs()
{
    // Taken before the Edit window is driven, so the log tells the state in which the run began.
    const bool wasFrontmost = proToolsIsFrontmost();
    // Checked ahead of editWindow to refuse at once, without its wait of up to 15 s, and with a
    // text that names the open window. Nothing has been driven yet, so this return does not bring
    // the application back.
    if (drivenProToolsShowsIOSetup(workspace_)) {
        automationLogger().error(
            "routingFolderInputs: I/O Setup is open — refusing to walk the Edit window behind a modal");
        co_return RoutingFolderInputs{{}, {ioSetupOpenFolders}, {}};
    }
    const auto window = co_await editWindow();
    if (!window) {
        bringThisApplicationBack();
        co_return RoutingFolderInputs{{}, {noEditWindowFolders}, {}};
    }

    std::vector<sk::ax::Element> groups;
    AXElementSearch::collectRoutingFolderGroups(trackGroupDepth, true, groups, *window);
    // Ordered by folder name, which gives dropMisreadInputs its ascending folder lists.
    std::map<std::string, std::string> inputs;
    long untitled = 0;
    // Feeds the log only; the returned reading does not name these folders.
    std::vector<std::string> withoutInput;
    for (const sk::ax::Element& group : groups) {
        const auto title = AX::axTitle(group);
        if (!title) {
            ++untitled;
            continue;
        }
        const std::string folder = folderName(*title);
        const HeaderPopUps popUps = headerPopUps(group);
        // A folder with a lone pop-up has no input, since headerPopUps takes that one as the
        // output.
        const auto text = popUps.input ? popUpText(*popUps.input) : std::nullopt;
        if (!text) {
            withoutInput.push_back(folder);
            continue;
        }
        if (!isPlausibleText(*text)) {
            // An empty text just means no input is set to read, so only a non-empty one such as
            // "-" is logged as dropped.
            if (!text->empty()) {
                automationLogger().error("routingFolderInputs: '", pub(folder), "' read '", pub(*text),
                                         "' — not a plausible bus name, dropped (the folder name is used instead)");
            }
            withoutInput.push_back(folder);
            continue;
        }
        // emplace leaves an existing entry alone, so the first reading of a folder name wins. A
        // repeat with the same text passes silently.
        const auto [stored, added] = inputs.emplace(folder, *text);
        if (!added && stored->second != *text) {
            automationLogger().error("routingFolderInputs: folder '", pub(folder), "' read twice ('",
                                     pub(stored->second), "' then '", pub(*text), "') — keeping the first");
        }
    }
    // Has to wait until all groups are read, since a shared text shows only across folders, and
    // has to come before the log and the result so that both leave the dropped inputs out.
    dropMisreadInputs(inputs, withoutInput);

    std::vector<std::string> entries;
    for (const auto& [folder, text] : inputs) {
        entries.push_back(folder + "→" + text);
    }
    automationLogger().notice("routingFolderInputs [", pub(frontStateText(wasFrontmost)),
                              "]: ", pub(static_cast<long>(groups.size())), " folder group(s) in the Edit window (",
                              pub(untitled), " untitled), ", pub(static_cast<long>(inputs.size())),
                              " with an input bus [", pub(sk::text::joined(entries, " | ")),
                              "]; no input popup read for [", pub(sk::text::joined(withoutInput, " | ")), "]");
    bringThisApplicationBack();
    // The map is moved out here, so the log lines that use it must stay above.
    co_return RoutingFolderInputs{std::move(inputs), {}, {}};
}

QCoro::Task<TrackIOReading> ProToolsRouteDiscovery::trackIO()
{
    const bool wasFrontmost = proToolsIsFrontmost();
    // Started before the I/O Setup check, so the logged time includes the wait for Pro Tools and
    // the view switch, not just the header walk.
    const sk::ContinuousInstant started = clock_.continuousNow();
    if (drivenProToolsShowsIOSetup(workspace_)) {
        automationLogger().error("trackIO: I/O Setup is open — refusing to walk the Edit window behind a modal");
        co_return TrackIOReading{{}, {ioSetupOpenTracks}, {}};
    }
    const auto window = co_await editWindow();
    if (!window) {
        bringThisApplicationBack();
        co_return TrackIOReading{{}, {noEditWindowTracks}, {}};
    }

    std::vector<sk::ax::Element> groups;
    AXElementSearch::collectTrackGroups(trackGroupDepth, true, groups, *window);
    std::map<std::string, TrackIO> tracks;
    long untitled = 0;
    std::vector<std::string> withoutOutput;
    for (const sk::ax::Element& group : groups) {
        const auto name = trackGroupName(AX::axTitle(group));
        if (!name) {
            ++untitled;
            continue;
        }
        const HeaderPopUps popUps = headerPopUps(group);
        TrackIO io{plausibleText(popUps.input), plausibleText(popUps.output)};
        // A track without an output is named in the log but stays in the result if it has an
        // input. With neither it is left out altogether.
        if (!io.output) {
            withoutOutput.push_back(*name);
            if (!io.input) {
                continue;
            }
        }
        const auto [stored, added] = tracks.emplace(*name, io);
        // Two groups with the same name and the same routing are merged without a word; only
        // differing ones are logged, and the first is kept.
        if (!added && !(stored->second == io)) {
            automationLogger().error("trackIO: '", pub(*name), "' read twice — keeping the first");
        }
    }

    long withOutput = 0;
    long withInput = 0;
    // Counted from the map, so a name read twice counts once, while the number of groups in the
    // log counts both. The two figures need not add up.
    for (const auto& [name, io] : tracks) {
        withOutput += io.output ? 1 : 0;
        withInput += io.input ? 1 : 0;
    }
    automationLogger().notice("trackIO [", pub(frontStateText(wasFrontmost)),
                              "]: ", pub(static_cast<long>(groups.size())), " track group(s) in the Edit window (",
                              pub(untitled), " untitled), ", pub(withOutput), " with an output, ", pub(withInput),
                              " with an input, in ", pub(durationText(clock_.continuousNow() - started)),
                              "; no output read for [", pub(sk::text::joined(withoutOutput, " | ")), "]");
    bringThisApplicationBack();
    co_return TrackIOReading{std::move(tracks), {}, {}};
}

} // namespace quenda
