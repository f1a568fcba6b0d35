#pragma once

#include <string>
#include <string_view>

namespace quenda {

// The name a template folder or track gives a category: the decoration engineers put in front
// of folder and bus names ("ƒ Drums", "Σ Vox", "-- Keys --") is dropped, that is leading blanks,
// punctuation, symbols and the letters ƒ, Ƒ and Σ; then blanks are trimmed at both ends.
// Nothing after the first kept character is dropped, so "-- Keys --" gives "Keys --".
std::string templateNameKey(std::string_view name);

} // namespace quenda
