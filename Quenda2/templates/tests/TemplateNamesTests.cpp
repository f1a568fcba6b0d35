#include <Quenda2/templates/TemplateNames.h>

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    const char* key;
};

TEST(TemplateNames, TheKeyDropsTheDecorationInFrontOfAName)
{
    const NameCase cases[] = {
        {"ƒ Drums", "Drums"},
        {"Ƒ Bass", "Bass"},
        {"Σ Vox", "Vox"},
        {"ƒƒ Drums", "Drums"},
        {"-- Keys --", "Keys --"}, // only the front loses its decoration
        {"(Drums)", "Drums)"},
        {"* FX", "FX"},
        {"★ Synth", "Synth"},  // a symbol
        {"$+^| Pads", "Pads"}, // currency, math, modifier symbols
        {"«Choir»", "Choir»"}, // initial quote
        {"🥁 Perc", "Perc"},
        {"❤️ Love", "Love"}, // a symbol with its variation selector goes as one character
        {"\t Guitars  ", "Guitars"},
        {"\u00A0Strings\u00A0", "Strings"}, // a no-break space is a blank
        {"Drums & Bass", "Drums & Bass"},
        {"Rock'n'Roll!", "Rock'n'Roll!"},
        {"1 Drums", "1 Drums"}, // digits are kept
        {"σ Vox", "σ Vox"},     // only the capital sigma is decoration
        {"Ω Room", "Ω Room"},
        {"ƒ", ""},
        {"-- ! --", ""},
        {"", ""},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(quenda::templateNameKey(c.name), c.key) << c.name;
    }
}

} // namespace
