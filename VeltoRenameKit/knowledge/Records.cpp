#include <VeltoRenameKit/knowledge/Records.h>

#include <array>

namespace vrk::kb {

namespace {

// In the options' order, so an option's position is its index here.
constexpr std::array<std::string_view, 4> optionRawValues{"main", "strong", "info", "weak"};

} // namespace

std::optional<Option> makeOption(std::string_view raw)
{
    for (std::size_t i = 0; i < optionRawValues.size(); ++i) {
        if (optionRawValues[i] == raw) {
            return static_cast<Option>(i);
        }
    }
    return std::nullopt;
}

std::string_view rawValue(Option option)
{
    return optionRawValues.at(static_cast<std::size_t>(option));
}

} // namespace vrk::kb
