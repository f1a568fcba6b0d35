/*
 * Compares the content of a template, picks out its routing folders and converts it to and from
 * the coding library's values. The codec of the whole content hands its folders, tracks and routes
 * to their own codecs and writes its two paths as file URLs. Each decode reads the keys its encode
 * writes, so a key has to be changed in both. Decoding is lenient about colours and kinds, which
 * fall back to defaults, and strict about names, lists and paths.
 */
#include <Quenda2/templates/ProToolsTemplateContent.h>

#include <SystemKit/text/Text.h>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <iterator>
#include <system_error>

namespace quenda {
namespace {

// The one place that decides when two names are equal; the comparisons below use it instead of the
// == of std::string.
bool sameText(const std::string& a, const std::string& b)
{
    return sk::text::equalCanonical(a, b);
}

// Two absent texts are equal, and an absent one differs from an empty one. When a is set, the
// first test has shown that b is set too, so both can be dereferenced.
bool sameOptionalText(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

// False for an empty text, where nothing is found. A line break counts as something other than a
// blank.
bool hasOtherThanBlanksAndTabs(const std::string& text)
{
    return text.find_first_not_of(" \t") != std::string::npos;
}

} // namespace

bool ProToolsTemplateContent::TemplateTrack::operator==(const TemplateTrack& other) const
{
    return sameText(name, other.name) && colorArgb == other.colorArgb && sameOptionalText(folder, other.folder)
           && kind == other.kind;
}

std::string ProToolsTemplateContent::Folder::busName() const
{
    // An input bus that is absent, empty or made of blanks and tabs gives way to the folder's
    // name. Any other is returned untrimmed: " Bus 1" keeps its leading blank.
    return inputBus && hasOtherThanBlanksAndTabs(*inputBus) ? *inputBus : name;
}

bool ProToolsTemplateContent::Folder::operator==(const Folder& other) const
{
    return sameText(name, other.name) && kind == other.kind && sameOptionalText(inputBus, other.inputBus)
           && colorArgb == other.colorArgb;
}

std::vector<ProToolsTemplateContent::Folder> ProToolsTemplateContent::routingFolders() const
{
    // The result holds copies in the order of the folders, so changing them leaves the content as
    // it was.
    std::vector<Folder> routing;
    std::copy_if(folders.begin(), folders.end(), std::back_inserter(routing),
                 [](const Folder& folder) { return folder.kind == Folder::Kind::routing; });
    return routing;
}

bool ProToolsTemplateContent::operator==(const ProToolsTemplateContent& other) const
{
    // Paths are compared as they are written: "/a//b" and "/a/b" differ here, though the == of
    // std::filesystem::path takes them as equal. The lists have to match in order as well.
    return sourcePath.native() == other.sourcePath.native() && sessionPath.native() == other.sessionPath.native()
           && folders == other.folders && tracks == other.tracks && routes == other.routes;
}

} // namespace quenda

namespace sk::coding {
namespace {

using Content = quenda::ProToolsTemplateContent;

// A relative path is taken from the current folder, as a file URL made from a path is.
std::string fileUrlText(const std::filesystem::path& path)
{
    std::error_code error;
    // The overload with an error code does not report failure by throwing. If the current folder
    // cannot be found, the next line uses the path as it was given.
    const std::filesystem::path absolute = path.is_absolute() ? path : std::filesystem::absolute(path, error);
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString((error ? path : absolute).string()));
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// Only a plain local file URL names a file; anything else would send a later read or copy
// somewhere unintended, so it makes the content unreadable.
std::filesystem::path pathFromFileUrl(const ObjectDecoder& object, std::string_view key)
{
    const std::string text = object.required<std::string>(key);
    // required() has run first, so the key is known to be there and find() can be dereferenced.
    // The decoder made here carries the key, so that an error is reported at this member and not
    // at the whole object.
    const Decoder member(*object.members().find(key), object.decoder(), key);
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid()) {
        member.dataCorrupted("Invalid URL string.");
    }
    const QString host = url.host();
    if (url.scheme() != QLatin1String("file") || !(host.isEmpty() || host == QLatin1String("localhost"))
        || url.hasQuery() || url.hasFragment()) {
        member.dataCorrupted("Expected the URL of a local file but found " + text + ".");
    }
    // Decoded byte for byte, so that a name which is not UTF-8 keeps its bytes.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    std::filesystem::path path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // "file:a/b" passes the checks above but has the relative path "a/b", whose meaning would
    // depend on the current folder.
    if (!path.is_absolute()) {
        member.dataCorrupted("Expected the URL of an absolute path but found " + text + ".");
    }
    return path;
}

} // namespace

Value Codec<Content::TemplateTrack>::encode(const Content::TemplateTrack& track)
{
    return ObjectEncoder()
        .set("name", track.name)
        .set("colorArgb", track.colorArgb)
        .set("folder", track.folder)
        .set("kind", track.kind)
        .finish();
}

Content::TemplateTrack Codec<Content::TemplateTrack>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    Content::TemplateTrack track;
    track.name = o.required<std::string>("name");
    track.colorArgb = o.valueOr<std::uint32_t>("colorArgb", Content::noColour);
    track.folder = o.optional<std::string>("folder");
    // A kind that is present decides alone, and an unknown one is read as audio instead of
    // failing. Without a kind the flag isAux is used: true gives aux, false or no flag gives
    // audio. Encoding writes just the kind, so the flag is gone after a round trip.
    if (const std::optional<std::string> kind = o.optional<std::string>("kind")) {
        const auto known = fromRawValue<Content::TemplateTrackKind>(*kind);
        track.kind = known.value_or(Content::TemplateTrackKind::audio);
    } else {
        track.kind = o.valueOr("isAux", false) ? Content::TemplateTrackKind::aux : Content::TemplateTrackKind::audio;
    }
    return track;
}

Value Codec<Content::Folder>::encode(const Content::Folder& folder)
{
    return ObjectEncoder()
        .set("name", folder.name)
        .set("inputBus", folder.inputBus)
        .set("colorArgb", folder.colorArgb)
        .set("kind", folder.kind)
        .finish();
}

Content::Folder Codec<Content::Folder>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    Content::Folder folder;
    folder.name = o.required<std::string>("name");
    // An absent kind compares unequal to "basic", so an absent or unknown one leaves the value
    // that a new Folder starts with.
    if (o.optional<std::string>("kind") == "basic") {
        folder.kind = Content::Folder::Kind::basic;
    }
    folder.inputBus = o.optional<std::string>("inputBus");
    folder.colorArgb = o.valueOr<std::uint32_t>("colorArgb", Content::noColour);
    return folder;
}

Value Codec<Content>::encode(const Content& content)
{
    return ObjectEncoder()
        .set("sourcePath", fileUrlText(content.sourcePath))
        .set("sessionPath", fileUrlText(content.sessionPath))
        .set("folders", content.folders)
        .set("tracks", content.tracks)
        .set("routes", content.routes)
        .finish();
}

Content Codec<Content>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    Content content;
    content.sourcePath = pathFromFileUrl(o, "sourcePath");
    content.sessionPath = pathFromFileUrl(o, "sessionPath");
    // The three lists must be present, even when they are empty; a missing one is an error and
    // does not count as an empty list.
    content.folders = o.required<std::vector<Content::Folder>>("folders");
    content.tracks = o.required<std::vector<Content::TemplateTrack>>("tracks");
    content.routes = o.required<std::vector<quenda::RouteOutput>>("routes");
    return content;
}

} // namespace sk::coding
