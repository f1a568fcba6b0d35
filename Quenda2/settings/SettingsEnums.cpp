/*
 * Turns enumeration cases into fixed English texts and levels into dBFS numbers, and reads a
 * stored normalise level without failing. The VeltoIterableItem titles are reached through the
 * title() template of the header, so a picker can work with an enumeration it knows just as a
 * type. Stored texts come from the case tables, not from the words here.
 */
#include <Quenda2/settings/SettingsEnums.h>

namespace quenda {

// The texts are string literals, so the returned view stays valid for the whole run and callers
// need not copy it.
std::string_view label(ExportCategorySourceMode mode)
{
    switch (mode) {
    case ExportCategorySourceMode::routing:
        return "Routing";
    case ExportCategorySourceMode::folders:
        return "Folder";
    }
    // Reached when the value is outside the enumeration, such as a cast integer. Without a default
    // branch, compilers can warn when a new case has no text.
    return {};
}

std::string_view caption(ExportCategorySourceMode mode)
{
    switch (mode) {
    case ExportCategorySourceMode::routing:
        return "One bus per category.";
    case ExportCategorySourceMode::folders:
        return "One or more routing folders per category.";
    }
    return {};
}

std::string_view label(ImportDestinationKind kind)
{
    switch (kind) {
    case ImportDestinationKind::output:
        return "Output";
    case ImportDestinationKind::templateTrack:
        return "Template Track";
    case ImportDestinationKind::trackPreset:
        return "Track Preset";
    }
    return {};
}

float levelDBFS(NormalizeLevel level)
{
    switch (level) {
    case NormalizeLevel::zero:
        return 0;
    case NormalizeLevel::minus3:
        return -3;
    case NormalizeLevel::minus6:
        return -6;
    case NormalizeLevel::minus10:
        return -10;
    case NormalizeLevel::minus14:
        return -14;
    case NormalizeLevel::minus18:
        return -18;
    case NormalizeLevel::minus23:
        return -23;
    case NormalizeLevel::minus30:
        return -30;
    case NormalizeLevel::minus40:
        return -40;
    case NormalizeLevel::minus60:
        return -60;
    }
    // A value outside the enumeration gives 0, which a caller cannot tell from `zero`.
    return 0;
}

NormalizeLevel readNormalizeLevel(const sk::coding::Value& value)
{
    // A value that is not text leaves `stored` null and `text` empty; that matches no case and
    // ends at the minus6 fallback.
    const std::string* stored = value.as<std::string>();
    const std::string_view text = stored ? std::string_view(*stored) : std::string_view();
    // The current table is tried first: "minus14" gives `minus14`, which levelDBFS turns into -14.
    // "minus1" is not in the table and falls through to the check below.
    if (const std::optional<NormalizeLevel> level = sk::coding::fromRawValue<NormalizeLevel>(text)) {
        return *level;
    }
    // Two fine levels of the oldest form that the table dropped; 0 dBFS is the nearest left.
    if (text == "minusHalf" || text == "minus1") {
        return NormalizeLevel::zero;
    }
    return NormalizeLevel::minus6;
}

std::string_view VeltoIterableItem<ClipRenaming>::title(ClipRenaming item)
{
    switch (item) {
    case ClipRenaming::none:
        return "None";
    case ClipRenaming::fromTrackName:
        return "From track name";
    case ClipRenaming::fromFileName:
        return "From file name";
    }
    return {};
}

// The title need not follow the case name: `monochrome` is shown as "Default", so search by case
// and not by the visible word.
std::string_view VeltoIterableItem<ColourStyle>::title(ColourStyle item)
{
    switch (item) {
    case ColourStyle::colorPalette:
        return "Color palette";
    case ColourStyle::monochrome:
        return "Default";
    case ColourStyle::none:
        return "None";
    }
    return {};
}

std::string_view VeltoIterableItem<ImportAudioMode>::title(ImportAudioMode item)
{
    switch (item) {
    case ImportAudioMode::copyAndConvert:
        return "Copy & Convert";
    case ImportAudioMode::copy:
        return "Copy";
    case ImportAudioMode::addWithoutCopying:
        return "Add without copying";
    }
    return {};
}

std::string_view VeltoIterableItem<ImportMode>::title(ImportMode item)
{
    switch (item) {
    case ImportMode::routing:
        return "Routing";
    case ImportMode::trackPreset:
        return "Track preset";
    case ImportMode::matchTemplate:
        return "Match template";
    }
    return {};
}

std::string_view VeltoIterableItem<NormalizeInputMode>::title(NormalizeInputMode item)
{
    switch (item) {
    case NormalizeInputMode::multiInput:
        return "Multi-input";
    case NormalizeInputMode::mono:
        return "Mono";
    }
    return {};
}

std::string_view VeltoIterableItem<NormalizeMode>::title(NormalizeMode item)
{
    switch (item) {
    case NormalizeMode::peak:
        return "Peak";
    case NormalizeMode::rms:
        return "RMS";
    }
    return {};
}

// The stored forms are "veltoRename" and "keepOriginal" in the case table, so rewording a title
// leaves saved settings readable.
std::string_view VeltoIterableItem<RenameMode>::title(RenameMode item)
{
    switch (item) {
    case RenameMode::veltoRename:
        return "Velto rename";
    case RenameMode::keepOriginal:
        return "Keep original";
    }
    return {};
}

std::string_view VeltoIterableItem<TrackHeight>::title(TrackHeight item)
{
    switch (item) {
    case TrackHeight::small:
        return "Small";
    case TrackHeight::medium:
        return "Medium";
    case TrackHeight::large:
        return "Large";
    case TrackHeight::jumbo:
        return "Jumbo";
    }
    return {};
}

} // namespace quenda
