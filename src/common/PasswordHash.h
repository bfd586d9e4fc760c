#pragma once

#include <QHash>
#include <QString>

// Stored passwords (operators' and the account sets' management password): a salted, slow hash,
// tagged so a row says which kind it holds:
//   pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>
// (PBKDF2 with HMAC-SHA256 over the password's UTF-8 bytes, a random 16-byte salt, a 32-byte key).
// Rows written before hold the older kinds: operators the MD5 text of the GBK bytes (an empty
// field for the empty password), the management password its plain text.

enum class TOldPasswordKind { Md5, Plain };

// About 0.1 s a check on a desktop of today (Qt's PBKDF2 is no faster than that).
constexpr int PasswordHashIterations = 100000;

QString HashPassword(const QString &password, int iterations = PasswordHashIterations);
// Whether password is the one stored. needsRehash tells a right password held in an older kind
// (or with fewer iterations than now), which the caller stores again with HashPassword.
bool CheckPassword(const QString &stored, const QString &password, TOldPasswordKind oldKind, bool &needsRehash);
// Whether a stored text is of the tagged kind.
bool IsPasswordHash(const QString &stored);

// Wrong passwords in a row, per key (an operator of a set, or a list's management password): from
// the fifth on, the next answer waits 2 s, doubling with each further wrong one up to 60 s; a
// right password clears the count. Kept for the process, on the program's clock.
class TLoginThrottle
{
public:
    // The wait imposed after this many wrong passwords in a row, in seconds (0 below five).
    static int WaitAfter(int failures);
    // Milliseconds the answer to the next try under key must still wait (0: at once).
    qint64 RemainingMs(const QString &key) const;
    int Failures(const QString &key) const { return fFailures.value(key); }
    // Records an answer; returns the wait it imposes on the next try, in seconds.
    int Record(const QString &key, bool right);
    void Clear() { fFailures.clear(); fUntil.clear(); }

private:
    QHash<QString, int> fFailures;
    QHash<QString, qint64> fUntil; // ms since the epoch
};
TLoginThrottle &LoginThrottle();
// What a wrong password is told when a wait follows it.
QString ThrottleNotice(int failures, int waitSeconds);
// What a try shows while it waits for its answer.
QString ThrottleWaitText(int failures, qint64 remainingMs);
