/*
 * Adds a key handler that steps the height of the selected tracks. It matches the key and its
 * modifiers first, then changes every selected track within a single user command.
 */
#include <ProToolsSimulator/ui/TrackHeightKeys.h>

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

namespace ptsim {

namespace {

// Exactly Control and Option: with Command or Shift the arrows mean something else.
bool isHeightStep(const sk::PostedEvent& event)
{
    const auto held = [&](sk::EventFlags flag) { return (event.flags & flag) != 0; };
    return event.type == sk::EventType::keyDown
           && (event.keyCode == sk::keyCode::upArrow || event.keyCode == sk::keyCode::downArrow)
           && held(sk::eventFlags::control) && held(sk::eventFlags::option) && !held(sk::eventFlags::command)
           && !held(sk::eventFlags::shift);
}

} // namespace

void installTrackHeightKeys(ProToolsInterface& ui)
{
    ProTools& proTools = ui.proTools();
    // The handler keeps a reference to ProTools, which must live as long as the handler does.
    ui.addKeyHandler([&proTools](const sk::PostedEvent& event) {
        if (!isHeightStep(event)) {
            return false;
        }
        const bool up = event.keyCode == sk::keyCode::upArrow;
        proTools.runUserCommand([up](ProToolsState& state) {
            if (state.session) {
                for (Track& track : state.session->tracks) {
                    if (track.selected) {
                        track.height = steppedHeight(track.height, up);
                    }
                }
            }
            return std::vector<SessionEvent>{};
        });
        // The shortcut is taken even when there is no session or no selected track; other keys
        // return false above.
        return true;
    });
}

} // namespace ptsim
