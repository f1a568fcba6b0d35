#pragma once

#include <Quenda2/model/RouteOutput.h>

#include <SystemKit/coding/EnumCoding.h>

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <string>
#include <string_view>

namespace quenda {

enum class AudioFormat { aiff, wav, mp3 };
enum class Channel { mono, stereo };
enum class FileFormat { interleaved, multipleMono, mono };
enum class FormatSuffixStyle { underscoreBit, kiloHertzBits, atBits };
enum class Method { online, offline, automatic };
enum class Mode { solo, mute };
enum class MP3Quality { low, medium, high };
enum class NamingStyle { none, titleCased, uppercased, capitalizedFirst, lowercased };
enum class Normalize { on, overload, off };
// The print editor's choice of files; it has text values but is never stored.
enum class PrintLayout { interleaved, mono, individualInterleaved, individualMono };

std::string_view rawValue(PrintLayout layout);

// Enumerations offered in pickers: every case in declaration order, and a display text.
template <class E> constexpr auto allCases();

std::string_view label(Method method);
std::string_view label(MP3Quality quality);
std::string_view label(NamingStyle style);
std::string_view label(PrintLayout layout);

// The format part of a bounced file's name: 48000 Hz and 24 bits give "48k_24bit",
// "48kHz24b" or "48k@24b"; 44100 Hz gives "44k_…", "44.1kHz…" or "44.1k@…".
std::string suffix(FormatSuffixStyle style, std::int64_t sampleRate, std::int64_t bitDepth);

// The name re-cased by the style.
std::string apply(NamingStyle style, std::string_view name);

// The channel format of one print.
struct Format {
    Channel channel = Channel::stereo;
    bool individualTracks = false; // one file per track instead of one summed file

    bool operator==(const Format&) const = default;
};

// One audio format in which prints are rendered.
struct MultipleAudioFormat {
    AudioFormat audioFormat = AudioFormat::wav;
    bool includeMp3 = false;
    bool includeAudioTail = true;
    bool addToProject = false;
    bool includeAutomations = false;
    bool bypassEffects = false;
    bool bounceSecondCyclePass = false;
    Normalize normalize = Normalize::off;
    FileFormat fileFormat = FileFormat::interleaved;
    MP3Quality mp3Quality = MP3Quality::high;
    std::int64_t bitDepth = 24;
    std::int64_t sampleRate = 44100;
    std::optional<RouteOutput> routeOutput{};
    std::optional<bool> addFormatToFileName{};
    std::optional<FormatSuffixStyle> formatSuffixStyle{};

    // All fifteen fields; the route by route equality (name and type).
    bool operator==(const MultipleAudioFormat&) const = default;
};

} // namespace quenda

namespace sk::coding {

#define QUENDA_ENUM_CASE(Enum, item, text) std::pair{quenda::Enum::item, std::string_view(text)}

template <> struct EnumCases<quenda::AudioFormat> {
    static constexpr std::string_view typeName = "AudioFormat";
    static constexpr std::array cases{QUENDA_ENUM_CASE(AudioFormat, aiff, "aiff"),
                                      QUENDA_ENUM_CASE(AudioFormat, wav, "wav"),
                                      QUENDA_ENUM_CASE(AudioFormat, mp3, "mp3")};
};
template <> struct EnumCases<quenda::Channel> {
    static constexpr std::string_view typeName = "Channel";
    static constexpr std::array cases{QUENDA_ENUM_CASE(Channel, mono, "mono"),
                                      QUENDA_ENUM_CASE(Channel, stereo, "stereo")};
};
template <> struct EnumCases<quenda::FileFormat> {
    static constexpr std::string_view typeName = "FileFormat";
    static constexpr std::array cases{QUENDA_ENUM_CASE(FileFormat, interleaved, "interleaved"),
                                      QUENDA_ENUM_CASE(FileFormat, multipleMono, "multipleMono"),
                                      QUENDA_ENUM_CASE(FileFormat, mono, "mono")};
};
template <> struct EnumCases<quenda::FormatSuffixStyle> {
    static constexpr std::string_view typeName = "FormatSuffixStyle";
    static constexpr std::array cases{QUENDA_ENUM_CASE(FormatSuffixStyle, underscoreBit, "underscoreBit"),
                                      QUENDA_ENUM_CASE(FormatSuffixStyle, kiloHertzBits, "kiloHertzBits"),
                                      QUENDA_ENUM_CASE(FormatSuffixStyle, atBits, "atBits")};
};
template <> struct EnumCases<quenda::Method> {
    static constexpr std::string_view typeName = "Method";
    static constexpr std::array cases{QUENDA_ENUM_CASE(Method, online, "online"),
                                      QUENDA_ENUM_CASE(Method, offline, "offline"),
                                      QUENDA_ENUM_CASE(Method, automatic, "auto")};
};
template <> struct EnumCases<quenda::Mode> {
    static constexpr std::string_view typeName = "Mode";
    static constexpr std::array cases{QUENDA_ENUM_CASE(Mode, solo, "solo"), QUENDA_ENUM_CASE(Mode, mute, "mute")};
};
template <> struct EnumCases<quenda::MP3Quality> {
    static constexpr std::string_view typeName = "MP3Quality";
    static constexpr std::array cases{QUENDA_ENUM_CASE(MP3Quality, low, "low"),
                                      QUENDA_ENUM_CASE(MP3Quality, medium, "medium"),
                                      QUENDA_ENUM_CASE(MP3Quality, high, "high")};
};
template <> struct EnumCases<quenda::NamingStyle> {
    static constexpr std::string_view typeName = "NamingStyle";
    static constexpr std::array cases{QUENDA_ENUM_CASE(NamingStyle, none, "none"),
                                      QUENDA_ENUM_CASE(NamingStyle, titleCased, "titleCased"),
                                      QUENDA_ENUM_CASE(NamingStyle, uppercased, "uppercased"),
                                      QUENDA_ENUM_CASE(NamingStyle, capitalizedFirst, "capitalizedFirst"),
                                      QUENDA_ENUM_CASE(NamingStyle, lowercased, "lowercased")};
};
template <> struct EnumCases<quenda::Normalize> {
    static constexpr std::string_view typeName = "Normalize";
    static constexpr std::array cases{QUENDA_ENUM_CASE(Normalize, on, "on"),
                                      QUENDA_ENUM_CASE(Normalize, overload, "overload"),
                                      QUENDA_ENUM_CASE(Normalize, off, "off")};
};

#undef QUENDA_ENUM_CASE

// {"channel", "individualTracks"}: both required.
template <> struct Codec<quenda::Format> {
    static constexpr std::string_view typeName = "Format";
    static Value encode(const quenda::Format& format);
    static quenda::Format decode(const Decoder& d);
};

// Keys are the field names in field order; the first twelve are required, "routeOutput",
// "addFormatToFileName" and "formatSuffixStyle" optional and written only when present.
template <> struct Codec<quenda::MultipleAudioFormat> {
    static constexpr std::string_view typeName = "MultipleAudioFormat";
    static Value encode(const quenda::MultipleAudioFormat& format);
    static quenda::MultipleAudioFormat decode(const Decoder& d);
};

} // namespace sk::coding

template <class E> constexpr auto quenda::allCases()
{
    if constexpr (std::is_same_v<E, PrintLayout>) {
        return std::array{PrintLayout::interleaved, PrintLayout::mono, PrintLayout::individualInterleaved,
                          PrintLayout::individualMono};
    } else {
        constexpr auto& cases = sk::coding::EnumCases<E>::cases;
        std::array<E, cases.size()> items{};
        for (std::size_t i = 0; i < cases.size(); ++i) {
            items[i] = cases[i].first;
        }
        return items;
    }
}
