#include <vEditorEngine/document/Tempo.h>

#include <algorithm>
#include <cmath>

namespace ve {

const TimeSignature TimeSignature::fourFour = TimeSignature::unnormalized(4, 4);

TimeSignature::TimeSignature(int beats, int noteValue)
    : beats(std::max(beats, 1))
    , noteValue(std::find(allowedNoteValues.begin(), allowedNoteValues.end(), noteValue) != allowedNoteValues.end()
                    ? noteValue
                    : 4)
{
}

TimeSignature TimeSignature::unnormalized(int beats, int noteValue)
{
    TimeSignature signature;
    signature.beats = beats;
    signature.noteValue = noteValue;
    return signature;
}

Tempo::Tempo(double bpm, TimeSignature signature) : bpm(std::isnan(bpm) ? 1 : std::max(bpm, 1.0)), signature(signature)
{
}

} // namespace ve
