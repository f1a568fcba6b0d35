#include <Quenda2/account/AccountValues.h>

namespace quenda {

const char* BackendAuthError::what() const noexcept
{
    switch (kind_) {
    case Case::weakPassword:
        return "weakPassword";
    case Case::invalidCredentials:
        return "invalidCredentials";
    case Case::network:
        return "network";
    case Case::emailTaken:
        return "emailTaken";
    case Case::invalidCode:
        return "invalidCode";
    case Case::rateLimited:
        return "rateLimited";
    case Case::serverFailure:
        return "serverFailure";
    case Case::unknown:
        break;
    }
    return "unknown";
}

StoredLoginNotRemovedError::StoredLoginNotRemovedError()
    : sk::UserFacingError("You're signed out, but your sign-in couldn't be removed from the keyring. Quenda won't use "
                          "it again; you can delete it in your keyring app.")
{
}

UserProfile profileFrom(const BackendUserSession& session)
{
    return UserProfile{session.userId, session.email, session.name};
}

} // namespace quenda

sk::coding::Value sk::coding::Codec<quenda::UserProfile>::encode(const quenda::UserProfile& profile)
{
    return ObjectEncoder().set("id", profile.id).set("email", profile.email).set("name", profile.name).finish();
}

quenda::UserProfile sk::coding::Codec<quenda::UserProfile>::decode(const Decoder& decoder)
{
    const auto object = decoder.object();
    return quenda::UserProfile{object.required<std::string>("id"), object.required<std::string>("email"),
                               object.optional<std::string>("name")};
}
