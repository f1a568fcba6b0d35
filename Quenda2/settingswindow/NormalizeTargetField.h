#pragma once

// The "Target level" field of the normalisation rows: the whole number it shows for a stored
// target, and the target a typed text sets (none: the text is not a whole number).

#include <QString>

#include <optional>

namespace quenda::settingswindow::NormalizeTargetField {

inline constexpr float lowest = -60;
inline constexpr float highest = 0;

// The target rounded half away from zero; empty for 0 (the field's prompt then shows "0").
QString displayText(float target);
// Blanks and tabs around it ignored; empty sets 0; an optional "+" or "-" and digits set the
// number limited to -60 … 0; anything else (a lone sign, a decimal point, the typographic minus,
// a number beyond 64 bits) sets nothing.
std::optional<float> committed(const QString& text);

} // namespace quenda::settingswindow::NormalizeTargetField
