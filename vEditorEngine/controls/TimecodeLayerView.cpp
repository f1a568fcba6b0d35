/*
 * Shows a time position as a row of digit cells and keeps it current. refresh reads the time
 * source, splits the value into digits and writes them one by one into the list model; rebuild
 * lays out new cells first when their number or the font changes. While playing, driver ticks call
 * refresh with rolling allowed; while idle, engine updates call it without. shown_ mirrors what
 * the cells hold, so whatever writes to the cells must keep the two in step.
 */
#include <vEditorEngine/controls/TimecodeLayerView.h>

#include <vEditorEngine/controls/ControlsSupport.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <QFontMetricsF>

#include <cmath>

namespace ve {

namespace {

// The Monospace hint asks for a fixed-width substitute when the named family is absent; measure
// gives all digits one width and relies on that.
QFont readoutDefaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

int ReadoutCells::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(cells_.size());
}

QVariant ReadoutCells::data(const QModelIndex& index, int role) const
{
    // An index kept from before a rebuild may point past the new end, so validity alone is not
    // enough.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Cell& cell = cells_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case DigitRole:
        // A fresh cell holds -1, which reads as 0.
        return std::max(cell.digit, 0);
    case PreviousDigitRole:
        return cell.previousDigit;
    case RollSerialRole:
        return cell.rollSerial;
    case IsSeparatorRole:
        return cell.isSeparator;
    case TextRole:
        return cell.isSeparator ? QString(cell.separator) : QString::number(std::max(cell.digit, 0));
    default:
        return {};
    }
}

QHash<int, QByteArray> ReadoutCells::roleNames() const
{
    return {{DigitRole, "digit"},
            {PreviousDigitRole, "previousDigit"},
            {RollSerialRole, "rollSerial"},
            {IsSeparatorRole, "isSeparator"},
            {TextRole, "cellText"}};
}

void ReadoutCells::rebuild(std::vector<Cell> cells)
{
    beginResetModel();
    cells_ = std::move(cells);
    endResetModel();
}

// A cell at 4 with serial 7, given 5 with animation, ends with previousDigit 4, digit 5 and serial
// 8. An unchanged digit emits nothing, which keeps a tick cheap. A row past the end throws from
// at().
bool ReadoutCells::set(int row, int digit, bool animated)
{
    Cell& cell = cells_.at(static_cast<std::size_t>(row));
    if (cell.digit == digit) {
        return false;
    }
    cell.previousDigit = std::max(cell.digit, 0);
    cell.digit = digit;
    // The cell rolls on a change of its serial alone: a digit set in place leaves it unannounced.
    QList<int> roles{DigitRole, PreviousDigitRole, TextRole};
    if (animated) {
        ++cell.rollSerial;
        roles.append(RollSerialRole);
    }
    const QModelIndex at = index(row);
    emit dataChanged(at, at, roles);
    return animated;
}

TimecodeLayerView::TimecodeLayerView(QQuickItem* parent)
    : QQuickItem(parent)
    , time_([] { return 0.0; })
    , font_(readoutDefaultFont())
    , textColor_(Qt::white)
    , driverFactory_(makePlayheadDriver)
    , mediaClock_(controlsSteadySeconds)
{
    // Cells must exist before refresh writes to them. Both calls use time_ and font_, so these are
    // set in the initialiser list.
    rebuild(currentDigits());
    refresh(false);
}

TimecodeLayerView::~TimecodeLayerView()
{
    // Dismantled: the driver goes with the view, so no tick arrives after.
    if (driver_) {
        driver_->stop();
    }
}

// Calling an empty function would throw, so none given becomes a source that stays at 0. The new
// source is first read at the next refresh.
void TimecodeLayerView::setTimeSource(TimeSource time)
{
    time_ = time ? std::move(time) : TimeSource([] { return 0.0; });
}

QObject* TimecodeLayerView::engineObject() const
{
    return engine_.data();
}

void TimecodeLayerView::setEngineObject(QObject* object)
{
    // An object of another type casts to null and is treated as no engine.
    auto* engine = qobject_cast<MultiTrackEngine*>(object);
    if (engine == engine_) {
        return;
    }
    disconnectAll(engineConnections_);
    engine_ = engine;
    if (engine) {
        // The guard turns null when the engine is destroyed, and the source then reads 0.
        setTimeSource([guard = QPointer<MultiTrackEngine>(engine)] { return guard ? guard->currentTime() : 0.0; });
        // Every published change of the engine updates the readout, as a redraw of its host would.
        engineConnections_ = connectEveryEngineChange(
            engine, this, metaObject()->method(metaObject()->indexOfMethod("engineUpdated()")));
    } else {
        setTimeSource({});
    }
    emit engineChanged();
    // The tempo comes before the refresh because bars and beats are counted from it.
    syncMusicalTempo();
    refresh(false);
}

// setEngineObject finds this slot by its name as text, so renaming it breaks the updates without a
// compile error.
void TimecodeLayerView::engineUpdated()
{
    syncMusicalTempo();
    // Idle, every update shows the position at once: a seek while paused or a stop is seen without
    // waiting for another change.
    if (!playing_) {
        refresh(false);
    }
}

// No tempo means minutes and seconds. Musical mode without an engine counts with a default Tempo.
void TimecodeLayerView::syncMusicalTempo()
{
    std::optional<Tempo> tempo;
    if (musical_) {
        tempo = engine_ ? engine_->tempo() : Tempo();
    }
    setMusicalTempo(tempo);
}

void TimecodeLayerView::setFormat(TimecodeFormat format)
{
    if (format == format_) {
        return;
    }
    format_ = format;
    // Handlers of this signal run before the cells change and still read the old text().
    emit formatChanged();
    rebuild(currentDigits());
    refresh(false);
}

void TimecodeLayerView::setFormatIndex(int index)
{
    // Index 1 selects milliseconds; any other, such as 0 or 7, gives centiseconds.
    setFormat(index == 1 ? TimecodeFormat::milliseconds : TimecodeFormat::centiseconds);
}

void TimecodeLayerView::setMinMinutesDigits(int digits)
{
    if (digits == minMinutesDigits_) {
        return;
    }
    minMinutesDigits_ = digits;
    emit minMinutesDigitsChanged();
    rebuild(currentDigits());
    refresh(false);
}

void TimecodeLayerView::setMusicalTempo(std::optional<Tempo> tempo)
{
    const auto same = [](const std::optional<Tempo>& a, const std::optional<Tempo>& b) {
        if (a.has_value() != b.has_value()) {
            return false;
        }
        return !a || (a->bpm == b->bpm && a->signature == b->signature);
    };
    // Each engine update comes through here; without this check each would reset all cells and cut
    // off a running roll.
    if (same(tempo, musicalTempo_)) {
        return;
    }
    musicalTempo_ = tempo;
    rebuild(currentDigits());
    refresh(false);
}

void TimecodeLayerView::setMusical(bool musical)
{
    if (musical == musical_) {
        return;
    }
    musical_ = musical;
    emit musicalChanged();
    syncMusicalTempo();
}

void TimecodeLayerView::setFont(const QFont& font)
{
    if (font == font_) {
        return;
    }
    font_ = font;
    emit fontChanged();
    // The digits stay the same, but the cell widths come from the font and rebuild measures them
    // again.
    rebuild(currentDigits());
    refresh(false);
}

void TimecodeLayerView::setTextColor(const QColor& color)
{
    // The cells bind their colour: a recolour rebuilds and rolls nothing.
    if (color == textColor_) {
        return;
    }
    textColor_ = color;
    emit textColorChanged();
}

// tick reads the new cap at once; a driver is handed the rate only when it is created.
void TimecodeLayerView::setMaxRefreshHz(double hz)
{
    if (hz == maxRefreshHz_) {
        return;
    }
    maxRefreshHz_ = hz;
    emit maxRefreshHzChanged();
}

void TimecodeLayerView::setPlaying(bool playing)
{
    if (playing == playing_) {
        return;
    }
    playing_ = playing;
    emit playingChanged();
    if (playing_) {
        startFollowing();
        return;
    }
    if (driver_) {
        driver_->stop();
    }
    // The rate cap may have dropped the last ticks, so the resting position is shown once more.
    refresh(false);
}

void TimecodeLayerView::startFollowing()
{
    if (window() == nullptr) {
        return; // entering a window starts it
    }
    // Made on first use and then reused by later starts and stops.
    if (!driver_) {
        driver_ = driverFactory_(this, static_cast<float>(maxRefreshHz_));
        QPointer<TimecodeLayerView> self(this);
        driver_->onTick = [self] {
            if (self) {
                self->tick();
            }
        };
    }
    driver_->start();
    refresh(false);
}

void TimecodeLayerView::tick()
{
    const double now = mediaClock_();
    // At 120 Hz, ticks less than about 8.3 ms after the last drawn one are dropped. A cap of 0 or
    // less lets every tick through. lastRender_ moves only on drawn ticks, so the skipped time
    // adds up.
    if (maxRefreshHz_ > 0 && now - lastRender_ < 1 / maxRefreshHz_) {
        return;
    }
    lastRender_ = now;
    refresh(true);
}

void TimecodeLayerView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange) {
        return;
    }
    // Playing may be set before there is a window, and entering one then starts the driver.
    // Leaving stops the driver but keeps playing_, so the next window resumes.
    if (value.window != nullptr) {
        if (playing_) {
            startFollowing();
        } else {
            refresh(false);
        }
    } else if (driver_) {
        driver_->stop();
    }
}

ReadoutDigits TimecodeLayerView::currentDigits() const
{
    double t = time_();
    return ReadoutDigits::of(t, format_, minMinutesDigits_, musicalTempo_);
}

// Reads the separators from shown_, so rebuild must set that first. Widths are rounded up to whole
// pixels.
void TimecodeLayerView::measure()
{
    const QFontMetricsF metrics(font_);
    glyphWidth_ = std::ceil(metrics.horizontalAdvance(QStringLiteral("0")));
    glyphHeight_ = std::ceil(metrics.height());
    sepLeftWidth_ = std::ceil(metrics.horizontalAdvance(shown_.separators[0]));
    sepRightWidth_ = std::ceil(metrics.horizontalAdvance(shown_.separators[1]));
}

// Groups of 2, 2 and 2 digits give 2 + 1 + 2 + 1 + 2 = 8 rows, with the first separator at row 2.
void TimecodeLayerView::rebuild(const ReadoutDigits& digits)
{
    shown_ = digits;
    std::vector<ReadoutCells::Cell> cells;
    for (std::size_t g = 0; g < digits.groups.size(); ++g) {
        for (std::size_t i = 0; i < digits.groups[g].size(); ++i) {
            cells.push_back({});
        }
        if (g < digits.separators.size()) {
            ReadoutCells::Cell separator;
            separator.isSeparator = true;
            separator.separator = digits.separators[g];
            cells.push_back(separator);
        }
    }
    // Fresh cells show 0 until the refresh that follows sets them.
    for (auto& group : shown_.groups) {
        std::fill(group.begin(), group.end(), 0);
    }
    cells_.rebuild(std::move(cells));
    measure();
    ++rebuilds_;
    const double cellCount =
        static_cast<double>(digits.groups[0].size() + digits.groups[1].size() + digits.groups[2].size());
    setImplicitWidth(cellCount * glyphWidth_ + sepLeftWidth_ + sepRightWidth_);
    setImplicitHeight(glyphHeight_);
    emit layoutChanged();
    emit textChanged();
}

void TimecodeLayerView::refresh(bool animated)
{
    const ReadoutDigits digits = currentDigits();
    // A group that gains a digit shifts all later rows, so the cells must match the new shape
    // before rows are counted.
    if (!digits.sameShape(shown_)) {
        rebuild(digits);
    }
    int row = 0;
    for (std::size_t g = 0; g < digits.groups.size(); ++g) {
        for (const int d : digits.groups[g]) {
            // Fraction and tick digits change in place.
            cells_.set(row++, d, animated && g < 2);
        }
        ++row; // the separator
    }
    // rebuild has zeroed shown_.groups, so after one, any non-zero position is announced again
    // with its real digits.
    if (digits.groups != shown_.groups) {
        shown_ = digits;
        emit textChanged();
    }
}

} // namespace ve
