#pragma once

#include <ProToolsSimulator/ui/EditableText.h>
#include <ProToolsSimulator/ui/TimeOperationsDialogs.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

// What a field of the time and tempo dialogs takes.
enum class FieldEntry {
    anyText,             // kept as typed (a location the dialogs do not act on)
    positiveWholeNumber, // a bar, a numerator or a denominator
    tempo,               // a finite number of beats per minute above 0, shown with four places
};

// Blanks and tabs around the text are ignored; none for text that is no such number.
std::optional<long long> positiveWholeNumber(const std::string& text);
std::optional<double> tempoValue(const std::string& text);
// "120.0000" and "120" for 120 beats per minute.
std::string tempoText(double tempo);
std::string wholeTempoText(double tempo);

// The text fields of one dialog and what each last took: Return commits the focused field's
// entry, which the field takes (as it then shows it), refuses, or reverts as its FieldCommit says.
// Fields are added before the dialog opens; afterwards commits may come from any thread.
class CommittedFields {
public:
    struct Field {
        std::string identifier;
        std::string title;
        std::string committed; // what it showed on opening, then what it last took
        FieldEntry entry = FieldEntry::anyText;
        FieldCommit commit = FieldCommit::keeps;
        bool reverted = false;
    };

    void add(Field field);
    // Before the dialog opens: the fields, in the dialog's order.
    const std::vector<Field>& all() const { return fields_; }
    std::optional<std::size_t> indexOf(const std::string& identifier) const;
    // Return in field `index`: `text` becomes what the field shows afterwards.
    void commit(std::size_t index, EditableText& text);

private:
    mutable std::mutex mutex_;
    std::vector<Field> fields_;
};

} // namespace ptsim
