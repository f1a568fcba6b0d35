#pragma once

#include <cstddef>
#include <string>

namespace ptsim {

// The text of one text field and its selection, in UTF-16 units as the platform counts them: a
// caret is an empty selection. Typing replaces the selection; after "select all" the next
// character replaces everything.
class EditableText {
public:
    explicit EditableText(const std::string& utf8 = {});

    std::string value() const;
    std::string selectedText() const;
    std::size_t characterCount() const { return text_.size(); }

    // Replaces the whole value; the caret goes to its end.
    void setValue(const std::string& utf8);
    // Replaces the selection; the caret goes after what was put in.
    void replaceSelection(const std::u16string& units);
    void replaceSelection(const std::string& utf8);
    void selectAll();
    // The Delete key: removes the selection, or else the character before the caret.
    void deleteBackward();

private:
    std::u16string text_;
    std::size_t selectionStart_ = 0;
    std::size_t selectionLength_ = 0;
};

std::u16string utf16(const std::string& utf8);
std::string utf8(const std::u16string& units);

} // namespace ptsim
