#pragma once

// What every PTSL request and reply body shares: the registration records, PTSL's three-valued
// flag, the page request of list queries, and the choice of a value's spelling by host version.

#include <VeltoProToolsKit/client/BodyEncoding.h>
#include <VeltoProToolsKit/client/PTSLVersion.h>

#include <SystemKit/coding/EnumCoding.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ptk {

// Cases and their wire texts, for enumerations with one spelling.
template <class E, std::size_t N> using Spellings = std::array<std::pair<E, std::string_view>, N>;

// One case of an enumeration whose spelling changed with Pro Tools 2025.06.
template <class E> struct HostSpelling {
    E value;
    std::string_view older;
    std::string_view current;
};

// Specialised for each such enumeration:
//   static constexpr std::array spellings{HostSpelling<E>{...}, ...};
//   static constexpr bool plainIsCurrent = false; // the form it takes coded on its own
template <class E> struct HostSpellings;

// The case's text for the host: the pre-2025.06 form while the host is unknown or older.
template <class E> std::string_view ptslValue(E value, const std::optional<PTSLVersion>& host)
{
    const bool current = PTSLVocabulary::usesCurrentSpellings(host);
    for (const HostSpelling<E>& spelling : HostSpellings<E>::spellings) {
        if (spelling.value == value) {
            return current ? spelling.current : spelling.older;
        }
    }
    return {};
}

// The plain forms, as the enumeration's own coding cases.
template <class E> constexpr auto plainSpellings()
{
    constexpr auto& table = HostSpellings<E>::spellings;
    Spellings<E, table.size()> cases{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        cases[i] = {table[i].value, HostSpellings<E>::plainIsCurrent ? table[i].current : table[i].older};
    }
    return cases;
}

// The same for every host version.
enum class PTSLTripleBool { on, off, unset };

// The "pagination_request" of list queries.
struct Pagination {
    std::int64_t limit = 0;
    std::int64_t offset = 0;
    bool operator==(const Pagination&) const = default;
};

struct BodyConnection {
    std::string company_name;
    std::string application_name;
    bool operator==(const BodyConnection&) const = default;
};

// Reply of RegisterConnection.
struct Reply {
    std::optional<std::string> session_id;
    bool operator==(const Reply&) const = default;
};

// Reply of GetPTSLVersion.
struct PTSLVersionReply {
    std::optional<std::int64_t> version;
    std::optional<std::int64_t> version_minor;
    std::optional<std::int64_t> version_revision;

    // Known only when "version" is a year after 2021; absent minor and revision count as 0.
    std::optional<PTSLVersion> hostVersion() const;
    bool operator==(const PTSLVersionReply&) const = default;
};

} // namespace ptk

template <> struct sk::coding::EnumCases<ptk::PTSLTripleBool> {
    static constexpr std::string_view typeName = "PTSLTripleBool";
    static constexpr ptk::Spellings<ptk::PTSLTripleBool, 3> cases{{
        {ptk::PTSLTripleBool::on, "TB_True"},
        {ptk::PTSLTripleBool::off, "TB_False"},
        {ptk::PTSLTripleBool::unset, "TB_None"},
    }};
};

template <> struct sk::coding::Codec<ptk::Pagination> {
    static Value encode(const ptk::Pagination& pagination);
};
template <> struct sk::coding::Codec<ptk::BodyConnection> {
    static Value encode(const ptk::BodyConnection& body);
};
template <> struct sk::coding::Codec<ptk::Reply> {
    static ptk::Reply decode(const Decoder& d);
};
template <> struct sk::coding::Codec<ptk::PTSLVersionReply> {
    static ptk::PTSLVersionReply decode(const Decoder& d);
};
