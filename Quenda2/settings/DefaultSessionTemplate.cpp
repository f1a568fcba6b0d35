/*
 * Installs the shipped session template on disk and moves stored import defaults over to it from
 * the previous template. Content is parsed from the resource first, then given the installed
 * paths, then installed, so a failed installation costs only a log line. The process-wide copy is
 * computed on first use, and migration asks for it only after a record has matched the old
 * template, so other records cause no disk work.
 */
#include <Quenda2/settings/DefaultSessionTemplate.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/logging/Logger.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <system_error>

namespace quenda::DefaultSessionTemplate {
namespace {

const sk::log::Logger& generalLogger()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "general");
    return logger;
}

QString qtPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

std::string quoted(const std::filesystem::path& path)
{
    return "\u201C" + path.string() + "\u201D";
}

// An empty file gives an empty array; nullopt means that the file couldn't be opened.
std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Steps that find and parse the read; absent sends the caller to the seed categories.
std::optional<ProToolsTemplateContent> bakedRead(const Sources& sources)
{
    // The session resource isn't read here, but without it there would be nothing to install for
    // the content's paths to name.
    if (!QFile::exists(sources.sessionResource) || !QFile::exists(sources.readResource)) {
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = readAll(sources.readResource);
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return sk::coding::fromJson<ProToolsTemplateContent>(std::string_view(bytes->constData(), bytes->size()));
    } catch (const sk::coding::DecodingError&) {
        return std::nullopt;
    }
}

// A short write counts as a failure, as does the -1 that Qt returns on an error.
bool writeAll(QFileDevice& file, std::string_view bytes)
{
    return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

bool hasContents(const std::filesystem::path& path, const QByteArray& expected)
{
    const std::optional<QByteArray> actual = readAll(qtPath(path));
    return actual && *actual == expected; // a missing session counts as different
}

// Puts the session and its cached read in place; the description of what failed, or nothing.
std::optional<std::string> install(const Sources& sources, const std::filesystem::path& folder,
                                   const std::filesystem::path& session, const ProToolsTemplateContent& installed)
{
    std::error_code error;
    // A folder that already exists is no error, so this can run at each start.
    std::filesystem::create_directories(folder, error);
    if (error) {
        return "The folder " + quoted(folder) + " couldn't be created: " + error.message();
    }

    const std::optional<QByteArray> resource = readAll(sources.sessionResource);
    if (!resource) {
        return "The session resource " + sources.sessionResource.toStdString() + " couldn't be read.";
    }
    // An identical session is left untouched and keeps its modification time; one that differs in
    // any byte is replaced.
    if (!hasContents(session, *resource)) {
        std::filesystem::remove(session, error); // whatever stays in the way fails the copy below
        QFile copy(qtPath(session));
        const std::string_view bytes(resource->constData(), static_cast<std::size_t>(resource->size()));
        // NewOnly refuses an existing file, so a session that couldn't be removed ends in this
        // error instead of being written over in place. The flush brings out write errors that
        // buffering would otherwise hold back until the file closes.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !writeAll(copy, bytes) || !copy.flush()) {
            return "The session couldn't be copied to " + quoted(session) + ": " + copy.errorString().toStdString();
        }
    }

    const std::filesystem::path cache = folder / "content-v2.json";
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier cache
    // whole. It is rewritten even when the session was already up to date.
    QSaveFile file(qtPath(cache));
    const std::string json = sk::coding::toJson(installed);
    if (!file.open(QIODevice::WriteOnly) || !writeAll(file, json) || !file.commit()) {
        return "The template read couldn't be saved to " + quoted(cache) + ": " + file.errorString().toStdString();
    }
    return std::nullopt;
}

// A path as the platform's file URLs standardise it: made absolute against the working
// folder, "." and ".." resolved lexically, no trailing separator.
std::filesystem::path standardised(const std::filesystem::path& path)
{
    std::filesystem::path absolute = path;
    if (absolute.is_relative()) {
        std::error_code error;
        // If the working folder can't be determined, current_path gives an empty path and the
        // result stays relative.
        absolute = std::filesystem::current_path(error) / path;
    }
    std::filesystem::path normal = absolute.lexically_normal();
    // Normalising "/a/b/" keeps the trailing separator, which shows as an empty file name, and the
    // parent path is then "/a/b". The root "/" has no relative part and is kept as it is.
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

// The previous default by name, and by its installed session as the template or its source.
bool namesLegacyDefault(const ImportDefaults& defaults, const std::filesystem::path& supportDirectory)
{
    if (defaults.templateName != legacyTemplateName) {
        return false;
    }
    const std::string name(legacyTemplateName);
    const std::filesystem::path legacy = standardised(supportDirectory / "velto_templates" / name / (name + ".ptx"));
    // Only the path text is compared: the old session need not exist, and symbolic links aren't
    // followed.
    const auto namesLegacy = [&](const std::optional<std::string>& path) {
        return path && standardised(*path) == legacy;
    };
    return namesLegacy(defaults.templatePath) || namesLegacy(defaults.templateSourcePath);
}

} // namespace

std::optional<ProToolsTemplateContent> bakedContent(const Sources& sources)
{
    std::optional<ProToolsTemplateContent> read = bakedRead(sources);
    if (!read) {
        generalLogger().notice(
            "default template: no baked read in the bundle \u2014 falling back to the seed categories");
        return std::nullopt;
    }
    const std::string name(templateName);
    const std::filesystem::path folder = sources.supportDirectory / "velto_templates" / name;
    const std::filesystem::path session = folder / (name + ".ptx");
    ProToolsTemplateContent installed = std::move(*read);
    // Set before install, which writes this same content to the cache file.
    installed.sourcePath = session;
    installed.sessionPath = session;
    if (const std::optional<std::string> failure = install(sources, folder, session, installed)) {
        generalLogger().error("default template: couldn't install \u2014 ", sk::log::pub(*failure));
    }
    return installed;
}

const std::optional<ProToolsTemplateContent>& bakedContent()
{
    // An absent result is kept as well, so a failed first read isn't tried again in this process.
    static const std::optional<ProToolsTemplateContent> content = bakedContent(Sources{});
    return content;
}

ImportDefaults migrateLegacyDefault(ImportDefaults defaults, const std::filesystem::path& supportDirectory)
{
    // The default template is installed only for records that need it.
    if (!namesLegacyDefault(defaults, supportDirectory)) {
        return defaults;
    }
    // The given supportDirectory serves only to recognise the old path; the new paths come from
    // the default sources.
    return migrateLegacyDefault(std::move(defaults), supportDirectory, bakedContent());
}

ImportDefaults migrateLegacyDefault(ImportDefaults defaults, const std::filesystem::path& supportDirectory,
                                    const std::optional<ProToolsTemplateContent>& baked)
{
    // The match is tested again because this overload can be called directly. Without baked
    // content the record keeps naming the old template.
    if (!namesLegacyDefault(defaults, supportDirectory) || !baked) {
        return defaults;
    }
    defaults.templatePath = baked->sessionPath.string();
    defaults.templateSourcePath = baked->sourcePath.string();
    // With the name changed the record no longer matches, so migrating it again does nothing.
    defaults.templateName = std::string(templateName);
    return defaults;
}

} // namespace quenda::DefaultSessionTemplate
