/*
 * Checks the salted PBKDF2-SHA256 password format, its acceptance of older stored forms, and the
 * login throttle. CheckPassword takes the stored text, the typed password and the kind of older
 * row to assume (TOldPasswordKind). It sets its rehash flag when a right password was found in an
 * older form or with fewer iterations, so that the caller can store HashPassword's output instead.
 * TLoginThrottle counts wrong answers for each key separately and, through the replaceable Clock,
 * reports how long the next attempt must wait.
 */
#include "common/Clock.h"
#include "common/Common.h"
#include "common/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

// The passwords cover empty text, digits only, quotes and a backslash, thirty copies of a
// non-ASCII character, and surrounding spaces that must not be trimmed.
const QString Passwords[] = {QString(), QStringLiteral("8888"), QStringLiteral("a'b\"c\\d"), QString(30, QChar(0x5bc6)),
                             QStringLiteral(" 密码 ")};

TEST(PasswordHash, EveryPasswordChecksAgainstItsOwnHashOnly)
{
    for (const QString &password : Passwords) {
        const QString stored = HashPassword(password);
        EXPECT_TRUE(IsPasswordHash(stored));
        // The column holds it whatever the password's length.
        EXPECT_LE(stored.size(), 100);
        // rehash starts true to show that CheckPassword clears it for a current hash.
        bool rehash = true;
        EXPECT_TRUE(CheckPassword(stored, password, TOldPasswordKind::Md5, rehash)) << password.toStdString();
        EXPECT_FALSE(rehash);
        // One extra trailing space makes the password wrong, because nothing is trimmed.
        EXPECT_FALSE(CheckPassword(stored, password + u' ', TOldPasswordKind::Md5, rehash)) << password.toStdString();
        // Salted: the same password never gives the same text twice.
        EXPECT_NE(HashPassword(password), stored);
    }
}

// Rows stored by any PBKDF2-HMAC-SHA256 (these by Python's hashlib) check: the hash is the
// standard one, so the rows written so far keep working.
TEST(PasswordHash, StandardHashesCheck)
{
    // The stored form is pbkdf2-sha256$iterations$base64 salt$base64 key. The small iteration
    // counts of 1 and 2 are honoured as stored, and the empty password has a row of its own.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("8888"),
         QStringLiteral("pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg==$yaKQIWMaEl+kHOhhbsjdHk+yJ3/0yjq07/19r8XRw9A=")},
        {QString(), QStringLiteral("pbkdf2-sha256$1$AAECA/7/IHNhbHQhIQ==$YE+lyVjRigSdAjZq38ax1uQXqSMlaEfbVBRO+xRXgM0=")},
        {QStringLiteral(" 密码 "),
         QStringLiteral("pbkdf2-sha256$2$c2l4dGVlbi1ieXRlLXNsdA==$CKM1+/i7oXI9/slcM+nhQjdRhcmx+11/Pwwjovr5L8E=")},
    };
    for (const auto &[password, stored] : cases) {
        bool rehash = false;
        // Plain is passed on purpose: a row in hash form is checked as a hash whatever older kind
        // the caller assumes.
        EXPECT_TRUE(CheckPassword(stored, password, TOldPasswordKind::Plain, rehash)) << stored.toStdString();
        EXPECT_FALSE(CheckPassword(stored, password + u'x', TOldPasswordKind::Plain, rehash)) << stored.toStdString();
    }
}

TEST(PasswordHash, OlderRowsCheckAsBeforeAndAskToBeStoredAgain)
{
    struct Case
    {
        QString stored;
        TOldPasswordKind kind;
        QString typed;
        bool right;
    };
    // Md5 rows compare the hex without regard to case, while Plain rows compare exactly, so AbC is
    // not abc. An empty stored field matches only the empty password.
    const Case cases[] = {
        {Md5Text(QStringLiteral("密码1")), TOldPasswordKind::Md5, QStringLiteral("密码1"), true},
        {Md5Text(QStringLiteral("密码1")).toUpper(), TOldPasswordKind::Md5, QStringLiteral("密码1"), true},
        {Md5Text(QStringLiteral("密码1")), TOldPasswordKind::Md5, QStringLiteral("密码"), false},
        // An empty field is the empty password.
        {QString(), TOldPasswordKind::Md5, QString(), true},
        {QString(), TOldPasswordKind::Md5, QStringLiteral(" "), false},
        // The MD5 text itself is no password.
        {Md5Text(QStringLiteral("x")), TOldPasswordKind::Md5, Md5Text(QStringLiteral("x")), false},
        {QStringLiteral("8888"), TOldPasswordKind::Plain, QStringLiteral("8888"), true},
        {QStringLiteral("AbC"), TOldPasswordKind::Plain, QStringLiteral("abc"), false},
        {QString(), TOldPasswordKind::Plain, QString(), true},
    };
    for (const Case &c : cases) {
        bool rehash = false;
        EXPECT_EQ(CheckPassword(c.stored, c.typed, c.kind, rehash), c.right) << c.stored.toStdString();
        // rehash is set exactly when an older form matched, so every right older-form password
        // asks to be stored again.
        EXPECT_EQ(rehash, c.right) << c.stored.toStdString();
    }
}

TEST(PasswordHash, FewerIterationsAskToBeStoredAgainAndDamagedRowsLetNobodyIn)
{
    bool rehash = false;
    // A hash made with 1000 iterations still checks, but it asks to be stored again because it
    // uses fewer than HashPassword's default.
    EXPECT_TRUE(CheckPassword(HashPassword(QStringLiteral("p"), 1000), QStringLiteral("p"), TOldPasswordKind::Md5, rehash));
    EXPECT_TRUE(rehash);

    const QStringList good = HashPassword(QStringLiteral("p")).split(u'$');
    // Each damaged row must refuse the right password instead of falling back to an older
    // comparison. The damage is: a missing key, zero iterations, a count too large to run, salt
    // that is not base64, a shortened key, an empty salt, or an extra field.
    const QString damaged[] = {
        good.mid(0, 3).join(u'$'),                                              // no key
        QStringList{good[0], QStringLiteral("0"), good[2], good[3]}.join(u'$'), // no iterations
        QStringList{good[0], QStringLiteral("999999999"), good[2], good[3]}.join(u'$'), // would hang the login
        QStringList{good[0], good[1], QStringLiteral("!!"), good[3]}.join(u'$'),
        QStringList{good[0], good[1], good[2], good[3].left(20)}.join(u'$'),
        QStringList{good[0], good[1], QString(), good[3]}.join(u'$'),
        good.join(u'$') + QStringLiteral("$x"),
    };
    for (const QString &stored : damaged)
        EXPECT_FALSE(CheckPassword(stored, QStringLiteral("p"), TOldPasswordKind::Plain, rehash)) << stored.toStdString();
}

TEST(LoginThrottle, FromTheFifthWrongPasswordTheWaitDoublesUpToAMinute)
{
    // WaitAfter counts seconds. It is nothing for up to four failures, then 2 doubling with each
    // further failure, capped at 60 because the next doubling of 32 would be 64.
    const int expected[] = {0, 0, 0, 0, 0, 2, 4, 8, 16, 32, 60, 60, 60};
    for (int failures = 0; failures < int(std::size(expected)); ++failures)
        EXPECT_EQ(TLoginThrottle::WaitAfter(failures), expected[failures]) << failures;

    QDateTime now(QDate(2026, 1, 5), QTime(9, 0));
    // SetNow makes the throttle read the captured now, so the test moves time by assigning to it.
    // SetNow({}) at the end restores the real clock.
    Clock::SetNow([&now] { return now; });
    TLoginThrottle t;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(t.Record(QStringLiteral("a"), false), 0);
    EXPECT_EQ(t.RemainingMs(QStringLiteral("a")), 0);
    // The fifth failure returns its wait in seconds, and RemainingMs reports the same wait in
    // milliseconds from the moment of failure.
    EXPECT_EQ(t.Record(QStringLiteral("a"), false), 2);
    EXPECT_EQ(t.RemainingMs(QStringLiteral("a")), 2000);
    EXPECT_EQ(t.RemainingMs(QStringLiteral("b")), 0); // each key counts alone
    // After 1500 ms, 500 ms remain. A failure recorded during the wait still counts, so the sixth
    // failure raises the wait to 4 seconds.
    now = now.addMSecs(1500);
    EXPECT_EQ(t.RemainingMs(QStringLiteral("a")), 500);
    EXPECT_EQ(t.Record(QStringLiteral("a"), false), 4);
    EXPECT_EQ(t.Failures(QStringLiteral("a")), 6);
    // A right password ends the count and the wait.
    EXPECT_EQ(t.Record(QStringLiteral("a"), true), 0);
    EXPECT_EQ(t.RemainingMs(QStringLiteral("a")), 0);
    EXPECT_EQ(t.Failures(QStringLiteral("a")), 0);
    // After a success the count restarts, so the next failure waits nothing.
    EXPECT_EQ(t.Record(QStringLiteral("a"), false), 0);
    Clock::SetNow({});
}

} // namespace
