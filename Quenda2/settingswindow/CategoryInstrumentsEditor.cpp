/*
 * Builds the rows and messages of the two tabs from one import category, and turns the user's
 * clicks into edits of the settings store. The words are not cached here: the getters look the
 * category up again by its id, through the pane's store. An edit goes to the store, whose
 * importDefaultsChanged is passed on as changed, and the bindings then read the getters again.
 * With no pane the lookups yield null or an empty list, and the store is left alone.
 */
#include <Quenda2/settingswindow/CategoryInstrumentsEditor.h>

#include <Quenda2/settingswindow/SettingsText.h>

#include <Quenda2/model/TextRules.h>
#include <Quenda2/settings/ImportVocabularyDistribution.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>

#include <algorithm>
#include <unordered_set>

namespace quenda::settingswindow {

namespace {

QString quoted(const QString& s) { return QStringLiteral("\u201C") + s + QStringLiteral("\u201D"); }

} // namespace

std::vector<InstrumentType> CategoryInstrumentsEditor::filteredClaimed(const std::vector<InstrumentType>& words,
                                                                       const QString& search)
{
    const QString q = search.trimmed().toLower();
    // A search of blanks alone counts as no search, so the whole list comes back.
    if (q.isEmpty()) {
        return words;
    }
    std::vector<InstrumentType> out;
    // Both sides are lower-cased, so " GUI " finds "Bass Guitar" through "gui". The matches keep
    // the category's own order.
    std::copy_if(words.begin(), words.end(), std::back_inserter(out), [&q](const InstrumentType& word) {
        return settingsText(word.name).toLower().contains(q) || settingsText(word.id).toLower().contains(q);
    });
    return out;
}

std::vector<CategoryInstrumentsEditor::LibraryFamily>
CategoryInstrumentsEditor::filteredLibrary(const std::vector<InstrumentType>& words, const QString& search)
{
    // Held words are compared in normalised form on both sides, so a spelling that normalises to
    // the same word does not show up in the Library as unclaimed.
    std::unordered_set<std::string> held;
    for (const InstrumentType& word : words) {
        held.insert(normalizedVocabularyWord(word.id));
    }
    const QString q = search.trimmed().toLower();
    std::vector<LibraryFamily> out;
    for (const InstrumentVocabulary::Family& family : InstrumentVocabulary::families()) {
        // The entry points at the element the loop visits instead of copying the family, so the
        // result is usable only as long as the list behind families() lives.
        LibraryFamily entry{&family, {}};
        for (const std::string& canonical : family.canonicals) {
            if (held.contains(normalizedVocabularyWord(canonical))) {
                continue;
            }
            // The search is matched against the canonical word, not against the libraryDisplayName
            // that librarySections puts on the row.
            if (!q.isEmpty() && !settingsText(canonical).toLower().contains(q)) {
                continue;
            }
            entry.words.push_back(canonical);
        }
        if (!entry.words.empty()) {
            out.push_back(std::move(entry));
        }
    }
    return out;
}

QString CategoryInstrumentsEditor::libraryDisplayName(const std::string& canonical)
{
    // One word goes in and the first type that comes out supplies the name; front() needs that
    // list to be non-empty.
    return settingsText(InstrumentVocabulary::instrumentTypes({canonical}).front().name);
}

void CategoryInstrumentsEditor::setPane(ImportSettingsPaneModel* pane)
{
    if (pane_ == pane) {
        return;
    }
    // The old connection has to go before the pane is replaced, or the former pane's store would
    // still raise changed here. On the first call the handle is empty and disconnecting it does
    // nothing.
    disconnect(storeConnection_);
    pane_ = pane;
    // store() already reads the new pane_, so this must follow the assignment. A null pane leaves
    // the editor unconnected.
    if (SettingsStore* s = store()) {
        storeConnection_ = connect(s, &SettingsStore::importDefaultsChanged, this, &CategoryInstrumentsEditor::changed);
    }
    emit changed();
}

void CategoryInstrumentsEditor::setCategoryID(const QString& id)
{
    if (categoryID_ != id) {
        categoryID_ = id;
        emit changed();
    }
}

void CategoryInstrumentsEditor::setTab(int tab)
{
    // QML passes a plain int: whatever is not library becomes claimed, so 7 selects tab 0 and tab_
    // holds no third value.
    const int next = tab == library ? library : claimed;
    if (tab_ != next) {
        tab_ = next;
        emit changed();
    }
}

void CategoryInstrumentsEditor::setSearchText(const QString& text)
{
    // One search field serves both tabs, but each tab keeps its own text, so switching tabs brings
    // back what was typed there. Changing the tab therefore also changes searchText.
    QString& target = tab_ == library ? librarySearch_ : claimedSearch_;
    if (target != text) {
        target = text;
        emit changed();
    }
}

QString CategoryInstrumentsEditor::searchPrompt() const
{
    return tab_ == library ? QStringLiteral("Search the library") : QStringLiteral("Filter claimed");
}

void CategoryInstrumentsEditor::setNewName(const QString& text)
{
    if (newName_ != text) {
        newName_ = text;
        emit changed();
    }
}

SettingsStore* CategoryInstrumentsEditor::store() const { return pane_ != nullptr ? &pane_->store() : nullptr; }

// Null when there is no pane or when no category has the id. The pointer leads into the store's
// own list, so use it at once and don't keep it across an edit.
const ImportCategoryDefault* CategoryInstrumentsEditor::category() const
{
    const SettingsStore* s = store();
    if (s == nullptr) {
        return nullptr;
    }
    const std::string id = categoryID_.toStdString();
    for (const ImportCategoryDefault& c : s->importDefaults().categories) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

std::vector<InstrumentType> CategoryInstrumentsEditor::instruments() const
{
    const ImportCategoryDefault* c = category();
    // The words are copied out, so callers can hold them while the store changes. An unknown
    // category reads like one that claims nothing.
    return c != nullptr ? c->instruments : std::vector<InstrumentType>{};
}

QString CategoryInstrumentsEditor::owner(const std::string& canonical) const
{
    const SettingsStore* s = store();
    if (s == nullptr) {
        return {};
    }
    const auto name = s->ownerOfWord(canonical, categoryID_.toStdString());
    // An empty string means that no holder was found; librarySections chooses between claiming and
    // moving by it.
    return name ? settingsText(*name) : QString();
}

QString CategoryInstrumentsEditor::claimedTabTitle() const
{
    // Counts the claimed words before filtering: with 12 claimed and 3 matching the search, the
    // title still says 12.
    return QStringLiteral("Claimed %1").arg(instruments().size());
}

QVariantList CategoryInstrumentsEditor::claimedSections() const
{
    const std::vector<InstrumentType> all = instruments();
    // Both flags look at the unfiltered words, so a heading does not vanish when the filter hides
    // the other group. A category with only one kind of word shows no heading at all.
    const bool hasCustom = std::any_of(all.begin(), all.end(), [](const auto& w) { return w.isCustom; });
    const bool hasBuiltIn = std::any_of(all.begin(), all.end(), [](const auto& w) { return !w.isCustom; });
    const std::vector<InstrumentType> shown = filteredClaimed(all, claimedSearch_);
    QVariantList sections;
    // One pass per group puts the built-in words ahead of the custom ones, while each group keeps
    // the order of the category.
    for (const bool custom : {false, true}) {
        QVariantList words;
        for (const InstrumentType& word : shown) {
            if (word.isCustom == custom) {
                words.append(QVariantMap{{"id", settingsText(word.id)},
                                         {"name", settingsText(word.name)},
                                         {"tooltip", "Stop claiming " + quoted(settingsText(word.name))}});
            }
        }
        if (!words.isEmpty()) {
            sections.append(QVariantMap{{"title", custom ? QStringLiteral("CUSTOM") : QStringLiteral("BUILT-IN")},
                                        {"showsHeader", hasCustom && hasBuiltIn},
                                        {"words", words}});
        }
    }
    return sections;
}

QString CategoryInstrumentsEditor::claimedMessage() const
{
    const std::vector<InstrumentType> all = instruments();
    // This test comes first because an empty category also has no matches, and the message would
    // then blame the search.
    if (all.empty()) {
        return QStringLiteral("This category claims nothing, so no track lands in it and it prints nothing. Add "
                              "elements from the Library.");
    }
    if (filteredClaimed(all, claimedSearch_).empty()) {
        return "No claimed instrument matches " + quoted(claimedSearch_) + ".";
    }
    return {};
}

// Offered only to an empty category whose name calls for words of the vocabulary.
QString CategoryInstrumentsEditor::fillTitle() const
{
    // An empty title means there is nothing to offer. distribute is asked only whether the name
    // yields words; its result is dropped and nothing is stored.
    const ImportCategoryDefault* c = category();
    if (c == nullptr || !c->instruments.empty() || ImportVocabularyDistribution::distribute(c->name, {}).empty()) {
        return {};
    }
    return "Claim the " + quoted(settingsText(c->name)) + " words";
}

QVariantList CategoryInstrumentsEditor::librarySections() const
{
    QVariantList sections;
    for (const LibraryFamily& family : filteredLibrary(instruments(), librarySearch_)) {
        QVariantList words;
        for (const std::string& canonical : family.words) {
            const QString shown = libraryDisplayName(canonical);
            // The holder decides three fields together. For a word held by Guitars the row reads
            // "in Guitars", has the arrow symbol and offers to move the word; with no holder it
            // has the plus and offers to claim it.
            const QString holder = owner(canonical);
            words.append(QVariantMap{
                {"id", settingsText(canonical)},
                {"name", shown},
                {"owner", holder.isEmpty() ? QString() : "in " + holder},
                {"symbol", holder.isEmpty() ? QStringLiteral("plus.circle") : QStringLiteral("arrow.left.circle")},
                {"tooltip", holder.isEmpty() ? "Claim " + quoted(shown) + " for this category"
                                             : "Move " + quoted(shown) + " here from " + quoted(holder)},
            });
        }
        sections.append(QVariantMap{{"title", settingsText(family.family->name).toUpper()}, {"words", words}});
    }
    return sections;
}

QString CategoryInstrumentsEditor::libraryMessage() const
{
    // While there are words to show there is no message. With none, a search text is named as the
    // reason, and an empty search leaves only that the category holds them all.
    if (!filteredLibrary(instruments(), librarySearch_).empty()) {
        return {};
    }
    if (!librarySearch_.isEmpty()) {
        return "Nothing in the library matches " + quoted(librarySearch_) + ".";
    }
    return QStringLiteral("This category already claims every word the recogniser knows.");
}

void CategoryInstrumentsEditor::unclaim(const QString& id)
{
    SettingsStore* s = store();
    // Leaving early for an unknown category keeps modifyImportDefaults from being called for an
    // edit that would alter nothing.
    if (s == nullptr || category() == nullptr) {
        return;
    }
    const std::string categoryID = categoryID_.toStdString();
    const std::string wordID = id.toStdString();
    // The category is looked up again inside the callback, because the edit has to be made on the
    // defaults passed in; category() gives only a const view. Ids are compared exactly here,
    // without normalising.
    s->modifyImportDefaults([&](ImportDefaults& defaults) {
        for (ImportCategoryDefault& c : defaults.categories) {
            if (c.id == categoryID) {
                std::erase_if(c.instruments, [&wordID](const InstrumentType& w) { return w.id == wordID; });
            }
        }
    });
}

void CategoryInstrumentsEditor::claimLibraryWord(const QString& canonical)
{
    if (SettingsStore* s = store()) {
        const std::string id = canonical.toStdString();
        // The canonical word becomes the id and its display name the name; false marks it as not
        // custom, which puts it under BUILT-IN.
        s->claim({id, libraryDisplayName(id).toStdString(), false}, categoryID_.toStdString());
    }
}

void CategoryInstrumentsEditor::addCustomWord()
{
    // The word must be taken before setNewName empties the field. The field is cleared even when
    // the text was blank or there is no store.
    const QString word = newName_.trimmed();
    setNewName({});
    if (SettingsStore* s = store(); s != nullptr && !word.isEmpty()) {
        // A custom word has no vocabulary entry, so the trimmed text serves as both id and name;
        // true puts it under CUSTOM.
        s->claim({word.toStdString(), word.toStdString(), true}, categoryID_.toStdString());
    }
}

void CategoryInstrumentsEditor::fillFromName()
{
    // Only the id is passed on. The conditions under which fillTitle makes the offer are not
    // tested again here.
    if (SettingsStore* s = store()) {
        s->fillInstruments(categoryID_.toStdString());
    }
}

} // namespace quenda::settingswindow
