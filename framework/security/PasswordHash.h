#pragma once
#include <QString>

namespace fw::security {

// Passwords kept as slow, salted Argon2id hashes in libsodium's self-describing text form
// ("$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>", plain ASCII, at most kPasswordHashLength characters).
// The cost is libsodium's interactive limits: a fraction of a second per check, too slow to try a dictionary.
inline constexpr int kPasswordHashLength = 128;

// A new hash of `password` (its UTF-8 bytes) with a fresh random salt; throws fw::Error when the memory the hash
// needs cannot be had.
QString hashPassword(const QString& password);

// Whether `password` is the one `hash` was made from; false for anything that is not such a hash.
bool verifyPassword(const QString& hash, const QString& password);

// Whether `stored` has the form of a hash of hashPassword (and so is never read as text of any other kind).
bool isPasswordHash(const QString& stored);

}  // namespace fw::security
