// The name tokenizer: the extension cut, the removal of tempo, bit-depth and sample-rate tags, the
// ASCII fold and the byte string the automaton searches.

#include <VeltoRenameKit/tokenizer/NameTokenizer.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using vrk::normalizeName;
using vrk::stripTechnicalTokens;

std::string text(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

TEST(NameTokenizer, NormalizesNames)
{
    struct Case {
        std::string name;
        std::string stripped;
        std::string bytes;
    };
    const Case cases[] = {
        // The extension: only a known audio one, any case, and only the last.
        {"Kick In.wav", "Kick In", "Kick In"},
        {"Snare.WAV", "Snare", "Snare"},
        {"Bass.take2", "Bass.take2", "Bass take2"},
        {"Bass.", "Bass.", "Bass "},
        {"loop.wav.wav", "loop.wav", "loop wav"},
        {"Hat.aiff", "Hat", "Hat"},
        {"Room.Opus", "Room", "Room"},
        {".wav", "", ""},
        {"", "", ""},
        // Technical tags go before folding; what stood around them stays.
        {"Drums 120bpm", "Drums ", "Drums "},
        {"Drums_120-BPM", "Drums_", "Drums "},
        {"Pad 90 bpm x", "Pad  x", "Pad x"},
        {"Vox 24bit 48k.wav", "Vox  ", "Vox "},
        {"Vox 44.1khz", "Vox ", "Vox "},
        {"Vox 48 k", "Vox 48 k", "Vox 48 k"},
        {"Take120bpm.aif", "Take", "Take"},
        // Folding to ASCII.
        {"Piano Café", "Piano Café", "Piano Cafe"},
        {"Piano Cafe\u0301", "Piano Cafe\u0301", "Piano Cafe"},
        {"Straße", "Straße", "Strae"},
        {"\uff22\uff41\uff53\uff53\u3000\uff11", "\uff22\uff41\uff53\uff53\u3000\uff11", "Bass 1"},
        {"Café120bpm", "Café", "Cafe"},
        {"Bass \uff11\uff12\uff10bpm", "Bass \uff11\uff12\uff10bpm", "Bass 120bpm"},
        {"Ｓｙｎｔｈ.wav", "Ｓｙｎｔｈ", "Synth"},
        // Runs of other characters become one space, leading and trailing ones included.
        {"--Lead--Vox--", "--Lead--Vox--", " Lead Vox "},
        {"Gtr\t(DI)\n", "Gtr\t(DI)\n", "Gtr DI "},
        {"🎸 Guitar", "🎸 Guitar", " Guitar"},
        // Broken UTF-8 is read leniently, never past its end.
        {"Kick\xff 120bpm.wav", "Kick\uFFFD ", "Kick "},
        {"Snare\xc3", "Snare\uFFFD", "Snare"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = normalizeName(c.name);
        EXPECT_EQ(result.stripped, c.stripped);
        EXPECT_EQ(text(result.normalized), c.bytes);
    }
}

TEST(NameTokenizer, StripsTechnicalTokens)
{
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"Drums 120bpm", "Drums "},
        {"Drums_120-BPM", "Drums_"},
        {"Pad 90 bpm x", "Pad  x"},
        {"Vox 24bit 48k", "Vox  "},
        {"Vox 24 Bit", "Vox "},
        {"Vox 44.1khz", "Vox "},
        {"Vox 44.1kHz 24bit", "Vox  "},
        {"Vox 48 k", "Vox 48 k"},
        {"Vox 48 khz", "Vox 48 khz"},
        {"Vox 48-k", "Vox 48-k"},
        {"Gtr 1000bpm", "Gtr 1000bpm"},
        {"Gtr 8bit", "Gtr 8bit"},
        {"Gtr 24bitter", "Gtr 24bitter"},
        {"Gtr 48kick", "Gtr 48kick"},
        {"Gtr 44.12khz", "Gtr 44."},
        {"Take120bpm", "Take"},
        {"120bpm", ""},
        {"96k", ""},
        {"96k2", "2"},
        {"12", "12"},
        {"8k", "8k"},
        {"No tags here", "No tags here"},
        {"Café 120bpm", "Café "},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stripTechnicalTokens(c.name), c.expected);
    }
}

TEST(NameTokenizer, KnowsTheFourteenAudioExtensions)
{
    const auto& extensions = vrk::audioFileExtensions();
    EXPECT_EQ(&extensions, &vrk::audioFileExtensions());
    EXPECT_EQ(extensions, (std::unordered_set<std::string>{"wav", "wave", "bwf", "aif", "aiff", "aifc", "caf", "mp3",
                                                           "m4a", "aac", "flac", "ogg", "opus", "wma"}));
}

} // namespace
