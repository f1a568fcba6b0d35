#pragma once

// The few cryptographic pieces the backend needs, over libsodium: random values, SHA-256 and
// HMAC-SHA-256, base64url, constant-time comparison and password hashes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace backendsim::crypto {

// Initialises libsodium once; every function below calls it.
void ensureInitialised();

std::string randomBytes(std::size_t count);
// Lower-case hexadecimal of `count` random bytes.
std::string randomHex(std::size_t count);
// A random decimal code of `digits` digits, leading zeros kept ("004217").
std::string randomDigits(int digits);
// A version 4 UUID in lower case ("8c1f...-...").
std::string randomUuid();

std::string sha256(std::string_view data);
std::string hmacSha256(std::string_view key, std::string_view data);
std::string hex(std::string_view bytes);

std::string base64UrlEncode(std::string_view bytes); // without padding
std::optional<std::string> base64UrlDecode(std::string_view text);
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

// Equal texts, compared in time that does not depend on where they differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

// How much work a stored password costs: interactive for normal runs, the library's minimum
// where tests ask for speed.
enum class HashCost { interactive, minimum };
std::string hashPassword(std::string_view password, HashCost cost);
bool verifyPassword(std::string_view password, const std::string& stored);

} // namespace backendsim::crypto
