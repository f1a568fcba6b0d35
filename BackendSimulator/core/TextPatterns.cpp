/*
 * Matches wildcard patterns and checks text shapes with plain loops. Both wildcard functions
 * translate their pattern into tokens and share one matcher, differing only in which symbols are
 * wild and what a run may cross. The shape checks rest on a few ASCII character tests that ignore
 * the locale, and the e-mail check combines them label by label.
 */
#include <BackendSimulator/core/TextPatterns.h>

#include <algorithm>
#include <vector>

namespace backendsim {

namespace {

// One step of a translated pattern. The views point into the pattern or a string constant, so
// tokens must not outlive the pattern text.
struct PatternToken {
    enum class Kind { literal, anyOne, anyRun };
    Kind kind = Kind::literal;
    std::string_view literal; // one character of the pattern (its UTF-8 bytes)
    std::string_view stops;   // characters an anyRun does not cross
};

// One character: a UTF-8 lead byte with its continuation bytes (a stray byte stands alone).
std::string_view characterAt(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1;
    // Two set top bits mark a lead byte, and continuation bytes begin with the bits 10. The length
    // is capped at four bytes, so "é" (C3 A9) comes out as one character of two bytes.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0xC0) {
        while (end < text.size() && end - at < 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
    }
    return text.substr(at, end - at);
}

// Bytes outside A to Z stay as they are, so accented letters match only in the same case.
char foldedAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameCharacter(std::string_view a, std::string_view b, bool ignoreCase)
{
    // Equal sizes let the loop index both views with one counter.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ignoreCase ? foldedAscii(a[i]) != foldedAscii(b[i]) : a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Follows the pattern's tokens over the text as a set of positions reached so far.
bool tokensMatch(const std::vector<PatternToken>& tokens, std::string_view text, bool ignoreCase)
{
    // State i means that the first i tokens have matched the text read so far; state count means
    // the whole pattern has. The extra slot holds that final state.
    const std::size_t count = tokens.size();
    std::vector<char> current(count + 1, 0);
    std::vector<char> next(count + 1, 0);
    // A run may be empty: reaching it reaches what follows it too.
    const auto close = [&](std::vector<char>& states) {
        // Going upwards lets one pass cross several runs in a row: with two leading runs, state 0
        // sets 1 and then 1 sets 2.
        for (std::size_t i = 0; i < count; ++i) {
            if (states[i] && tokens[i].kind == PatternToken::Kind::anyRun) {
                states[i + 1] = 1;
            }
        }
    };
    current[0] = 1;
    close(current);
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view character = characterAt(text, at);
        at += character.size();
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!current[i]) {
                continue;
            }
            const PatternToken& token = tokens[i];
            switch (token.kind) {
            case PatternToken::Kind::literal:
                if (sameCharacter(token.literal, character, ignoreCase)) {
                    next[i + 1] = 1;
                    any = true;
                }
                break;
            case PatternToken::Kind::anyOne:
                next[i + 1] = 1;
                any = true;
                break;
            case PatternToken::Kind::anyRun:
                // A run consumes the character and stays in its own state; close() then adds the
                // state after it. Stops are single bytes, so a multi-byte character never ends a
                // run.
                if (character.size() != 1 || token.stops.find(character.front()) == std::string_view::npos) {
                    next[i] = 1;
                    any = true;
                }
                break;
            }
        }
        // With no state left, no later character can revive the match.
        if (!any) {
            return false;
        }
        close(next);
        current.swap(next);
    }
    // For "a*" over "abc", the "a" leads to states 1 and 2, and "b" and "c" keep both, so state 2
    // reports a match. An empty text skips the loop and matches only an empty pattern or one made
    // of runs.
    return current[count] != 0;
}

bool isAsciiAlphanumeric(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The empty test must come first, because front() and back() need at least one character.
bool isHostLabel(std::string_view label)
{
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
        return false;
    }
    return isAsciiWord(label, "-");
}

} // namespace

// There is no escape character: a backslash is a literal like any other, and "*", "%" and "_"
// can't be matched as themselves alone.
bool likeMatches(std::string_view pattern, std::string_view text, bool ignoreCase)
{
    std::vector<PatternToken> tokens;
    for (std::size_t at = 0; at < pattern.size();) {
        const std::string_view character = characterAt(pattern, at);
        at += character.size();
        if (character == "*" || character == "%") {
            tokens.push_back({PatternToken::Kind::anyRun, {}, {}});
        } else if (character == "_") {
            tokens.push_back({PatternToken::Kind::anyOne, {}, {}});
        } else {
            tokens.push_back({PatternToken::Kind::literal, character, {}});
        }
    }
    return tokensMatch(tokens, text, ignoreCase);
}

bool redirectPatternMatches(std::string_view pattern, std::string_view url)
{
    std::vector<PatternToken> tokens;
    for (std::size_t at = 0; at < pattern.size();) {
        // The double star has to be tested before the single one, or it would become two runs that
        // both stop at "." and "/". Three stars read as an unrestricted run followed by a
        // restricted one.
        if (pattern.substr(at, 2) == "**") {
            tokens.push_back({PatternToken::Kind::anyRun, {}, {}});
            at += 2;
        } else if (pattern[at] == '*') {
            tokens.push_back({PatternToken::Kind::anyRun, {}, "./"});
            ++at;
        } else {
            const std::string_view character = characterAt(pattern, at);
            tokens.push_back({PatternToken::Kind::literal, character, {}});
            at += character.size();
        }
    }
    return tokensMatch(tokens, url, false);
}

// Counts open brackets and remembers the highest count: [{"a":"]"}] gives 2, as the bracket inside
// the string is skipped. It doesn't check that the text is valid JSON or that closing brackets are
// of the right kind.
std::size_t jsonNestingDepth(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" doesn't end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth is raised before the comparison, so a single "[" already counts as 1.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closing bracket with nothing open is ignored; the unsigned depth would otherwise
            // wrap round to a huge number.
            --depth;
        }
    }
    return deepest;
}

// An empty text passes, so callers that need at least one character test for that themselves.
bool isAsciiWord(std::string_view text, std::string_view others)
{
    for (const char c : text) {
        if (!isAsciiAlphanumeric(c) && others.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isIsoDateShape(std::string_view text)
{
    if (text.size() != 10) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    return true;
}

bool isUuidShape(std::string_view text)
{
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The groups of 8, 4, 4, 4 and 12 digits put the dashes at indexes 8, 13, 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHexDigit(text[i])) {
            return false;
        }
    }
    return true;
}

bool isEmailShape(std::string_view text)
{
    // Splits at the first "@"; a second one lands in the host, where no label allows it.
    const std::size_t at = text.find('@');
    if (at == 0 || at == std::string_view::npos) {
        return false;
    }
    if (!isAsciiWord(text.substr(0, at), ".!#$%&'*+/=?^_`{|}~-")) {
        return false;
    }
    std::string_view host = text.substr(at + 1);
    while (true) {
        const std::size_t dot = host.find('.');
        // Without a further dot, substr takes the whole remainder as the last label. A single
        // label such as "a@localhost" is accepted, while "a@b..c" and "a@b." fail on an empty
        // label.
        if (!isHostLabel(host.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        host.remove_prefix(dot + 1);
    }
}

} // namespace backendsim
