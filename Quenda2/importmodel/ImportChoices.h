#pragma once
// The import screen's choices: where the import goes, which control holds the keyboard focus and
// how a click on a routing row selects. Where the audio lands (ImportationType) and where the
// tracks land (PlaceTracksType) are the job's own enumerations; their titles are here.
#include <Quenda2/model/ImportEnums.h>

#include <array>
#include <optional>
#include <string_view>

namespace quenda {

enum class DestinationType { currentSession, newSession, existingSession, template_ };
inline constexpr std::array allDestinationTypes{DestinationType::currentSession, DestinationType::newSession,
                                                DestinationType::existingSession, DestinationType::template_};
// "Current Session", "New Session", "Existing Session", "Template": also the step's labels.
std::string_view rawValue(DestinationType type);
// An exact, case-sensitive match of a raw value; anything else gives none.
std::optional<DestinationType> destinationTypeFromRaw(std::string_view raw);

inline constexpr std::array allImportationTypes{ImportationType::sessionStart, ImportationType::selection,
                                                ImportationType::marker, ImportationType::spot};
inline constexpr std::array allPlaceTracksTypes{PlaceTracksType::topOfSession, PlaceTracksType::bottomOfSession,
                                                PlaceTracksType::inRoutingFolder, PlaceTracksType::belowATrack};
// What the pickers show ("Session Start", "In Routing Folder"); the stored forms are the coded ones.
std::string_view title(ImportationType type);
std::string_view title(PlaceTracksType type);

enum class ImportFocusField { destination, spotPosition, sessionName };

// The gesture of one click on a routing row: plain, Ctrl (toggle) or Shift (range).
enum class RoutingClickKind { replace, toggle, range };

} // namespace quenda
