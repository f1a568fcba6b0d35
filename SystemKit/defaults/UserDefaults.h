#pragma once

#include <SystemKit/coding/Value.h>

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

struct AppIdentity;

// The user-defaults store: typed values under text keys, one domain per file. Reads coerce
// the way the platform's defaults do (a number reads as a Bool, a numeric text as a number);
// a value of another kind reads as absent. Every change is written at once, atomically.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // `<folder>/<domain>.plist`; the folder defaults to defaultFolder().
    static std::unique_ptr<UserDefaults> open(const std::string& domain, const QString& folder = {});
    // The installed AppIdentity's defaults domain, in `folder` or the default folder.
    static std::unique_ptr<UserDefaults> openStandard(const QString& folder = {});
    // Holds its values in memory only; for tests and previews.
    static std::unique_ptr<UserDefaults> inMemory();
    // The installed AppIdentity's folder; throws sk::ContractViolation when none is installed.
    static QString defaultFolder();
    // `<user config folder>/<organisation>/<application name>`, without the organisation when
    // it is empty (the layout Qt gives an application's config folder).
    static QString defaultFolder(const AppIdentity& identity);

    ~UserDefaults() override;

    bool contains(std::string_view key) const;
    const coding::Value* value(std::string_view key) const;

    std::optional<Data> data(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> real(std::string_view key) const;
    std::optional<Date> date(std::string_view key) const;
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;

    void setData(const std::string& key, Data value);
    void setString(const std::string& key, std::string value);
    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, std::int64_t value);
    void setReal(const std::string& key, double value);
    void setDate(const std::string& key, Date value);
    void setStringArray(const std::string& key, const std::vector<std::string>& value);
    // Any property-list value; a null removes the key.
    void setValue(const std::string& key, coding::Value value);

    void remove(std::string_view key);
    void removeWithPrefix(std::string_view prefix);

    // Every key and value, in the order the keys were first set.
    coding::Object snapshot() const;

    // The backing file, empty for an in-memory store.
    const QString& filePath() const { return filePath_; }

signals:
    void changed(const QString& key);

private:
    explicit UserDefaults(QString filePath);
    void load();
    void store(const std::string& key, coding::Value value);
    void save() const;

    QString filePath_;
    coding::Object values_;
};

} // namespace sk
