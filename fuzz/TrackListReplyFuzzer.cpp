// Decoding of a GetTrackList reply body as the client reads it: strict JSON, the objects of
// "track_list", each entry as a track and as its solo and mute state, and the selected-tracks
// reading that drops members of selected folders.

#include "FuzzSupport.h"

#include <VeltoProToolsKit/model/Track.h>
#include <VeltoProToolsKit/model/TrackIsolationState.h>

#include <SystemKit/coding/Json.h>
#include <SystemKit/text/Text.h>

#include <QByteArrayView>

#include <algorithm>
#include <vector>

using namespace quenda::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body = textOf(data, size);
    // The client takes a body that is not UTF-8 as a reply without members, before parsing.
    if (!QByteArrayView(body.data(), static_cast<qsizetype>(body.size())).isValidUtf8()) {
        return 0;
    }
    sk::coding::Value reply;
    try {
        reply = sk::coding::readJson(body);
    } catch (const sk::UserFacingError&) {
        return 0;
    }
    const sk::coding::Object* object = reply.as<sk::coding::Object>();
    const sk::coding::Value* list = object != nullptr ? object->find("track_list") : nullptr;
    const sk::coding::Array* entries = list != nullptr ? list->as<sk::coding::Array>() : nullptr;
    if (entries == nullptr) {
        return 0;
    }
    std::vector<ptk::Track> tracks;
    sk::text::CanonicalSet names;
    for (const sk::coding::Value& entry : *entries) {
        const sk::coding::Object* record = entry.as<sk::coding::Object>();
        if (record == nullptr) {
            continue;
        }
        tracks.push_back(ptk::Track::fromPTSL(*record));
        names.insert(tracks.back().name);
        ptk::TrackIsolationState::fromPTSL(*record);
    }
    std::erase_if(tracks,
                  [&](const ptk::Track& track) { return !track.parent.empty() && names.contains(track.parent); });
    for (const ptk::Track& track : tracks) {
        std::hash<ptk::Track>{}(track);
    }
    return 0;
}
