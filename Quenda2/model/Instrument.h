#pragma once

#include <Quenda2/model/AudioInfo.h>
#include <Quenda2/model/AutomationOutcome.h>
#include <Quenda2/model/RouteOutput.h>

#include <SystemKit/coding/Codec.h>

#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quenda {

// One unit of work of an import or organise run: an audio file that becomes a track, or a
// session track that is renamed, recoloured, re-routed and reordered. `id` lives only while
// the program runs: every read makes a fresh one, so two readings are never equal.
struct Instrument {
    static constexpr std::uint32_t opaqueBlack = 0xFF000000;

    QUuid id = QUuid::createUuid();
    std::string oldName{};
    std::string name{};
    std::uint32_t colorArgb = opaqueBlack; // 0xAARRGGBB
    std::string type{};                    // the category name
    std::optional<std::string> instrumentType{};
    std::optional<RouteOutput> outputRoute{};
    std::string filePath{};
    std::optional<std::string> originalFilePath{};
    std::optional<AudioInfo> info{};
    FakeToMono fakeToMono = FakeToMono::none;
    bool hasF2m = false;
    std::optional<TrackPan> pan{};
    bool routeSet = false;
    std::optional<std::string> templateTrack{};
    bool processed = false; // its file is in the job's session: a reopened job leaves it out
    // An Import call with its file was cut off before Pro Tools answered: the file may be in the
    // job's session or not, which only a look at the session tells.
    bool mayHaveBeenImported = false;

    // All seventeen fields, `id` included; texts by canonical equivalence, the route by name
    // and type.
    bool operator==(const Instrument& other) const;
};

// One word of an instrument vocabulary, built in or added by the user; identified by `id`
// alone.
struct InstrumentType {
    std::string id{};
    std::string name{};
    bool isCustom = false;

    bool operator==(const InstrumentType& other) const; // `id` only
};

// What the import screen reads its session material from. Lives only in memory.
struct ImportSource {
    enum class Kind { liveSession, template_, none };

    Kind kind = Kind::none;
    std::string name{}; // the session's or template's name; empty for `none`

    static ImportSource liveSession(std::string name) { return {Kind::liveSession, std::move(name)}; }
    static ImportSource template_(std::string name) { return {Kind::template_, std::move(name)}; }
    static ImportSource none() { return {}; }

    bool operator==(const ImportSource& other) const;
};

} // namespace quenda

template <> struct std::hash<quenda::InstrumentType> {
    std::size_t operator()(const quenda::InstrumentType& type) const;
};

// Every key optional; "color" 0 to 4294967295 (missing: opaque black); `id` neither written
// nor read; "mayHaveBeenImported" written only when true, so records without it read as before. Keys mix styles ("template_track", "f2m") and are fixed as they are.
template <> struct sk::coding::Codec<quenda::Instrument> {
    static constexpr std::string_view typeName = "Instrument";
    static Value encode(const quenda::Instrument& instrument);
    static quenda::Instrument decode(const Decoder& d);
};

// "id" required; "name" defaults to the id, "isCustom" to false.
template <> struct sk::coding::Codec<quenda::InstrumentType> {
    static constexpr std::string_view typeName = "InstrumentType";
    static Value encode(const quenda::InstrumentType& type);
    static quenda::InstrumentType decode(const Decoder& d);
};
