#pragma once

// How the knowledge-base JSON decodes into the raw records: unknown keys ignored, null read as
// absent, a value of the wrong type (or a fraction where an integer belongs) a DecodingError.

#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include <SystemKit/coding/Codec.h>

#include <cstdint>
#include <span>

template <> struct sk::coding::Codec<vrk::KnowledgeBase::RawInstrument> {
    static constexpr std::string_view typeName = "RawInstrument";
    static Value encode(const vrk::KnowledgeBase::RawInstrument& raw);
    static vrk::KnowledgeBase::RawInstrument decode(const Decoder& d);
};

template <> struct sk::coding::Codec<vrk::KnowledgeBase::RawGeneralInfo> {
    static constexpr std::string_view typeName = "RawGeneralInfo";
    static Value encode(const vrk::KnowledgeBase::RawGeneralInfo& raw);
    static vrk::KnowledgeBase::RawGeneralInfo decode(const Decoder& d);
};

template <> struct sk::coding::Codec<vrk::KnowledgeBase::RawKnowledgeBase> {
    static constexpr std::string_view typeName = "RawKnowledgeBase";
    static Value encode(const vrk::KnowledgeBase::RawKnowledgeBase& raw);
    static vrk::KnowledgeBase::RawKnowledgeBase decode(const Decoder& d);
};

namespace vrk::internal {

// The JSON bytes as one knowledge-base object. Throws sk::coding::DecodingError.
KnowledgeBase::RawKnowledgeBase decodeRawKnowledgeBase(std::span<const std::uint8_t> json);

} // namespace vrk::internal
