#pragma once

// The rolling position readout: digits in fixed cells, minutes, seconds and a fraction, or bars,
// beats and ticks. While playing it re-reads the position on every frame tick, at most
// maxRefreshHz times a second, and the changed minute and second (or bar and beat) digits roll in
// with a spring; the fraction (or tick) digits change in place. The position is never a bound
// value: the item reads it itself, and a tick touches only the cells whose digit changed.
//
// The cells are QML (DigitCell) over the `cells` list; this item owns their digits and its size.

#include <vEditorEngine/controls/PlayheadDriving.h>
#include <vEditorEngine/controls/ReadoutDigits.h>

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ve {

class MultiTrackEngine;

// One row per cell and separator, left to right. A digit row rolls when its rollSerial grows.
class ReadoutCells : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { DigitRole = Qt::UserRole + 1, PreviousDigitRole, RollSerialRole, IsSeparatorRole, TextRole };

    struct Cell {
        bool isSeparator = false;
        QChar separator;
        int digit = -1; // -1 right after a rebuild: the first digit always takes
        int previousDigit = 0;
        quint64 rollSerial = 0;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Cell>& cells() const { return cells_; }
    void rebuild(std::vector<Cell> cells);
    // Shows the digit in the cell; true when it rolled.
    bool set(int row, int digit, bool animated);

private:
    std::vector<Cell> cells_;
};

class TimecodeLayerView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngineObject NOTIFY engineChanged)
    Q_PROPERTY(int format READ formatIndex WRITE setFormatIndex NOTIFY formatChanged)
    Q_PROPERTY(int minMinutesDigits READ minMinutesDigits WRITE setMinMinutesDigits NOTIFY minMinutesDigitsChanged)
    // Counts bars and beats at the engine's tempo.
    Q_PROPERTY(bool musical READ isMusical WRITE setMusical NOTIFY musicalChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(bool playing READ isPlaying WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(double maxRefreshHz READ maxRefreshHz WRITE setMaxRefreshHz NOTIFY maxRefreshHzChanged)
    Q_PROPERTY(QAbstractListModel* cells READ cellList CONSTANT)
    Q_PROPERTY(double glyphWidth READ glyphWidth NOTIFY layoutChanged)
    Q_PROPERTY(double glyphHeight READ glyphHeight NOTIFY layoutChanged)
    Q_PROPERTY(double separatorLeftWidth READ separatorLeftWidth NOTIFY layoutChanged)
    Q_PROPERTY(double separatorRightWidth READ separatorRightWidth NOTIFY layoutChanged)
    Q_PROPERTY(int firstSeparatorRow READ firstSeparatorRow NOTIFY layoutChanged)
    // What the cells show, for tests and the test driver ("00:01.25").
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    using TimeSource = std::function<double()>;
    using DriverFactory = std::function<std::unique_ptr<PlayheadDriving>(QQuickItem*, float)>;
    using MediaClock = std::function<double()>;

    explicit TimecodeLayerView(QQuickItem* parent = nullptr);
    ~TimecodeLayerView() override;

    // For tests: where ticks and media time come from (the frame clock and a steady clock otherwise).
    void setDriverFactory(DriverFactory factory) { driverFactory_ = std::move(factory); }
    void setMediaClock(MediaClock clock) { mediaClock_ = std::move(clock); }

    void setTimeSource(TimeSource time);
    QObject* engineObject() const;
    void setEngineObject(QObject* engine);
    TimecodeFormat format() const { return format_; }
    void setFormat(TimecodeFormat format);
    int formatIndex() const { return static_cast<int>(format_); }
    void setFormatIndex(int index);
    int minMinutesDigits() const { return minMinutesDigits_; }
    void setMinMinutesDigits(int digits);
    const std::optional<Tempo>& musicalTempo() const { return musicalTempo_; }
    void setMusicalTempo(std::optional<Tempo> tempo);
    bool isMusical() const { return musical_; }
    void setMusical(bool musical);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    bool isPlaying() const { return playing_; }
    void setPlaying(bool playing);
    double maxRefreshHz() const { return maxRefreshHz_; }
    void setMaxRefreshHz(double hz);

    QAbstractListModel* cellList() { return &cells_; }
    const ReadoutCells& cells() const { return cells_; }
    double glyphWidth() const { return glyphWidth_; }
    double glyphHeight() const { return glyphHeight_; }
    double separatorLeftWidth() const { return sepLeftWidth_; }
    double separatorRightWidth() const { return sepRightWidth_; }
    int firstSeparatorRow() const { return static_cast<int>(shown_.groups[0].size()); }
    QString text() const { return shown_.text(); }
    bool hasDriver() const { return driver_ != nullptr; }
    int rebuildCount() const { return rebuilds_; }

    // Shows the current position: rolling the changed minute and second digits when animated.
    void refresh(bool animated);

signals:
    void engineChanged();
    void formatChanged();
    void minMinutesDigitsChanged();
    void musicalChanged();
    void fontChanged();
    void textColorChanged();
    void playingChanged();
    void maxRefreshHzChanged();
    void layoutChanged();
    void textChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private slots:
    void engineUpdated();

private:
    void syncMusicalTempo();
    ReadoutDigits currentDigits() const;
    void rebuild(const ReadoutDigits& digits);
    void measure();
    void startFollowing();
    void tick();

    TimeSource time_;
    QPointer<MultiTrackEngine> engine_;
    std::vector<QMetaObject::Connection> engineConnections_;
    TimecodeFormat format_ = TimecodeFormat::centiseconds;
    int minMinutesDigits_ = 1;
    bool musical_ = false;
    std::optional<Tempo> musicalTempo_;
    QFont font_;
    QColor textColor_;
    double maxRefreshHz_ = 120;
    std::unique_ptr<PlayheadDriving> driver_;
    bool playing_ = false;
    double lastRender_ = 0;
    ReadoutCells cells_;
    ReadoutDigits shown_;
    double glyphWidth_ = 0;
    double glyphHeight_ = 0;
    double sepLeftWidth_ = 0;
    double sepRightWidth_ = 0;
    int rebuilds_ = 0;
    DriverFactory driverFactory_;
    MediaClock mediaClock_;
};

} // namespace ve
