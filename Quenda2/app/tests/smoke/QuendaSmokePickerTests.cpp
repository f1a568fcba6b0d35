// The program's own file and folder panel, opened from each place that offers one and chosen
// through as a person would; a second start on the same display; what the tests' driver answers
// to a mistyped request; and the QML modules the run loaded, each from a package the install
// script installs.

#include "SmokeRun.h"

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using quenda::smoke::builtProgram;
using quenda::smoke::DriverConnection;
using quenda::smoke::SmokeRun;

void pickerWait(DriverConnection& driver, const std::string& object, const std::string& property, const json& value)
{
    driver.call({{"op", "wait"}, {"object", object}, {"property", property}, {"equals", value}});
}

// A row of the dialog's list (in `list`, or anywhere when empty), by its file's name.
std::string pickerRow(const std::string& list, const std::string& name)
{
    return (list.empty() ? std::string() : list + "/") + "[fileName=" + name + "]";
}

// Into a folder of the dialog's list, and waits for the row named `next`.
void pickerEnter(DriverConnection& driver, const std::string& list, const std::string& folder, const std::string& next)
{
    driver.call({{"op", "doubleClick"}, {"object", pickerRow(list, folder)}});
    driver.waitFor(pickerRow(list, next));
}

// From the run's Music folder, where the panel opens with nothing remembered (the folder above
// lists "Music"), up to the run's scratch folder, which holds the home and the simulated Pro
// Tools' sessions, and into the demo session's folder.
void pickerToDemoSession(DriverConnection& driver, const std::string& list)
{
    driver.waitFor("filePickerUpButton");
    driver.click("filePickerUpButton");
    driver.waitFor(pickerRow(list, "Music"));
    driver.click("filePickerUpButton");
    driver.waitFor(pickerRow(list, "sessions"));
    pickerEnter(driver, list, "sessions", "Demo");
}

// The packages the install script installs (the words of its package list).
std::set<std::string> installedByScript()
{
    QFile script(QString::fromStdString(quenda::test::besideExecutable(QUENDA_SMOKE_INSTALL_SCRIPT_RELATIVE).string()));
    std::set<std::string> packages;
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return packages;
    }
    const QString text = QString::fromUtf8(script.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("packages=("));
    const qsizetype end = text.indexOf(u')', start);
    for (const QString& word : text.mid(start, end - start).split(QRegularExpression(QStringLiteral("\\s+")))) {
        packages.insert(word.toStdString());
    }
    return packages;
}

// Each file of a QML module the application loaded belongs to a package the install script
// installs: a module missing on a fresh machine fails here rather than in a person's hands.
void expectLoadedModulesInstalledByTheScript(DriverConnection& driver)
{
    const json files = driver.call({{"op", "loadedModules"}})["value"];
    ASSERT_FALSE(files.empty());
    const std::set<std::string> script = installedByScript();
    ASSERT_TRUE(script.contains("qml6-module-qtquick"));
    for (const auto& entry : files) {
        const std::string file = entry.get<std::string>();
        QProcess query;
        query.start(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), QString::fromStdString(file)});
        ASSERT_TRUE(query.waitForFinished(30'000));
        // "qml6-module-qt-labs-folderlistmodel:amd64: /usr/lib/..."
        const QString owner = QString::fromUtf8(query.readAllStandardOutput()).section(u':', 0, 0).trimmed();
        EXPECT_TRUE(script.contains(owner.toStdString())) << file << " comes from " << owner.toStdString()
                                                          << ", which scripts/install-deps.sh does not install";
    }
}

TEST(QuendaSmokePickers, TheSessionAndAudioFileChoosersOfTheDashboardChooseThroughTheProgramsPanel)
{
    // quenda starts in the simulated Pro Tools' sessions, where no panel may open.
    SmokeRun run("pickers", true, true);
    auto& driver = run.app.driver();
    try {
        quenda::smoke::signUpToDashboard(driver, run.backend, [&](const std::string& name) { run.shot(name); });

        // A mistyped request is answered as one; the program runs on.
        const json mistyped = driver.answer({{"op", "read"}, {"object", "mainContent"}, {"property", 5}});
        EXPECT_FALSE(mistyped.value("ok", true)) << mistyped.dump();
        EXPECT_EQ(driver.read("mainContent/organizePTStatus/cardTitle"), "Demo");

        // A second start on this display (the program users run, as the desktop would start it):
        // it asks the running one to come to the front and exits, leaving the run's marker alone.
        const fs::path marker = run.home.data / "com.velto-ai.quenda2" / "Logs" / "run-marker.txt";
        const std::string markerBefore = quenda::smoke::readText(marker);
        EXPECT_EQ(markerBefore, std::to_string(run.app.processId()) + " dirty");
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(run.runtime.string()));
        for (const auto& [name, value] : run.configuration) {
            environment.insert(name, value);
        }
        second.setProcessEnvironment(environment);
        second.start(QString::fromStdString(builtProgram(QUENDA_SMOKE_PLAIN_QUENDA_RELATIVE).string()), {});
        ASSERT_TRUE(second.waitForFinished(60'000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_EQ(quenda::smoke::readText(marker), markerBefore);

        // Organise's "Open a Session…": the program's panel, opening in Music; into the demo's
        // folder, its session file, Open; the session loads into the editor.
        fs::create_directories(run.home.home / "Music");
        driver.click("mainContent/organizeOpenSession");
        const std::string files = "filePickerList";
        run.shot("1-session-dialog");
        pickerToDemoSession(driver, files);
        pickerEnter(driver, files, "Demo", "Demo.ptx");
        driver.click(files + "/[fileName=Demo.ptx]");
        run.shot("2-session-chosen");
        driver.click("filePickerOpenButton");
        driver.call({{"op", "wait"}, {"object", files}, {"absent", true}});
        // The four files are decoded before their lanes arrive, which a loaded machine takes its
        // time over (as on the main smoke road).
        driver.call({{"op", "wait"},
                     {"object", "mainContent/contentView"},
                     {"property", "viewModel.trackCount"},
                     {"equals", 4},
                     {"timeout", 90000}},
                    120s);
        run.shot("3-session-organised");

        // Home again, by the queue.
        driver.click("mainContent/contentToolbar/queueButton");
        driver.waitFor("mainContent/processingView/processingEmptyState");
        pickerWait(driver, "windowSizing", "resizing", false);
        pickerWait(driver, "mainContent/processingView", "parent.x", 0);
        driver.click("mainContent/processingView/backToHomeButton");
        pickerWait(driver, "mainContent/contentView", "viewModel.currentScreen", 0);
        driver.call({{"op", "wait"}, {"object", "mainContent/processingView"}, {"absent", true}});
        pickerWait(driver, "windowSizing", "resizing", false);

        // "or choose files…": the program's own panel for audio and folders, opening in the
        // Music folder (nothing picked there yet), where the session's folder is linked; into the
        // session's audio, one file, Open: the drop zone takes it as chosen.
        fs::create_directories(run.home.home / "Music");
        fs::create_directory_symlink(run.sessions / "Demo", run.home.home / "Music" / "Demo");
        driver.click("mainContent/workflowDropZone");
        const std::string panel = "filePickerList";
        driver.waitFor(panel + "/[fileName=Demo]");
        pickerEnter(driver, panel, "Demo", "Audio Files");
        pickerEnter(driver, panel, "Audio Files", "Bass.wav");
        driver.click(panel + "/[fileName=Bass.wav]");
        run.shot("4-audio-dialog");
        driver.click("filePickerOpenButton");
        driver.call({{"op", "wait"}, {"object", panel}, {"absent", true}});
        // The pick lands as the import's one track. (The drop zone's own "panel present" flag
        // clears at once, but the drop zone leaves the screen as the import opens, at times
        // before a wait on it is answered.)
        driver.call({{"op", "wait"},
                     {"object", "mainContent/contentView"},
                     {"property", "viewModel.trackCount"},
                     {"equals", 1},
                     {"timeout", 90000}},
                    std::chrono::seconds(95));
        run.shot("5-audio-chosen");

        expectLoadedModulesInstalledByTheScript(driver);
        driver.trigger("quitAction");
    } catch (const std::exception& failure) {
        try {
            run.shot("failed");
        } catch (const std::exception&) {
        }
        FAIL() << failure.what() << "\n--- quenda's output:\n" << run.app.standardError();
    }
    EXPECT_EQ(run.app.awaitExit(30s), 0) << run.app.standardError();
    // The chosen file went to the recognition as the import's own.
    EXPECT_NE(run.app.standardError().find("Recognition: Bass.wav"), std::string::npos) << run.app.standardError();
    EXPECT_EQ(run.app.standardError().find("Failed to load non-native"), std::string::npos) << run.app.standardError();
}

TEST(QuendaSmokePickers, ExportsSessionChooserAndThePrintSettingsFolderChooserChooseThroughTheProgramsPanel)
{
    // quenda starts in the simulated Pro Tools' sessions, where no panel may open.
    SmokeRun run("pickers", true, true);
    auto& driver = run.app.driver();
    try {
        quenda::smoke::signUpToDashboard(driver, run.backend, [&](const std::string& name) { run.shot(name); });

        // Export's "Open a Session…", opening in Music.
        fs::create_directories(run.home.home / "Music");
        driver.click("mainContent/exportOpenSession");
        const std::string files = "filePickerList";
        pickerToDemoSession(driver, files);
        pickerEnter(driver, files, "Demo", "Demo.ptx");
        driver.click(files + "/[fileName=Demo.ptx]");
        driver.click("filePickerOpenButton");
        driver.call({{"op", "wait"}, {"object", files}, {"absent", true}});
        // The session's reading for export, which a loaded machine takes its time over.
        driver.call({{"op", "wait"},
                     {"object", "mainContent/exportSessionView"},
                     {"property", "controller.isReady"},
                     {"equals", true},
                     {"timeout", 90000}},
                    120s);
        pickerWait(driver, "mainContent/exportSessionView", "parent.x", 0);
        run.shot("6-export-session-chosen");

        // A print, then its settings; "Save In" opens the program's panel for one folder.
        driver.click("mainContent/exportSessionView/createButton");
        driver.waitFor("printEditorSheet/saveButton");
        driver.click("printEditorSheet/modeControl/segment2"); // the full mix
        driver.click("printEditorSheet/saveButton");
        pickerWait(driver, "mainContent/exportSessionView", "controller.isEditorPresented", false);
        driver.click("mainContent/exportSessionView/exportBottomBar/bottomBarPrimaryButton");
        const std::string card = "mainContent/exportSessionView/destinationCard";
        driver.waitFor(card + "/chooseFolderButton");
        pickerWait(driver, "mainContent/exportSessionView/exportBottomBar/bottomBarPrimaryButton", "enabled", true);
        const std::string before = driver.read(card + "/folderLabel");
        const std::string folders = "filePickerList";
        // The settings page grows as the session's routes are read (the mix source's picker and
        // its warning above the card): the button is scrolled to once they are, and the click
        // waits for it to rest in the view.
        pickerWait(driver, "mainContent/exportSessionView/printSettingsView", "viewModel.mixSourceLoading", false);
        driver.call({{"op", "scrollTo"}, {"object", card + "/chooseFolderButton"}});
        driver.click(card + "/chooseFolderButton");
        driver.waitFor(folders);
        run.shot("7-folder-dialog");
        // The session's bounce folder is where prints go unless told: another folder is chosen,
        // from Music, where the panel opens with nothing remembered.
        EXPECT_EQ(before, (run.sessions / "Demo" / "Bounced Files").string());
        pickerToDemoSession(driver, folders);
        pickerEnter(driver, folders, "Demo", "Audio Files");
        driver.click(pickerRow(folders, "Audio Files"));
        pickerWait(driver, "filePickerOpenButton", "text", "Choose");
        driver.click("filePickerOpenButton");
        driver.call({{"op", "wait"}, {"object", pickerRow(folders, "Audio Files")}, {"absent", true}});
        run.shot("8-folder-chosen");
        EXPECT_EQ(driver.read(card + "/folderLabel"), (run.sessions / "Demo" / "Audio Files").string());

        expectLoadedModulesInstalledByTheScript(driver);
        driver.trigger("quitAction");
    } catch (const std::exception& failure) {
        try {
            run.shot("failed");
        } catch (const std::exception&) {
        }
        FAIL() << failure.what() << "\n--- quenda's output:\n" << run.app.standardError();
    }
    EXPECT_EQ(run.app.awaitExit(30s), 0) << run.app.standardError();
}

} // namespace
