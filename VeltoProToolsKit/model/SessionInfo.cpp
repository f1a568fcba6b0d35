/*
 * Compares session descriptions and converts them to and from their stored form. Writing puts the
 * path down as plain text, while reading also accepts a file URL, as text or inside a record,
 * which pathOfFileURL reduces to a path. A path that is missing or null stays absent, but one that
 * is present and unusable fails the whole decode.
 */
#include <VeltoProToolsKit/model/SessionInfo.h>

#include <SystemKit/text/PercentEncoding.h>
#include <SystemKit/text/Text.h>

#include <algorithm>

namespace ptk {
namespace {

// "file:///Sessions/My%20Song.ptx" or "file://localhost/..." → "/Sessions/My Song.ptx".
std::optional<std::string> pathOfFileURL(std::string_view url)
{
    constexpr std::string_view scheme = "file://";
    if (url.size() < scheme.size() || !sk::text::lowercased(url.substr(0, scheme.size())).starts_with(scheme)) {
        return std::nullopt;
    }
    url.remove_prefix(scheme.size());
    if (url.starts_with("localhost/")) {
        // Nine characters, not ten: the slash after "localhost" stays as the root of the path.
        url.remove_prefix(9);
    }
    if (!url.starts_with('/')) {
        return std::nullopt;
    }
    // The query and fragment end the path; they are found before decoding, so an encoded "?"
    // stays part of a name.
    url = url.substr(0, std::min(url.find('?'), url.find('#')));
    // For example, "/a%3Fb?x" has been cut to "/a%3Fb" by now and decodes to "/a?b".
    return sk::text::percentDecoded(url);
}

std::filesystem::path decodeStoredPath(const sk::coding::Decoder& d)
{
    if (d.kind() == sk::coding::Value::Kind::object) {
        const sk::coding::ObjectDecoder url = d.object();
        const auto relative = url.required<std::string>("relative");
        if (std::optional<std::string> path = pathOfFileURL(relative)) {
            return *path;
        }
        // Inside a record only a file URL will do; the plain path that the text form below accepts
        // fails here.
        d.dataCorrupted("Invalid URL string.");
    }
    const auto text = d.decode<std::string>();
    if (text.empty()) {
        d.dataCorrupted("Invalid URL string.");
    }
    if (std::optional<std::string> path = pathOfFileURL(text)) {
        return *path;
    }
    // A plain path is kept exactly as stored, so a "%20" in it is not decoded.
    return text;
}

} // namespace

bool SessionInfo::operator==(const SessionInfo& other) const
{
    return sampleRate == other.sampleRate && bitDepth == other.bitDepth && path == other.path
           && sk::text::equalCanonical(name, other.name);
}

} // namespace ptk

namespace sk::coding {

Value Codec<ptk::SessionInfo>::encode(const ptk::SessionInfo& info)
{
    ObjectEncoder encoder;
    encoder.set("name", info.name);
    if (info.path) {
        encoder.set("path", info.path->string());
    }
    return encoder.set("sampleRate", info.sampleRate).set("bitDepth", info.bitDepth).finish();
}

ptk::SessionInfo Codec<ptk::SessionInfo>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    ptk::SessionInfo info;
    info.name = o.required<std::string>("name");
    if (const Value* path = o.members().find("path"); path && !path->isNull()) {
        info.path = ptk::decodeStoredPath(Decoder(*path, d, "path"));
    }
    info.sampleRate = o.required<std::int64_t>("sampleRate");
    info.bitDepth = o.required<std::int64_t>("bitDepth");
    return info;
}

} // namespace sk::coding
