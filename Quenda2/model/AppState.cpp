/*
 * Turns the main window's screen into its stored record and back, and reads the window variant
 * from the user defaults. Encoding and decoding both take their names from caseName, so the two
 * directions cannot drift apart.
 */
#include <Quenda2/model/AppState.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <algorithm>
#include <array>

namespace quenda {

std::string_view caseName(AppState state)
{
    switch (state) {
    case AppState::dashboard:
        return "dashboard";
    case AppState::organize:
        return "organize";
    case AppState::export_:
        return "export";
    case AppState::import_:
        return "import";
    case AppState::processing:
        return "processing";
    }
    // Reached only by a value outside the enumerators, as the switch returns for each of them.
    return "dashboard";
}

AppVariant storedAppVariant(const sk::UserDefaults& defaults)
{
    const std::optional<std::string> text = defaults.string(appVariantDefaultsKey);
    const std::optional<AppVariant> variant = text ? sk::coding::fromRawValue<AppVariant>(*text) : std::nullopt;
    // Covers both a missing key and a text that names no variant.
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
    // Filled in the order of allAppStates, so a name's index is also its state's index.
    std::array<std::string_view, quenda::allAppStates.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = quenda::caseName(quenda::allAppStates[i]);
    }
    const CaseDecoder c(d, std::span<const std::string_view>(names));
    // The case carries nothing, but its value must still be a keyed record.
    (void)c.payload();
    // Relies on the case decoder having accepted only a listed name; otherwise the index would be
    // one past the end.
    return quenda::allAppStates[std::size_t(std::find(names.begin(), names.end(), c.name()) - names.begin())];
}

} // namespace sk::coding
