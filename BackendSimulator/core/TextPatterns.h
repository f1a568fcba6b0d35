#pragma once

// The text patterns the services read from their callers, matched by loops over the text: no
// regular expression, no recursion, and at most text length × pattern length steps, so that no
// request can exhaust the stack or the processor with a long or crafted text.

#include <cstddef>
#include <string_view>

namespace backendsim {

// A LIKE pattern as the table API takes it: "*" or "%" is any run of characters (line breaks
// too), "_" is one character, anything else itself; `ignoreCase` folds ASCII letters (ilike).
bool likeMatches(std::string_view pattern, std::string_view text, bool ignoreCase);

// A redirect allow-list pattern as the authentication service reads it: "*" is a run of
// characters within one part of the host or path (it stops at "." and "/"), "**" is any run.
bool redirectPatternMatches(std::string_view pattern, std::string_view url);

// How deep the arrays and objects of a JSON text nest (brackets inside strings do not count),
// read without parsing, so that a request can be refused before a parser or a copy of the
// value recurses that deep.
std::size_t jsonNestingDepth(std::string_view text);

// Whether every character of `text` is an ASCII letter, digit or one of `others`.
bool isAsciiWord(std::string_view text, std::string_view others);

// "YYYY-MM-DD" in ASCII digits (the shape only, not the calendar).
bool isIsoDateShape(std::string_view text);

// 8-4-4-4-12 hexadecimal digits, either case.
bool isUuidShape(std::string_view text);

// An e-mail address as the authentication service accepts one: a local part of letters,
// digits and !#$%&'*+/=?^_`{|}~.- , an "@", and dot-separated host labels of 1 to 63 letters,
// digits and hyphens that neither begin nor end with a hyphen.
bool isEmailShape(std::string_view text);

} // namespace backendsim
