/*
 * Stores passwords as tagged, salted PBKDF2-SHA256 strings and checks typed passwords against
 * either that form or the older MD5-text and plain-text rows, telling the caller when a right
 * password should be stored again. It also counts wrong answers in a row per key and turns the
 * count into a wait. HashPassword and CheckPassword share the "tag$iterations$salt$key" layout and
 * derive(). The throttle keeps two maps, the count and the moment the wait ends, which Record
 * updates and RemainingMs and Failures read.
 */
#include "common/PasswordHash.h"

#include "common/Clock.h"
#include "common/Common.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace {

const QString Tag = QStringLiteral("pbkdf2-sha256");
constexpr int SaltSize = 16, KeySize = 32;
// Far above anything this program writes: a damaged row must not hang the login.
constexpr int MaxIterations = 10000000;

// PBKDF2 with HMAC-SHA256 (RFC 8018), written out with Qt Core: Qt's own is in Qt Network, whose
// security libraries the program would otherwise load at every start. The key is one block long.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    static_assert(KeySize == 32, "one SHA-256 block");
    // The password's UTF-8 bytes are the HMAC key for every round; reset() below clears only the
    // data fed in, so the same object serves each round.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
    mac.addData(salt);
    // The block index as a 4-byte big-endian integer, appended to the salt for the first round
    // only.
    mac.addData("\0\0\0\1", 4); // the block's number
    QByteArray u = mac.result();
    QByteArray key = u;
    char *k = key.data();
    // Each further round hashes the previous round's output and XORs it into the key, so
    // iterations = 1 returns the first round's output unchanged.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        const char *next = u.constData();
        for (int j = 0; j < KeySize; ++j)
            k[j] = char(k[j] ^ next[j]);
    }
    return key;
}

// The same length compared in time that does not depend on where they differ.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Different lengths return at once; only equal lengths are compared byte by byte.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString HashPassword(const QString &password, int iterations)
{
    QByteArray salt(SaltSize, Qt::Uninitialized);
    // Four 32-bit words from the system generator fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltSize / 4);
    return QStringList{Tag, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, iterations).toBase64())}
        .join(u'$');
}

bool IsPasswordHash(const QString &stored)
{
    // The "$" is part of the test, so a text that only begins with the tag's letters is not taken
    // for a hash.
    return stored.startsWith(Tag + u'$');
}

bool CheckPassword(const QString &stored, const QString &password, TOldPasswordKind oldKind, bool &needsRehash)
{
    needsRehash = false;
    if (IsPasswordHash(stored)) {
        const QStringList parts = stored.split(u'$');
        bool ok = false;
        // parts.value() yields an empty string for a missing field, so these reads are safe before
        // the field count is checked below.
        const int iterations = parts.value(1).toInt(&ok);
        const auto salt = QByteArray::fromBase64Encoding(parts.value(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        const auto key = QByteArray::fromBase64Encoding(parts.value(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // A damaged row lets nobody in rather than anybody.
        if (parts.size() != 4 || !ok || iterations < 1 || iterations > MaxIterations || !salt || salt.decoded.isEmpty()
            || !key || key.decoded.size() != KeySize)
            return false;
        if (!sameBytes(derive(password, salt.decoded, iterations), key.decoded))
            return false;
        // A hash with more iterations than the current setting is accepted without a rehash; only
        // fewer asks for one.
        needsRehash = iterations < PasswordHashIterations;
        return true;
    }
    bool right = false;
    // An empty MD5 field stands for the empty password, so it is compared as the MD5 text of the
    // empty string; the stored text is lower-cased before the comparison.
    if (oldKind == TOldPasswordKind::Md5)
        right = sameBytes((stored.isEmpty() ? Md5Text(QString()) : stored).toLower().toLatin1(),
                          Md5Text(password).toLatin1());
    else
        right = sameBytes(stored.toUtf8(), password.toUtf8());
    // Any right password in an older kind asks to be stored again as a hash.
    needsRehash = right;
    return right;
}

int TLoginThrottle::WaitAfter(int failures)
{
    if (failures < 5)
        return 0;
    // From five on the wait doubles: 5 gives 2 s, 6 gives 4 s, 7 gives 8 s, 8 gives 16 s, 9 gives
    // 32 s, and ten or more give 60 s.
    return failures >= 10 ? 60 : 2 << (failures - 5);
}

qint64 TLoginThrottle::RemainingMs(const QString &key) const
{
    // An unknown key reads as 0 and a past end time gives a negative difference; both clamp to 0.
    return std::max<qint64>(0, fUntil.value(key) - Clock::Now().toMSecsSinceEpoch());
}

int TLoginThrottle::Record(const QString &key, bool right)
{
    if (right) {
        fFailures.remove(key);
        fUntil.remove(key);
        return 0;
    }
    // operator[] inserts a zero count for a new key before it is incremented, so the first wrong
    // answer counts 1.
    const int failures = ++fFailures[key];
    const int wait = WaitAfter(failures);
    // Below five the wait is 0 and the end time is now, so RemainingMs already reads 0.
    fUntil[key] = Clock::Now().toMSecsSinceEpoch() + qint64(wait) * 1000;
    return wait;
}

TLoginThrottle &LoginThrottle()
{
    // Created on the first call and kept for the rest of the process, so counts survive between
    // logins.
    static TLoginThrottle throttle;
    return throttle;
}

QString ThrottleNotice(int failures, int waitSeconds)
{
    return QStringLiteral("已连续%1次输错密码，下次验证要等待%2秒。").arg(failures).arg(waitSeconds);
}

QString ThrottleWaitText(int failures, qint64 remainingMs)
{
    // Milliseconds are rounded up to whole seconds: 1 ms shows 1 s, 1500 ms shows 2 s.
    return QStringLiteral("已连续%1次输错密码，请等待%2秒……").arg(failures).arg((remainingMs + 999) / 1000);
}
