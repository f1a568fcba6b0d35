#pragma once
// The notes and warnings of the import screen's placement step, the routing step's track source
// note, and the Template Tracks and Sample Rate cards: every text the page shows that is built
// from the model, so that the page only lays them out.
#include <Quenda2/automation/importsteps/ImportConversion.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <VeltoProToolsKit/model/SessionInfo.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenda::ImportScreenTexts {

// One line under a choice: a plain note or a warning; none shows nothing.
struct Note {
    enum class Kind { none, note, warning };
    Kind kind = Kind::none;
    std::string text;
    bool operator==(const Note&) const = default;
};

// Import At Selection: the failure, the range, or that there is none.
Note selectionNote(const ProToolsImportSessionViewModel& model);
// Import At Marker: a failed read, a session without markers, or a typed position no marker has.
Note markerNote(const ProToolsImportSessionViewModel& model);
// Under Place Tracks while no session's tracks can be read.
Note belowATrackNote(const ProToolsImportSessionViewModel& model);
// Below a Track when no picker can show: reading, the read's failure, or no tracks.
Note anchorNote(const ProToolsImportSessionViewModel& model);
// The tooltip of the small spinner beside a list being read again.
inline constexpr std::string_view anchorsRereadTooltip =
    "Re-reading this session\u2019s tracks \u2014 the list below it is the last one read.";
// "Kick"; "Drums  \u2013  Folder" for a track that is not an audio track.
std::string anchorLabel(const PlacementAnchor& anchor);
// "2 Track Presets in Avid", "No audio tracks in the template to duplicate from", ...
std::string trackSourceNote(const ProToolsImportSessionViewModel& model, const std::filesystem::path& presetsFolder);

// The Template Tracks card's help text.
std::string templateTracksHelp(bool templateIsSet);

// The editor's audio files at a rate other than the open destination session's; none while the
// destination is not the session open in Pro Tools.
std::optional<ImportConversion::FormatMismatch>
sampleRateMismatch(const ProToolsImportSessionViewModel& model, AppState screen,
                   const std::optional<ptk::SessionInfo>& currentSession, const std::vector<ve::Track>& tracks);
std::string sampleRateText(std::int64_t hertz);
std::string sampleRateList(const std::vector<std::int64_t>& rates);
std::string conversionCountMessage(std::int64_t sessionRate, std::int64_t fileCount);
std::string mismatchWarning(const ImportConversion::FormatMismatch& mismatch);
// The Sample Rate card: the conversion count when converting, else the warning.
Note sampleRateNote(const ImportConversion::FormatMismatch& mismatch);

} // namespace quenda::ImportScreenTexts
