#pragma once

// Values reported by Pro Tools or kept in the settings, turned into values of the editor and of
// the screens: the clips of a session track as editor placements, packed colours as colours.

#include <VeltoProToolsKit/model/SessionImport.h>
#include <vEditorEngine/document/Placement.h>

#include <QColor>

#include <cstdint>
#include <string>
#include <vector>

namespace quenda::ui {

// One placement per clip, same order. Each gets a new random id (two conversions of the same
// clips differ only in their ids); times and files are kept, both sides count seconds; the clip's
// name is not carried over, so the editor names the clip after its file.
std::vector<ve::ClipPlacement> clipPlacements(const std::vector<ptk::SessionClipImport>& sessionClips);

// A colour kept as 0xAARRGGBB (a category's `colorArgb`), as an sRGB colour.
QColor colorFromArgb(std::uint32_t argb);

// The settings keep 0xAARRGGBB, the editor's categories 0xRRGGBB: the alpha byte is dropped on the
// way in and made opaque on the way out, so that one category colour always compares equal.
std::uint32_t editorCategoryColor(std::uint32_t argb);
std::uint32_t argbFromEditorCategoryColor(std::uint32_t rgb);

// The editor's category of a session track, from a category name and its packed colour.
ve::TrackCategory editorTrackCategory(std::string name, std::uint32_t argb);

} // namespace quenda::ui
