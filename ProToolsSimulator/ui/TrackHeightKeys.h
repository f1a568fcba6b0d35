#pragma once

namespace ptsim {

class ProToolsInterface;

// Control-Option-Up and Control-Option-Down in the Edit window make every selected track one
// height taller or shorter (micro … extreme, no further than either end). Like every shortcut they
// reach Pro Tools only while no dialog is open, and through the HID tap only while it is in front.
void installTrackHeightKeys(ProToolsInterface& ui);

} // namespace ptsim
