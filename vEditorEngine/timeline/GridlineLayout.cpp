/*
 * Each public function returns positions in view coordinates, already shifted by the scroll
 * offset, and an empty list for input it cannot lay out. Vertical lines come from walkMultiples,
 * which hands each visible multiple of a spacing to a callback that picks the alpha or skips the
 * position. Seconds lines need one walk; musical lines take up to three, from fine to coarse, with
 * the finer walks leaving out positions that a coarser level owns.
 */
#include <vEditorEngine/timeline/GridlineLayout.h>

#include <vEditorEngine/document/TimeRuler.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ve::GridlineLayout {

namespace {

bool drawableBounds(double width, double height) { return width >= 1 && height >= 1; }

// Calls line(i, x) for every multiple i of the spacing inside the view; positions beyond what a
// double counts exactly draw nothing.
template <class F> void walkMultiples(double spacing, double offsetX, double width, F line)
{
    if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(offsetX) || !std::isfinite(width)) {
        return;
    }
    // Just under 2^53, above which a double no longer represents every integer.
    constexpr double exactLimit = 9.0e15;
    // With spacing 50, offset 120 and width 200, first is 3 and last is 6, giving x at 30, 80, 130
    // and 180. Nothing is drawn before time zero.
    const double first = std::max(std::ceil(offsetX / spacing), 0.0);
    const double last = std::floor((offsetX + width) / spacing);
    if (!(last >= first) || last > exactLimit) {
        return;
    }
    for (auto i = static_cast<std::int64_t>(first); i <= static_cast<std::int64_t>(last); ++i) {
        // Computed from the index rather than by adding the spacing repeatedly, so rounding errors
        // do not build up.
        line(i, static_cast<double>(i) * spacing - offsetX);
    }
}

} // namespace

bool isDrawableTempo(const Tempo& tempo)
{
    const TimeSignature& signature = tempo.signature;
    // The upper bound on the note value keeps ticksPerBeat in musicalLines at 1 or more, and with
    // beats at least 1 the remainders there never divide by zero.
    return tempo.bpm > 0 && std::isfinite(tempo.bpm) && signature.beats >= 1 && signature.noteValue >= 1 &&
           signature.noteValue <= ticksPerWhole;
}

// A view 1200 wide needs 5 pt between lines; at 960 or narrower the floor of 4 applies.
bool isDense(double spacing, double boundsWidth) { return spacing < std::max(boundsWidth / 240, 4.0); }

std::vector<double> rowSeparators(double rowHeight, double contentOffsetY, double boundsWidth, double boundsHeight)
{
    std::vector<double> ys;
    if (!(rowHeight > 0) || !std::isfinite(rowHeight) || !std::isfinite(contentOffsetY) ||
        !drawableBounds(boundsWidth, boundsHeight)) {
        return ys;
    }
    const double first = std::max(std::floor(contentOffsetY / rowHeight), 0.0);
    const double last = std::ceil((contentOffsetY + boundsHeight) / rowHeight);
    // Caps the list for tiny rows, and refuses a view that ends above the first row.
    if (!(last >= first) || last - first > 1e6) {
        return ys;
    }
    for (double r = first; r <= last; ++r) {
        // The separator is the last point inside its row: with rows of 40 and an offset of 50, row
        // 1 gives 80 - 1 - 50 = 29.
        ys.push_back((r + 1) * rowHeight - 1 - contentOffsetY);
    }
    return ys;
}

int strongPeriod(double snapInterval, double pointsPerSecond)
{
    const double rulerStep = TimeRuler::secondsStep(pointsPerSecond, 80);
    const double k = rulerStep / snapInterval;
    // The ruler step is no longer than the grid step, so every line is strong.
    if (k <= 1.001) {
        return 1;
    }
    const double n = std::round(k);
    // The tolerance absorbs division error. With a ruler step of 1, a snap of 0.25 gives 4, while
    // 0.3 gives 3.33 and so 0. The upper limit keeps the cast within int.
    return std::abs(k - n) < 0.001 && n < 1e9 ? static_cast<int>(n) : 0;
}

std::vector<GridLine> secondsLines(double snapInterval, double pointsPerSecond, double contentOffsetX,
                                   double boundsWidth, double boundsHeight)
{
    std::vector<GridLine> lines;
    if (!(snapInterval > 0) || !(pointsPerSecond > 0) || !drawableBounds(boundsWidth, boundsHeight)) {
        return lines;
    }
    const double d = snapInterval * pointsPerSecond;
    if (isDense(d, boundsWidth)) {
        return lines;
    }
    const int period = strongPeriod(snapInterval, pointsPerSecond);
    walkMultiples(d, contentOffsetX, boundsWidth, [&](std::int64_t i, double x) {
        // Period 0 means no strong lines, and testing it first avoids a remainder by zero.
        lines.push_back({x, period > 0 && i % period == 0 ? strongAlpha : faintAlpha});
    });
    return lines;
}

std::vector<GridLine> musicalLines(const Tempo& tempo, const GridDivision& division, double pointsPerSecond,
                                   double contentOffsetX, double boundsWidth, double boundsHeight)
{
    std::vector<GridLine> lines;
    if (!(pointsPerSecond > 0) || !drawableBounds(boundsWidth, boundsHeight) || !isDrawableTempo(tempo)) {
        return lines;
    }
    const double q = (60 / tempo.bpm) * pointsPerSecond; // points per quarter note
    if (!(q > 0) || !std::isfinite(q)) {
        return lines;
    }
    const double pointsPerTick = q / Tempo::ticksPerQuarter;
    if (!((contentOffsetX + boundsWidth) / pointsPerTick < 9.0e15)) {
        return lines; // tick positions past what the integers hold
    }
    std::int64_t ticksPerDivision = 0;
    if (division.kind == GridDivision::Kind::note) {
        const int m = std::max(division.value, 1);
        // A 1/16 note is 1920 / 16 = 120 ticks. A value finer than one tick gives 0, which makes d
        // zero and skips the subdivision walk below.
        ticksPerDivision = m <= ticksPerWhole ? ticksPerWhole / m : 0;
    } else {
        ticksPerDivision = std::max(division.value, 1);
    }
    const std::int64_t ticksPerBeat = ticksPerWhole / tempo.signature.noteValue;
    const std::int64_t ticksPerBar = tempo.signature.beats * ticksPerBeat;
    const double d = static_cast<double>(ticksPerDivision) * pointsPerTick;

    // Divisions finer than a beat get a separate beat walk; otherwise the division itself takes
    // the place of the beats.
    if (ticksPerDivision < ticksPerBeat) {
        if (d > 0 && !isDense(d, boundsWidth)) {
            walkMultiples(d, contentOffsetX, boundsWidth, [&](std::int64_t i, double x) {
                // In 4/4 with 1/16 notes, every fourth index lands on a 480-tick beat and is left
                // to the beat or bar walk, so translucent lines do not stack.
                if ((ticksPerDivision * i) % ticksPerBeat != 0) {
                    lines.push_back({x, subBeatAlpha});
                }
            });
        }
        const double beatSpacing = static_cast<double>(ticksPerBeat) * pointsPerTick;
        if (beatSpacing >= minimumMusicalSpacing) {
            walkMultiples(beatSpacing, contentOffsetX, boundsWidth, [&](std::int64_t i, double x) {
                if ((ticksPerBeat * i) % ticksPerBar != 0) {
                    lines.push_back({x, beatAlpha});
                }
            });
        }
    } else if (d >= minimumMusicalSpacing) {
        walkMultiples(d, contentOffsetX, boundsWidth, [&](std::int64_t i, double x) {
            // A half-note division in 4/4 is 960 ticks: odd indexes are drawn here, even ones fall
            // on the 1920-tick bar.
            if ((ticksPerDivision * i) % ticksPerBar != 0) {
                lines.push_back({x, beatAlpha});
            }
        });
    }

    // 6/8 at 120 BPM and 80 points per second gives 6 * 0.5 * 0.5 * 80 = 120 points per bar.
    const double barSpacing =
        tempo.signature.beats * (4.0 / tempo.signature.noteValue) * (60 / tempo.bpm) * pointsPerSecond;
    if (barSpacing >= minimumMusicalSpacing) {
        walkMultiples(barSpacing, contentOffsetX, boundsWidth,
                      [&](std::int64_t, double x) { lines.push_back({x, strongAlpha}); });
    }
    return lines;
}

} // namespace ve::GridlineLayout
