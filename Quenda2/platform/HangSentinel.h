#pragma once

#include <SystemKit/time/Date.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenda::HangSentinel {

// The marker that tells the hang report which import phase the program was in.
inline constexpr std::string_view importPhaseFileName = "import-phase.txt";

// Replaces "<folder>/import-phase.txt" atomically with one line, no line break:
// "2026-01-31T09:15:00Z | <pid> | <phase> | <detail>". Creates the folder first. File errors
// are swallowed: the marker must never disturb the import it describes.
void recordImportPhase(std::string_view phase, std::string_view detail, const std::filesystem::path& folder);
void recordImportPhase(std::string_view phase, std::string_view detail, const std::filesystem::path& folder,
                       sk::Date now);

// Deletes the marker; a missing file or any other error is ignored.
void clearImportPhase(const std::filesystem::path& folder);

// The marker's line, read under the same lock as the writes; none when there is no marker.
std::optional<std::string> readImportPhase(const std::filesystem::path& folder);

// "2026-01-31T09:15:00Z": whole seconds, UTC. A time outside the years 1 to 9999 (or not a
// number) is held at the nearest end.
std::string iso8601(sk::Date date);

} // namespace quenda::HangSentinel
