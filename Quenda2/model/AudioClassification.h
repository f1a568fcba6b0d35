#pragma once

#include <SystemKit/coding/Codec.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda {

// One label the recognition considered for a file.
struct Candidate {
    std::string label{};
    double confidence = 0;

    bool operator==(const Candidate& other) const; // label by canonical equivalence
};

// The recognition result of one audio file, with its ranked candidates. `namingCategory`,
// `instruments` and `fileName` are filled in after the result is made.
struct AudioClassification {
    std::string label{};
    double confidence = 0;
    std::vector<Candidate> candidates{};
    std::optional<std::string> namingCategory{};
    std::vector<std::string> instruments{};
    std::optional<std::string> fileName{};
    bool isConfident = false;

    bool operator==(const AudioClassification& other) const; // field by field, texts canonically
};

} // namespace quenda

template <> struct sk::coding::Codec<quenda::Candidate> {
    static constexpr std::string_view typeName = "Candidate";
    static Value encode(const quenda::Candidate& candidate);
    static quenda::Candidate decode(const Decoder& d);
};

// Field names as keys; "namingCategory" and "fileName" are optional, "instruments" reads as
// empty when missing, every other key is required.
template <> struct sk::coding::Codec<quenda::AudioClassification> {
    static constexpr std::string_view typeName = "AudioClassification";
    static Value encode(const quenda::AudioClassification& result);
    static quenda::AudioClassification decode(const Decoder& d);
};
