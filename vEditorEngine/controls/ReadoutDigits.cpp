/*
 * Splits a time into three groups of single digits for a rolling readout. ReadoutDigits::of()
 * counts bars, beats and ticks when it is given a tempo and uses timecode otherwise; text() joins
 * the groups with their separators. TimecodeDigits hands the timecode split to QML as nested
 * lists.
 */
#include <vEditorEngine/controls/ReadoutDigits.h>

#include <algorithm>
#include <cmath>

namespace ve {

bool ReadoutDigits::canCount(const Tempo& tempo)
{
    const TimeSignature& s = tempo.signature;
    return s.beats >= 1 && s.noteValue >= 1 && s.noteValue <= 1920 && std::isfinite(tempo.bpm) && tempo.bpm > 0;
}

ReadoutDigits ReadoutDigits::of(double time, TimecodeFormat format, int minMinutesDigits,
                                const std::optional<Tempo>& musicalTempo)
{
    ReadoutDigits result;
    if (musicalTempo) {
        // position() is called only for a tempo that canCount() accepts; any other gets a fixed
        // position.
        const Tempo::Position position =
            canCount(*musicalTempo) ? musicalTempo->position(time) : Tempo::Position{1, 1, 0};
        const MusicalReadoutModel model(position);
        result.groups = {model.bars, model.beats, model.ticks};
        result.separators = {QChar('|'), QChar('|')};
        return result;
    }
    const TimeCodeLayout split = Timecode::layout(format, time);
    // At least one minute digit is asked for, even if the caller passes 0 or less.
    result.groups = {TimecodeReadoutModel::digits(split.minutes, std::max(minMinutesDigits, 1)),
                     TimecodeReadoutModel::digits(split.seconds, 2),
                     TimecodeReadoutModel::digits(split.fraction, TimecodeFormats::fractionDigits(format))};
    result.separators = {QChar(':'), QChar('.')};
    return result;
}

QString ReadoutDigits::text() const
{
    QString out;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const int d : groups[g]) {
            out.append(QChar('0' + d));
        }
        // There is one separator fewer than there are groups, so nothing follows the last: 01, 05
        // and 25 give "01:05.25".
        if (g < separators.size()) {
            out.append(separators[g]);
        }
    }
    return out;
}

bool ReadoutDigits::sameShape(const ReadoutDigits& other) const
{
    // Compares digit counts, not values: 9:59.99 and 10:00.00 differ in shape because the left
    // group grows.
    return separators == other.separators && groups[0].size() == other.groups[0].size()
           && groups[1].size() == other.groups[1].size() && groups[2].size() == other.groups[2].size();
}

QVariantList TimecodeDigits::groups(double time, int format)
{
    const ReadoutDigits digits = ReadoutDigits::of(
        time, format == 1 ? TimecodeFormat::milliseconds : TimecodeFormat::centiseconds, 1, std::nullopt);
    QVariantList result;
    for (const std::vector<int>& group : digits.groups) {
        QVariantList values;
        for (const int d : group) {
            values.append(d);
        }
        // The QVariant wrapper keeps the group as one nested element; appending the bare list
        // would merge its digits into the outer list.
        result.append(QVariant(values));
    }
    return result;
}

} // namespace ve
