#include <Quenda2/editsession/EditSessionModel.h>

#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/document/TrackBatchRenameApply.h>

#include <QVariantMap>

namespace quenda::editsession {

EditSessionModel::EditSessionModel(ve::MultiTrackEngine& engine, QObject* parent)
    : QObject(parent)
    , engine_(&engine)
{
    for (auto signal : {&ve::MultiTrackEngine::canUndoChanged, &ve::MultiTrackEngine::canRedoChanged,
                        &ve::MultiTrackEngine::undoActionNameChanged, &ve::MultiTrackEngine::redoActionNameChanged}) {
        connect(&engine, signal, this, &EditSessionModel::undoStateChanged);
    }
}

EditSessionModel::~EditSessionModel() = default;

namespace {
QVariant actionName(const ve::OptionalText& name)
{
    return name ? QVariant(QString::fromStdString(*name)) : QVariant();
}
} // namespace

bool EditSessionModel::canUndo() const
{
    return engine_ && engine_->canUndo();
}

bool EditSessionModel::canRedo() const
{
    return engine_ && engine_->canRedo();
}

QVariant EditSessionModel::undoActionName() const
{
    return engine_ ? actionName(engine_->undoActionName()) : QVariant();
}

QVariant EditSessionModel::redoActionName() const
{
    return engine_ ? actionName(engine_->redoActionName()) : QVariant();
}

void EditSessionModel::undo()
{
    if (engine_) {
        engine_->undo();
    }
}

void EditSessionModel::redo()
{
    if (engine_) {
        engine_->redo();
    }
}

void EditSessionModel::setCategoriesSource(CategoriesSource source)
{
    categoriesSource_ = std::move(source);
    refreshCategories();
}

QVariantList EditSessionModel::trackCategories() const
{
    QVariantList list;
    for (const ve::TrackCategory& category : categories_) {
        list.push_back(QVariantMap{{"name", QString::fromStdString(category.name)},
                                   {"color", static_cast<qint64>(category.color)}});
    }
    return list;
}

void EditSessionModel::refreshCategories()
{
    std::vector<ve::TrackCategory> categories = categoriesSource_ ? categoriesSource_() : std::vector<ve::TrackCategory>{};
    if (categories != categories_) {
        categories_ = std::move(categories);
        emit categoriesChanged();
    }
}

void EditSessionModel::runTrackMenuAction(int index)
{
    if (index == 0) {
        reorderByCategory();
    }
}

void EditSessionModel::reorderByCategory()
{
    if (!engine_ || !categoryOrder_) {
        return;
    }
    engine_->applyTrackOrder(categoryOrder_(engine_->tracks()));
}

void EditSessionModel::requestBatchRename(const QStringList& trackIds)
{
    std::set<QUuid> ids;
    for (const QString& text : trackIds) {
        ids.insert(QUuid::fromString(text));
    }
    requestBatchRename(ids);
}

void EditSessionModel::requestBatchRename(const std::set<QUuid>& trackIds)
{
    if (!engine_) {
        return;
    }
    ve::TrackBatchRenameRequest request;
    for (const ve::Track& track : engine_->tracks()) {
        if (trackIds.count(track.id) > 0) {
            request.lanes.push_back({track.id, track.name});
        } else {
            request.otherNames.push_back(track.name);
        }
    }
    if (request.lanes.empty()) {
        return;
    }
    request.id = QUuid::createUuid();
    auto sheet = std::make_unique<TrackBatchRenameSheetModel>();
    sheet->setRequest(std::move(request));
    sheet->setOnRename([engine = engine_](const ve::TrackRenamePlan& plan) {
        if (engine) {
            ve::applyTrackBatchRename(*engine, plan);
        }
    });
    TrackBatchRenameSheetModel* shown = sheet.get();
    connect(shown, &TrackBatchRenameSheetModel::dismissRequested, this, [this, shown] {
        if (renameSheet_.get() == shown) {
            dismissBatchRename();
        }
    });
    renameSheet_ = std::move(sheet);
    emit renameSheetChanged();
}

void EditSessionModel::dismissBatchRename()
{
    if (!renameSheet_) {
        return;
    }
    // The sheet's QML may still be finishing the click that closed it: the model goes later.
    renameSheet_.release()->deleteLater();
    emit renameSheetChanged();
}

} // namespace quenda::editsession
