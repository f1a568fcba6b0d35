/*
 * Moves the bytes of a preset between a file and memory, and leaves their meaning to
 * ImportPresetCodec. Saving runs encoding() and then write(); opening runs read() and then
 * decoded(). The two directions treat trouble differently: read() gives an empty document, write()
 * throws.
 */
#include <Quenda2/export/ExportPresetDocument.h>

#include <SystemKit/errors/UserFacingError.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <span>

namespace quenda::exportscreens {

namespace {

QString exportPresetPathText(const std::filesystem::path& file)
{
    return QString::fromStdString(file.string());
}

} // namespace

const ui::UTType& ExportPresetDocument::presetType()
{
    // UTType::vbusPreset is made once (thread-safe static) and falls back to JSON itself.
    return ui::UTType::vbusPreset();
}

std::vector<ui::UTType> ExportPresetDocument::readableContentTypes()
{
    return {ui::UTType::json()};
}

std::vector<ui::UTType> ExportPresetDocument::writableContentTypes()
{
    return {presetType(), ui::UTType::json()};
}

std::vector<ui::UTType> ExportPresetDocument::writableContentTypes(const std::optional<ui::UTType>& presetTypeLookup)
{
    return {presetTypeLookup.value_or(ui::UTType::json()), ui::UTType::json()};
}

ExportPresetDocument ExportPresetDocument::read(const std::filesystem::path& file)
{
    const QString path = exportPresetPathText(file);
    const QFileInfo info(path);
    // Checked before opening, so a folder never reaches open(). The caller can't tell an empty
    // file from one that couldn't be read: both give empty data.
    if (!info.isFile()) {
        return {};
    }
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = input.readAll();
    ExportPresetDocument document;
    document.data.assign(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
    return document;
}

void ExportPresetDocument::write(const std::filesystem::path& file) const
{
    const QString path = exportPresetPathText(file);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure before
    // that leaves an existing preset as it was.
    QSaveFile output(path);
    // Throws each time it is called, so no step below runs after a failed one, and the uncommitted
    // output is dropped as the stack unwinds.
    const auto fail = [&](const QString& reason) {
        throw sk::UserFacingError("The preset couldn\u2019t be saved to \u201C" + file.filename().string()
                                  + "\u201D: " + reason.toStdString());
    };
    if (!output.open(QIODevice::WriteOnly)) {
        fail(output.errorString());
    }
    const auto size = static_cast<qint64>(data.size());
    // An empty document skips the write and still commits, which gives an empty file. Comparing
    // with the full size catches both the error result of -1 and a short write.
    if (size > 0 && output.write(reinterpret_cast<const char*>(data.data()), size) != size) {
        fail(output.errorString());
    }
    if (!output.commit()) {
        fail(output.errorString());
    }
}

ExportPresetDocument ExportPresetDocument::encoding(const ImportDefaults& defaults,
                                                    const std::vector<ExportCategory>& categories,
                                                    ExportCategorySourceMode sourceMode)
{
    return ExportPresetDocument{ImportPresetCodec::encode(defaults, categories, sourceMode)};
}

ImportPresetCodec::Contents ExportPresetDocument::decoded() const
{
    return ImportPresetCodec::decode(std::span<const std::uint8_t>(data.data(), data.size()));
}

} // namespace quenda::exportscreens
