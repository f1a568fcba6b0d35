#include <ProToolsSimulator/ui/internal/TimeOperationsFields.h>

#include <SystemKit/text/Text.h>

#include <cmath>
#include <cstdint>

namespace ptsim {

std::optional<long long> positiveWholeNumber(const std::string& text)
{
    // Digits only: a sign is no part of a bar or meter number.
    const std::string digits = sk::text::trimmingWhitespace(text);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const auto value = sk::text::parseInt(digits);
    return value && *value > 0 ? std::optional<long long>(*value) : std::nullopt;
}

std::optional<double> tempoValue(const std::string& text)
{
    const auto value = sk::text::parseDecimal(sk::text::trimmingWhitespace(text));
    return value && std::isfinite(*value) && *value > 0 ? value : std::nullopt;
}

std::string tempoText(double tempo)
{
    return sk::text::formatFixed(tempo, 4);
}

std::string wholeTempoText(double tempo)
{
    // Only tempos a field took reach here: finite, above 0 and far below the range of long long.
    return std::isfinite(tempo) && std::fabs(tempo) < 1e15
               ? sk::text::formatInteger(static_cast<std::int64_t>(std::llround(tempo)))
               : std::string();
}

void CommittedFields::add(Field field)
{
    const std::lock_guard lock(mutex_);
    fields_.push_back(std::move(field));
}

std::optional<std::size_t> CommittedFields::indexOf(const std::string& identifier) const
{
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].identifier == identifier) {
            return i;
        }
    }
    return std::nullopt;
}

void CommittedFields::commit(std::size_t index, EditableText& text)
{
    const std::lock_guard lock(mutex_);
    if (index >= fields_.size()) {
        return;
    }
    Field& field = fields_[index];
    const bool reverts =
        field.commit == FieldCommit::revertsAlways || (field.commit == FieldCommit::revertsOnce && !field.reverted);
    std::optional<std::string> taken;
    switch (field.entry) {
    case FieldEntry::anyText:
        taken = text.value();
        break;
    case FieldEntry::positiveWholeNumber:
        if (const auto number = positiveWholeNumber(text.value())) {
            taken = std::to_string(*number);
        }
        break;
    case FieldEntry::tempo:
        if (const auto tempo = tempoValue(text.value())) {
            taken = tempoText(*tempo);
        }
        break;
    }
    if (reverts) {
        field.reverted = true;
    } else if (taken) {
        field.committed = *taken;
    }
    text.setValue(field.committed);
}

} // namespace ptsim
