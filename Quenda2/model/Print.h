#pragma once

#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/model/ExportFormat.h>
#include <Quenda2/model/MarkerRange.h>
#include <Quenda2/model/RouteOutput.h>

#include <VeltoProToolsKit/model/Track.h>

#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quenda {

// The definition of one bounce of the open session.
struct Print {
    // Matches prints across lists and readings, where the id cannot serve (it is never stored):
    // a named print by its name, an unnamed one by its id.
    class Identity {
    public:
        static Identity named(std::string name) { return Identity(std::move(name)); }
        static Identity unnamed(QUuid id) { return Identity(id); }

        bool isNamed() const { return std::holds_alternative<std::string>(value_); }
        const std::string* name() const { return std::get_if<std::string>(&value_); }
        const QUuid* id() const { return std::get_if<QUuid>(&value_); }

        bool operator==(const Identity& other) const;

    private:
        explicit Identity(std::string name) : value_(std::move(name)) {}
        explicit Identity(QUuid id) : value_(id) {}
        std::variant<std::string, QUuid> value_;
    };

    QUuid id = QUuid::createUuid(); // fresh on every reading, never stored
    std::int64_t index = 0;         // place in the list it was made in, from 0; copies keep it
    std::string name{};
    Format format{};
    std::vector<ptk::Track> tracks{};
    std::optional<RouteOutput> routeOutput{};
    std::vector<ExportCategory> categories{};
    std::optional<RouteOutput> inheritedSource{}; // used when `routeOutput` is absent
    Mode mode = Mode::solo;
    bool favorite = false;
    bool fromShortcut = false;
    // True: rendered by soloing its tracks; false: by muting them in the full mix.
    bool isSetSoloExport = true;
    std::string startTime{}; // Pro Tools time strings; empty when not set
    std::string stopTime{};
    std::optional<MarkerRange> markerRange{};
    // Present and not empty: rendered in these formats instead of the export's own.
    std::optional<std::vector<MultipleAudioFormat>> formatOverrides{};

    Identity identity() const;
    // The name, or "Print " and the index counted from 1 when the name is empty.
    std::string displayName() const;

    // Every field, the id included; texts by canonical equivalence.
    bool operator==(const Print& other) const;

    // Texts of the prints table's delete commands.
    static std::string deleteQuestion(std::int64_t count, std::string_view name);
    static std::string deleteTitle(std::int64_t count);
    static std::string deleteSelectionTitle(std::int64_t count, bool selectionMeant);
};

} // namespace quenda

template <> struct std::hash<quenda::Print::Identity> {
    std::size_t operator()(const quenda::Print::Identity& identity) const;
};

// Keys in this order: "index", "name", "format", "tracks", "categories", "routeOutput"?,
// "inheritedSource"?, "mode", "favorite", "fromShortcut", "isSetSoloExport", "startTime",
// "stopTime", "markerRange"?, "formatOverrides"?. Only "format" is required. "mode" is never
// read: it follows "isSetSoloExport" (true when missing, as earlier versions did not write it),
// and a mute print never keeps one file per track.
template <> struct sk::coding::Codec<quenda::Print> {
    static constexpr std::string_view typeName = "Print";
    static Value encode(const quenda::Print& print);
    static quenda::Print decode(const Decoder& d);
};
