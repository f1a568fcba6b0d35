#pragma once

// The edit-session screen's decisions over the editor document: the categories its track menu
// offers, the menu's reorder by category, and the batch rename of the selected tracks (the sheet's
// model while it shows, its plan carried out as one undo step). The owner gives the categories and
// the category order; the screen lays the canvas out over the same engine.

#include <Quenda2/editsession/TrackBatchRenameSheetModel.h>

#include <vEditorEngine/document/Track.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace ve {
class MultiTrackEngine;
}

namespace quenda::editsession {

class EditSessionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the main window over its engine.")

    Q_PROPERTY(QVariantList trackCategories READ trackCategories NOTIFY categoriesChanged)
    Q_PROPERTY(QStringList trackMenuActions READ trackMenuActions CONSTANT)
    // The batch rename sheet's model while it shows, else null.
    Q_PROPERTY(quenda::editsession::TrackBatchRenameSheetModel* renameSheet READ renameSheet NOTIFY renameSheetChanged)
    // The editor's undo state for the window's Edit menu; the names are undefined when absent.
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoStateChanged)
    Q_PROPERTY(QVariant undoActionName READ undoActionName NOTIFY undoStateChanged)
    Q_PROPERTY(QVariant redoActionName READ redoActionName NOTIFY undoStateChanged)

public:
    static constexpr const char* reorderActionTitle = "Reorder by Velto Rename";
    static constexpr const char* batchRenameUndoName = "Batch Rename";

    // The categories of the import settings as the editor shows them (name, 0xRRGGBB).
    using CategoriesSource = std::function<std::vector<ve::TrackCategory>()>;
    // The document's tracks in category order, by id.
    using CategoryOrder = std::function<std::vector<QUuid>(const std::vector<ve::Track>&)>;

    explicit EditSessionModel(ve::MultiTrackEngine& engine, QObject* parent = nullptr);
    ~EditSessionModel() override;

    void setCategoriesSource(CategoriesSource source);
    void setCategoryOrder(CategoryOrder order) { categoryOrder_ = std::move(order); }

    QVariantList trackCategories() const;
    const std::vector<ve::TrackCategory>& categories() const { return categories_; }
    static QStringList trackMenuActions() { return {QString::fromUtf8(reorderActionTitle)}; }
    TrackBatchRenameSheetModel* renameSheet() const { return renameSheet_.get(); }

    bool canUndo() const;
    bool canRedo() const;
    QVariant undoActionName() const;
    QVariant redoActionName() const;
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

    // The settings may have changed since: read the categories again.
    Q_INVOKABLE void refreshCategories();
    // The host's track-menu action at `index`, whichever track's menu it came from.
    Q_INVOKABLE void runTrackMenuAction(int index);
    // Puts every track in category order as one undo step; no order given keeps the order.
    void reorderByCategory();
    // Rename Tracks…: the sheet over these tracks (in document order) beside the others' names;
    // nothing when none of them is in the document.
    Q_INVOKABLE void requestBatchRename(const QStringList& trackIds);
    void requestBatchRename(const std::set<QUuid>& trackIds);
    // The sheet closed (Cancel, Escape, or after Rename).
    Q_INVOKABLE void dismissBatchRename();

signals:
    void categoriesChanged();
    void renameSheetChanged();
    void undoStateChanged();

private:
    QPointer<ve::MultiTrackEngine> engine_;
    CategoriesSource categoriesSource_;
    CategoryOrder categoryOrder_;
    std::vector<ve::TrackCategory> categories_;
    std::unique_ptr<TrackBatchRenameSheetModel> renameSheet_;
};

} // namespace quenda::editsession
