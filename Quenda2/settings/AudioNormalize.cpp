/*
 * Converts the normalisation settings to and from a keyed object. Encoding writes the fields as
 * they stand, while decoding looks up each key and hands the possibly absent member to a helper
 * that falls back to a default. The target goes through targetOf, because it can come from either
 * of two keys.
 */
#include <Quenda2/settings/AudioNormalize.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace sk::coding {
namespace {

std::optional<double> numberOf(const Value* member)
{
    if (!member) {
        return std::nullopt;
    }
    switch (member->kind()) {
    case Value::Kind::integer:
        return static_cast<double>(*member->as<std::int64_t>());
    case Value::Kind::real:
        return *member->as<double>();
    case Value::Kind::float32:
        return static_cast<double>(*member->as<float>());
    default:
        return std::nullopt;
    }
}

bool booleanOr(const Value* member, bool fallback)
{
    const bool* value = member ? member->as<bool>() : nullptr;
    return value ? *value : fallback;
}

float targetOf(const Object& object)
{
    using quenda::AudioNormalize;
    if (const std::optional<double> target = numberOf(object.find("targetDBFS"))) {
        // Checked before the clamp because NaN compares false with both limits and would come
        // through unchanged. Either infinity also gives 0, not the nearer limit.
        if (!std::isfinite(*target)) {
            return 0;
        }
        // A stored -75 becomes -60 and a stored 3 becomes 0.
        return static_cast<float>(
            std::clamp(*target, double{AudioNormalize::lowestTargetDBFS}, double{AudioNormalize::highestTargetDBFS}));
    }
    // Reached only when "targetDBFS" is absent or not a number; a non-finite number there has
    // already returned 0 and doesn't fall through to the level.
    const Value* level = object.find("targetLevel");
    if (!level || level->isNull()) {
        return 0;
    }
    return quenda::levelDBFS(quenda::readNormalizeLevel(*level));
}

} // namespace

Value Codec<quenda::AudioNormalize>::encode(const quenda::AudioNormalize& settings)
{
    return ObjectEncoder()
        .set("isEnabled", settings.isEnabled)
        .set("targetDBFS", settings.targetDBFS)
        .set("mode", settings.mode)
        .set("scalesWaveform", settings.scalesWaveform)
        .set("inputMode", settings.inputMode)
        .finish();
}

quenda::AudioNormalize Codec<quenda::AudioNormalize>::decode(const Decoder& d)
{
    const quenda::AudioNormalize defaults;
    const Object* object = d.value().as<Object>();
    if (!object) {
        return defaults;
    }
    return {
        .isEnabled = booleanOr(object->find("isEnabled"), defaults.isEnabled),
        .targetDBFS = targetOf(*object),
        .mode = quenda::caseOr(object->find("mode"), defaults.mode),
        .scalesWaveform = booleanOr(object->find("scalesWaveform"), defaults.scalesWaveform),
        .inputMode = quenda::caseOr(object->find("inputMode"), defaults.inputMode),
    };
}

} // namespace sk::coding
