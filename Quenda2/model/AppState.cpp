#include <Quenda2/model/AppState.h>

#include <SystemKit/defaults/UserDefaults.h>

namespace quenda {

std::string_view caseName(AppState state)
{
    switch (state) {
    case AppState::dashboard: return "dashboard";
    case AppState::organize: return "organize";
    case AppState::export_: return "export";
    case AppState::import_: return "import";
    case AppState::processing: return "processing";
    }
    return "dashboard";
}

AppVariant storedAppVariant(const sk::UserDefaults& defaults)
{
    const std::optional<std::string> text = defaults.string(appVariantDefaultsKey);
    const std::optional<AppVariant> variant = text ? sk::coding::fromRawValue<AppVariant>(*text) : std::nullopt;
    return variant.value_or(AppVariant::normal);
}

} // namespace quenda

namespace sk::coding {

Value Codec<quenda::AppState>::encode(quenda::AppState state)
{
    return encodeCase(quenda::caseName(state));
}

quenda::AppState Codec<quenda::AppState>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    std::optional<quenda::AppState> found;
    const Value* payload = nullptr;
    std::string_view key;
    int count = 0;
    for (const auto& [name, value] : o.members()) {
        for (quenda::AppState state : quenda::allAppStates) {
            if (quenda::caseName(state) == name) {
                found = state;
                payload = &value;
                key = name;
                ++count;
            }
        }
    }
    if (count != 1)
        d.fail(DecodingError::Kind::typeMismatch, "Invalid number of keys found, expected one.");
    // The case carries nothing, but its value must still be a keyed record.
    (void)Decoder(*payload, d, key).object();
    return *found;
}

} // namespace sk::coding
