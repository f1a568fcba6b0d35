/*
 * Keeps one lane's cards as maps and serves each whole map under the single role "card"; a new
 * list is matched to the old one by "clipId" before the change is signalled.
 */
#include "CanvasClipsModel.h"

namespace ve {

namespace {
constexpr int cardRole = Qt::UserRole + 1;
}

QVariantList CanvasClipsModel::clips() const
{
    QVariantList list;
    for (const QVariantMap& card : cards_) {
        list.push_back(card);
    }
    return list;
}

void CanvasClipsModel::setClips(const QVariantList& clips)
{
    std::vector<QVariantMap> next;
    next.reserve(static_cast<std::size_t>(clips.size()));
    for (const QVariant& clip : clips) {
        next.push_back(clip.toMap());
    }
    // A map without a "clipId" gets an empty key, so several such cards could not be told apart.
    replaceRows(cards_, next, [](const QVariantMap& card) { return card.value(QStringLiteral("clipId")).toString(); });
    emit clipsChanged();
}

int CanvasClipsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(cards_.size());
}

QVariant CanvasClipsModel::data(const QModelIndex& index, int role) const
{
    // The row is checked as well as the role, since an invalid index has row -1.
    if (role != cardRole || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    return cards_[static_cast<std::size_t>(index.row())];
}

QHash<int, QByteArray> CanvasClipsModel::roleNames() const { return {{cardRole, "card"}}; }

} // namespace ve
