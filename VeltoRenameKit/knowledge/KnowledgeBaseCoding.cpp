/*
 * Maps the knowledge-base JSON to the raw records and back, with one codec for each record type.
 * Decoding runs from bytes to a JSON value and then into the top-level record, whose two lists are
 * decoded through the codecs of their elements. Each key is spelled out in both encode and decode,
 * so renaming one means changing both. The decoders fill the records by position, so their values
 * must stay in the order of the fields in KnowledgeBase.h.
 */
#include <VeltoRenameKit/knowledge/internal/KnowledgeBaseCoding.h>

#include <string_view>

using vrk::KnowledgeBase;

namespace sk::coding {

Value Codec<KnowledgeBase::RawInstrument>::encode(const KnowledgeBase::RawInstrument& raw)
{
    return ObjectEncoder()
        .set("category", raw.category)
        .set("instrument", raw.instrument)
        .set("keep", raw.keep)
        .set("option", raw.option)
        .set("alternatives", raw.alternatives)
        .set("wholeWord", raw.wholeWord)
        .finish();
}

KnowledgeBase::RawInstrument Codec<KnowledgeBase::RawInstrument>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // "instrument", "keep" and "option" have the same type and sit side by side, so swapping two
    // of them would still compile and would quietly put the text into the wrong field.
    return {o.required<std::string>("category"),
            o.optional<std::string>("instrument"),
            o.optional<std::string>("keep"),
            o.optional<std::string>("option"),
            o.optional<std::vector<std::string>>("alternatives"),
            o.optional<bool>("wholeWord")};
}

Value Codec<KnowledgeBase::RawGeneralInfo>::encode(const KnowledgeBase::RawGeneralInfo& raw)
{
    return ObjectEncoder()
        .set("category", raw.category)
        .set("type", raw.type)
        .set("keep", raw.keep)
        .set("alternatives", raw.alternatives)
        .set("wholeWord", raw.wholeWord)
        .finish();
}

KnowledgeBase::RawGeneralInfo Codec<KnowledgeBase::RawGeneralInfo>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // The same care with order applies here, to "type" and "keep". Only "category" is required; an
    // entry without "keep" decodes and is dropped later, in compile.
    return {o.required<std::string>("category"), o.optional<std::string>("type"), o.optional<std::string>("keep"),
            o.optional<std::vector<std::string>>("alternatives"), o.optional<bool>("wholeWord")};
}

Value Codec<KnowledgeBase::RawKnowledgeBase>::encode(const KnowledgeBase::RawKnowledgeBase& raw)
{
    return ObjectEncoder()
        .set("version", raw.version)
        .set("instruments", raw.instruments)
        .set("generalInfo", raw.generalInfo)
        .set("adjectives", raw.adjectives)
        .finish();
}

KnowledgeBase::RawKnowledgeBase Codec<KnowledgeBase::RawKnowledgeBase>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // "adjectives" feeds nothing, but a file whose adjectives have the wrong shape is refused all
    // the same, so a broken vocabulary is caught wherever it is broken.
    return {o.required<std::int64_t>("version"), o.required<std::vector<KnowledgeBase::RawInstrument>>("instruments"),
            o.required<std::vector<KnowledgeBase::RawGeneralInfo>>("generalInfo"),
            o.optional<std::map<std::string, std::vector<std::string>>>("adjectives")};
}

} // namespace sk::coding

namespace vrk::internal {

KnowledgeBase::RawKnowledgeBase decodeRawKnowledgeBase(std::span<const std::uint8_t> json)
{
    // The view borrows the caller's bytes and carries their length, so nothing is copied here and
    // no closing zero byte is needed.
    const std::string_view text(reinterpret_cast<const char*>(json.data()), json.size());
    return sk::coding::decode<KnowledgeBase::RawKnowledgeBase>(sk::coding::readJson(text));
}

} // namespace vrk::internal
