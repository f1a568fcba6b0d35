#pragma once

// The sizes a gallery fixture is rendered at by scripts/screenshots.sh. A fixture names them on
// its root object as `property var gallerySizes: [[width, height], ...]` (whole points, above 0);
// without them it is rendered at its implicit size when it has one, and at 800 × 600 otherwise.

#include <QObject>

#include <vector>

namespace quenda::app::tolm {

struct GallerySize {
    int width = 0;
    int height = 0;
    friend bool operator==(const GallerySize&, const GallerySize&) = default;
};

inline constexpr GallerySize galleryFallbackSize{800, 600};

// A `gallerySizes` that is not a list of pairs of positive whole numbers counts as absent.
std::vector<GallerySize> gallerySizes(const QObject& root);

} // namespace quenda::app::tolm
