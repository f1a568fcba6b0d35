/*
 * Compares export categories and converts them to and from their stored object form. The key
 * strings in encode and decode must agree pair by pair, since a key changed on one side would load
 * as its default.
 */
#include <Quenda2/model/ExportCategory.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {

bool ExportCategory::operator==(const ExportCategory& other) const
{
    // An é stored as one code point equals an e followed by a combining accent.
    const auto sameText = [](const std::string& a, const std::string& b) { return sk::text::equalCanonical(a, b); };
    return sameText(id, other.id) && sameText(categoryName, other.categoryName) && routeOutput == other.routeOutput
           && std::equal(folders.begin(), folders.end(), other.folders.begin(), other.folders.end(), sameText)
           && colorArgb == other.colorArgb && match == other.match && selected == other.selected && mode == other.mode;
}

} // namespace quenda

namespace sk::coding {

Value Codec<quenda::ExportCategory>::encode(const quenda::ExportCategory& c)
{
    return ObjectEncoder()
        .set("id", c.id)
        .set("categoryName", c.categoryName)
        .set("routeOutput", c.routeOutput)
        .set("folders", c.folders)
        .set("color", c.colorArgb)
        .set("match", c.match)
        .set("selected", c.selected)
        .set("mode", c.mode)
        .finish();
}

quenda::ExportCategory Codec<quenda::ExportCategory>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    quenda::ExportCategory c;
    c.id = o.valueOr<std::string>("id", {});
    c.categoryName = o.valueOr<std::string>("categoryName", {});
    c.routeOutput = o.optional<quenda::RouteOutput>("routeOutput");
    c.folders = o.valueOr<std::vector<std::string>>("folders", {});
    // The fallback 0xFFFF6B3D reads as alpha FF, red FF, green 6B and blue 3D, an opaque color.
    c.colorArgb = o.valueOr<std::uint32_t>("color", quenda::ExportCategory::defaultColorArgb);
    c.match = o.valueOr("match", false);
    c.selected = o.valueOr("selected", false);
    c.mode = o.valueOr("mode", quenda::Mode::solo);
    return c;
}

} // namespace sk::coding
