#pragma once

#include <Quenda2/model/RouteOutput.h>

#include <SystemKit/coding/EnumCoding.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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

// The file type as people read it: "AIFF", "WAV", "MP3".
std::string_view label(AudioFormat format);
std::string_view label(Method method);
std::string_view label(MP3Quality quality);
std::string_view label(NamingStyle style);
std::string_view label(PrintLayout layout);

// A rate in kilohertz without its unit, whatever the process locale: "48" for 48000 Hz, "44.1" for
// 44100 Hz, "11.0" for 11025 Hz (one decimal unless the rate is whole kilohertz).
std::string kilohertzNumber(std::int64_t sampleRate);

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

// One case of an enumeration with its coded text, for the coding tables below.
template <class E> constexpr std::pair<E, std::string_view> caseText(E item, std::string_view text)
{
    return {item, text};
}

} // namespace quenda

namespace sk::coding {

template <> struct EnumCases<quenda::AudioFormat> {
    static constexpr std::string_view typeName = "AudioFormat";
    static constexpr std::array cases{
        quenda::caseText(quenda::AudioFormat::aiff, "aiff"),
        quenda::caseText(quenda::AudioFormat::wav, "wav"),
        quenda::caseText(quenda::AudioFormat::mp3, "mp3"),
    };
};
template <> struct EnumCases<quenda::Channel> {
    static constexpr std::string_view typeName = "Channel";
    static constexpr std::array cases{
        quenda::caseText(quenda::Channel::mono, "mono"),
        quenda::caseText(quenda::Channel::stereo, "stereo"),
    };
};
template <> struct EnumCases<quenda::FileFormat> {
    static constexpr std::string_view typeName = "FileFormat";
    static constexpr std::array cases{
        quenda::caseText(quenda::FileFormat::interleaved, "interleaved"),
        quenda::caseText(quenda::FileFormat::multipleMono, "multipleMono"),
        quenda::caseText(quenda::FileFormat::mono, "mono"),
    };
};
template <> struct EnumCases<quenda::FormatSuffixStyle> {
    static constexpr std::string_view typeName = "FormatSuffixStyle";
    static constexpr std::array cases{
        quenda::caseText(quenda::FormatSuffixStyle::underscoreBit, "underscoreBit"),
        quenda::caseText(quenda::FormatSuffixStyle::kiloHertzBits, "kiloHertzBits"),
        quenda::caseText(quenda::FormatSuffixStyle::atBits, "atBits"),
    };
};
template <> struct EnumCases<quenda::Method> {
    static constexpr std::string_view typeName = "Method";
    static constexpr std::array cases{
        quenda::caseText(quenda::Method::online, "online"),
        quenda::caseText(quenda::Method::offline, "offline"),
        quenda::caseText(quenda::Method::automatic, "auto"),
    };
};
template <> struct EnumCases<quenda::Mode> {
    static constexpr std::string_view typeName = "Mode";
    static constexpr std::array cases{
        quenda::caseText(quenda::Mode::solo, "solo"),
        quenda::caseText(quenda::Mode::mute, "mute"),
    };
};
template <> struct EnumCases<quenda::MP3Quality> {
    static constexpr std::string_view typeName = "MP3Quality";
    static constexpr std::array cases{
        quenda::caseText(quenda::MP3Quality::low, "low"),
        quenda::caseText(quenda::MP3Quality::medium, "medium"),
        quenda::caseText(quenda::MP3Quality::high, "high"),
    };
};
template <> struct EnumCases<quenda::NamingStyle> {
    static constexpr std::string_view typeName = "NamingStyle";
    static constexpr std::array cases{
        quenda::caseText(quenda::NamingStyle::none, "none"),
        quenda::caseText(quenda::NamingStyle::titleCased, "titleCased"),
        quenda::caseText(quenda::NamingStyle::uppercased, "uppercased"),
        quenda::caseText(quenda::NamingStyle::capitalizedFirst, "capitalizedFirst"),
        quenda::caseText(quenda::NamingStyle::lowercased, "lowercased"),
    };
};
template <> struct EnumCases<quenda::Normalize> {
    static constexpr std::string_view typeName = "Normalize";
    static constexpr std::array cases{
        quenda::caseText(quenda::Normalize::on, "on"),
        quenda::caseText(quenda::Normalize::overload, "overload"),
        quenda::caseText(quenda::Normalize::off, "off"),
    };
};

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
