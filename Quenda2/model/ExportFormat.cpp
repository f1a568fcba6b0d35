/*
 * Gives the format enumerations their display texts, builds the format part of file names,
 * re-cases print names and codes the two format structs. Display labels are separate from the
 * stored texts, which come from the EnumCases tables, so rewording a label does not affect saved
 * data. File name suffixes are built from the sample rate and bit depth through kilohertzNumber,
 * except in the underscore style, which does its own division.
 */
#include <Quenda2/model/ExportFormat.h>

#include <Quenda2/model/TextRules.h>
#include <Quenda2/model/internal/Scalars.h>

#include <SystemKit/text/Text.h>

#include <charconv>

namespace quenda {
// PrintLayout has no EnumCases table, so its texts live here and allCases lists its values by
// hand. A new layout has to be added in both places and in its label.
std::string_view rawValue(PrintLayout layout)
{
    switch (layout) {
    case PrintLayout::interleaved:
        return "interleaved";
    case PrintLayout::mono:
        return "mono";
    case PrintLayout::individualInterleaved:
        return "individualInterleaved";
    case PrintLayout::individualMono:
        return "individualMono";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. The switch has
    // no default branch, which lets compilers warn about a case that was forgotten.
    return {};
}

std::string_view label(AudioFormat format)
{
    switch (format) {
    case AudioFormat::aiff:
        return "AIFF";
    case AudioFormat::wav:
        return "WAV";
    case AudioFormat::mp3:
        return "MP3";
    }
    // Unlike the other labels, this one falls back to a real name rather than an empty text.
    return "WAV";
}

std::string_view label(Method method)
{
    switch (method) {
    case Method::online:
        return "Online";
    case Method::offline:
        return "Offline";
    // Shown as "Automatic" but stored as "auto", so a label cannot be used to look up a stored
    // value.
    case Method::automatic:
        return "Automatic";
    }
    return {};
}

std::string_view label(MP3Quality quality)
{
    switch (quality) {
    case MP3Quality::low:
        return "Low (128 kbps)";
    case MP3Quality::medium:
        return "Medium (256 kbps)";
    case MP3Quality::high:
        return "High (320 kbps)";
    }
    return {};
}

std::string_view label(NamingStyle style)
{
    switch (style) {
    case NamingStyle::none:
        return "As typed";
    case NamingStyle::titleCased:
        return "Title Casing";
    case NamingStyle::uppercased:
        return "UPPERCASE";
    case NamingStyle::capitalizedFirst:
        return "Capitalize";
    case NamingStyle::lowercased:
        return "lowercase";
    }
    return {};
}

std::string_view label(PrintLayout layout)
{
    switch (layout) {
    case PrintLayout::interleaved:
        return "1 file (Interleaved)";
    case PrintLayout::mono:
        return "1 file (Mono)";
    case PrintLayout::individualInterleaved:
        return "Individual files (Interleaved)";
    case PrintLayout::individualMono:
        return "Individual files (Mono)";
    }
    return {};
}

std::string kilohertzNumber(std::int64_t sampleRate)
{
    // Whole kilohertz leave here without a decimal: 96000 gives "96". For 88200 the remainder is
    // 200, so it goes on and becomes "88.2".
    if (sampleRate % 1000 == 0) {
        return std::to_string(sampleRate / 1000);
    }
    // to_chars ignores the locale, so the separator is a point everywhere. It writes no
    // terminating zero, which is why the string ends at result.ptr. Even the largest 64-bit rate
    // needs about 20 characters, well within the buffer.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(sampleRate) / 1000.0,
                                      std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

std::string suffix(FormatSuffixStyle style, std::int64_t sampleRate, std::int64_t bitDepth)
{
    const std::string bits = std::to_string(bitDepth);
    switch (style) {
    case FormatSuffixStyle::underscoreBit:
        // Integer division drops the fraction, so 88200 Hz at 24 bits gives "88k_24bit", where the
        // other two styles give "88.2kHz24b" and "88.2k@24b".
        return std::to_string(sampleRate / 1000) + "k_" + bits + "bit";
    case FormatSuffixStyle::kiloHertzBits:
        return kilohertzNumber(sampleRate) + "kHz" + bits + "b";
    case FormatSuffixStyle::atBits:
        return kilohertzNumber(sampleRate) + "k@" + bits + "b";
    }
    return {};
}

std::string apply(NamingStyle style, std::string_view name)
{
    switch (style) {
    case NamingStyle::none:
        return std::string(name);
    case NamingStyle::titleCased:
        return capitalizedWords(name);
    case NamingStyle::uppercased:
        return sk::text::uppercased(name);
    case NamingStyle::capitalizedFirst: {
        // The length is used as a byte offset, so it must cover a first letter of several bytes
        // whole. It must not exceed the size of the name, or substr throws; for an empty name it
        // has to be 0.
        const std::size_t first = internal::firstCharacterLength(name);
        // Only the first character changes and the rest keeps its case: "lead VOX" becomes "Lead
        // VOX".
        return sk::text::uppercased(name.substr(0, first)) + std::string(name.substr(first));
    }
    case NamingStyle::lowercased:
        return sk::text::lowercased(name);
    }
    return std::string(name);
}

} // namespace quenda

namespace sk::coding {

Value Codec<quenda::Format>::encode(const quenda::Format& format)
{
    return ObjectEncoder().set("channel", format.channel).set("individualTracks", format.individualTracks).finish();
}

quenda::Format Codec<quenda::Format>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // Read in the member order of Format. The struct's defaults do not stand in for a missing key.
    return {o.required<quenda::Channel>("channel"), o.required<bool>("individualTracks")};
}

Value Codec<quenda::MultipleAudioFormat>::encode(const quenda::MultipleAudioFormat& f)
{
    return ObjectEncoder()
        .set("audioFormat", f.audioFormat)
        .set("includeMp3", f.includeMp3)
        .set("includeAudioTail", f.includeAudioTail)
        .set("addToProject", f.addToProject)
        .set("includeAutomations", f.includeAutomations)
        .set("bypassEffects", f.bypassEffects)
        .set("bounceSecondCyclePass", f.bounceSecondCyclePass)
        .set("normalize", f.normalize)
        .set("fileFormat", f.fileFormat)
        .set("mp3Quality", f.mp3Quality)
        .set("bitDepth", f.bitDepth)
        .set("sampleRate", f.sampleRate)
        .set("routeOutput", f.routeOutput)
        .set("addFormatToFileName", f.addFormatToFileName)
        .set("formatSuffixStyle", f.formatSuffixStyle)
        .finish();
}

// Stricter than the ExportData decoder, which reads many of the same keys with defaults: here the
// member initializers do not replace a missing required key.
quenda::MultipleAudioFormat Codec<quenda::MultipleAudioFormat>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    quenda::MultipleAudioFormat f;
    f.audioFormat = o.required<quenda::AudioFormat>("audioFormat");
    f.includeMp3 = o.required<bool>("includeMp3");
    f.includeAudioTail = o.required<bool>("includeAudioTail");
    f.addToProject = o.required<bool>("addToProject");
    f.includeAutomations = o.required<bool>("includeAutomations");
    f.bypassEffects = o.required<bool>("bypassEffects");
    f.bounceSecondCyclePass = o.required<bool>("bounceSecondCyclePass");
    f.normalize = o.required<quenda::Normalize>("normalize");
    f.fileFormat = o.required<quenda::FileFormat>("fileFormat");
    f.mp3Quality = o.required<quenda::MP3Quality>("mp3Quality");
    f.bitDepth = o.required<std::int64_t>("bitDepth");
    f.sampleRate = o.required<std::int64_t>("sampleRate");
    // Absent stays distinct from false or from any particular style, and the defaulted comparison
    // treats the two as different.
    f.routeOutput = o.optional<quenda::RouteOutput>("routeOutput");
    f.addFormatToFileName = o.optional<bool>("addFormatToFileName");
    f.formatSuffixStyle = o.optional<quenda::FormatSuffixStyle>("formatSuffixStyle");
    return f;
}

} // namespace sk::coding
