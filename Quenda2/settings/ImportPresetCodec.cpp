/*
 * Turns preset bytes into import defaults with an optional export scheme, and writes the current
 * form back as JSON text. Reading parses the JSON once and offers the same document to two readers
 * in turn, the current form first and the older one second. Each reader answers a decoding failure
 * with an empty result, so the next can try, and one error is thrown when neither succeeds. The
 * codecs at the end define the keys that both directions share.
 */
#include <Quenda2/settings/ImportPresetCodec.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/settings/VeltoLegacyPreset.h>

#include <string_view>

namespace quenda::ImportPresetCodec {
namespace {

// A decoding failure anywhere in the document, even deep inside the defaults, counts as "not this
// form", so its details are lost and the older reader is tried next. Exceptions of other types
// pass through.
std::optional<Contents> readVBus(const sk::coding::Value& document)
{
    try {
        VBusPreset preset = sk::coding::decode<VBusPreset>(document);
        return Contents{std::move(preset.defaults), std::move(preset.export_)};
    } catch (const sk::coding::DecodingError&) {
        return std::nullopt;
    }
}

// An older preset counts only with an "instrument_classes" array, even an empty one.
std::optional<Contents> readLegacy(const sk::coding::Value& document)
{
    try {
        const auto legacy = sk::coding::decode<VeltoLegacyPreset>(document);
        if (!legacy.instrument_classes) {
            return std::nullopt;
        }
        return Contents{legacy.importDefaults(), std::nullopt};
    } catch (const sk::coding::DecodingError&) {
        return std::nullopt;
    }
}

} // namespace

Contents decode(std::span<const std::uint8_t> data)
{
    // The bytes are viewed in place, without a copy, so the view is good only while the caller's
    // data lives.
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::optional<sk::coding::Value> document;
    try {
        document = sk::coding::readJson(text);
    } catch (const sk::coding::DecodingError&) {
    }
    // Empty when the text was not valid JSON. Such a file ends in the same error as valid JSON of
    // an unknown form.
    if (document) {
        if (auto contents = readVBus(*document)) {
            return std::move(*contents);
        }
        if (auto contents = readLegacy(*document)) {
            return std::move(*contents);
        }
    }
    throw CoreError::invalidState(std::string(unrecognisedFileText));
}

sk::Data encode(const ImportDefaults& defaults, const std::vector<ExportCategory>& categories,
                ExportCategorySourceMode sourceMode)
{
    // The export part is set even when there are no categories, so a file written here carries an
    // "export" object, unlike one converted from the older form.
    const VBusPreset preset{
        .format = std::string(VBusPreset::formatName),
        .defaults = defaults,
        .export_ = ExportScheme{.categories = categories, .sourceMode = sourceMode},
    };
    const std::string text = sk::coding::toJson(preset, {.pretty = true, .sortedKeys = true});
    return sk::Data(text.begin(), text.end());
}

} // namespace quenda::ImportPresetCodec

namespace sk::coding {

Value Codec<quenda::ExportScheme>::encode(const quenda::ExportScheme& scheme)
{
    return ObjectEncoder().set("categories", scheme.categories).set("sourceMode", scheme.sourceMode).finish();
}

quenda::ExportScheme Codec<quenda::ExportScheme>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {
        .categories = o.valueOr<std::vector<quenda::ExportCategory>>("categories", {}),
        .sourceMode = o.valueOr("sourceMode", quenda::ExportCategorySourceMode::routing),
    };
}

Value Codec<quenda::VBusPreset>::encode(const quenda::VBusPreset& preset)
{
    return ObjectEncoder()
        .set("format", preset.format)
        .set("defaults", preset.defaults)
        .set("export", preset.export_)
        .finish();
}

quenda::VBusPreset Codec<quenda::VBusPreset>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // The missing "defaults" key is what turns other JSON objects away: `required` then throws,
    // and readVBus passes the document on to the older reader. The format text plays no part in
    // that choice.
    return {
        .format = o.valueOr("format", std::string(quenda::VBusPreset::formatName)),
        .defaults = o.required<quenda::ImportDefaults>("defaults"),
        .export_ = o.optional<quenda::ExportScheme>("export"),
    };
}

} // namespace sk::coding
