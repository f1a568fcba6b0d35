/*
 * Models a text field's content as UTF-16 units with one selection, converting from and to UTF-8
 * at the edges. Edits work on the selection: typing replaces it and leaves an empty one, the
 * caret, behind the new text. Each edit keeps the selection inside the text, which the substring,
 * replace and erase calls depend on.
 */
#include <ProToolsSimulator/ui/EditableText.h>

#include <algorithm>
#include <cstdint>

namespace ptsim {

namespace {

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

std::u16string utf16(const std::string& utf8)
{
    std::u16string units;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        std::uint32_t code = lead;
        // The lead byte gives the sequence's length, and the mask strips the length bits from it.
        if (lead >= 0xF0) {
            length = 4;
            code = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1Fu;
        }
        // A sequence cut off at the end of the input is dropped; what was decoded before it is
        // kept.
        if (i + length > utf8.size()) {
            break;
        }
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        }
        i += length;
        if (code >= 0x10000) {
            // Beyond 16 bits a character becomes a surrogate pair: U+1F600 leaves 0xF600, whose
            // upper ten bits give 0xD83D and lower ten 0xDE00.
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FFu)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

std::string utf8(const std::u16string& units)
{
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t code = units[i];
        // Only a complete pair is joined, and its second unit is then skipped; a lone surrogate is
        // encoded by itself in three bytes.
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        }
        if (code < 0x80) {
            text.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (code >> 6)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | (code >> 12)));
            text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xF0 | (code >> 18)));
            text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return text;
}

EditableText::EditableText(const std::string& utf8)
{
    setValue(utf8);
}

std::string EditableText::value() const
{
    return utf8(text_);
}

std::string EditableText::selectedText() const
{
    return utf8(text_.substr(selectionStart_, selectionLength_));
}

void EditableText::setValue(const std::string& utf8)
{
    text_ = utf16(utf8);
    selectionStart_ = text_.size();
    selectionLength_ = 0;
}

void EditableText::replaceSelection(const std::u16string& units)
{
    text_.replace(selectionStart_, selectionLength_, units);
    selectionStart_ += units.size();
    selectionLength_ = 0;
}

void EditableText::replaceSelection(const std::string& utf8)
{
    replaceSelection(utf16(utf8));
}

void EditableText::selectAll()
{
    selectionStart_ = 0;
    selectionLength_ = text_.size();
}

void EditableText::deleteBackward()
{
    // With no selection, the character before the caret is first made the selection, so one erase
    // serves both cases. At the start of the text the erase has length zero and changes nothing.
    if (selectionLength_ == 0 && selectionStart_ > 0) {
        // A character outside the basic plane goes whole, not half of its pair.
        const bool pair = selectionStart_ >= 2 && isLowSurrogate(text_[selectionStart_ - 1])
                          && isHighSurrogate(text_[selectionStart_ - 2]);
        // With "a" and U+1F600 the caret is at 3; the width is 2, so the caret moves to 1 and "a"
        // remains.
        const std::size_t width = pair ? 2 : 1;
        selectionStart_ -= width;
        selectionLength_ = width;
    }
    text_.erase(selectionStart_, selectionLength_);
    selectionLength_ = 0;
}

} // namespace ptsim
