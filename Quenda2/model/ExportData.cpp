/*
 * Compares, stores and loads the settings of an export run, and lists the names of what the run
 * will bounce. A preset wraps one ExportData, which in turn holds the location, formats, prints
 * and tracks, so comparing or coding a preset works down through all of them. Loading is lenient
 * for the settings and the location, where missing keys take defaults, but strict for the preset
 * around them. A new setting has to be added to the comparison, the encoder and the decoder alike.
 */
#include <Quenda2/model/ExportData.h>

#include <SystemKit/text/Text.h>

namespace quenda {
namespace {

bool sameText(const std::string& a, const std::string& b)
{
    return sk::text::equalCanonical(a, b);
}

// Two absent texts are equal, but an absent text differs from an empty one. Once has_value agrees
// on both sides, testing a alone is enough before both are dereferenced.
bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    return a.has_value() == b.has_value() && (!a || sk::text::equalCanonical(*a, *b));
}

} // namespace

// goingToZezude counts here although the codec leaves it out, so a location with the flag set
// differs from its own reloaded copy.
bool ExportLocation::operator==(const ExportLocation& other) const
{
    return isSessionFolder == other.isSessionFolder && sameText(customDirectory, other.customDirectory)
           && goingToZezude == other.goingToZezude;
}

// A defaulted comparison would compare the texts byte by byte, so the fields are listed by hand. A
// field left out here would make two settings that differ only in it compare equal.
bool ExportData::operator==(const ExportData& o) const
{
    return sameText(baseFileName, o.baseFileName) && sameText(fileSuffixes, o.fileSuffixes)
           && audioFormat == o.audioFormat && method == o.method && includeMp3 == o.includeMp3
           && includeMaster == o.includeMaster && bounceSecondCyclePass == o.bounceSecondCyclePass
           && includeAudioTail == o.includeAudioTail && addToProject == o.addToProject
           && addToProjectPosition == o.addToProjectPosition && includeAutomations == o.includeAutomations
           && bypassEffects == o.bypassEffects && normalize == o.normalize && fileFormat == o.fileFormat
           && usePrefixSampleRate == o.usePrefixSampleRate && mp3Quality == o.mp3Quality && bitDepth == o.bitDepth
           && sampleRate == o.sampleRate && timelineRecall == o.timelineRecall && namingStyle == o.namingStyle
           && location == o.location && sameText(selectedProjectID, o.selectedProjectID)
           && sameText(selectedProjectName, o.selectedProjectName) && routeOutput == o.routeOutput
           && multipleAudioFormats == o.multipleAudioFormats && prints == o.prints && favoritePrints == o.favoritePrints
           && sessionTracks == o.sessionTracks;
}

// The master comes last, so entry i still belongs to prints[i] for every index below
// prints.size(). Two prints with includeMaster set give three names; no prints and no master give
// an empty list.
std::vector<std::string> ExportData::printNames() const
{
    std::vector<std::string> names;
    names.reserve(prints.size() + 1);
    for (const Print& print : prints) {
        names.push_back(print.displayName());
    }
    if (includeMaster) {
        // emplace_back is needed because a std::string is built from a string_view only
        // explicitly, which push_back would not do.
        names.emplace_back(masterPrintName);
    }
    return names;
}

// The id takes part, so two presets with the same name and settings but separately created ids are
// different.
bool ExportPreset::operator==(const ExportPreset& other) const
{
    return id == other.id && sameText(name, other.name) && data == other.data;
}

} // namespace quenda

namespace sk::coding {

using quenda::ExportData;

// These keys are the stored format. Data saved under a renamed key would no longer be found, and
// the decoder would use the default without reporting anything.
Value Codec<ExportData>::encode(const ExportData& e)
{
    return ObjectEncoder()
        .set("baseFileName", e.baseFileName)
        .set("fileSuffixes", e.fileSuffixes)
        .set("audioFormat", e.audioFormat)
        .set("method", e.method)
        .set("includeMp3", e.includeMp3)
        .set("includeMaster", e.includeMaster)
        .set("bounceSecondCyclePass", e.bounceSecondCyclePass)
        .set("includeAudioTail", e.includeAudioTail)
        .set("addToProject", e.addToProject)
        .set("addToProjectPosition", e.addToProjectPosition)
        .set("includeAutomations", e.includeAutomations)
        .set("bypassEffects", e.bypassEffects)
        .set("normalize", e.normalize)
        .set("fileFormat", e.fileFormat)
        .set("usePrefixSampleRate", e.usePrefixSampleRate)
        .set("mp3Quality", e.mp3Quality)
        .set("bitDepth", e.bitDepth)
        .set("sampleRate", e.sampleRate)
        .set("timelineRecall", e.timelineRecall)
        .set("namingStyle", e.namingStyle)
        .set("location", e.location)
        .set("selectedProjectID", e.selectedProjectID)
        .set("selectedProjectName", e.selectedProjectName)
        .set("routeOutput", e.routeOutput)
        .set("multipleAudioFormats", e.multipleAudioFormats)
        .set("prints", e.prints)
        .set("favoritePrints", e.favoritePrints)
        .set("sessionTracks", e.sessionTracks)
        .finish();
}

ExportData Codec<ExportData>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // One default-built object supplies the fallbacks, so they follow the member initializers in
    // the struct: a missing "bitDepth" loads as 24 and a missing "sampleRate" as 44100.
    const ExportData defaults;
    ExportData e;
    e.baseFileName = o.valueOr("baseFileName", defaults.baseFileName);
    e.fileSuffixes = o.valueOr("fileSuffixes", defaults.fileSuffixes);
    e.audioFormat = o.valueOr("audioFormat", defaults.audioFormat);
    e.method = o.valueOr("method", defaults.method);
    e.includeMp3 = o.valueOr("includeMp3", defaults.includeMp3);
    e.includeMaster = o.valueOr("includeMaster", defaults.includeMaster);
    e.bounceSecondCyclePass = o.valueOr("bounceSecondCyclePass", defaults.bounceSecondCyclePass);
    e.includeAudioTail = o.valueOr("includeAudioTail", defaults.includeAudioTail);
    e.addToProject = o.valueOr("addToProject", defaults.addToProject);
    e.addToProjectPosition = o.valueOr("addToProjectPosition", defaults.addToProjectPosition);
    e.includeAutomations = o.valueOr("includeAutomations", defaults.includeAutomations);
    e.bypassEffects = o.valueOr("bypassEffects", defaults.bypassEffects);
    e.normalize = o.valueOr("normalize", defaults.normalize);
    e.fileFormat = o.valueOr("fileFormat", defaults.fileFormat);
    e.usePrefixSampleRate = o.valueOr("usePrefixSampleRate", defaults.usePrefixSampleRate);
    e.mp3Quality = o.valueOr("mp3Quality", defaults.mp3Quality);
    e.bitDepth = o.valueOr("bitDepth", defaults.bitDepth);
    e.sampleRate = o.valueOr("sampleRate", defaults.sampleRate);
    e.timelineRecall = o.valueOr("timelineRecall", defaults.timelineRecall);
    e.namingStyle = o.valueOr("namingStyle", defaults.namingStyle);
    // These four have no default value to fall back on: a missing key leaves the field empty,
    // which the comparison keeps apart from an empty text.
    e.location = o.optional<quenda::ExportLocation>("location");
    e.selectedProjectID = o.optional<std::string>("selectedProjectID");
    e.selectedProjectName = o.optional<std::string>("selectedProjectName");
    e.routeOutput = o.optional<quenda::RouteOutput>("routeOutput");
    // The list types are spelled out because a bare {} gives the compiler nothing to deduce them
    // from. A missing list loads as an empty one.
    e.multipleAudioFormats = o.valueOr<std::vector<quenda::MultipleAudioFormat>>("multipleAudioFormats", {});
    e.prints = o.valueOr<std::vector<quenda::Print>>("prints", {});
    e.favoritePrints = o.valueOr<std::vector<quenda::Print>>("favoritePrints", {});
    e.sessionTracks = o.valueOr<std::vector<ptk::Track>>("sessionTracks", {});
    return e;
}

Value Codec<quenda::ExportLocation>::encode(const quenda::ExportLocation& location)
{
    return ObjectEncoder()
        .set("isSessionFolder", location.isSessionFolder)
        .set("customDirectory", location.customDirectory)
        .finish();
}

quenda::ExportLocation Codec<quenda::ExportLocation>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // The values are matched to the members by position, so this line depends on their order in
    // ExportLocation. The closing false is goingToZezude, which a loaded location therefore never
    // has set.
    return {o.valueOr("isSessionFolder", true), o.valueOr<std::string>("customDirectory", {}), false};
}

Value Codec<quenda::ExportPreset>::encode(const quenda::ExportPreset& preset)
{
    return ObjectEncoder().set("id", preset.id).set("name", preset.name).set("data", preset.data).finish();
}

quenda::ExportPreset Codec<quenda::ExportPreset>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // A missing id is not replaced, since the struct's own default creates a new UUID and the
    // preset would change identity with each load. "data" must be there, but the keys inside it
    // may all be missing.
    return {o.required<QUuid>("id"), o.required<std::string>("name"), o.required<ExportData>("data")};
}

} // namespace sk::coding
