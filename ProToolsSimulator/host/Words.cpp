/*
 * Holds the tables that turn the simulator's enumeration values into the words a host reads and
 * writes, and back. The constexpr arrays in the unnamed namespace own the rows, and the constants
 * at the end publish each array as a span, the form readWord and spell in Words.h take. A row
 * gives its legacy spelling first and its current one second, or uses same() for a word both
 * vocabularies share. Lookups scan from the top and stop at the first match, so a value or word
 * should occur once per table and vocabulary. A value without a row still compiles, but spell then
 * returns an empty text for it.
 */
#include <ProToolsSimulator/host/Words.h>

namespace ptsim::words {

namespace {

// A value whose spelling did not change.
template <class E> constexpr Word<E> same(E value, std::string_view text)
{
    // Both spellings view the same characters, so Word::in gives this text for either vocabulary.
    // The views own nothing: text must outlive the table, as a string literal does.
    return {value, text, text};
}

// Reading "TType_Aux" with the current vocabulary gives aux; with the legacy one it matches no row
// and gives nullopt. TrackType also stands in renamedFor2025_6 in Vocabulary.cpp, by which
// knowsWord refuses the TT_ words to a 2025.6 host, so a change to one needs a look at the other.
constexpr Word<TrackType> trackTypes[] = {
    {TrackType::audio, "TT_Audio", "TType_Audio"},
    {TrackType::aux, "TT_Aux", "TType_Aux"},
    {TrackType::midi, "TT_Midi", "TType_Midi"},
    {TrackType::instrument, "TT_Instrument", "TType_Instrument"},
    {TrackType::master, "TT_Master", "TType_Master"},
    {TrackType::vca, "TT_Vca", "TType_Vca"},
    {TrackType::basicFolder, "TT_BasicFolder", "TType_BasicFolder"},
    {TrackType::routingFolder, "TT_RoutingFolder", "TType_RoutingFolder"},
};
// The value none is written "TF_Unknown", not "TF_None", so a word cannot be built from the
// enumerator's name.
constexpr Word<TrackFormat> trackFormats[] = {
    same(TrackFormat::mono, "TF_Mono"),
    same(TrackFormat::stereo, "TF_Stereo"),
    same(TrackFormat::none, "TF_Unknown"),
};
constexpr Word<Timebase> timebases[] = {same(Timebase::samples, "TTB_Samples"), same(Timebase::ticks, "TTB_Ticks")};
// The long prefix resembles the 2025.6 kind, yet older hosts use these words too. A prefix alone
// does not tell which vocabulary a word belongs to.
constexpr Word<InsertionPoint> insertionPoints[] = {
    same(InsertionPoint::before, "TIPoint_Before"),
    same(InsertionPoint::after, "TIPoint_After"),
    same(InsertionPoint::first, "TIPoint_First"),
    same(InsertionPoint::last, "TIPoint_Last"),
};
constexpr Word<SelectionMode> selectionModes[] = {
    same(SelectionMode::replace, "SM_Replace"),
    same(SelectionMode::add, "SM_Add"),
    same(SelectionMode::subtract, "SM_Subtract"),
};
// The legacy words carry no prefix, so "All" or "Selected" has a meaning only together with this
// table. From 2025.6 on the same values need TLFilter_ in front.
constexpr Word<TrackFilter> trackFilters[] = {
    {TrackFilter::all, "All", "TLFilter_All"},
    {TrackFilter::selected, "Selected", "TLFilter_Selected"},
    {TrackFilter::selectedAndModified, "SelectedAndModified", "TLFilter_SelectedAndModified"},
    {TrackFilter::hidden, "Hidden", "TLFilter_Hidden"},
    {TrackFilter::visible, "Visible", "TLFilter_Visible"},
    {TrackFilter::active, "Active", "TLFilter_Active"},
    {TrackFilter::inactive, "Inactive", "TLFilter_Inactive"},
};
constexpr Word<ColorPaletteTarget> colorPaletteTargets[] = {
    same(ColorPaletteTarget::tracks, "CPTarget_Tracks"),
    same(ColorPaletteTarget::clipInstances, "CPTarget_ClipInstances"),
    same(ColorPaletteTarget::clips, "CPTarget_Clips"),
    same(ColorPaletteTarget::groups, "CPTarget_Groups"),
    same(ColorPaletteTarget::markers, "CPTarget_Markers"),
};
constexpr Word<ImportType> importTypes[] = {same(ImportType::audio, "Audio"), same(ImportType::session, "Session")};
// Here automatic pairs with "Default", a word that cannot be derived from the enumerator.
constexpr Word<AudioOperation> audioOperations[] = {
    same(AudioOperation::add, "AddAudio"),
    same(AudioOperation::copy, "CopyAudio"),
    same(AudioOperation::convert, "ConvertAudio"),
    same(AudioOperation::automatic, "Default"),
};
// none is a value with a word of its own: "MD_None" read as legacy gives MediaDestination::none,
// whereas an unknown word gives nullopt. Callers can tell the two apart.
constexpr Word<MediaDestination> mediaDestinations[] = {
    {MediaDestination::newTrack, "MD_NewTrack", "MDestination_NewTrack"},
    {MediaDestination::clipList, "MD_ClipList", "MDestination_ClipList"},
    {MediaDestination::mainVideoTrack, "MD_MainVideoTrack", "MDestination_MainVideoTrack"},
    {MediaDestination::none, "MD_None", "MDestination_None"},
};
constexpr Word<MediaLocation> mediaLocations[] = {
    {MediaLocation::sessionStart, "ML_SessionStart", "MLocation_SessionStart"},
    {MediaLocation::songStart, "ML_SongStart", "MLocation_SongStart"},
    {MediaLocation::selection, "ML_Selection", "MLocation_Selection"},
    {MediaLocation::spot, "ML_Spot", "MLocation_Spot"},
    {MediaLocation::none, "ML_None", "MLocation_None"},
};
// Spelling syncPoint gives "SyncPoint" for legacy and "SLType_SyncPoint" for current.
constexpr Word<SpotLocationType> spotLocationTypes[] = {
    {SpotLocationType::start, "Start", "SLType_Start"},
    {SpotLocationType::syncPoint, "SyncPoint", "SLType_SyncPoint"},
    {SpotLocationType::end, "End", "SLType_End"},
};
// The array's name must differ from the published audioMediaOptions: the same name in the unnamed
// namespace would make its use below ambiguous. The other arrays ending in Words follow the same
// rule.
constexpr Word<AudioMediaOptions> audioMediaOptionWords[] = {
    {AudioMediaOptions::linkToSource, "LinkToSourceAudio", "AMOptions_LinkToSourceAudio"},
    {AudioMediaOptions::copyFromSource, "CopyFromSourceAudio", "AMOptions_CopyFromSourceAudio"},
    {AudioMediaOptions::consolidateFromSource, "ConsolidateFromSourceAudio", "AMOptions_ConsolidateFromSourceAudio"},
    {AudioMediaOptions::forceToTargetFormat, "ForceToTargetSessionFormat", "AMOptions_ForceToTargetSessionFormat"},
};
constexpr Word<VideoMediaOptions> videoMediaOptionWords[] = {
    {VideoMediaOptions::linkToSource, "LinkToSourceVideo", "VMOptions_LinkToSourceVideo"},
    {VideoMediaOptions::copyFromSource, "CopyFromSourceVideo", "VMOptions_CopyFromSourceVideo"},
};
constexpr Word<MatchTrackOptions> matchTrackOptionWords[] = {
    {MatchTrackOptions::none, "MT_None", "MTOptions_None"},
    {MatchTrackOptions::matchTracks, "MT_MatchTracks", "MTOptions_MatchTracks"},
    {MatchTrackOptions::importAsNewTrack, "MT_ImportAsNewTrack", "MTOptions_ImportAsNewTrack"},
};
// doNotImport is an explicit choice with its own word, so reading it yields a value and not
// nullopt.
constexpr Word<MainPlaylistOptions> mainPlaylistOptionWords[] = {
    {MainPlaylistOptions::replaceExisting, "ImportReplaceExistingPlaylists",
     "MPOptions_ImportReplaceExistingPlaylists"},
    {MainPlaylistOptions::overlayNew, "ImportOverlayNewOnExistingPlaylists",
     "MPOptions_ImportOverlayNewOnExistingPlaylists"},
    {MainPlaylistOptions::doNotImport, "DoNotImport", "MPOptions_DoNotImport"},
};
// The enumerators shorten the words: maintainAbsolute stands for "MaintainAbsoluteTimeCodeValues".
// The full text has to match, since lookups compare whole words and not parts of them.
constexpr Word<TimeCodeMappingOptions> timeCodeMappingOptionWords[] = {
    {TimeCodeMappingOptions::maintainAbsolute, "MaintainAbsoluteTimeCodeValues",
     "TCMOptions_MaintainAbsoluteTimeCodeValues"},
    {TimeCodeMappingOptions::maintainRelative, "MaintainRelativeTimeCodeValues",
     "TCMOptions_MaintainRelativeTimeCodeValues"},
    {TimeCodeMappingOptions::mapStartTimeCodeTo, "MapStartTimeCodeTo", "TCMOptions_MapStartTimeCodeTo"},
};
// Both vocabularies share these words, so spelling ticks gives "TLType_Ticks" even for legacy. The
// unprefixed legacy words need a separate table, because a row has room for one legacy spelling.
constexpr Word<TimeType> timeTypes[] = {
    same(TimeType::samples, "TLType_Samples"),       same(TimeType::ticks, "TLType_Ticks"),
    same(TimeType::frames, "TLType_Frames"),         same(TimeType::minSecs, "TLType_MinSecs"),
    same(TimeType::timeCode, "TLType_TimeCode"),     same(TimeType::barsBeats, "TLType_BarsBeats"),
    same(TimeType::feetFrames, "TLType_FeetFrames"), same(TimeType::seconds, "TLType_Seconds"),
};
// The empty second text marks a value without a current spelling: readWord skips it and spell
// returns it as an empty text. ticks, frames and seconds have no row at all, so spelling them from
// this table gives an empty text in both vocabularies.
constexpr Word<TimeType> legacyTimeTypes[] = {
    {TimeType::samples, "Samples", ""},       {TimeType::minSecs, "MinSecs", ""},
    {TimeType::timeCode, "TimeCode", ""},     {TimeType::barsBeats, "BarsBeats", ""},
    {TimeType::feetFrames, "FeetFrames", ""},
};
// Keyed by plain bool, so there is no third state: "TB_None" matches no row and reads as nullopt.
// Spelling true gives "TB_True" for legacy and "TBool_True" for current.
constexpr Word<bool> tripleBools[] = {{true, "TB_True", "TBool_True"}, {false, "TB_False", "TBool_False"}};
// These keep the TB_ words in both vocabularies, so "TBool_True" is not read here even with the
// current one. Unlike tripleBools, this table has a row for unset, written "TB_None".
constexpr Word<TripleBool> exportTripleBools[] = {
    same(TripleBool::on, "TB_True"),
    same(TripleBool::off, "TB_False"),
    same(TripleBool::unset, "TB_None"),
};
// The value is the rate itself and not an enumerator: "SR_48000" reads as 48000. A rate without a
// row, such as 22050, is spelled as an empty text, so the caller must check for that before
// sending it.
constexpr Word<int> sampleRates[] = {
    same(44100, "SR_44100"), same(48000, "SR_48000"),   same(88200, "SR_88200"),
    same(96000, "SR_96000"), same(176400, "SR_176400"), same(192000, "SR_192000"),
};
constexpr Word<BitDepth> bitDepths[] = {
    same(BitDepth::bit16, "Bit16"),
    same(BitDepth::bit24, "Bit24"),
    same(BitDepth::bit32Float, "Bit32Float"),
};
// The wave word here is "FT_WAVE", while the export table below has "EM_WAV". The two tables are
// not interchangeable.
constexpr Word<SessionFileType> sessionFileTypes[] = {
    same(SessionFileType::wave, "FT_WAVE"),
    same(SessionFileType::aiff, "FT_AIFF"),
};
// The enumerators put 51 last because a C++ name cannot begin with a digit; the words have it
// right after IO_.
constexpr Word<IOSettings> ioSettingWords[] = {
    same(IOSettings::none, "IO_None"),
    same(IOSettings::last, "IO_Last"),
    same(IOSettings::stereoMix, "IO_StereoMix"),
    same(IOSettings::filmMix51, "IO_51FilmMix"),
    same(IOSettings::smpteMix51, "IO_51SMPTEMix"),
    same(IOSettings::dtsMix51, "IO_51DTSMix"),
    same(IOSettings::userDefined, "IO_UserDefined"),
};
// M4A has the prefix EMFType_ where its neighbours have EM_, and it keeps that in both
// vocabularies. Making the prefixes uniform would stop the word from being read.
constexpr Word<ExportFileType> exportFileTypes[] = {
    same(ExportFileType::wav, "EM_WAV"),
    same(ExportFileType::aiff, "EM_AIFF"),
    same(ExportFileType::mp3, "EM_MP3"),
    same(ExportFileType::mov, "EM_MOV"),
    same(ExportFileType::mxfOPAtom, "EM_MXFOPAtom"),
    same(ExportFileType::wavADM, "EM_WAVADM"),
    same(ExportFileType::m4a, "EMFType_M4A"),
    same(ExportFileType::none, "EM_None"),
};
constexpr Word<ExportFormat> exportFormats[] = {
    same(ExportFormat::interleaved, "EF_Interleaved"),
    same(ExportFormat::mono, "EF_Mono"),
    same(ExportFormat::multipleMono, "EF_MultipleMono"),
    same(ExportFormat::none, "EF_None"),
};
constexpr Word<DeliveryFormat> deliveryFormats[] = {
    same(DeliveryFormat::singleFile, "EM_DF_SingleFile"),
    same(DeliveryFormat::filePerMixSource, "EM_DF_FilePerMixSource"),
    same(DeliveryFormat::none, "EM_DF_None"),
};
constexpr Word<CompressionType> compressionTypes[] = {same(CompressionType::pcm, "CT_PCM"),
                                                      same(CompressionType::none, "CT_None")};
constexpr Word<FileDestination> fileDestinations[] = {
    same(FileDestination::sessionFolder, "EM_FD_SessionFolder"),
    same(FileDestination::directory, "EM_FD_Directory"),
    same(FileDestination::none, "EM_FD_None"),
};
// These words have no prefix in either vocabulary, so "Bus" is the full text for every host.
constexpr Word<ExportSourceType> exportSourceTypes[] = {
    same(ExportSourceType::output, "Output"),
    same(ExportSourceType::bus, "Bus"),
    same(ExportSourceType::physicalOut, "PhysicalOut"),
    same(ExportSourceType::renderer, "Renderer"),
};
// Unlike sampleRates, this table yields an enumerator and not a number: "MP3EOCBRate_192kbps"
// reads as kbps192, whose integer value is not 192.
constexpr Word<MP3BitRate> mp3BitRates[] = {
    same(MP3BitRate::kbps128, "MP3EOCBRate_128kbps"), same(MP3BitRate::kbps160, "MP3EOCBRate_160kbps"),
    same(MP3BitRate::kbps192, "MP3EOCBRate_192kbps"), same(MP3BitRate::kbps224, "MP3EOCBRate_224kbps"),
    same(MP3BitRate::kbps256, "MP3EOCBRate_256kbps"), same(MP3BitRate::kbps320, "MP3EOCBRate_320kbps"),
};
// Just the two ends have rows; a word for any quality between them reads as nullopt.
constexpr Word<MP3Quality> mp3Qualities[] = {same(MP3Quality::low, "MP3EOQuality_Low"),
                                             same(MP3Quality::highest, "MP3EOQuality_Highest")};
constexpr Word<SessionInfoOutput> sessionInfoOutputs[] = {
    {SessionInfoOutput::string, "ESI_String", "ESIOType_String"},
    {SessionInfoOutput::file, "ESI_File", "ESIOType_File"},
};
// Spelling utf8 gives "UTF8" for legacy and "TFFormat_UTF8" for current.
constexpr Word<TextFormat> textFormats[] = {
    {TextFormat::utf8, "UTF8", "TFFormat_UTF8"},
    {TextFormat::textEdit, "TextEdit", "TFFormat_TextEdit"},
};

} // namespace

// A const at namespace scope would be local to this source file; the extern declarations in
// Words.h give these constants external linkage. Each span is built at compile time from an array
// with static storage, so other static initializers can use it without depending on initialization
// order.
const Words<TrackType> trackType = trackTypes;
const Words<TrackFormat> trackFormat = trackFormats;
const Words<Timebase> timebase = timebases;
const Words<InsertionPoint> insertionPoint = insertionPoints;
const Words<SelectionMode> selectionMode = selectionModes;
const Words<TrackFilter> trackFilter = trackFilters;
const Words<ColorPaletteTarget> colorPaletteTarget = colorPaletteTargets;
const Words<ImportType> importType = importTypes;
const Words<AudioOperation> audioOperation = audioOperations;
const Words<MediaDestination> mediaDestination = mediaDestinations;
const Words<MediaLocation> mediaLocation = mediaLocations;
const Words<SpotLocationType> spotLocationType = spotLocationTypes;
const Words<AudioMediaOptions> audioMediaOptions = audioMediaOptionWords;
const Words<VideoMediaOptions> videoMediaOptions = videoMediaOptionWords;
const Words<MatchTrackOptions> matchTrackOptions = matchTrackOptionWords;
const Words<MainPlaylistOptions> mainPlaylistOptions = mainPlaylistOptionWords;
const Words<TimeCodeMappingOptions> timeCodeMappingOptions = timeCodeMappingOptionWords;
const Words<TimeType> timeType = timeTypes;
// This has the same type as timeType, so the compiler cannot catch a mix-up. The caller has to
// pick the table that fits the host.
const Words<TimeType> legacyTimeType = legacyTimeTypes;
const Words<bool> tripleBool = tripleBools;
// The value type TripleBool differs from the bool of tripleBool, so passing a value of the wrong
// kind to spell does not compile.
const Words<TripleBool> exportTripleBool = exportTripleBools;
const Words<int> sampleRate = sampleRates;
const Words<BitDepth> bitDepth = bitDepths;
const Words<SessionFileType> sessionFileType = sessionFileTypes;
const Words<IOSettings> ioSettings = ioSettingWords;
const Words<ExportFileType> exportFileType = exportFileTypes;
const Words<ExportFormat> exportFormat = exportFormats;
const Words<DeliveryFormat> deliveryFormat = deliveryFormats;
const Words<CompressionType> compressionType = compressionTypes;
const Words<FileDestination> fileDestination = fileDestinations;
const Words<ExportSourceType> exportSourceType = exportSourceTypes;
const Words<MP3BitRate> mp3BitRate = mp3BitRates;
const Words<MP3Quality> mp3Quality = mp3Qualities;
const Words<SessionInfoOutput> sessionInfoOutput = sessionInfoOutputs;
const Words<TextFormat> textFormat = textFormats;

} // namespace ptsim::words
