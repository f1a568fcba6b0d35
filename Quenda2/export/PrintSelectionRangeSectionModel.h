#pragma once

// The selection kind of the render range: reads Pro Tools' timeline selection into the draft as
// an ordinary time range (when the kind is chosen and on "Read again") and shows the status:
// reading, the range read, or no selection. A read runs to its end; what it brings is written
// only while the kind is still Selection, in the same opening of the editor.

// QML_FOREIGN in the model types needs the full QML registration header.
#include <QtQml/qqml.h>

#include <Quenda2/export/ExportModelTypes.h>
#include <Quenda2/export/PrintEditorSheetState.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace quenda::exportscreens {

class PrintSelectionRangeSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::exportscreens::PrintEditorSheetState* sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(bool isReading READ isReading NOTIFY changed)
    // The status line: "Reading…", the range read ("start – stop") or "No selection · whole session".
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // Whether the status shows a range read (monospaced digits, primary style).
    Q_PROPERTY(bool showsRange READ showsRange NOTIFY changed)
    Q_PROPERTY(QString statusHelp READ statusHelp NOTIFY changed)
    Q_PROPERTY(QString readAgainTitle READ readAgainTitle CONSTANT)
    Q_PROPERTY(bool canReadAgain READ canReadAgain NOTIFY changed)

public:
    using Selection = std::optional<std::pair<std::string, std::string>>;
    // Reads the timeline selection; the model's readProToolsSelection unless a test gives one.
    using Reader = std::function<QCoro::Task<Selection>(ProToolsExportSessionViewModel&)>;

    explicit PrintSelectionRangeSectionModel(QObject* parent = nullptr);

    PrintEditorSheetState* sheet() const { return sheet_; }
    void setSheet(PrintEditorSheetState* sheet);
    ProToolsExportSessionViewModel* model() const { return sheet_ ? sheet_->viewModel() : nullptr; }
    void setReader(Reader reader) { reader_ = std::move(reader); }

    bool isReading() const { return sheet_ && sheet_->isReadingSelection(); }
    QString statusText() const;
    bool showsRange() const;
    QString statusHelp() const;
    static QString readAgainTitle() { return QStringLiteral("Read again"); }
    bool canReadAgain() const { return sheet_ && !isReading(); }
    // The opening of the editor the section serves; every opening counts one up.
    std::int64_t opening() const { return opening_; }

    // "Read again": marks the sheet as reading and starts one read.
    Q_INVOKABLE void readSelection();

signals:
    void sheetChanged();
    void changed();
    // A read has ended (written or dropped); for tests and callers that wait on it.
    void readFinished();

private:
    void startRead();
    void finishRead(std::int64_t opening, const Selection& selection);

    QPointer<PrintEditorSheetState> sheet_;
    std::vector<QMetaObject::Connection> connections_;
    Reader reader_;
    std::int64_t opening_ = 0;
    bool wasPresented_ = false;
};

} // namespace quenda::exportscreens
