/*
 * Compares import destinations and converts them to and from their stored form. Encoding visits
 * the variant and wraps the payload of the alternative it holds under that case's name; decoding
 * reads the name first and then hands the payload's fields to the matching factory. Both
 * directions take the names from one array by index, so they change together. Paths travel inside
 * a FileURL, whose codec writes percent-encoded URL text and undoes it on reading.
 */
#include <Quenda2/model/ImportDestination.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/text/PercentEncoding.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace quenda {
namespace {

bool destinationSameText(const std::string& a, const std::string& b)
{
    return sk::text::equalCanonical(a, b);
}

} // namespace

// Names compare as text through equalCanonical, folders as paths: element by element, without
// touching the disk. "/A//B" equals "/A/B", but "/A/B/" does not.
bool ImportDestination::NewSession::operator==(const NewSession& other) const
{
    return destinationSameText(name, other.name) && folder == other.folder;
}

bool ImportDestination::Template::operator==(const Template& other) const
{
    return destinationSameText(group, other.group) && destinationSameText(templateName, other.templateName)
           && destinationSameText(sessionName, other.sessionName) && folder == other.folder;
}

bool ImportDestination::TemplateFile::operator==(const TemplateFile& other) const
{
    return url == other.url && destinationSameText(sessionName, other.sessionName) && folder == other.folder;
}

} // namespace quenda

namespace sk::coding {
namespace {

using quenda::ImportDestination;

// The absolute URL text of a local path: "/Sessions/My Song" → "file:///Sessions/My%20Song".
// Bytes outside the characters a URL path may hold are percent-encoded.
std::string fileURLText(const std::filesystem::path& path)
{
    // '%' is left out so that it becomes "%25"; kept as it is, a name holding "%20" would be read
    // back with a space. '?' and '#' are left out too, as they would end the path part of a URL.
    static constexpr std::string_view kept = "-._~!$&'()*+,;=:@/";
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "file://";
    // The byte must be unsigned: a negative char would break isalnum and the digit lookup. In
    // UTF-8 "é" is the bytes C3 A9 and gives "%C3%A9".
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) && c < 0x80) {
            text += static_cast<char>(c);
        } else if (kept.find(static_cast<char>(c)) != std::string_view::npos) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += digits[c >> 4];
            text += digits[c & 0xF];
        }
    }
    return text;
}

std::filesystem::path pathOfURL(const Decoder& d, std::string_view url)
{
    constexpr std::string_view scheme = "file://";
    // The scheme may be in any letter case. The code relies on dataCorrupted not returning, since
    // remove_prefix needs all seven characters to be there.
    if (!sk::text::lowercased(url.substr(0, std::min(url.size(), scheme.size()))).starts_with(scheme)) {
        d.dataCorrupted("Invalid URL string.");
    }
    url.remove_prefix(scheme.size());
    if (url.starts_with("localhost/")) {
        // Nine characters are "localhost" without its slash, so "localhost/Sessions" leaves
        // "/Sessions". Any other host leaves no leading slash and is refused below.
        url.remove_prefix(9);
    }
    if (!url.starts_with('/')) {
        d.dataCorrupted("Invalid URL string.");
    }
    return sk::text::percentDecoded(url);
}

// Wraps a path so that the coding calls pick the URL codec by type; a path stored here should be
// absolute, as pathOfURL refuses text without a leading slash.
struct FileURL {
    std::filesystem::path path;
};

} // namespace

template <> struct Codec<FileURL> {
    [[maybe_unused]] static constexpr std::string_view typeName = "URL";
    static Value encode(const FileURL& url) { return Value(fileURLText(url.path)); }
    static FileURL decode(const Decoder& d)
    {
        // Despite its key, "relative" must hold a complete file URL, because it goes through the
        // same checks as the plain text form.
        if (d.kind() == Value::Kind::object) {
            const ObjectDecoder record = d.object();
            return {pathOfURL(d, record.required<std::string>("relative"))};
        }
        return {pathOfURL(d, d.decode<std::string>())};
    }
};

namespace {

// The names are stored text and are used by position in CaseVisitor and in decode, so reordering
// them without changing both would write one case under another's name.
constexpr std::array<std::string_view, 5> caseNames{"currentSession", "newSession", "existingSession", "template",
                                                    "templateFile"};

// std::visit needs an overload for every alternative, so a new destination does not compile until
// it is added here.
struct CaseVisitor {
    Value operator()(const ImportDestination::CurrentSession&) const
    {
        // The case has no fields but still gets a payload, because the case key is what identifies
        // it.
        ObjectEncoder nothing;
        return encodeCase(caseNames[0], nothing);
    }
    Value operator()(const ImportDestination::NewSession& c) const
    {
        return encodeCase(caseNames[1], ObjectEncoder().set("name", c.name).set("folder", FileURL{c.folder}));
    }
    Value operator()(const ImportDestination::ExistingSession& c) const
    {
        return encodeCase(caseNames[2], ObjectEncoder().set("url", FileURL{c.url}));
    }
    Value operator()(const ImportDestination::Template& c) const
    {
        return encodeCase(caseNames[3], ObjectEncoder()
                                            .set("group", c.group)
                                            .set("template", c.templateName)
                                            .set("sessionName", c.sessionName)
                                            .set("folder", FileURL{c.folder}));
    }
    Value operator()(const ImportDestination::TemplateFile& c) const
    {
        return encodeCase(caseNames[4], ObjectEncoder()
                                            .set("url", FileURL{c.url})
                                            .set("sessionName", c.sessionName)
                                            .set("folder", FileURL{c.folder}));
    }
};

} // namespace

Value Codec<ImportDestination>::encode(const ImportDestination& destination)
{
    return std::visit(CaseVisitor{}, destination.value);
}

ImportDestination Codec<ImportDestination>::decode(const Decoder& d)
{
    const CaseDecoder c(d, std::span<const std::string_view>(caseNames));
    const std::string_view found = c.name();
    const ObjectDecoder o = c.payload();
    if (found == caseNames[0]) {
        return ImportDestination::currentSession();
    }
    if (found == caseNames[1]) {
        return ImportDestination::newSession(o.required<std::string>("name"), o.required<FileURL>("folder").path);
    }
    if (found == caseNames[2]) {
        return ImportDestination::existingSession(o.required<FileURL>("url").path);
    }
    if (found == caseNames[3]) {
        return ImportDestination::fromTemplate(o.required<std::string>("group"), o.required<std::string>("template"),
                                               o.required<std::string>("sessionName"),
                                               o.required<FileURL>("folder").path);
    }
    // The last name needs no test as long as CaseDecoder lets through only names from caseNames. A
    // sixth name would land here too unless it gets its own branch above.
    return ImportDestination::templateFile(o.required<FileURL>("url").path, o.required<std::string>("sessionName"),
                                           o.required<FileURL>("folder").path);
}

} // namespace sk::coding
