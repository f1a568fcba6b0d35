#pragma once

// How the operations read reply bodies: parsed as general JSON, members picked out by hand,
// so that a reply missing one member fails with a sentence that names it (or is read leniently
// where the operation says so), and bodies quoted in log lines are cut short.

#include <VeltoProToolsKit/client/PTSLCommand.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/PTSLVersion.h>

#include <SystemKit/coding/Value.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptk::internal {

// The body as the strict JSON parser reads it (an object or an array at the top); malformed
// text throws the parser's sk::coding::DecodingError. Text that is not UTF-8 gives none: it
// counts as a reply without the wanted members.
std::optional<sk::coding::Value> parseReplyBody(std::string_view body);

// The top level of a parsed reply when it is an object, else null.
const sk::coding::Object* replyObject(const std::optional<sk::coding::Value>& reply);

// The member when it is a JSON string; null when the object is null or the member is absent
// or of another kind.
const std::string* stringMember(const sk::coding::Object* object, std::string_view key);
// The member's text trimmed of blanks and tabs; empty when it is absent or not a string.
std::string trimmedTextMember(const sk::coding::Object& object, std::string_view key);
// True only for a JSON true.
bool isTrueMember(const sk::coding::Object& object, std::string_view key);

// The elements of an array whose elements are all objects, moved out of it; none when the
// value is null, absent, not an array, or holds anything but objects.
std::optional<std::vector<sk::coding::Object>> takeObjectArray(sk::coding::Value* value);

// commandFailed "PTSL <command> response missing '<member>'".
PTSLError responseMissing(PTSLCommand command, std::string_view member);

// A reply body quoted in a log line: its first `limit` characters (user-perceived ones).
inline constexpr std::size_t shortQuote = 300;
inline constexpr std::size_t longQuote = 500;
std::string quotedBody(std::string_view body, std::size_t limit);

// The host in log lines: "2025.10.0", or "unknown" before a version is detected.
std::string hostText(const std::optional<PTSLVersion>& host);

// "SR_48000" → 48000: the digits of the last "_" piece; 44100 when there are none or they do
// not read as a 64-bit decimal.
std::int64_t sampleRateFromPTSL(std::string_view text);
// "Bit32Float" → 32: the digits of the whole text; 24 when there are none or they do not read.
std::int64_t bitDepthFromPTSL(std::string_view text);

// The samples from `from` to `to` (decimal integer texts), never negative; 0 when either text
// is not a decimal integer.
std::int64_t rollLength(std::string_view from, std::string_view to);

} // namespace ptk::internal
