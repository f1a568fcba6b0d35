#pragma once

// The words one import category claims, as its Elements pop-up edits them: the Claimed tab (a
// filter, a stop-claiming button per word, a field that adds a word of the user's own) and the
// Library tab (the built-in vocabulary by family, less this category's own words, each with the
// category that holds it now). Changes go to the settings store at once. Main thread.

#include <Quenda2/model/Instrument.h>
#include <Quenda2/settings/InstrumentVocabulary.h>

#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quenda {
class SettingsStore;
struct ImportCategoryDefault;
} // namespace quenda

namespace quenda::settingswindow {

class CategoryInstrumentsEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ImportSettingsPaneModel* pane READ pane WRITE setPane NOTIFY changed)
    Q_PROPERTY(QString categoryID READ categoryID WRITE setCategoryID NOTIFY changed)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY changed) // 0 claimed, 1 library
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QString searchPrompt READ searchPrompt NOTIFY changed)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(QString claimedTabTitle READ claimedTabTitle NOTIFY changed)
    Q_PROPERTY(QVariantList claimedSections READ claimedSections NOTIFY changed)
    Q_PROPERTY(QString claimedMessage READ claimedMessage NOTIFY changed)
    Q_PROPERTY(QString fillTitle READ fillTitle NOTIFY changed)
    Q_PROPERTY(QVariantList librarySections READ librarySections NOTIFY changed)
    Q_PROPERTY(QString libraryMessage READ libraryMessage NOTIFY changed)

public:
    enum Tab { claimed, library };

    struct LibraryFamily {
        const InstrumentVocabulary::Family* family;
        std::vector<std::string> words;
    };

    explicit CategoryInstrumentsEditor(QObject* parent = nullptr) : QObject(parent) {}

    // The words whose name, or else id, contains the trimmed, lower-cased search.
    static std::vector<InstrumentType> filteredClaimed(const std::vector<InstrumentType>& words, const QString& search);
    // The families with their canonical words that the category does not hold (by normalised id)
    // and, for a search, that contain it; families left empty are left out.
    static std::vector<LibraryFamily> filteredLibrary(const std::vector<InstrumentType>& words, const QString& search);
    static QString libraryDisplayName(const std::string& canonical);

    ImportSettingsPaneModel* pane() const { return pane_; }
    void setPane(ImportSettingsPaneModel* pane);
    QString categoryID() const { return categoryID_; }
    void setCategoryID(const QString& id);
    int tab() const { return tab_; }
    void setTab(int tab);
    QString searchText() const { return tab_ == library ? librarySearch_ : claimedSearch_; }
    void setSearchText(const QString& text);
    QString searchPrompt() const;
    QString newName() const { return newName_; }
    void setNewName(const QString& text);
    bool canAdd() const { return !newName_.trimmed().isEmpty(); }
    QString claimedTabTitle() const;
    QVariantList claimedSections() const;
    QString claimedMessage() const;
    QString fillTitle() const;
    QVariantList librarySections() const;
    QString libraryMessage() const;

    Q_INVOKABLE void unclaim(const QString& id);
    Q_INVOKABLE void claimLibraryWord(const QString& canonical);
    Q_INVOKABLE void addCustomWord();
    Q_INVOKABLE void fillFromName();

signals:
    void changed();

private:
    SettingsStore* store() const;
    const ImportCategoryDefault* category() const;
    std::vector<InstrumentType> instruments() const;
    QString owner(const std::string& canonical) const;

    QPointer<ImportSettingsPaneModel> pane_;
    QMetaObject::Connection storeConnection_;
    QString categoryID_;
    int tab_ = claimed;
    QString claimedSearch_;
    QString librarySearch_;
    QString newName_;
};

} // namespace quenda::settingswindow
