/*
 * Turns one typed line into one action on the simulator and one answer line. runTerminalCommand
 * cuts off the first word and hands the rest to the helper for that command. The helpers reach the
 * session through ProTools, either in a callback that is given its state or through its fault
 * controls, and keep nothing between calls. Saving is separate from the dispatch, so that other
 * callers can also learn whether it failed.
 */
#include <ProToolsSimulator/terminal/TerminalCommands.h>

#include <ProToolsSimulator/simulator/ProTools.h>

#include <PTSLSchema/ptsl.pb.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace ptsim {

namespace {

constexpr std::string_view helpText = "ptsim: commands: \"select NAME, NAME...\" selects those tracks (clicks on "
                                      "their names), \"select\" deselects every track, \"outputs\" tells each "
                                      "track's output (as the Edit window's I/O view shows it), \"save\" saves "
                                      "the open session; for tests, \"hold COMMAND\" has that PTSL command's "
                                      "calls wait, \"held\" waits for one and tells how many wait, \"release\" "
                                      "answers them";

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits at commas and drops empty entries: " Kick, , Snare" gives "Kick" and "Snare". A blank
// list gives no names, which selectTracks takes as deselecting.
std::vector<std::string> namesIn(std::string_view list)
{
    std::vector<std::string> names;
    while (!trimmed(list).empty()) {
        // Without a comma this is npos, and substr then takes the whole rest as the last name.
        const std::size_t comma = list.find(',');
        const std::string_view name = trimmed(list.substr(0, comma));
        if (!name.empty()) {
            names.emplace_back(name);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
    }
    return names;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Checks every name before changing any track, so one unknown name leaves the selection as it was.
std::string selectTracks(ProTools& proTools, const std::vector<std::string>& names)
{
    // Set only when the command is refused; still empty after the callback means the selection was
    // made.
    std::optional<std::string> answer;
    proTools.runUserCommand([&](ProToolsState& state) -> std::vector<SessionEvent> {
        if (!state.session) {
            answer = "ptsim: no session is open";
            return {};
        }
        std::vector<Track>& tracks = state.session->tracks;
        for (const std::string& name : names) {
            if (std::none_of(tracks.begin(), tracks.end(), [&](const Track& t) { return t.name == name; })) {
                answer = "ptsim: no track named \"" + name + "\"; the selection is unchanged";
                return {};
            }
        }
        // Assigns to every track rather than only the named ones, so tracks selected earlier and
        // not named now are deselected. With no names this clears them all.
        for (Track& track : tracks) {
            track.selected = std::find(names.begin(), names.end(), track.name) != names.end();
        }
        return {};
    });
    if (answer) {
        return *answer;
    }
    if (names.empty()) {
        return "ptsim: no track selected";
    }
    return "ptsim: selected " + std::to_string(names.size()) + (names.size() == 1 ? " track: " : " tracks: ")
           + joined(names);
}

// Each track with channels, in the session's order, with the output its I/O view shows.
std::string trackOutputs(const ProTools& proTools)
{
    // Stays empty when no session is open, which picks the fallback answer at the end.
    std::optional<std::string> answer;
    proTools.inspect([&](const ProToolsState& state) {
        if (!state.session) {
            return;
        }
        std::vector<std::string> lines;
        for (const Track& track : state.session->tracks) {
            if (track.format != TrackFormat::none) {
                lines.push_back(track.name + " \u2192 " + track.output);
            }
        }
        answer = "ptsim: outputs: " + joined(lines);
    });
    return answer.value_or("ptsim: no session is open");
}

std::string calls(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " call" : " calls");
}

// "hold Import": the calls of that command wait for "release", as on a Pro Tools still busy with
// the one before.
std::string holdCalls(ProTools& proTools, std::string_view name)
{
    // The schema's enum names carry the prefix "CId_", so "Import" is looked up as "CId_Import".
    // The lookup is case-sensitive: "import" is refused.
    ptsl::CommandId command{};
    if (name.empty() || !ptsl::CommandId_Parse("CId_" + std::string(name), &command)) {
        return "ptsim: \"hold\" takes a PTSL command's name, as \"hold Import\"";
    }
    proTools.faults().setHoldReplies(true, {static_cast<int>(command)});
    return "ptsim: " + std::string(name) + " calls wait from now on, until \"release\"";
}

// Blocks the calling thread until a call waits or heldCallWait has passed; typed lines are not run
// meanwhile.
std::string heldCalls(ProTools& proTools)
{
    if (!proTools.waitForHeldReplies(1, heldCallWait)) {
        return "ptsim: no call waits";
    }
    return "ptsim: " + calls(proTools.heldReplyCount()) + " waiting";
}

std::string releaseCalls(ProTools& proTools)
{
    // Holding is switched off before the waiting calls are released; the other way round, a call
    // arriving between the two steps could be held after the release.
    proTools.faults().setHoldReplies(false);
    return "ptsim: answered " + calls(proTools.releaseHeldReplies()) + "; calls are answered at once again";
}

} // namespace

// A standard exception from the save becomes an error line with `failed` set, so the caller needs
// no handler for it.
SaveAnswer saveOpenSession(ProTools& proTools)
{
    try {
        const std::optional<std::filesystem::path> saved = proTools.saveOpenSession();
        if (!saved) {
            return {"ptsim: no session is open, nothing to save", false};
        }
        return {"ptsim: saved the session " + saved->stem().string() + " (" + saved->string() + ")", false};
    } catch (const std::exception& error) {
        // A save that failed leaves the session open, as it was.
        const std::optional<Session> open = proTools.session();
        // The space belongs to the name, so the message reads properly with " Demo" as well as
        // with no name.
        const std::string name = open ? " " + open->name : std::string();
        return {"ptsim: error: cannot save the session" + name + ", its file is as it was: " + error.what(), true};
    }
}

std::string runTerminalCommand(ProTools& proTools, std::string_view line)
{
    line = trimmed(line);
    // Without a space find gives npos and the whole line is the command. "select Kick, Snare"
    // gives "select", leaving " Kick, Snare" for namesIn.
    const std::string_view command = line.substr(0, line.find(' '));
    if (command == "select") {
        return selectTracks(proTools, namesIn(line.substr(command.size())));
    }
    if (command == "outputs") {
        return trackOutputs(proTools);
    }
    if (command == "save") {
        // The line is already trimmed, so a longer line means more words follow: "save as" has 7
        // characters against 4.
        if (command.size() != line.size()) {
            return "ptsim: \"save\" saves the open session in its own file, and takes nothing after it";
        }
        return saveOpenSession(proTools).line;
    }
    if (command == "hold") {
        return holdCalls(proTools, trimmed(line.substr(command.size())));
    }
    if (command == "held") {
        return heldCalls(proTools);
    }
    if (command == "release") {
        return releaseCalls(proTools);
    }
    if (command == "help") {
        return std::string(helpText);
    }
    return "ptsim: unknown command \"" + std::string(command) + "\" (try \"help\")";
}

} // namespace ptsim
