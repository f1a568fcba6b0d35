/*
 * Converts session clips and packed colours into editor and screen values, through functions that
 * keep no state.
 */
#include <Quenda2/ui/SessionClipPlacements.h>

#include <utility>

namespace quenda::ui {

std::vector<ve::ClipPlacement> clipPlacements(const std::vector<ptk::SessionClipImport>& sessionClips)
{
    std::vector<ve::ClipPlacement> placements;
    placements.reserve(sessionClips.size());
    for (const ptk::SessionClipImport& clip : sessionClips) {
        placements.push_back(ve::ClipPlacement{
            .id = QUuid::createUuid(),
            .fileURL = clip.fileURL,
            .startTime = clip.startTime,
            .sourceStart = clip.sourceStart,
            .duration = clip.duration,
            .name = std::nullopt,
        });
    }
    return placements;
}

QColor colorFromArgb(std::uint32_t argb)
{
    // Shifts the wanted byte down and scales it to 0..1: 0x80FF0000 gives alpha 128/255, about
    // 0.5, and red 1.0.
    const auto channel = [argb](int shift) { return static_cast<double>((argb >> shift) & 0xFFu) / 255.0; };
    return QColor::fromRgbF(static_cast<float>(channel(16)), static_cast<float>(channel(8)),
                            static_cast<float>(channel(0)), static_cast<float>(channel(24)));
}

// 0x80336699 becomes 0x336699.
std::uint32_t editorCategoryColor(std::uint32_t argb)
{
    return argb & 0x00FFFFFFu;
}

// Masks first, so a stray high byte in the input has no effect. 0x336699 becomes 0xFF336699; an
// alpha other than 0xFF therefore does not survive the round trip.
std::uint32_t argbFromEditorCategoryColor(std::uint32_t rgb)
{
    return 0xFF000000u | (rgb & 0x00FFFFFFu);
}

ve::TrackCategory editorTrackCategory(std::string name, std::uint32_t argb)
{
    return ve::TrackCategory{.name = std::move(name), .color = editorCategoryColor(argb)};
}

} // namespace quenda::ui
