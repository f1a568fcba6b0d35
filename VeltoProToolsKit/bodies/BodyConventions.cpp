#include <VeltoProToolsKit/bodies/BodyConventions.h>

#include <limits>

namespace ptk {
namespace {

bool fitsInInt(std::int64_t n)
{
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

} // namespace

std::optional<PTSLVersion> PTSLVersionReply::hostVersion() const
{
    if (!version || *version <= 2021) {
        return std::nullopt;
    }
    const std::int64_t minor = version_minor.value_or(0);
    const std::int64_t revision = version_revision.value_or(0);
    // A component our version record cannot hold is no version we could compare.
    if (!fitsInInt(*version) || !fitsInInt(minor) || !fitsInInt(revision)) {
        return std::nullopt;
    }
    return PTSLVersion{static_cast<int>(*version), static_cast<int>(minor), static_cast<int>(revision)};
}

} // namespace ptk

namespace sk::coding {

Value Codec<ptk::Pagination>::encode(const ptk::Pagination& pagination)
{
    return ObjectEncoder().set("limit", pagination.limit).set("offset", pagination.offset).finish();
}

Value Codec<ptk::BodyConnection>::encode(const ptk::BodyConnection& body)
{
    return ObjectEncoder()
        .set("company_name", body.company_name)
        .set("application_name", body.application_name)
        .finish();
}

ptk::Reply Codec<ptk::Reply>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {o.optional<std::string>("session_id")};
}

ptk::PTSLVersionReply Codec<ptk::PTSLVersionReply>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {o.optional<std::int64_t>("version"), o.optional<std::int64_t>("version_minor"),
            o.optional<std::int64_t>("version_revision")};
}

} // namespace sk::coding
