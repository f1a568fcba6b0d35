// The JSON reader and the decoding of every stored and wire record from what it reads. The
// first byte picks the record (seeds/json-records holds one seed per record, led by its byte);
// the rest is JSON. A record may sit anywhere in the text (the test fixtures are tables of
// cases), so the first values met, breadth first, are each decoded as that record, and what
// decodes is encoded and written again. One record per input, not all of them: a failed
// decode throws, and under the sanitizers dozens of throws would make an input cost a
// quarter of a second.

#include "FuzzSupport.h"

#include <Quenda2/model/AppState.h>
#include <Quenda2/model/AudioClassification.h>
#include <Quenda2/model/AudioInfo.h>
#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/model/ExportData.h>
#include <Quenda2/model/ExportFormat.h>
#include <Quenda2/model/ImportDestination.h>
#include <Quenda2/model/Instrument.h>
#include <Quenda2/model/MarkerRange.h>
#include <Quenda2/model/MultiTrackImportData.h>
#include <Quenda2/model/Print.h>
#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/model/SessionMeter.h>
#include <Quenda2/model/StereoTrackPair.h>
#include <Quenda2/model/StripSilenceParams.h>
#include <Quenda2/settings/ImportDefaults.h>
#include <Quenda2/settings/ImportPresetCodec.h>
#include <Quenda2/platform/hotkeys/PrintShortcutBindings.h>
#include <Quenda2/settings/VeltoLegacyPreset.h>
#include <Quenda2/templates/ProToolsTemplateContent.h>

#include <VeltoProToolsKit/bodies/BodyConventions.h>
#include <VeltoProToolsKit/bodies/ClipPaletteEventBodies.h>
#include <VeltoProToolsKit/bodies/TrackBodies.h>
#include <VeltoProToolsKit/model/PTSLSessionTemplate.h>
#include <VeltoProToolsKit/model/SessionInfo.h>
#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/coding/Codec.h>

#include <deque>
#include <vector>

namespace {

using namespace quenda::fuzz;
using sk::coding::Value;

// Enough to reach the records of a fixture table; few enough to keep an input fast.
constexpr std::size_t valuesDecoded = 16;

template <class Record> void decodeAndWrite(const Value& value)
{
    try {
        const Record record = sk::coding::decode<Record>(value);
        sk::coding::writeJson(sk::coding::encode(record));
    } catch (const sk::UserFacingError&) {
    }
}

// Records that are read back only, never written by this program.
template <class Record> void decodeOnly(const Value& value)
{
    try {
        sk::coding::decode<Record>(value);
    } catch (const sk::UserFacingError&) {
    }
}

using Decode = void (*)(const Value&);

constexpr Decode records[] = {
    decodeAndWrite<quenda::AppState>,
    decodeAndWrite<quenda::AudioClassification>,
    decodeAndWrite<quenda::AudioInfo>,
    decodeAndWrite<quenda::ExportCategory>,
    decodeAndWrite<std::vector<quenda::ExportCategory>>,
    decodeAndWrite<quenda::ExportData>,
    decodeAndWrite<quenda::ExportLocation>,
    decodeAndWrite<quenda::ExportPreset>,
    decodeAndWrite<quenda::Format>,
    decodeAndWrite<quenda::MultipleAudioFormat>,
    decodeAndWrite<quenda::ImportDestination>,
    decodeAndWrite<quenda::Instrument>,
    decodeAndWrite<quenda::InstrumentType>,
    decodeAndWrite<quenda::MarkerEndpoint>,
    decodeAndWrite<quenda::MarkerRange>,
    decodeAndWrite<quenda::MultiTrackImportData>,
    decodeAndWrite<quenda::Print>,
    decodeAndWrite<quenda::RouteOutput>,
    decodeAndWrite<quenda::SessionMeter>,
    decodeAndWrite<quenda::StereoTrackPair>,
    decodeAndWrite<quenda::StripSilenceParams>,
    decodeAndWrite<quenda::ImportDefaults>,
    decodeAndWrite<quenda::PrintShortcutBindings>,
    decodeAndWrite<quenda::VBusPreset>,
    decodeOnly<quenda::VeltoLegacyPreset>,
    decodeAndWrite<quenda::ProToolsTemplateContent>,
    decodeAndWrite<quenda::ProToolsTemplateContent::Folder>,
    decodeAndWrite<quenda::ProToolsTemplateContent::TemplateTrack>,
    decodeAndWrite<ptk::SessionInfo>,
    decodeAndWrite<ptk::Track>,
    decodeAndWrite<std::vector<ptk::Track>>,
    decodeAndWrite<ptk::PTSLSessionTemplate>,
    decodeOnly<ptk::PTSLVersionReply>,
    decodeOnly<ptk::CreateNewTracksReply>,
    decodeOnly<ptk::ColorPaletteReply>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const Decode decode = records[data[0] % std::size(records)];
    Value root;
    try {
        root = sk::coding::readJson(textOf(data + 1, size - 1), {.allowFragments = true});
        sk::coding::writeJson(root, {.pretty = true, .sortedKeys = true});
    } catch (const sk::UserFacingError&) {
        return 0;
    }
    std::deque<const Value*> waiting{&root};
    for (std::size_t decoded = 0; decoded < valuesDecoded && !waiting.empty(); ++decoded) {
        const Value* value = waiting.front();
        waiting.pop_front();
        decode(*value);
        if (const auto* array = value->as<sk::coding::Array>()) {
            for (const Value& element : *array) {
                waiting.push_back(&element);
            }
        } else if (const auto* object = value->as<sk::coding::Object>()) {
            for (const auto& member : *object) {
                waiting.push_back(&member.second);
            }
        }
    }
    return 0;
}
