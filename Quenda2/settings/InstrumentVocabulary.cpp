/*
 * Splits text into comparable words and supplies the built-in instrument words they are compared
 * with. Splitting lower-cases the text, walks it by grapheme cluster and normalises each finished
 * piece; normalizedWords filters by length, while fileNameTokens keeps everything and also breaks
 * between digits and letters. The word lists are constants built on first use and returned by
 * reference, and families() groups sorted copies of them under names and ids. instrumentTypes()
 * turns plain words into entries with a display name.
 */
#include <Quenda2/settings/InstrumentVocabulary.h>

#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <QChar>
#include <QString>

#include <algorithm>

namespace quenda {
namespace {

// One user-perceived character (grapheme cluster), classified by its first scalar as Swift's
// Character.isLetter / isNumber do, so that "e" + a combining accent stays one letter.
struct Character {
    std::string text;
    // Decides the class of the whole cluster. The value 0 is neither a letter nor a number, so a
    // cluster that cannot be read acts as a separator.
    char32_t first = 0;

    bool isLetterOrNumber() const { return QChar::isLetterOrNumber(first); }
    // Covers all Unicode number categories, so "½" and "²" count as numbers just as 0 to 9 do.
    bool isNumber() const { return QChar::isNumber(first); }
};

// The first scalar of a non-empty UTF-8 character.
char32_t firstScalar(const std::string& character)
{
    const QString text = QString::fromUtf8(character.data(), static_cast<qsizetype>(character.size()));
    if (text.isEmpty()) {
        return 0;
    }
    // QString holds UTF-16, where a scalar above U+FFFF takes two units: U+1F941 is D83E DD41. The
    // pair is joined before classifying, because half of it would never count as a letter, even
    // for letters of that range.
    return text.at(0).isHighSurrogate() && text.size() > 1 ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                                                           : text.at(0).unicode();
}

std::vector<Character> characters(std::string_view text)
{
    std::vector<Character> result;
    for (std::string& cluster : graphemeClusters(text)) {
        // Must be read before the cluster is moved into the result on the next line.
        const char32_t first = firstScalar(cluster);
        result.push_back({std::move(cluster), first});
    }
    return result;
}

std::size_t characterCount(std::string_view text)
{
    return graphemeCount(text);
}

} // namespace

std::vector<std::string> normalizedWords(std::string_view text, std::size_t minimumLength)
{
    std::vector<std::string> words;
    std::string piece;
    const auto finishPiece = [&] {
        if (!piece.empty()) {
            // The length test comes after normalising, so a word that gets shorter is judged by
            // its shorter form. It counts grapheme clusters rather than bytes, which makes an
            // accented letter one character.
            std::string word = normalizedVocabularyWord(piece);
            if (characterCount(word) >= minimumLength) {
                words.push_back(std::move(word));
            }
            piece.clear();
        }
    };
    // With a minimum of 2, "Hi-Hat 1" is cut into "hi", "hat" and "1", and the last is dropped as
    // too short.
    for (const Character& c : characters(sk::text::lowercased(text))) {
        if (c.isLetterOrNumber()) {
            piece += c.text;
        } else {
            finishPiece();
        }
    }
    // Text that ends in a letter or number has no separator after it, so the last piece is closed
    // here.
    finishPiece();
    return words;
}

std::set<std::string> nameWordSet(std::string_view text)
{
    // Three characters leave out short words and small numbers that would make unrelated names
    // look alike. The set folds repeats together, so word overlap in bestDonor counts each word
    // once.
    const std::vector<std::string> words = normalizedWords(text, 3);
    return std::set<std::string>(words.begin(), words.end());
}

std::vector<std::string> fileNameTokens(std::string_view text)
{
    std::vector<std::string> tokens;
    std::string token;
    // Describes the token being built and means nothing while `token` is empty, which is why the
    // check below tests for that first.
    bool tokenIsNumber = false;
    const auto finishToken = [&] {
        if (!token.empty()) {
            // There is no minimum length here, so single digits and letters stay as tokens.
            tokens.push_back(normalizedVocabularyWord(token));
            token.clear();
        }
    };
    for (const Character& c : characters(sk::text::lowercased(text))) {
        if (!c.isLetterOrNumber()) {
            finishToken();
            continue;
        }
        // A change between digits and letters closes the token without a separator: "Tom12" gives
        // "tom" when the "1" arrives, then "12" at the end.
        if (!token.empty() && c.isNumber() != tokenIsNumber) {
            finishToken();
        }
        token += c.text;
        tokenIsNumber = c.isNumber();
    }
    finishToken();
    return tokens;
}

namespace InstrumentVocabulary {

const std::vector<std::string>& drumsWords()
{
    // Words must be lower case, since instrumentTypes() compares them as exact text. No word
    // stands in two lists; a repeated one would be found only in the earlier family when
    // familyPhrases searches.
    static const std::vector<std::string> words{"drums",    "snare",  "tom",          "china", "clap",
                                                "crash",    "cymbal", "drum machine", "hihat", "kick",
                                                "overhead", "ride",   "sequencer",    "snap"};
    return words;
}

const std::vector<std::string>& percussionWords()
{
    static const std::vector<std::string> words{
        "percussion",   "darbuka",  "afoxe",      "agogo",      "bongo",     "bombo",     "cabasa",
        "cajon",        "castanet", "clave",      "conga",      "cowbell",   "cuica",     "cunono",
        "glockenspiel", "guasa",    "guiro",      "llenties",   "maraca",    "maracas",   "marimba",
        "ocarina",      "paliteo",  "pandeirola", "pandero",    "shaker",    "stomps",    "tamborim",
        "tambourine",   "timpani",  "triangle",   "vibraphone", "woodblock", "xylophone", "tubular bells"};
    return words;
}

const std::vector<std::string>& bassWords()
{
    // Only the plain word belongs here. "double bass", "bass tuba" and "bass flute" are listed
    // under strings, brass and woodwinds.
    static const std::vector<std::string> words{"bass"};
    return words;
}

const std::vector<std::string>& guitarWords()
{
    static const std::vector<std::string> words{"guitar", "dobro", "lap steel", "ukulele"};
    return words;
}

const std::vector<std::string>& keysWords()
{
    static const std::vector<std::string> words{"keyboard", "clavinet", "grand piano", "hammond",  "mellotron",
                                                "organ",    "piano",    "rhodes",      "wurlitzer"};
    return words;
}

const std::vector<std::string>& synthWords()
{
    static const std::vector<std::string> words{"synth", "pluck"};
    return words;
}

const std::vector<std::string>& vocalsWords()
{
    static const std::vector<std::string> words{"adlib", "whistle", "vocal", "whisper"};
    return words;
}

const std::vector<std::string>& backingVocalsWords()
{
    // This is one phrase, and familyPhrases compares the whole of it, so the single token "vocal"
    // leads to the Vocals family and not to this one.
    static const std::vector<std::string> words{"backing vocal"};
    return words;
}

const std::vector<std::string>& stringsWords()
{
    static const std::vector<std::string> words{"strings",  "balalaika", "banjo",       "cello", "double bass",
                                                "dulcimer", "erhu",      "guzheng",     "harp",  "hurdy gurdy",
                                                "koto",     "mandolin",  "nyckelharpa", "oud",   "pipa",
                                                "shamisen", "sitar",     "viola",       "violin"};
    return words;
}

const std::vector<std::string>& brassWords()
{
    static const std::vector<std::string> words{"bass tuba", "brass",    "flugelhorn", "french horn",
                                                "horn",      "trombone", "trumpet",    "tuba"};
    return words;
}

const std::vector<std::string>& woodwindsWords()
{
    static const std::vector<std::string> words{"woodwind", "sax",       "bagpipes", "bass flute", "clarinet",
                                                "flute",    "harmonica", "oboe",     "bassoon"};
    return words;
}

const std::vector<std::string>& sfxWords()
{
    static const std::vector<std::string> words{"sfx"};
    return words;
}

const std::vector<std::string>& drumsAndPercussionWords()
{
    static const std::vector<std::string> words = [] {
        // Works on a copy, so the drum list itself stays at 14 words while this one grows by the
        // 35 percussion words to 49. The lambda runs once, on the first call.
        std::vector<std::string> all = drumsWords();
        all.insert(all.end(), percussionWords().begin(), percussionWords().end());
        return all;
    }();
    return words;
}

const std::vector<std::string>& allVocalWords()
{
    static const std::vector<std::string> words = [] {
        // Copied for the same reason: 4 vocal words plus 1 backing vocal phrase.
        std::vector<std::string> all = vocalsWords();
        all.insert(all.end(), backingVocalsWords().begin(), backingVocalsWords().end());
        return all;
    }();
    return words;
}

std::vector<InstrumentType> instrumentTypes(const std::vector<std::string>& words)
{
    const auto displayName = [](const std::string& word) -> std::string {
        // The general rule below would give "Sfx" and "Hihat", so these two are caught first by
        // exact comparison.
        if (word == "sfx") {
            return "SFX";
        }
        if (word == "hihat") {
            return "HiHat";
        }
        std::string name;
        std::size_t start = 0;
        while (start <= word.size()) {
            std::size_t end = word.find(' ', start);
            if (end == std::string::npos) {
                end = word.size();
            }
            const std::string_view part = std::string_view(word).substr(start, end - start);
            // Skipping empty parts collapses repeated spaces and drops those at either end.
            if (!part.empty()) {
                const std::vector<Character> chars = characters(part);
                if (!name.empty()) {
                    name += ' ';
                }
                name += sk::text::uppercased(chars.front().text);
                // The first character may take several bytes, so the rest starts at its byte
                // length and not at 1. "drum machine" becomes "Drum", then "Drum Machine".
                name += sk::text::lowercased(part.substr(chars.front().text.size()));
            }
            start = end + 1;
        }
        return name;
    };
    std::vector<InstrumentType> types;
    types.reserve(words.size());
    for (const std::string& word : words) {
        // The id keeps the word unchanged, and distribute() builds its comparison key from it;
        // only the name is meant for display.
        types.push_back({.id = word, .name = displayName(word), .isCustom = false});
    }
    return types;
}

const std::vector<Family>& families()
{
    static const std::vector<Family> all = [] {
        const auto family = [](std::string id, std::string name, std::string seedID,
                               const std::vector<std::string>& words) {
            // Sorting happens on a copy because the word lists have to keep their stored order.
            // The phrases that familyPhrases returns inherit the sorted order.
            std::vector<std::string> canonicals = words;
            std::sort(canonicals.begin(), canonicals.end());
            return Family{std::move(id), std::move(name), std::move(seedID), std::move(canonicals)};
        };
        // The order has an effect: donor lookup and familyPhrases both stop at the first match.
        // Percussion and Backing Vocals share the seed ids "drums" and "vocals" with the family
        // before them, so `seedID` does not identify a family, while `id` does.
        return std::vector<Family>{
            family("drums", "Drums", "drums", drumsWords()),
            family("percussion", "Percussion", "drums", percussionWords()),
            family("bass", "Bass", "bass", bassWords()),
            family("guitar", "Guitar", "guitar", guitarWords()),
            family("keys", "Keys", "keys", keysWords()),
            family("synth", "Synth", "synth", synthWords()),
            family("vocals", "Vocals", "vocals", vocalsWords()),
            family("backing-vocals", "Backing Vocals", "vocals", backingVocalsWords()),
            family("strings", "Strings", "strings", stringsWords()),
            family("brass", "Brass", "brass", brassWords()),
            family("woodwinds", "Woodwinds", "woodwinds", woodwindsWords()),
            family("sfx", "SFX", "sfx", sfxWords()),
        };
    }();
    return all;
}

} // namespace InstrumentVocabulary

} // namespace quenda
