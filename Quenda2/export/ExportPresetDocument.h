#pragma once

// The file document that carries the bytes of one portable settings preset to the save dialog
// (".vbus", written by the settings window's preset bar) and back from a chosen file. It neither
// makes nor reads the bytes: the preset file codec does (ImportPresetCodec); the two helpers below
// only call it. Main thread only.

#include <Quenda2/settings/ImportPresetCodec.h>
#include <Quenda2/ui/PresetFileTypes.h>

#include <SystemKit/coding/Value.h>

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace quenda::exportscreens {

struct ExportPresetDocument {
    // The complete bytes of one preset file.
    sk::Data data{};

    // The preset type: the system's type for the extension "vbus" as plain data, made once on
    // first use; JSON when the system has none.
    static const ui::UTType& presetType();
    // What the document opens: JSON only.
    static std::vector<ui::UTType> readableContentTypes();
    // What it can be saved as, in this order: the preset type, then JSON.
    static std::vector<ui::UTType> writableContentTypes();
    // The same for a given lookup of the preset type (none: the system has no type for "vbus",
    // and JSON takes its place, so the list holds JSON twice).
    static std::vector<ui::UTType> writableContentTypes(const std::optional<ui::UTType>& presetTypeLookup);

    // The whole contents of a regular file; a folder, a package, or a file that cannot be read
    // gives empty data. Never fails.
    static ExportPresetDocument read(const std::filesystem::path& file);
    // One regular file whose contents are exactly `data` (replacing what was there), whichever
    // content type it is saved as. Throws sk::UserFacingError when the file cannot be written.
    void write(const std::filesystem::path& file) const;

    // The document for the given settings, encoded by the preset codec (which may throw).
    static ExportPresetDocument encoding(const ImportDefaults& defaults, const std::vector<ExportCategory>& categories,
                                         ExportCategorySourceMode sourceMode);
    // The preset the bytes hold, decoded by the preset codec (which throws for anything else).
    ImportPresetCodec::Contents decoded() const;

    bool operator==(const ExportPresetDocument&) const = default;
};

} // namespace quenda::exportscreens
