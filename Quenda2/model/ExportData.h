#pragma once

#include <Quenda2/model/ExportFormat.h>
#include <Quenda2/model/Print.h>
#include <Quenda2/model/PrintImportPlan.h>
#include <Quenda2/model/RouteOutput.h>

#include <VeltoProToolsKit/model/Track.h>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// Where the bounced files go.
struct ExportLocation {
    bool isSessionFolder = true; // false: `customDirectory`
    std::string customDirectory{};
    bool goingToZezude = false; // bound for the Zezude service; never stored

    bool operator==(const ExportLocation& other) const;
};

// Every setting of one export run.
struct ExportData {
    // How the settings name two of the fields, and the name of the extra print `includeMaster` adds.
    static constexpr std::string_view baseFileNameLabel = "Base filename";
    static constexpr std::string_view mixSourceLabel = "Mix source";
    static constexpr std::string_view masterPrintName = "Master";

    std::string baseFileName{}; // put before the print name in file names
    std::string fileSuffixes{}; // appended to the print name
    AudioFormat audioFormat = AudioFormat::wav;
    Method method = Method::automatic;
    bool includeMp3 = false;
    bool includeMaster = true; // one more stereo print "Master" from `routeOutput`
    bool bounceSecondCyclePass = false;
    bool includeAudioTail = true;
    bool addToProject = false;
    PrintImportPosition addToProjectPosition = PrintImportPosition::sessionStart;
    bool includeAutomations = false;
    bool bypassEffects = false;
    Normalize normalize = Normalize::off;
    FileFormat fileFormat = FileFormat::interleaved;
    bool usePrefixSampleRate = false; // the first format variant's files carry the suffix too
    MP3Quality mp3Quality = MP3Quality::high;
    std::int64_t bitDepth = 24;
    std::int64_t sampleRate = 44100;
    bool timelineRecall = true; // prints without a marker range use their own start and stop
    NamingStyle namingStyle = NamingStyle::none;
    std::optional<ExportLocation> location{};
    std::optional<std::string> selectedProjectID{};
    std::optional<std::string> selectedProjectName{};
    std::optional<RouteOutput> routeOutput{}; // the mix source
    std::vector<MultipleAudioFormat> multipleAudioFormats{};
    std::vector<Print> prints{};
    std::vector<Print> favoritePrints{};
    std::vector<ptk::Track> sessionTracks{};

    // All 28 fields; texts by canonical equivalence, lists in order.
    bool operator==(const ExportData& other) const;

    // What the run will bounce, by name: each print's name in order (empty names kept), then
    // "Master" when the master is included.
    std::vector<std::string> printNames() const;
};

// A named export setting of the print library.
struct ExportPreset {
    QUuid id = QUuid::createUuid();
    std::string name{};
    ExportData data{};

    bool operator==(const ExportPreset& other) const;
};

} // namespace quenda

// Keys are the field names; every key is optional with the field's default above, and all
// but the four absent optional fields are written.
template <> struct sk::coding::Codec<quenda::ExportData> {
    static constexpr std::string_view typeName = "ExportData";
    static Value encode(const quenda::ExportData& data);
    static quenda::ExportData decode(const Decoder& d);
};

// {"isSessionFolder" (true when missing), "customDirectory"}; `goingToZezude` is not stored.
template <> struct sk::coding::Codec<quenda::ExportLocation> {
    static constexpr std::string_view typeName = "ExportLocation";
    static Value encode(const quenda::ExportLocation& location);
    static quenda::ExportLocation decode(const Decoder& d);
};

// {"id", "name", "data"}, all required.
template <> struct sk::coding::Codec<quenda::ExportPreset> {
    static constexpr std::string_view typeName = "ExportPreset";
    static Value encode(const quenda::ExportPreset& preset);
    static quenda::ExportPreset decode(const Decoder& d);
};
