#pragma once

// Classifiers for the track-naming tests: small vocabularies whose answers the tests control, and
// the shipped one with its cache in a folder of the test's own.

#include <Quenda2/recognition/TrackNamingService.h>

#include <SystemKit/logging/Logger.h>

#include <VeltoRenameKit/classifier/VeltoClassifier.h>

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::test {

// Kick, snare, bass, guitar ("gtr") and vocal ("vox"); "in" and "verse" are information, not
// instruments. "Out", "Top", "Take" and "Room" mean nothing here.
inline constexpr std::string_view namingVocabulary = R"({"version":1,"instruments":[
    {"category":"DRUMS","instrument":"Kick","keep":"kick"},
    {"category":"DRUMS","instrument":"Snare","keep":"snare"},
    {"category":"BASS","instrument":"Bass","keep":"bass"},
    {"category":"GUITARS","instrument":"Guitar","keep":"gtr"},
    {"category":"VOCALS","instrument":"Vocal","keep":"vox"}
  ],"generalInfo":[
    {"category":"MIC","keep":"in","wholeWord":true},
    {"category":"SECTION","keep":"verse"}
  ]})";

// Only the bass: every other file name holds no instrument.
inline constexpr std::string_view bassOnlyVocabulary =
    R"({"version":1,"instruments":[{"category":"BASS","instrument":"Bass","keep":"bass"}],"generalInfo":[]})";

inline std::shared_ptr<const vrk::VeltoClassifier> classifierOf(std::string_view json)
{
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(json.data()), json.size());
    return std::make_shared<const vrk::VeltoClassifier>(vrk::KnowledgeBase::fromData(bytes));
}

// The naming service over the shipped vocabulary, its compiled cache kept in a temporary folder.
class ShippedNaming {
public:
    ShippedNaming()
        : service_(vrk::KnowledgeBase::Locations{.cachesRoot = std::filesystem::path(caches_.path().toStdString())})
    {
    }
    const TrackNamingService& service() const { return service_; }

private:
    QTemporaryDir caches_;
    TrackNamingService service_;
};

// The naming service over the shared vocabulary.
inline TrackNamingService namingService()
{
    return TrackNamingService(classifierOf(namingVocabulary));
}

// The "audio" lines a capture holds.
inline std::vector<std::string> audioLines(const sk::log::ScopedCapture& capture)
{
    return capture.lines("com.velto.Quenda2", "audio");
}

} // namespace quenda::test
