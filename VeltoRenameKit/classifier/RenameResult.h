#pragma once

// What the classifier reports for one name, and each instrument it found there.

#include <VeltoRenameKit/classifier/ProcessingLevel.h>

#include <SystemKit/coding/Codec.h>

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vrk {

struct InstrumentMatch {
    std::string category; // "UNKNOWN" when the hit had none
    std::optional<std::string> instrument;
    std::string keyword;        // the knowledge-base form that matched
    std::string matchedText;    // the part of the normalised name the hit covers
    std::array<int, 2> range{}; // [start, end], byte offsets into the normalised name
    double confidence = 0;

    bool operator==(const InstrumentMatch&) const = default;
};

struct RenameResult {
    std::string input; // the name exactly as given
    ProcessingLevel level = ProcessingLevel::classify;
    std::vector<std::string> categories;  // per instrument hit with a category, in hit order
    std::vector<std::string> instruments; // per instrument hit: its instrument, else its category
    std::vector<std::string> keywords;
    std::optional<std::string> cleanedName; // clean and rename
    std::optional<std::string> name;        // rename: the proposed track name
    double confidence = 0;
    std::map<std::string, double> categoryScores;
    std::vector<InstrumentMatch> matches; // highest confidence first; empty at classify
    bool isUncertain = true;              // unless exactly one instrument hit, or the model resolver answered

    // The first category, if any: what every caller files the name under.
    std::optional<std::string> primaryCategory() const;

    bool operator==(const RenameResult&) const = default;
};

} // namespace vrk

template <> struct std::hash<vrk::InstrumentMatch> {
    std::size_t operator()(const vrk::InstrumentMatch& match) const;
};
template <> struct std::hash<vrk::RenameResult> {
    std::size_t operator()(const vrk::RenameResult& result) const;
};

// JSON keys are the field names; "instrument", "cleanedName" and "name" are left out when absent.
template <> struct sk::coding::Codec<vrk::InstrumentMatch> {
    static constexpr std::string_view typeName = "InstrumentMatch";
    static Value encode(const vrk::InstrumentMatch& match);
    static vrk::InstrumentMatch decode(const Decoder& d);
};
template <> struct sk::coding::Codec<vrk::RenameResult> {
    static constexpr std::string_view typeName = "RenameResult";
    static Value encode(const vrk::RenameResult& result);
    static vrk::RenameResult decode(const Decoder& d);
};
