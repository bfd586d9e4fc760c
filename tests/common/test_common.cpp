/*
 * Tests the shared helpers: the error log and error display, exception capture, string routines,
 * folder copy and delete, save-dialog paths remembered in an ini file, date and key formatting
 * through a replaceable clock, and functions loaded from a shared library on first use. ClockGuard
 * fixes Clock's time for one scope and clears that override in its destructor, so log entries and
 * keys depend on a known moment. readLines splits on CRLF, so expected log lines are compared
 * without their line ends. The library tests declare their function lists with
 * SHD_LIBRARY_FUNCTIONS and X-macros that apply F to each function name.
 */
#include "common/Clock.h"
#include "common/Common.h"
#include "common/OnDemandLibrary.h"
#include "common/UserFiles.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QStringList readLines(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // The final CRLF leaves one empty string after the split. Dropping it makes the count equal
    // the lines written.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    // In a void helper, ASSERT_TRUE returns only from the helper and does not end the calling
    // test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A function no library has, for a list of functions that cannot all be found.
extern "C" int shd_no_such_function(int);

#define SHD_TEST_LIBC(F) F(strlen)
#define SHD_TEST_LIBC_AND_MISSING(F) F(strlen) F(shd_no_such_function)
// AbsentLibraryFunctions lists the same function as LibcFunctions and differs only in the library
// it is requested from below. AbsentFunctionFunctions adds a name that libc lacks.
SHD_LIBRARY_FUNCTIONS(LibcFunctions, SHD_TEST_LIBC)
SHD_LIBRARY_FUNCTIONS(AbsentLibraryFunctions, SHD_TEST_LIBC)
SHD_LIBRARY_FUNCTIONS(AbsentFunctionFunctions, SHD_TEST_LIBC_AND_MISSING)

struct ClockGuard
{
    // Every Clock read inside the scope returns t, including the timestamps WriteErrLog and NewKey
    // use.
    explicit ClockGuard(QDateTime t) { Clock::SetNow([t] { return t; }); }
    // Passing an empty function clears the override, so later tests are not left with the frozen
    // time.
    ~ClockGuard() { Clock::SetNow({}); }
};

TEST(ErrorLog, NewestFirstAndTrimmedTo102Lines)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Log.txt"));
    QByteArray old;
    // 150 old lines plus the 2-line new entry would make 152. The log keeps 102: the new entry
    // first, then old 1 to old 100, and old 101 to 150 are dropped.
    for (int i = 1; i <= 150; ++i)
        old += "old " + QByteArray::number(i) + "\r\n";
    writeFile(log, old);

    ClockGuard clock(QDateTime(QDate(2011, 3, 10), QTime(9, 5, 7)));
    ASSERT_TRUE(WriteErrLog(QStringLiteral("出错了"), log, 201102241426));

    const QStringList lines = readLines(log);
    ASSERT_EQ(lines.size(), 102);
    // The date and time come from ClockGuard, followed by the error number passed in.
    EXPECT_EQ(lines[0], QStringLiteral("2011-03-10 09:05:07 错误号：201102241426"));
    EXPECT_EQ(lines[1], QStringLiteral("    错误内容：出错了"));
    EXPECT_EQ(lines[2], QStringLiteral("old 1"));
    EXPECT_EQ(lines[101], QStringLiteral("old 100"));
}

TEST(ErrorLog, ShowErrorShowsNumberAndLogsDetail)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Log.txt"));
    ScriptedUi ui;
    // The user sees only the message and the error number. The detail goes to the log as a 2-line
    // entry.
    EXPECT_TRUE(ShowError(QStringLiteral("数据查询失败！"), QStringLiteral("detail sql: select"), log, 201102241426));
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(ui.errors[0], QStringLiteral("数据查询失败！错误号为：201102241426"));
    EXPECT_EQ(readLines(log).size(), 2);
}

TEST(ErrorLog, UnwritableLogIsReportedNotFatal)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("missing/folder/Log.txt"));
    QString reason;
    // A log that cannot be written makes WriteErrLog return false with a reason, with no
    // exception.
    EXPECT_FALSE(WriteErrLog(QStringLiteral("x"), log, 1, &reason));
    EXPECT_FALSE(reason.isEmpty());
    // A log that is a folder cannot be read either.
    EXPECT_FALSE(WriteErrLog(QStringLiteral("x"), dir.path(), 1, &reason));
}

TEST(CatchErrors, AnEscapingErrorBecomesItsText)
{
    QString error = QStringLiteral("untouched");
    // On success the error text is left as it was.
    EXPECT_TRUE(CatchErrors([] {}, &error));
    EXPECT_EQ(error, QStringLiteral("untouched"));
    // A std::exception gives its what() text, and the Chinese text survives, so that text is read
    // as UTF-8.
    EXPECT_FALSE(CatchErrors([] { throw std::runtime_error("磁盘已满"); }, &error));
    EXPECT_EQ(error, QStringLiteral("磁盘已满"));
    // Anything thrown that is not a std::exception gives "unknown error".
    EXPECT_FALSE(CatchErrors([] { throw 42; }, &error));
    EXPECT_EQ(error, QStringLiteral("unknown error"));
}

TEST(SplitStr, CutsElementsOffTheFront)
{
    // Only one trailing empty element is dropped. "a,b," loses its tail, but "a,," keeps one empty
    // element and "," gives one. An empty text gives no elements, and a delimiter may be several
    // characters.
    struct { const char *text; const char *delim; QStringList expected; } cases[] = {
        {"", ",", {}},
        {"a", ",", {"a"}},
        {",a", ",", {"", "a"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,b,", ",", {"a", "b"}},
        {",", ",", {""}},
        {"a,,", ",", {"a", ""}},
        {"甲||乙", "||", {"甲", "乙"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitStr(QString::fromUtf8(c.text), QString::fromUtf8(c.delim)), c.expected) << c.text;
}

TEST(TextRoutines, QuotedStrKeepsEveryTextInsideItsQuotes)
{
    // Each single quote is doubled and the whole is wrapped in quotes, so the injection text stays
    // one literal.
    EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
    EXPECT_EQ(QuotedStr(QStringLiteral("A'B")), QStringLiteral("'A''B'"));
    EXPECT_EQ(QuotedStr(QStringLiteral("' or '1'='1")), QStringLiteral("''' or ''1''=''1'"));
    // Backslash, %, _, ; and -- pass through unchanged.
    EXPECT_EQ(QuotedStr(QStringLiteral("a\\b%_;--")), QStringLiteral("'a\\b%_;--'"));
    // A NUL would end the statement where it stands.
    EXPECT_EQ(QuotedStr(QStringLiteral("a") + QChar(0) + QStringLiteral("'b")), QStringLiteral("'a''b'"));
}

TEST(TextRoutines, RepeatAndChoose)
{
    EXPECT_EQ(RepeatStr(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(RepeatStr(QStringLiteral("ab"), 0), QString());
    // A zero or negative count gives an empty string.
    EXPECT_EQ(RepeatStr(QStringLiteral("ab"), -2), QString());
    EXPECT_EQ(IfThenStr(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(IfThenInt(true, 1, 2), 1);
}

TEST(Folders, CopyNestedListAndDelete)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src + QStringLiteral("/grd/送货单/空"));
    QDir().mkpath(src + QStringLiteral("/.hidden"));
    writeFile(src + QStringLiteral("/data.mdb"), "db");
    writeFile(src + QStringLiteral("/grd/送货单/默认.fr3"), "tpl");
    const QString dst = dir.filePath(QStringLiteral("a/b/dst"));
    writeFile(dir.filePath(QStringLiteral("x")), "");
    QDir().mkpath(dst);
    // This file exists before the copy, to show CopyDir overwrites it.
    writeFile(dst + QStringLiteral("/data.mdb"), "old contents");

    QString reason;
    ASSERT_TRUE(CopyDir(src, dst, &reason)) << reason.toStdString();
    QFile copied(dst + QStringLiteral("/grd/送货单/默认.fr3"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("tpl"));
    QFile overwritten(dst + QStringLiteral("/data.mdb"));
    ASSERT_TRUE(overwritten.open(QIODevice::ReadOnly));
    EXPECT_EQ(overwritten.readAll(), QByteArray("db"));
    // Empty nested folders are copied too.
    EXPECT_TRUE(QDir(dst + QStringLiteral("/grd/送货单/空")).exists());

    QStringList subs;
    // ListSubDirs gives the direct subfolders, hidden ones included, as full paths with no doubled
    // slash. Its order is not relied on, so the list is sorted.
    ListSubDirs(dst + QStringLiteral("/"), subs);
    subs.sort();
    EXPECT_EQ(subs, (QStringList{dst + QStringLiteral("/.hidden"), dst + QStringLiteral("/grd")}));

    ASSERT_TRUE(DeleteDir(dst));
    EXPECT_FALSE(QDir(dst).exists());
}

TEST(Folders, CopyIntoAFileFailsWithItsText)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    writeFile(src + QStringLiteral("/f"), "x");
    writeFile(dir.filePath(QStringLiteral("blocker")), "i am a file");
    QString reason;
    // A path under a regular file cannot be created, and the reason is CopyDir's own text.
    EXPECT_FALSE(CopyDir(src, dir.filePath(QStringLiteral("blocker/dst")), &reason));
    EXPECT_EQ(reason, QStringLiteral("创建目录失败！"));
}

TEST(SaveDialogs, StartWhereTheUserSavedLastWithANameThatFits)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Set.Ini"));
    // Before any save: the home folder; a path chosen by the caller is left alone.
    EXPECT_EQ(SaveDialogPath(QStringLiteral("a.pdf"), ini), QDir(QDir::homePath()).filePath(QStringLiteral("a.pdf")));
    EXPECT_EQ(SaveDialogPath(QStringLiteral("/x/y/a.fr3"), ini), QStringLiteral("/x/y/a.fr3"));

    QDir(dir.path()).mkdir(QStringLiteral("出口"));
    const QString folder = dir.filePath(QStringLiteral("出口"));
    // The folder of the chosen file is stored in the ini file, not the file name.
    RememberSaveFolder(folder + QStringLiteral("/No.1.pdf"), ini);
    RememberSaveFolder(QString(), ini); // a cancelled dialog changes nothing
    EXPECT_EQ(SaveDialogPath(QStringLiteral("No.2.xlsx"), ini), folder + QStringLiteral("/No.2.xlsx"));
    // An empty name gives the remembered folder with a trailing slash.
    EXPECT_EQ(SaveDialogPath(QString(), ini), folder + u'/');
    // A folder that is gone since: home again.
    QDir(folder).removeRecursively();
    EXPECT_EQ(SaveDialogPath(QStringLiteral("b.jpg"), ini), QDir(QDir::homePath()).filePath(QStringLiteral("b.jpg")));

    EXPECT_EQ(FileNameFromText(QStringLiteral(" 报表 2011/03:*?\"<>|\\\t ")), QStringLiteral("报表 2011_03________"));
}

TEST(Clock, FormatsAndUniqueKeys)
{
    const QDateTime t(QDate(2011, 3, 5), QTime(7, 8, 9, 12));
    // KeyText is the date and time down to milliseconds, 17 digits with no separators.
    EXPECT_EQ(KeyText(t), QStringLiteral("20110305070809012"));
    // SqlDateText does not pad month or day.
    EXPECT_EQ(SqlDateText(t.date()), QStringLiteral("2011-3-5"));
    EXPECT_EQ(DisplayDateTimeText(t), QStringLiteral("2011-03-05 07:08:09"));
    // In these patterns mm after yy is the month, and quoted text is copied as written.
    EXPECT_EQ(FormatDate(QStringLiteral("yymmdd"), t.date()), QStringLiteral("110305"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("'No.'yyyy"), t), QStringLiteral("No.2011"));

    ClockGuard clock(t);
    const QString a = Clock::NewKey();
    const QString b = Clock::NewKey();
    EXPECT_EQ(a, QStringLiteral("20110305070809012"));
    // With time frozen, the next key is the previous one plus one millisecond, so two keys do not
    // repeat.
    EXPECT_EQ(b, QStringLiteral("20110305070809013"));
    EXPECT_EQ(Clock::Today(), QDate(2011, 3, 5));
}

} // namespace

// A library opened on first use: its functions work; a library or a function that is not there
// gives a reason, every time it is asked for, instead of a crash.
TEST(OnDemandLibrary, FunctionsOrTheReasonTheyAreMissing)
{
    QString reason;
    // The library is opened by its file name, here the C library's soname on Linux.
    const LibcFunctions *libc = LibraryFunctions<LibcFunctions>("libc.so.6", &reason);
    ASSERT_NE(libc, nullptr) << reason.toStdString();
    EXPECT_EQ(libc->strlen("送货单"), std::strlen("送货单"));

    // Each failure is reported again on a second request, not only the first time.
    for (int asked = 0; asked < 2; ++asked) {
        reason.clear();
        EXPECT_EQ(LibraryFunctions<AbsentLibraryFunctions>("libshd-absent.so.1", &reason), nullptr);
        EXPECT_TRUE(reason.contains(QStringLiteral("libshd-absent.so.1"))) << reason.toStdString();
        reason.clear();
        EXPECT_EQ(LibraryFunctions<AbsentFunctionFunctions>("libc.so.6", &reason), nullptr);
        EXPECT_TRUE(reason.contains(QStringLiteral("shd_no_such_function"))) << reason.toStdString();
    }
    // A null reason pointer is accepted and the call still fails with nullptr.
    EXPECT_EQ(LibraryFunctions<AbsentLibraryFunctions>("libshd-absent.so.1", nullptr), nullptr);
}
