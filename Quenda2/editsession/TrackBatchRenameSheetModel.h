#pragma once

// The batch rename sheet's logic: its mode and fields, the operation they describe (or none), the
// plan it makes over the request's tracks, the preview rows, the focus per mode, and Rename and
// Cancel. The sheet is built anew for each request; nothing reaches the document until the plan
// is handed over.

#include <vEditorEngine/document/TrackBatchRename.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenda::editsession {

using ve::TrackBatchRenameRequest;
using ve::TrackRenamePlan;

class TrackBatchRenameSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QStringList modeTitles READ modeTitles CONSTANT)
    Q_PROPERTY(QString findText READ findText WRITE setFindText NOTIFY fieldsChanged)
    Q_PROPERTY(QString replacementText READ replacementText WRITE setReplacementText NOTIFY fieldsChanged)
    Q_PROPERTY(QString addedText READ addedText WRITE setAddedText NOTIFY fieldsChanged)
    Q_PROPERTY(int addPosition READ addPosition WRITE setAddPosition NOTIFY fieldsChanged)
    Q_PROPERTY(QString baseName READ baseName WRITE setBaseName NOTIFY fieldsChanged)
    Q_PROPERTY(QString startNumberText READ startNumberText WRITE setStartNumberText NOTIFY fieldsChanged)
    Q_PROPERTY(int focusedField READ focusedField WRITE setFocusedField NOTIFY focusedFieldChanged)

    Q_PROPERTY(QString subtitle READ subtitle NOTIFY requestChanged)
    Q_PROPERTY(QVariantList previewRows READ previewRows NOTIFY planChanged)
    Q_PROPERTY(bool canRename READ canRename NOTIFY planChanged)
    Q_PROPERTY(bool hasClash READ hasClash NOTIFY planChanged)

public:
    enum Mode { Replace, Add, Format };
    Q_ENUM(Mode)
    // The text field that has keyboard focus; NoField for none (or a field without a value).
    enum Field { NoField = -1, Find, AddedText, BaseName };
    Q_ENUM(Field)
    enum Position { BeforeName, AfterName };
    Q_ENUM(Position)

    static QString modeRawValue(Mode mode); // "Replace Text", "Add Text", "Format"
    static std::optional<Mode> modeFromRawValue(const QString& rawValue);
    static Field fieldOf(Mode mode);
    // A whole decimal integer after trimming blanks and tabs, within 64 bits; none otherwise.
    static std::optional<std::int64_t> startNumber(const QString& text);

    explicit TrackBatchRenameSheetModel(QObject* parent = nullptr);

    void setRequest(TrackBatchRenameRequest request);
    const TrackBatchRenameRequest& request() const { return request_; }
    // Tracks by name alone, for previews and the gallery.
    Q_INVOKABLE void present(const QStringList& laneNames, const QStringList& otherNames = {});
    void setOnRename(std::function<void(const TrackRenamePlan&)> onRename) { onRename_ = std::move(onRename); }

    int mode() const { return mode_; }
    void setMode(int mode);
    QStringList modeTitles() const;
    QString findText() const { return findText_; }
    void setFindText(const QString& text);
    QString replacementText() const { return replacementText_; }
    void setReplacementText(const QString& text);
    QString addedText() const { return addedText_; }
    void setAddedText(const QString& text);
    int addPosition() const { return addPosition_; }
    void setAddPosition(int position);
    QString baseName() const { return baseName_; }
    void setBaseName(const QString& text);
    QString startNumberText() const { return startNumberText_; }
    void setStartNumberText(const QString& text);
    int focusedField() const { return focusedField_; }
    void setFocusedField(int field);

    QString subtitle() const;
    std::optional<ve::TrackBatchRename> operation() const;
    const std::optional<TrackRenamePlan>& plan() const { return plan_; }
    QVariantList previewRows() const;
    bool canRename() const { return plan_ && !plan_->renames.empty(); }
    bool hasClash() const { return plan_ && !plan_->clashing.empty(); }

    // Rename (and Return in a field): hands the plan over and asks to close when it renames
    // something; otherwise nothing happens and the sheet stays.
    Q_INVOKABLE bool commit();
    // Cancel (and Escape): closes without a change.
    Q_INVOKABLE void cancel();

signals:
    void modeChanged();
    void fieldsChanged();
    void focusedFieldChanged();
    void requestChanged();
    void planChanged();
    void dismissRequested();

private:
    void replan();
    void setText(QString& field, const QString& text);

    TrackBatchRenameRequest request_;
    std::function<void(const TrackRenamePlan&)> onRename_;
    int mode_ = Replace;
    QString findText_;
    QString replacementText_;
    QString addedText_;
    int addPosition_ = AfterName;
    QString baseName_;
    QString startNumberText_ = QStringLiteral("1");
    int focusedField_ = Find;
    std::optional<TrackRenamePlan> plan_;
};

} // namespace quenda::editsession
