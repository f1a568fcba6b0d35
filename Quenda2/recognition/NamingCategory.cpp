#include <Quenda2/recognition/CoreMLAudioAnalysis.h>

#include <SystemKit/text/Text.h>

#include <array>
#include <utility>

namespace quenda {

// The classifier's category words and the model's labels meet here: a word the model has no
// label for names nothing.
std::optional<std::string> CoreMLAudioAnalysis::namingCategory(std::string_view categoryWord)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> known{{
        {"BASS", "bass"},
        {"BRASS", "brass"},
        {"DRUMS", "drums"},
        {"PERCUSSION", "drums"},
        {"GUITARS", "guitar"},
        {"KEYBOARDS", "keys"},
        {"SFX", "sfx"},
        {"STRINGS", "strings"},
        {"VOCALS", "vocal"},
        {"BACKING VOCALS", "vocal"},
        {"WOODWIND", "woodwinds"},
        {"WOODWINDS", "woodwinds"},
        {"WINDS", "woodwinds"},
    }};
    const std::string upper = sk::text::uppercased(categoryWord);
    for (const auto& [word, category] : known) {
        if (upper == word) {
            return std::string(category);
        }
    }
    return std::nullopt;
}

} // namespace quenda
