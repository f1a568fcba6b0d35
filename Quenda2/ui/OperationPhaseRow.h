#pragma once

// One step of a long operation: its state's symbol, colours and spoken label. The QML component
// (qml/OperationPhaseRow.qml) lays out the icon, title and detail; the list model feeds a
// ListView of rows (the job items of the processing screen).

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::ui {

struct OperationPhaseRow {
    enum class State { pending, running, done, warning, failed };

    // The roles the row's icon and title take their colour from.
    enum class Tint { tertiary, accent, green, yellow, red, primary, secondary };

    struct Look {
        std::string_view symbol; // SF Symbol name, mapped to a glyph by the icon table
        Tint iconTint;
        bool iconSemibold;
        Tint titleTint;
        std::string_view spokenState;
    };

    static Look look(State state);
    // The title, the spoken state and the detail (when present and not empty), joined by ", ".
    static std::string accessibilityLabel(std::string_view title, State state,
                                          const std::optional<std::string>& detail);
};

// The row states as QML names them (QML wants capitalised enumerators); same order and values
// as OperationPhaseRow::State.
class OperationPhase : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration only")

public:
    enum Value { Pending, Running, Done, Warning, Failed };
    Q_ENUM(Value)
};

// The view model behind one row: set title, state and detail, read what the row shows.
class OperationPhaseRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(int state READ stateValue WRITE setStateValue NOTIFY changed) // an OperationPhase value
    Q_PROPERTY(QString detail READ detail WRITE setDetail RESET resetDetail NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY changed)
    Q_PROPERTY(bool iconSemibold READ iconSemibold NOTIFY changed)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    // Layout constants of the row.
    Q_PROPERTY(int titleMaximumLines READ titleMaximumLines CONSTANT)
    Q_PROPERTY(int detailMaximumLines READ detailMaximumLines CONSTANT)
    Q_PROPERTY(double iconFrameWidth READ iconFrameWidth CONSTANT)
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double lineSpacing READ lineSpacing CONSTANT)

public:
    using State = OperationPhaseRow::State;
    using Tint = OperationPhaseRow::Tint;

    explicit OperationPhaseRowModel(QObject* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    State state() const { return state_; }
    void setState(State state);
    int stateValue() const { return static_cast<int>(state_); }
    void setStateValue(int value); // out-of-range values read as pending
    // An empty detail is no detail: the row then has one line.
    QString detail() const { return detail_; }
    void setDetail(const QString& detail);
    void resetDetail() { setDetail({}); }
    bool hasDetail() const { return !detail_.isEmpty(); }

    QString symbol() const;
    Tint iconTint() const { return OperationPhaseRow::look(state_).iconTint; }
    bool iconSemibold() const { return OperationPhaseRow::look(state_).iconSemibold; }
    Tint titleTint() const { return OperationPhaseRow::look(state_).titleTint; }
    QColor iconColor() const;
    QColor titleColor() const;
    QString accessibleLabel() const;

    static int titleMaximumLines() { return 2; }
    static int detailMaximumLines() { return 3; }
    static double iconFrameWidth() { return 16; }
    static double spacing() { return 10; }
    static double lineSpacing() { return 2; }

Q_SIGNALS:
    void changed();

private:
    QString title_;
    State state_ = State::pending;
    QString detail_;
};

// Rows of operation steps for a ListView; each delegate gets title, state and detail.
class OperationPhaseListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row {
        std::string title;
        OperationPhaseRow::State state = OperationPhaseRow::State::pending;
        std::optional<std::string> detail;
    };
    enum Role { TitleRole = Qt::UserRole + 1, StateRole, DetailRole };

    explicit OperationPhaseListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<Row>& rows() const { return rows_; }
    void setRows(std::vector<Row> rows);
    // Changes one row's state in place (out-of-range rows are ignored).
    void setState(int row, OperationPhaseRow::State state);

Q_SIGNALS:
    void countChanged();

private:
    std::vector<Row> rows_;
};

} // namespace quenda::ui
