#pragma once

// Text rules that several model values share, kept in one place so that every screen, job and
// automation step agrees on them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// Joins the parts of labels and one-line summaries: blank, middle dot (U+00B7), blank.
inline constexpr std::string_view middleDotSeparator = " \u00B7 ";
std::string joinedWithMiddleDot(const std::vector<std::string>& parts);

// Re-cases character by character: the first character and each one right after " ", ".",
// "_" or "-" is upper-cased, every other one lower-cased; the separators stay as they are.
std::string capitalizedWords(std::string_view text);

// A track or route name without its channel-format suffix: "Drums (Stereo)" → "Drums".
// Blanks and tabs are trimmed; a suffix that names no known format is kept; case is kept.
// The parentheses count only as characters of their own (not carrying a combining mark).
std::string canonicalName(std::string_view name);

// The user-perceived characters (extended grapheme clusters) of the text, in order.
std::vector<std::string> graphemeClusters(std::string_view text);
std::size_t graphemeCount(std::string_view text);
// Whether the text's first characters are those of `prefix`, compared whole and by canonical
// equivalence: "e\u0301x" begins with "\u00E9" but not with "e".
bool hasCharacterPrefix(std::string_view text, std::string_view prefix);
// Equal ignoring letter case, without locale rules and by canonical equivalence ("STRASSE"
// equals "straße").
bool equalIgnoringCase(std::string_view a, std::string_view b);
// What equalIgnoringCase compares: two texts are equal ignoring case when their keys are equal.
std::string ignoringCaseKey(std::string_view text);

// The one comparison key of instrument, category and label words: lower-cased, blanks and
// tabs trimmed (line breaks stay), then one final "s" dropped from a word of four or more
// characters ("Drums" → "drum", "Bass" → "bas", "sfx" stays). The key is in NFC.
std::string normalizedVocabularyWord(std::string_view text);

// Unicode's numeric characters (general categories Nd, Nl and No), not only ASCII digits.
bool isNumericCharacter(char32_t c);
// True when the text has at least one character and every one is numeric.
bool isAllNumeric(std::string_view text);

} // namespace quenda
