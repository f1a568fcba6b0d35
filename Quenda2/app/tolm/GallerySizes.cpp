/*
 * Chooses the sizes one fixture is rendered at by trying three sources in order: the list declared
 * on the root object, the rounded implicit size of a Quick item, and the fixed fallback. The
 * declared list is taken whole or not at all, so one bad entry moves the choice on to the next
 * source. The result therefore holds at least one size.
 */
#include <app/tolm/GallerySizes.h>

#include <QJSValue>
#include <QQuickItem>
#include <QVariant>
#include <QVariantList>

#include <cmath>
#include <optional>

namespace quenda::app::tolm {

namespace {

std::optional<int> galleryWholePoints(const QVariant& value)
{
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QString || number < 1
        || number > 16384 || std::trunc(number) != number) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

std::optional<std::vector<GallerySize>> galleryDeclaredSizes(const QObject& root)
{
    QVariant declared = root.property("gallerySizes");
    // A QML `var` property can hand over its array wrapped in a QJSValue; unwrapping it makes the
    // list tests below apply.
    if (declared.metaType() == QMetaType::fromType<QJSValue>()) {
        declared = declared.value<QJSValue>().toVariant();
    }
    if (!declared.isValid() || declared.typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    std::vector<GallerySize> sizes;
    for (const auto& entry : declared.toList()) {
        if (entry.typeId() != QMetaType::QVariantList || entry.toList().size() != 2) {
            return std::nullopt;
        }
        const auto pair = entry.toList();
        const auto width = galleryWholePoints(pair.at(0));
        const auto height = galleryWholePoints(pair.at(1));
        if (!width || !height) {
            return std::nullopt;
        }
        sizes.push_back({*width, *height});
    }
    if (sizes.empty()) {
        return std::nullopt;
    }
    return sizes;
}

} // namespace

std::vector<GallerySize> gallerySizes(const QObject& root)
{
    if (auto declared = galleryDeclaredSizes(root)) {
        return *declared;
    }
    if (const auto* item = qobject_cast<const QQuickItem*>(&root)) {
        const int width = static_cast<int>(std::round(item->implicitWidth()));
        const int height = static_cast<int>(std::round(item->implicitHeight()));
        // Tested after rounding, so an implicit width of 0.4 becomes 0 and leads to the fallback.
        if (width > 0 && height > 0) {
            return {{width, height}};
        }
    }
    return {galleryFallbackSize};
}

} // namespace quenda::app::tolm
