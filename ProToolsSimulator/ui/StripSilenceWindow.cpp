/*
 * Opens a floating window of sliders and a button through the accessibility tree, and cuts the
 * quiet stretches out of clips when the button is pressed. A slider's place is held as a count of
 * steps from its low end; valueLocked turns it into dB or ms, showLocked writes it to the element,
 * and settingsLocked gathers the four values for strip. toggle has to run before a press can
 * change a session, because it records the ProTools object that pressStrip uses. Methods ending in
 * Locked expect the caller to hold mutex_, while strip uses nothing but its arguments.
 */
#include <ProToolsSimulator/ui/StripSilenceWindow.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/Names.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace ptsim {

namespace ax = sk::ax;

namespace {

constexpr const char* windowTitle = "Strip Silence";

// The range and the two step sizes are in the unit the slider shows; decibels picks the text
// format in describe.
struct SliderSpec {
    const char* title;
    double low;
    double high;
    double fineStep;
    double coarseStep;
    bool decibels;
};

// Indexed by the Slider enum, so the rows must stay in the enum's order. The number of rows also
// caps Options::sliderCount.
const SliderSpec specs[] = {
    {"Strip Threshold", -96, 0, 0.1, 6, true},
    {"Minimum Strip Duration", 0, 4000, 1, 250, false},
    {"Clip Start Pad", 0, 4000, 1, 250, false},
    {"Clip End Pad", 0, 4000, 1, 250, false},
};

double initialValue(const StripSilenceWindow::Settings& settings, std::size_t slider)
{
    switch (slider) {
    case StripSilenceWindow::threshold:
        return settings.thresholdDB;
    case StripSilenceWindow::minDuration:
        return settings.minDurationMs;
    case StripSilenceWindow::startPad:
        return settings.startPadMs;
    default:
        return settings.endPadMs;
    }
}

// A value of -48 reads "-48.0 dB" and 250 reads "250 ms"; milliseconds are rounded to whole
// numbers in the text, not in the value itself.
std::string describe(double value, bool decibels)
{
    char text[32];
    if (decibels) {
        std::snprintf(text, sizeof text, "%.1f dB", value);
    } else {
        std::snprintf(text, sizeof text, "%.0f ms", value);
    }
    return text;
}

// Half-open: end is the first sample after the span, so the length is end - begin.
struct Span {
    long long begin = 0; // in samples from the clip's start
    long long end = 0;
};

// The stretches of the clip to keep: the sound, widened by the pads, with the runs below the
// threshold that last at least the minimum duration cut out.
std::vector<Span> keptSpans(const AudioBuffer& audio, long long sourceStart, long long length, double rateRatio,
                            const StripSilenceWindow::Settings& settings, int sessionRate)
{
    // Decibels to linear amplitude: 0 dB gives 1.0 and -48 dB about 0.004, compared below with the
    // absolute sample values.
    const double threshold = std::pow(10.0, settings.thresholdDB / 20.0);
    // Milliseconds to session samples: 250 ms at 48000 Hz is 12000.
    const auto samples = [&](double ms) { return static_cast<long long>(std::llround(ms * sessionRate / 1000.0)); };
    // A minimum duration of 0 ms counts as one sample, so every quiet run is then cut.
    const long long minimum = std::max(1LL, samples(settings.minDurationMs));
    // Takes a session sample counted from the clip's start and finds the file frame under it: with
    // a ratio of 2 and a sourceStart of 0, sample 100 reads frame 200. Positions outside the file
    // count as quiet.
    const auto loud = [&](long long frame) {
        const long long fileFrame = static_cast<long long>(std::floor((sourceStart + frame) * rateRatio));
        if (fileFrame < 0 || fileFrame >= audio.frames()) {
            return false;
        }
        // One channel at or over the threshold is enough. Samples are interleaved, so channel 1 of
        // frame 3 in a stereo file is at index 7.
        for (int channel = 0; channel < audio.channels; ++channel) {
            if (std::abs(audio.samples[static_cast<std::size_t>(fileFrame * audio.channels + channel)]) >= threshold) {
                return true;
            }
        }
        return false;
    };

    // The sound lies between the quiet runs long enough to count as silence.
    std::vector<Span> sound;
    long long soundStart = 0;
    long long frame = 0;
    // With a length of 1000, quiet from 300 up to 700 and a minimum of 200, this gives {0, 300}
    // and, after the loop, {700, 1000}. A quiet run that is too short leaves soundStart alone and
    // so stays inside the sound around it.
    while (frame < length) {
        if (loud(frame)) {
            ++frame;
            continue;
        }
        const long long quietStart = frame;
        while (frame < length && !loud(frame)) {
            ++frame;
        }
        if (frame - quietStart >= minimum) {
            // False when the clip opens with a long quiet run, which would otherwise add an empty
            // span.
            if (quietStart > soundStart) {
                sound.push_back({soundStart, quietStart});
            }
            soundStart = frame;
        }
    }
    // After a cut run that reaches the clip's end, soundStart equals length and nothing is added;
    // a wholly quiet clip therefore yields no spans.
    if (soundStart < length) {
        sound.push_back({soundStart, length});
    }

    std::vector<Span> kept;
    // Pads stop at the clip's edges, and spans that then touch or overlap are joined so that no
    // audio appears in two pieces. Pads of 100 turn {0, 300} and {700, 1000} into {0, 400} and
    // {600, 1000}; pads of 250 make them overlap, leaving {0, 1000}.
    for (Span span : sound) {
        span.begin = std::max(0LL, span.begin - samples(settings.startPadMs));
        span.end = std::min(length, span.end + samples(settings.endPadMs));
        if (!kept.empty() && span.begin <= kept.back().end) {
            kept.back().end = std::max(kept.back().end, span.end);
        } else {
            kept.push_back(span);
        }
    }
    return kept;
}

} // namespace

StripSilenceWindow::StripSilenceWindow() : StripSilenceWindow(Options{}) {}

StripSilenceWindow::StripSilenceWindow(Options options) : options_(std::move(options))
{
    // Initial values are clamped to the range and rounded to the nearest step. A threshold of -48
    // becomes step 480 at 0.1 dB or 8 at 6 dB; a pad of 50 ms with coarse steps becomes step 0 and
    // so reads 0 ms.
    for (std::size_t slider = 0; slider < std::size(specs); ++slider) {
        const SliderSpec& spec = specs[slider];
        const double step = options_.coarseStep ? spec.coarseStep : spec.fineStep;
        const double value = std::clamp(initialValue(options_.initial, slider), spec.low, spec.high);
        positions_.push_back(std::lround((value - spec.low) / step));
    }
}

MenuItem StripSilenceWindow::menuItem(std::shared_ptr<StripSilenceWindow> window)
{
    return MenuItem::command({"Edit", windowTitle},
                             [window = std::move(window)](ProToolsInterface& ui) { window->toggle(ui); });
}

void StripSilenceWindow::toggle(ProToolsInterface& ui)
{
    // The id is carried out of the locked block so that the element is removed after mutex_ is
    // released and open_ is already empty.
    std::optional<ax::ElementId> closing;
    {
        std::lock_guard lock(mutex_);
        proTools_ = &ui.proTools();
        if (open_ && open_->tree) {
            closing = open_->window;
            open_.reset();
        } else {
            openLocked(ui);
        }
    }
    if (closing) {
        ui.removeElement(*closing);
    }
}

double StripSilenceWindow::valueLocked(Slider slider) const
{
    const SliderSpec& spec = specs[slider];
    const double step = options_.coarseStep ? spec.coarseStep : spec.fineStep;
    // The cap matters when the last step would pass the high end, either through rounding or
    // because the step does not divide the range.
    return std::min(spec.high, spec.low + static_cast<double>(positions_[slider]) * step);
}

void StripSilenceWindow::openLocked(ProToolsInterface& ui)
{
    const auto window = ui.addWindow(windowTitle, "AXFloatingWindow", {options_.position, {320, 240}});
    // open_ stays empty here, so the next toggle tries to open again.
    if (!window) {
        return;
    }
    Open shown;
    shown.tree = ui.tree();
    shown.pid = ui.pid();
    shown.window = *window;
    ax::TreeBackend& tree = *shown.tree;
    const ax::Pid pid = shown.pid;
    // The tree's actions hold the object weakly, so they do not keep it alive and do nothing once
    // it is gone. This needs an object owned by a shared_ptr; otherwise the weak pointer is empty
    // from the start.
    const std::weak_ptr<StripSilenceWindow> weak = weak_from_this();
    const auto place = [&](ax::ElementId id, double x, double y, double width, double height) {
        tree.setAttribute(pid, id, ax::attribute::position,
                          ax::Value(ax::Point{options_.position.x + x, options_.position.y + y}));
        tree.setAttribute(pid, id, ax::attribute::size, ax::Value(ax::Size{width, height}));
    };

    // The sliders sit in a group, added bottom first, so only their positions give their order.
    const auto group = tree.addChild(pid, *window, "AXGroup", "Strip Silence Controls");
    const std::size_t count = std::min(options_.sliderCount, std::size(specs));
    // Sized up front so that each id lands at its enum index although the sliders are added in
    // reverse.
    shown.sliders.resize(count);
    // Counts down to index 0 without wrapping the unsigned counter. Rows are 40 apart: index 0
    // sits at y 30 and index 3 at y 150.
    for (std::size_t index = count; index-- > 0;) {
        const SliderSpec& spec = specs[index];
        const auto slider = tree.addChild(pid, group.value_or(*window), "AXSlider", spec.title);
        if (!slider) {
            continue;
        }
        shown.sliders[index] = *slider;
        place(*slider, 20, 30 + 40 * static_cast<double>(index), 280, 20);
        tree.setAttribute(pid, *slider, "AXMinValue", ax::Value(spec.low));
        tree.setAttribute(pid, *slider, "AXMaxValue", ax::Value(spec.high));
        const auto which = static_cast<Slider>(index);
        tree.addAction(pid, *slider, ax::action::increment, [weak, which] {
            if (const auto self = weak.lock()) {
                self->move(which, 1);
            }
        });
        tree.addAction(pid, *slider, ax::action::decrement, [weak, which] {
            if (const auto self = weak.lock()) {
                self->move(which, -1);
            }
        });
    }
    if (const auto strip = tree.addChild(pid, *window, "AXButton", "Strip")) {
        shown.strip = strip;
        place(*strip, 220, 200, 80, 24);
        tree.addAction(pid, *strip, ax::action::press, [weak] {
            if (const auto self = weak.lock()) {
                self->pressStrip();
            }
        });
    }
    // Must come before showLocked, which does nothing while open_ is empty.
    open_ = std::move(shown);
    for (std::size_t index = 0; index < count; ++index) {
        showLocked(static_cast<Slider>(index));
    }
}

// A slider left out by sliderCount still has a position and a setting, but no element to update,
// so it is skipped here.
void StripSilenceWindow::showLocked(Slider slider)
{
    if (!open_ || slider >= open_->sliders.size()) {
        return;
    }
    const double value = valueLocked(slider);
    open_->tree->setAttribute(open_->pid, open_->sliders[slider], ax::attribute::value, ax::Value(value));
    open_->tree->setAttribute(open_->pid, open_->sliders[slider], ax::attribute::valueDescription,
                              ax::Value(describe(value, specs[slider].decibels)));
}

// The action is counted before the stuck check, so a stuck slider's actions show up in actions()
// too. Positions outlive the window, so a move while it is closed still counts and appears at the
// next opening.
void StripSilenceWindow::move(Slider slider, int direction)
{
    std::lock_guard lock(mutex_);
    ++actions_;
    if (options_.stuck == slider) {
        return;
    }
    const SliderSpec& spec = specs[slider];
    const double step = options_.coarseStep ? spec.coarseStep : spec.fineStep;
    // Rounds up so that a step which does not divide the range can still reach the high end; the
    // small subtraction stops a quotient a hair over a whole number from gaining an extra step.
    // For 0 to 4000 by 250 this is 16.
    const long last = std::lround(std::ceil((spec.high - spec.low) / step - 1e-9));
    positions_[slider] = std::clamp(positions_[slider] + direction, 0L, last);
    showLocked(slider);
}

// Settings and the ProTools pointer are copied under the lock and the command runs after its
// release, so mutex_ is not held while the session changes.
void StripSilenceWindow::pressStrip()
{
    ProTools* proTools = nullptr;
    Settings chosen;
    {
        std::lock_guard lock(mutex_);
        ++strips_;
        proTools = proTools_;
        chosen = settingsLocked();
    }
    if (proTools != nullptr) {
        proTools->runUserCommand([chosen](ProToolsState& state) { return strip(state, chosen); });
    }
}

std::vector<SessionEvent> StripSilenceWindow::strip(ProToolsState& state, const Settings& settings)
{
    if (!state.session) {
        return {};
    }
    Session& session = *state.session;
    const TimelineSelection selection = session.selection;
    // Each file is read at most once per call. A failed read is remembered as an empty optional,
    // so further clips of that file do not retry it.
    std::map<std::filesystem::path, std::optional<AudioBuffer>> audio;
    std::vector<Clip> result;
    for (const Clip& clip : session.clips) {
        const Track* track = clip.trackId.empty() ? nullptr : session.trackWithId(clip.trackId);
        // The track must be selected, and with a time selection the clip must overlap it; a clip
        // ending exactly at selection.in does not. A chosen clip is stripped over its whole
        // length, even beyond the selection.
        const bool selected = track != nullptr && track->selected
                              && (selection.isEmpty() || (clip.start < selection.out && clip.end() > selection.in));
        const AudioFile* file = selected ? session.fileWithId(clip.fileId) : nullptr;
        if (file == nullptr || clip.length <= 0) {
            result.push_back(clip);
            continue;
        }
        auto [entry, fresh] = audio.try_emplace(file->path);
        if (fresh) {
            try {
                entry->second = readAudioFile(file->path);
            } catch (const AudioFileError&) {
                entry->second.reset();
            }
        }
        if (!entry->second || entry->second->sampleRate <= 0) {
            result.push_back(clip);
            continue;
        }
        const double ratio = static_cast<double>(entry->second->sampleRate) / session.sampleRate;
        const std::vector<Span> kept =
            keptSpans(*entry->second, clip.sourceStart, clip.length, ratio, settings, session.sampleRate);
        // Nothing was cut, so the clip keeps its id and name instead of becoming a lone "-01"
        // piece.
        if (kept.size() == 1 && kept.front().begin == 0 && kept.front().end == clip.length) {
            result.push_back(clip);
            continue;
        }
        int number = 0;
        // A clip named "Voice" with start 10000 and sourceStart 500 turns its second span {700,
        // 1000} into "Voice-02" at 10700, reading from 1200 for 300 samples. With no spans the
        // clip simply drops out of the result.
        for (const Span& span : kept) {
            Clip piece = clip;
            piece.id = makeUuid();
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "-%02d", ++number);
            piece.name = clip.name + suffix;
            piece.start = clip.start + span.begin;
            piece.sourceStart = clip.sourceStart + span.begin;
            piece.length = span.end - span.begin;
            result.push_back(std::move(piece));
        }
    }
    // Swapped in after the loop, which still refers to the old clips. Pieces stand where their
    // original stood in the list.
    session.clips = std::move(result);
    return {};
}

std::optional<ax::ElementId> StripSilenceWindow::window() const
{
    std::lock_guard lock(mutex_);
    return open_ ? std::optional(open_->window) : std::nullopt;
}

std::vector<ax::ElementId> StripSilenceWindow::sliders() const
{
    std::lock_guard lock(mutex_);
    return open_ ? open_->sliders : std::vector<ax::ElementId>{};
}

std::optional<ax::ElementId> StripSilenceWindow::stripButton() const
{
    std::lock_guard lock(mutex_);
    return open_ ? open_->strip : std::nullopt;
}

StripSilenceWindow::Settings StripSilenceWindow::settings() const
{
    std::lock_guard lock(mutex_);
    return settingsLocked();
}

// The values must follow the order of the fields in Settings. It takes no lock because settings
// and pressStrip already hold mutex_, which cannot be locked twice by one thread.
StripSilenceWindow::Settings StripSilenceWindow::settingsLocked() const
{
    return {valueLocked(threshold), valueLocked(minDuration), valueLocked(startPad), valueLocked(endPad)};
}

std::size_t StripSilenceWindow::actions() const
{
    std::lock_guard lock(mutex_);
    return actions_;
}

std::size_t StripSilenceWindow::strips() const
{
    std::lock_guard lock(mutex_);
    return strips_;
}

} // namespace ptsim
