#pragma once

// What the timecode and the bars-and-beats fields share: a text that the screen owns, a row of
// cells that the user types in, a raw field for a text that does not read, and the rules that
// carry edits from the cells to the text and back. The two fields differ only in their
// components, their texts and how a typed cell is taken (TimecodeField.h, BarsBeatsField.h).

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::ui {

// A text as the cells show it: one text per cell and the drop-frame flag (timecode only).
struct EntryFieldReading {
    std::vector<std::string> cells;
    bool dropFrame = false;
};

class EntryFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shared base of TimecodeFieldModel and BarsBeatsFieldModel")
    // The caption above the cells; it also begins the tooltips and spoken labels.
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    // The value, owned by the screen: the canonical form, or any text the screen put there.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // What each cell shows, by component. Notified after every edit of a cell, also when the
    // cell's text stays, so that a cell that dropped or refused characters shows its text again.
    Q_PROPERTY(QStringList cells READ cells NOTIFY cellsChanged)
    // The cell with keyboard focus, -1 for none.
    Q_PROPERTY(int focusedCell READ focusedCell WRITE setFocusedCell NOTIFY focusedCellChanged)
    Q_PROPERTY(bool showsRawField READ showsRawField NOTIFY showsRawFieldChanged)
    Q_PROPERTY(bool rawFieldFocused READ rawFieldFocused WRITE setRawFieldFocused NOTIFY rawFieldFocusedChanged)
    // The separator before each cell but the first.
    Q_PROPERTY(QStringList separators READ separators NOTIFY separatorsChanged)
    Q_PROPERTY(int cellCount READ cellCount CONSTANT)
    Q_PROPERTY(QList<qreal> cellWidths READ cellWidths CONSTANT)
    Q_PROPERTY(qreal separatorWidth READ separatorWidth CONSTANT)
    Q_PROPERTY(qreal rawFieldMaximumWidth READ rawFieldMaximumWidth CONSTANT)
    Q_PROPERTY(QString rawFieldPlaceholder READ rawFieldPlaceholder CONSTANT)
    Q_PROPERTY(qreal spacing READ spacing CONSTANT)
    // The spoken label of the whole field and of the raw field (Start timecode).
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY labelChanged)
    // Each cell's tooltip and spoken label (Start minutes).
    Q_PROPERTY(QStringList cellAccessibleNames READ cellAccessibleNames NOTIFY labelChanged)

public:
    QString label() const { return label_; }
    void setLabel(const QString& label);
    QString text() const { return text_; }
    // A text that the screen sets is taken over by the cells (syncFromText).
    void setText(const QString& text);
    QStringList cells() const { return cells_; }
    int focusedCell() const { return focusedCell_; }
    // A change of focus, to a cell or to none (-1, or any number that names no cell), rewrites
    // the filled cells in their canonical form.
    void setFocusedCell(int component);
    bool showsRawField() const { return showsRawField_; }
    bool rawFieldFocused() const { return rawFieldFocused_; }
    // When the raw field loses focus, it stays only while the text still does not read.
    void setRawFieldFocused(bool focused);
    bool dropFrame() const { return dropFrame_; }
    QString lastWritten() const { return lastWritten_; }

    int cellCount() const { return static_cast<int>(cells_.size()); }
    virtual QList<qreal> cellWidths() const = 0;
    virtual QStringList separators() const = 0;
    static qreal separatorWidth() { return 8; }
    virtual qreal rawFieldMaximumWidth() const = 0;
    virtual QString rawFieldPlaceholder() const = 0;
    static qreal spacing() { return 5; }
    QString accessibleName() const;
    QStringList cellAccessibleNames() const;

    // The field's appearance: takes over the screen's text.
    Q_INVOKABLE void appear() { syncFromText(); }
    // Applies one edit of a cell: the cell's whole new text.
    Q_INVOKABLE void setCell(int component, const QString& newText);
    // A Tab pressed in the cell: true when the focus jumped there by itself and nothing has been
    // typed or focused since, so the Tab is spent and focus stays; false lets it move on. Typing
    // "00", then Tab out of habit, so fills the next cell rather than the one after it.
    Q_INVOKABLE bool absorbsTab(int component);

    // Whether the text, not blank, does not read in the field's format.
    bool needsRawField() const;
    // Takes over a text that the field did not write.
    void syncFromText();
    // Rewrites the cells that are not empty from the text, when it reads.
    void reformatFilledCells();
    // Writes the cells to the text.
    void commit();

Q_SIGNALS:
    void labelChanged();
    void textChanged();
    void cellsChanged();
    void focusedCellChanged();
    void showsRawFieldChanged();
    void rawFieldFocusedChanged();
    void separatorsChanged();
    void dropFrameChanged();

protected:
    using Reading = EntryFieldReading;

    EntryFieldModel(int cellCount, QObject* parent);

    // The field's format.
    virtual std::optional<Reading> read(std::string_view text) const = 0;
    virtual bool isPaste(std::string_view cellText) const = 0;
    virtual std::optional<Reading> readPaste(std::string_view cellText) const = 0;
    virtual QString formatCells() const = 0;
    virtual QString accessibleSuffix() const = 0;
    virtual QString spokenName(int component) const = 0;
    // A typed edit of a cell whose new text holds no numeral but ASCII digits: `digits` are its
    // digits in order, `newText` the whole text.
    virtual void applyTyped(int component, const QString& newText, const QString& digits) = 0;

    void setCellText(int component, const QString& text) { cells_[component] = text; }
    // Focus moves on by itself (two digits, a closing "|"); the next Tab is spent on it.
    void jumpTo(int component);
    void take(const Reading& reading);
    void setDropFrame(bool dropFrame);

private:
    void setShowsRawField(bool shows);

    QString label_;
    QString text_;
    QStringList cells_;
    QString lastWritten_;
    bool dropFrame_ = false;
    int focusedCell_ = -1;
    // The cell that focus last jumped to, while nothing has happened since; -1 for none.
    int jumpedCell_ = -1;
    bool showsRawField_ = false;
    bool rawFieldFocused_ = false;
};

} // namespace quenda::ui
