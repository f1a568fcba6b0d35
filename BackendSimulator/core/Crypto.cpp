/*
 * Wraps libsodium calls so that callers pass and receive standard strings, which here hold raw
 * bytes as often as text. Digests and random bytes come back raw, and hex or one of the base64
 * forms makes them printable. Decoding reports bad input as an empty optional, whereas a failed
 * library start or a failed password hash throws.
 */
#include <BackendSimulator/core/Crypto.h>

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace backendsim::crypto {

void ensureInitialised()
{
    // The static is set once, even when several threads arrive together. sodium_init gives 0 at
    // first and 1 if already done, so just a negative result is a failure, and that failure is
    // kept: later calls throw too.
    static const int result = sodium_init();
    if (result < 0) {
        throw std::runtime_error("libsodium cannot be initialised");
    }
}

std::string randomBytes(std::size_t count)
{
    ensureInitialised();
    std::string out(count, '\0');
    randombytes_buf(out.data(), out.size());
    return out;
}

std::string randomHex(std::size_t count)
{
    return hex(randomBytes(count));
}

std::string randomDigits(int digits)
{
    ensureInitialised();
    std::string out;
    for (int i = 0; i < digits; ++i) {
        // randombytes_uniform gives each digit the same chance, which a random byte taken modulo
        // 10 would not.
        out.push_back(static_cast<char>('0' + randombytes_uniform(10)));
    }
    return out;
}

std::string randomUuid()
{
    std::string bytes = randomBytes(16);
    // The high four bits of byte 6 hold the version and the top two bits of byte 8 the variant;
    // the rest stays random. For example 0xAB becomes 0x4B in byte 6, and 0xFF becomes 0xBF in
    // byte 8.
    bytes[6] = static_cast<char>((static_cast<unsigned char>(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = static_cast<char>((static_cast<unsigned char>(bytes[8]) & 0x3F) | 0x80);
    const std::string h = hex(bytes);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

std::string sha256(std::string_view data)
{
    ensureInitialised();
    std::string out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(out.data()),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return out;
}

std::string hmacSha256(std::string_view key, std::string_view data)
{
    ensureInitialised();
    // The multi-part calls take a key of any length, where the one-shot function expects exactly
    // 32 bytes.
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    std::string out(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

std::string hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(digits[u >> 4]);
        out.push_back(digits[u & 0x0F]);
    }
    return out;
}

namespace {

std::string sodiumEncode(std::string_view bytes, int variant)
{
    ensureInitialised();
    // The encoded length counts the terminating NUL, which is where the string built from this
    // buffer ends.
    std::vector<char> out(sodium_base64_encoded_len(bytes.size(), variant));
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      variant);
    return std::string(out.data());
}

std::optional<std::string> sodiumDecode(std::string_view text, int variant)
{
    ensureInitialised();
    std::string out(text.size(), '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Decoded data is never longer than its text, so a buffer of text.size() is enough. Given an
    // end pointer, libsodium stops at the first character outside the alphabet without reporting
    // an error, so the pointer must be checked to have reached the end of the text.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, variant)
            != 0
        || end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

} // namespace

std::string base64UrlEncode(std::string_view bytes)
{
    return sodiumEncode(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::optional<std::string> base64UrlDecode(std::string_view text)
{
    return sodiumDecode(text, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::string base64Encode(std::string_view bytes)
{
    return sodiumEncode(bytes, sodium_base64_VARIANT_ORIGINAL);
}

std::optional<std::string> base64Decode(std::string_view text)
{
    return sodiumDecode(text, sodium_base64_VARIANT_ORIGINAL);
}

bool constantTimeEquals(std::string_view a, std::string_view b)
{
    ensureInitialised();
    // Lengths are not secret; contents are compared through their digests so that the time
    // taken depends on neither.
    const std::string da = sha256(a);
    const std::string db = sha256(b);
    // Both digests are 32 bytes long, so the comparison stays in bounds even when the inputs
    // differ in length.
    return sodium_memcmp(da.data(), db.data(), da.size()) == 0 && a.size() == b.size();
}

std::string hashPassword(std::string_view password, HashCost cost)
{
    ensureInitialised();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops =
        cost == HashCost::minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const std::size_t memory =
        cost == HashCost::minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, password.data(), password.size(), ops, memory) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    // The result is NUL-terminated text that carries its own random salt and cost. Hashing one
    // password twice therefore gives different strings, and verifyPassword needs no cost argument.
    return out;
}

bool verifyPassword(std::string_view password, const std::string& stored)
{
    ensureInitialised();
    // An empty stored hash matches no password, not even an empty one.
    return !stored.empty() && crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

} // namespace backendsim::crypto
