// The defaults tool answered in-process: what `read` prints and its exit status, over the
// preferences folder, and where that folder is.

#include <SystemKit/defaults/DefaultsTool.h>
#include <SystemKit/defaults/UserDefaults.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sk::DefaultsTool;
using sk::coding::Array;
using sk::coding::Object;
using sk::coding::Value;

// Sets or unsets one environment variable for the lifetime of the object and then puts back the
// earlier state, including the state of not being set. The environment belongs to the whole
// process, so objects for the same variable must be nested.
class Environment {
public:
    Environment(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        // The old value is copied into a string before the change, because the pointer from getenv
        // may no longer be valid after setenv or unsetenv.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        // No value means unset, which differs from set to an empty text. The 1 tells setenv to
        // overwrite.
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~Environment() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    // A copy would restore the variable a second time, possibly after someone else had changed it.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Gives each test an empty preferences folder of its own and directs the tool to it, so the user's
// real preferences are not read.
class DefaultsToolTest : public ::testing::Test {
protected:
    DefaultsToolTest() : scoped(folder()) {}

    fs::path folder() const { return fs::path(temp.path().toStdString()); }

    // Writes one key through UserDefaults, the same store the tool reads, so the tests need not
    // know the file format.
    void store(const std::string& domain, const std::string& key, Value value)
    {
        sk::UserDefaults::open(domain, temp.path())->setValue(key, std::move(value));
    }

    // Must be declared before the scoped override: members are built in this order, and the
    // override's initializer reads the path. In destruction the override ends first, then the
    // folder is removed.
    QTemporaryDir temp;
    sk::ScopedPreferencesFolder scoped;
};

TEST_F(DefaultsToolTest, ReadPrintsAValueOrExitsWithAFailure)
{
    // GIVEN Pro Tools' preferences and the global ones
    store("com.avid.ProTools", "AppleLanguages", Value(Array{Value("en-GB"), Value("fr-FR")}));
    // None of these words needs quotes when printed, while "en-GB" above does: a hyphen inside a
    // list forces quotes, an underscore or a dot does not.
    store("com.avid.ProTools", "Plain", Value(Array{Value("en"), Value("fr_CA"), Value("v1.2")}));
    store("com.avid.ProTools", "Name", Value("Pro Tools Studio"));
    store("com.avid.ProTools", "Count", Value(12));
    store(".GlobalPreferences", "AppleLanguages", Value(Array{Value("de-DE")}));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string output;
        std::string error;
    };
    // Both -g and NSGlobalDomain reach the values stored under .GlobalPreferences, and a miss
    // through -g names the domain as kCFPreferencesAnyApplication. Printed values end with a
    // newline, and error text starts with one. A domain containing a path step such as ../ is
    // reported as missing.
    const std::vector<Case> cases = {
        {{"read", "com.avid.ProTools", "AppleLanguages"}, 0, "(\n    \"en-GB\",\n    \"fr-FR\"\n)\n", ""},
        {{"read", "com.avid.ProTools", "Plain"}, 0, "(\n    en,\n    fr_CA,\n    v1.2\n)\n", ""},
        {{"read", "com.avid.ProTools", "Name"}, 0, "Pro Tools Studio\n", ""},
        {{"read", "com.avid.ProTools", "Count"}, 0, "12\n", ""},
        {{"read", "-g", "AppleLanguages"}, 0, "(\n    \"de-DE\"\n)\n", ""},
        {{"read", "NSGlobalDomain", "AppleLanguages"}, 0, "(\n    \"de-DE\"\n)\n", ""},
        {{"read", "com.avid.ProTools", "Missing"},
         1,
         "",
         "\nThe domain/default pair of (com.avid.ProTools, Missing) does not exist\n"},
        {{"read", "com.example.None", "AppleLanguages"},
         1,
         "",
         "\nThe domain/default pair of (com.example.None, AppleLanguages) does not exist\n"},
        {{"read", "-g", "Missing"},
         1,
         "",
         "\nThe domain/default pair of (kCFPreferencesAnyApplication, Missing) does not exist\n"},
        {{"read", "com.example.None"}, 1, "", "\nDomain com.example.None does not exist\n"},
        {{"read", "../com.avid.ProTools", "AppleLanguages"},
         1,
         "",
         "\nThe domain/default pair of (../com.avid.ProTools, AppleLanguages) does not exist\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // WHEN the tool reads THEN it prints the value, or fails with the tool's sentence
        const sk::DefaultsToolOutput output = DefaultsTool::run(c.arguments);
        EXPECT_EQ(output.status, c.status);
        EXPECT_EQ(output.standardOutput, c.output);
        EXPECT_EQ(output.standardError, c.error);
    }
}

TEST_F(DefaultsToolTest, AnythingButReadIsAUsageError)
{
    // The cases have no words at all, a command other than read, read without a domain, and read
    // with one word too many.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {}, {"write", "com.avid.ProTools", "Key", "value"}, {"read"}, {"read", "a", "b", "c"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const sk::DefaultsToolOutput output = DefaultsTool::run(arguments);
        // Wrong usage has its own status, distinct from the 1 given for a missing domain or key.
        EXPECT_EQ(output.status, 255);
        EXPECT_TRUE(output.standardOutput.empty());
        EXPECT_FALSE(output.standardError.empty());
    }
}

TEST_F(DefaultsToolTest, AnUnreadableDomainFileIsAMissingDomain)
{
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the tool reads it.
    std::ofstream(folder() / "com.avid.ProTools.plist") << "not a property list";
    const sk::DefaultsToolOutput output = DefaultsTool::run({"read", "com.avid.ProTools", "AppleLanguages"});
    // A file that cannot be parsed gives an ordinary failure status, not an exception.
    EXPECT_EQ(output.status, 1);
    EXPECT_TRUE(output.standardOutput.empty());
}

TEST(DefaultsToolDescribe, ValuesPrintInTheOldPropertyListForm)
{
    Object nested;
    nested.append("Key", Value("a b"));
    // The boolean is there to show that true prints as 1, the same as the integer beside it.
    nested.append("List", Value(Array{Value(1), Value(true)}));
    Object root;
    root.append("AppleLanguages", Value(Array{Value("en")}));
    root.append("Nested", Value(std::move(nested)));
    root.append("Ratio", Value(1.5));
    // A real without a fraction prints as 2, without a decimal point.
    root.append("Whole", Value(2.0));
    root.append("Quote", Value("say \"hi\""));
    struct Case {
        const char* name;
        Value value;
        std::string text;
    };
    // A text on its own prints bare, so en-GB has no quotes here although it has them inside a
    // list. Each level of nesting indents by four spaces, dictionary entries end with a semicolon,
    // and list items are separated by commas with none after the last. Entries keep the order in
    // which they were appended.
    const std::vector<Case> cases = {
        {"text", Value("en-GB"), "en-GB"},
        {"integer", Value(-3), "-3"},
        {"boolean", Value(false), "0"},
        {"emptyArray", Value(Array{}), "(\n)"},
        {"emptyText", Value(Array{Value("")}), "(\n    \"\"\n)"},
        {"dictionary", Value(std::move(root)),
         "{\n"
         "    AppleLanguages = (\n"
         "        en\n"
         "    );\n"
         "    Nested = {\n"
         "        Key = \"a b\";\n"
         "        List = (\n"
         "            1,\n"
         "            1\n"
         "        );\n"
         "    };\n"
         "    Ratio = 1.5;\n"
         "    Whole = 2;\n"
         "    Quote = \"say \\\"hi\\\"\";\n"
         "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultsTool::describe(c.value), c.text);
    }
}

TEST(DefaultsToolFolder, TheFolderComesFromTheOverrideThenTheEnvironment)
{
    // Each source of the folder is optional, and an absent one is removed from the environment for
    // that case, so settings of the machine running the tests cannot leak in.
    struct Case {
        const char* name;
        std::optional<std::string> override;
        std::optional<std::string> preferences;
        std::optional<std::string> config;
        std::optional<std::string> home;
        std::optional<std::string> folder; // none: no folder can be named
    };
    // Each row takes away the strongest remaining source. The override and the first variable name
    // the folder itself; XDG_CONFIG_HOME gains systemkit/preferences, and HOME gains .config
    // before that: /home/u becomes /home/u/.config/systemkit/preferences.
    const std::vector<Case> cases = {
        {"override", "/tmp/o", "/tmp/p", "/tmp/c", "/home/u", "/tmp/o"},
        {"variable", std::nullopt, "/tmp/p", "/tmp/c", "/home/u", "/tmp/p"},
        {"configHome", std::nullopt, std::nullopt, "/tmp/c", "/home/u", "/tmp/c/systemkit/preferences"},
        {"home", std::nullopt, std::nullopt, std::nullopt, "/home/u", "/home/u/.config/systemkit/preferences"},
        {"emptyIsUnset", std::nullopt, "", "", "/home/u", "/home/u/.config/systemkit/preferences"},
        {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the override and the environment of the case
        std::optional<sk::ScopedPreferencesFolder> override;
        // The holder is declared outside this block so that the override lasts until the checks
        // below are done.
        if (c.override) {
            override.emplace(*c.override);
        }
        // The three guards live until the end of the loop body and then restore their variables,
        // so the next case starts from the original environment.
        const Environment preferences("SYSTEMKIT_PREFERENCES_FOLDER", c.preferences);
        const Environment config("XDG_CONFIG_HOME", c.config);
        const Environment home("HOME", c.home);
        // WHEN the folder is asked for THEN the first that names one decides; without any the tool cannot run
        if (c.folder) {
            EXPECT_EQ(DefaultsTool::preferencesFolder(), fs::path(*c.folder));
        } else {
            EXPECT_THROW(DefaultsTool::preferencesFolder(), sk::DefaultsToolError);
            // Without a folder, run throws as well; it does not report the problem through a
            // status and error text.
            EXPECT_THROW(DefaultsTool::run({"read", "-g", "AppleLanguages"}), sk::DefaultsToolError);
        }
    }
}

} // namespace
