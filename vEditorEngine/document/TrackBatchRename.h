#pragma once

// One rename applied to several tracks at once, and the plan it makes: which tracks get which
// name, which must first step aside because another track of the batch takes their name, and
// which new names are already in use. Pure values; names are UTF-8.

#include <QHashFunctions>
#include <QUuid>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace ve {

struct TrackBatchRename {
    enum class TextPosition { beforeName, afterName };
    static constexpr std::array<TextPosition, 2> allTextPositions{TextPosition::beforeName, TextPosition::afterName};
    static std::string_view rawValue(TextPosition position);
    static std::optional<TextPosition> textPosition(std::string_view rawValue);

    struct Replace {
        std::string find;
        std::string replacement;
        bool operator==(const Replace&) const = default;
    };
    struct Add {
        std::string text;
        TextPosition position = TextPosition::afterName;
        bool operator==(const Add&) const = default;
    };
    struct Format {
        std::string baseName;
        std::int64_t startNumber = 1;
        bool operator==(const Format&) const = default;
    };

    std::variant<Replace, Add, Format> value;

    static TrackBatchRename replace(std::string find, std::string replacement);
    static TrackBatchRename add(std::string text, TextPosition position);
    static TrackBatchRename format(std::string baseName, std::int64_t startNumber);
    bool operator==(const TrackBatchRename&) const = default;

    // The raw new name for each position, before trimming. A running number past the 64-bit
    // range gives an empty name (no rename).
    std::vector<std::string> newNames(const std::vector<std::string>& names) const;
    std::string newName(std::string_view name, std::size_t position) const;
    // False for a format whose running number for `count` names would leave the 64-bit range:
    // such an operation renames nothing.
    bool numbersFit(std::size_t count) const;
};

// The plan over positions, shared by every identifier type.
struct TrackBatchRenameIndexPlan {
    struct Rename {
        std::size_t lane;
        std::string newName;
    };
    std::vector<Rename> renames;
    std::vector<std::size_t> staged;   // positions in renames
    std::vector<std::size_t> clashing; // positions in renames
};
TrackBatchRenameIndexPlan makeTrackBatchRenamePlan(const std::vector<std::string_view>& names,
                                                   const TrackBatchRename& operation,
                                                   const std::vector<std::string>& otherNames);

template <class ID, class Hash = std::hash<ID>>
struct TrackBatchRenamePlan {
    struct Lane {
        ID id;
        std::string name;
        bool operator==(const Lane&) const = default;
    };
    struct Rename {
        ID id;
        std::string oldName;
        std::string newName; // never empty, trimmed, never equal to oldName
        bool operator==(const Rename&) const = default;
    };

    std::vector<Rename> renames;
    std::vector<ID> staged;
    std::unordered_set<ID, Hash> clashing;
    bool operator==(const TrackBatchRenamePlan&) const = default;

    static TrackBatchRenamePlan make(const std::vector<Lane>& lanes, const TrackBatchRename& operation,
                                     const std::vector<std::string>& otherNames)
    {
        std::vector<std::string_view> names;
        names.reserve(lanes.size());
        for (const Lane& lane : lanes) {
            names.push_back(lane.name);
        }
        TrackBatchRenameIndexPlan index = makeTrackBatchRenamePlan(names, operation, otherNames);
        TrackBatchRenamePlan plan;
        plan.renames.reserve(index.renames.size());
        for (auto& rename : index.renames) {
            const Lane& lane = lanes[rename.lane];
            plan.renames.push_back(Rename{lane.id, lane.name, std::move(rename.newName)});
        }
        plan.staged.reserve(index.staged.size());
        plan.clashing.reserve(index.clashing.size());
        for (std::size_t i : index.staged) {
            plan.staged.push_back(plan.renames[i].id);
        }
        for (std::size_t i : index.clashing) {
            plan.clashing.insert(plan.renames[i].id);
        }
        return plan;
    }
};

// The editor's tracks are identified by UUID.
struct TrackIDHash {
    std::size_t operator()(const QUuid& id) const noexcept { return qHash(id); }
};
using TrackRenamePlan = TrackBatchRenamePlan<QUuid, TrackIDHash>;

// What the edit-session screen hands the batch rename sheet: the selected tracks in track order
// (never empty) and the names of the document's other tracks; a new id for each request.
struct TrackBatchRenameRequest {
    QUuid id;
    std::vector<TrackRenamePlan::Lane> lanes;
    std::vector<std::string> otherNames;
};

} // namespace ve
