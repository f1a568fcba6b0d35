/*
 * Maps the simulator's enumeration values to the words of a host's vocabulary and back. A Word row
 * pairs one value with its two spellings, and a Words span views a table of such rows. readWord
 * goes from text to value and spell from value to text; both take the vocabulary, which
 * HostPersonality::vocabulary gives for a release. Neither reports an error: readWord answers
 * nullopt and spell an empty text, so callers must check. The tables themselves are defined in
 * Words.cpp.
 */
#pragma once

#include <ProToolsSimulator/host/HostPersonality.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/TimeFormat.h>
#include <ProToolsSimulator/model/Track.h>

#include <optional>
#include <span>
#include <string_view>

namespace ptsim {

// One enumeration value with its spelling before Pro Tools 2025.6 and from 2025.6 on. Values
// that never changed carry the same text twice; an empty text means the value has no spelling
// in that vocabulary.
template <class E> struct Word {
    E value;
    std::string_view legacy;
    std::string_view current;

    std::string_view in(Vocabulary vocabulary) const { return vocabulary == Vocabulary::legacy ? legacy : current; }
};

// A view that owns no rows: it is cheap to pass by value, but the array behind it must outlive it.
// E is deduced from a span, not from a plain array, so pass the constants in words.
template <class E> using Words = std::span<const Word<E>>;

// Matches the whole text, case included, against the given vocabulary alone: "TT_Audio" is not
// found when reading as current.
template <class E> std::optional<E> readWord(Words<E> words, std::string_view text, Vocabulary vocabulary)
{
    for (const Word<E>& word : words) {
        const std::string_view spelling = word.in(vocabulary);
        // Without the check for empty, an empty text read from legacyTimeType as current would
        // match its first row and come back as samples.
        if (!spelling.empty() && spelling == text) {
            return word.value;
        }
    }
    return std::nullopt;
}

// The result views the table's own text, so nothing is allocated. For a value without a row it is
// empty, unlike the descriptor-based spell in Vocabulary.h, which falls back to the number's
// digits.
template <class E> std::string_view spell(Words<E> words, E value, Vocabulary vocabulary)
{
    for (const Word<E>& word : words) {
        if (word.value == value) {
            return word.in(vocabulary);
        }
    }
    return {};
}

// Lookups compare values and never use them as an index, so the order of enumerators need not
// match the order of rows. A new enumerator needs a row in its table.
enum class ImportType { audio, session };
enum class AudioOperation { add, copy, convert, automatic };
enum class MediaDestination { newTrack, clipList, mainVideoTrack, none };
enum class MediaLocation { sessionStart, songStart, selection, spot, none };
enum class SpotLocationType { start, syncPoint, end };
enum class AudioMediaOptions { linkToSource, copyFromSource, consolidateFromSource, forceToTargetFormat };
enum class VideoMediaOptions { linkToSource, copyFromSource };
// none comes first here, so a value-initialized MatchTrackOptions is none; a value-initialized
// MediaDestination is newTrack instead.
enum class MatchTrackOptions { none, matchTracks, importAsNewTrack };
enum class MainPlaylistOptions { replaceExisting, overlayNew, doNotImport };
enum class TimeCodeMappingOptions { maintainAbsolute, maintainRelative, mapStartTimeCodeTo };
enum class InsertionPoint { before, after, first, last };
enum class SelectionMode { replace, add, subtract };
enum class TrackFilter { all, selected, selectedAndModified, hidden, visible, active, inactive };
enum class ColorPaletteTarget { tracks, clipInstances, clips, groups, markers };
enum class ExportFileType { wav, aiff, mp3, mov, mxfOPAtom, wavADM, m4a, none };
enum class ExportFormat { interleaved, mono, multipleMono, none };
enum class DeliveryFormat { singleFile, filePerMixSource, none };
enum class CompressionType { pcm, none };
enum class FileDestination { sessionFolder, directory, none };
enum class ExportSourceType { output, bus, physicalOut, renderer };
// Goes with words::exportTripleBool; words::tripleBool is keyed by bool and has no unset.
enum class TripleBool { on, off, unset };
enum class SessionInfoOutput { string, file };
enum class TextFormat { utf8, textEdit };
enum class IOSettings { none, last, stereoMix, filmMix51, smpteMix51, dtsMix51, userDefined };
enum class MP3BitRate { kbps128, kbps160, kbps192, kbps224, kbps256, kbps320 };
enum class MP3Quality { low, highest };

namespace words {
// extern is needed here: without it each const would be local to the source file that includes
// this header and would lack its table.
extern const Words<TrackType> trackType;
extern const Words<TrackFormat> trackFormat;
extern const Words<Timebase> timebase;
extern const Words<InsertionPoint> insertionPoint;
extern const Words<SelectionMode> selectionMode;
extern const Words<TrackFilter> trackFilter;
extern const Words<ColorPaletteTarget> colorPaletteTarget;
extern const Words<ImportType> importType;
extern const Words<AudioOperation> audioOperation;
extern const Words<MediaDestination> mediaDestination;
extern const Words<MediaLocation> mediaLocation;
extern const Words<SpotLocationType> spotLocationType;
extern const Words<AudioMediaOptions> audioMediaOptions;
extern const Words<VideoMediaOptions> videoMediaOptions;
extern const Words<MatchTrackOptions> matchTrackOptions;
extern const Words<MainPlaylistOptions> mainPlaylistOptions;
extern const Words<TimeCodeMappingOptions> timeCodeMappingOptions;
extern const Words<TimeType> timeType;           // "TLType_Samples", ... for every host
extern const Words<TimeType> legacyTimeType;     // "Samples", ... the words older hosts take instead
extern const Words<bool> tripleBool;             // the true/false words of the timeline selection
extern const Words<TripleBool> exportTripleBool; // "TB_True", ... in the export-mix body, every host
// Keyed by the rate in hertz, so 44100 is spelled "SR_44100".
extern const Words<int> sampleRate;
extern const Words<BitDepth> bitDepth;
extern const Words<SessionFileType> sessionFileType;
extern const Words<IOSettings> ioSettings;
extern const Words<ExportFileType> exportFileType;
extern const Words<ExportFormat> exportFormat;
extern const Words<DeliveryFormat> deliveryFormat;
extern const Words<CompressionType> compressionType;
extern const Words<FileDestination> fileDestination;
extern const Words<ExportSourceType> exportSourceType;
extern const Words<MP3BitRate> mp3BitRate;
extern const Words<MP3Quality> mp3Quality;
extern const Words<SessionInfoOutput> sessionInfoOutput;
extern const Words<TextFormat> textFormat;
} // namespace words

} // namespace ptsim
