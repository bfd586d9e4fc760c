/*
 * Tests the ini readers and writers against files written byte for byte: name matching, defaults,
 * string arrays, in-place updates and a failed write. The Ini fixture gives each test a fresh
 * temporary folder with a Set.Ini path in it, plus helpers to write and read the raw bytes. read
 * returns an empty array when the file cannot be opened.
 */
#include "common/Common.h"
#include "common/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class Ini : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // dir is declared before file, so it is built first and its path is ready for this
    // initializer.
    QString file = dir.filePath(QStringLiteral("Set.Ini"));

    void write(const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read()
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Ini, NamesIgnoreCaseFirstMatchWinsGarbageSkipped)
{
    // Section and key names match without regard to case, and values are trimmed. The first
    // LastUser wins over lastuser. Lines with no key, or with no closing bracket, are skipped.
    write("garbage line\r\n[FrmDenLu]\r\nLastUser = 张三 \r\nlastuser=李四\r\n=novalue\r\n[broken\r\n"
          "ChkAutoLoad=0\r\n[frmdenlu]\r\nchkautofill=0\r\n[Other]\r\nfRecordInAPage=abc\r\nN=\"quoted\"\r\n");
    EXPECT_EQ(ReadIniStr(QStringLiteral("LASTUSER"), QStringLiteral("frmdenlu"), file, {}), QStringLiteral("张三"));
    // Because [broken is skipped, ChkAutoLoad=0 still belongs to FrmDenLu.
    EXPECT_FALSE(ReadIniBool(QStringLiteral("chkautoload"), QStringLiteral("FrmDenLu"), file, true));
    // Only the first section of that name is read.
    EXPECT_TRUE(ReadIniBool(QStringLiteral("chkAutoFill"), QStringLiteral("FrmDenLu"), file, true));
    // A value that is not a number gives the default.
    EXPECT_EQ(ReadIniInt(QStringLiteral("fRecordInAPage"), QStringLiteral("Other"), file, 50), 50);
    // Surrounding double quotes are removed.
    EXPECT_EQ(ReadIniStr(QStringLiteral("n"), QStringLiteral("other"), file, {}), QStringLiteral("quoted"));
}

TEST_F(Ini, MissingFileOrKeyGivesDefault)
{
    EXPECT_EQ(ReadIniStr(QStringLiteral("k"), QStringLiteral("s"), file, QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ReadIniInt(QStringLiteral("k"), QStringLiteral("s"), file, 1687), 1687);
    EXPECT_TRUE(ReadIniBool(QStringLiteral("k"), QStringLiteral("s"), file, true));
    TStrArr_yq arr{QStringLiteral("junk")};
    const TStrArr_yq def{QStringLiteral("a"), QStringLiteral("b")};
    // arr's old contents are replaced by the default, not merged with it.
    ReadIniStrArr(QStringLiteral("k"), QStringLiteral("s"), file, arr, def);
    EXPECT_EQ(arr, def);
}

TEST_F(Ini, WritesKeepOtherLinesAndUpdateInPlace)
{
    write("; comment\n[A]\nx=1\n\n[B]\ny=2\n");
    ASSERT_TRUE(WriteIniInt(QStringLiteral("X"), QStringLiteral("a"), 5, file));
    ASSERT_TRUE(WriteIniStr(QStringLiteral("z"), QStringLiteral("A"), QStringLiteral("甲"), file));
    ASSERT_TRUE(WriteIniBool(QStringLiteral("flag"), QStringLiteral("C"), true, file));
    // Every line end is rewritten as CRLF, and the comment is kept. X updates the existing x under
    // its old spelling. The new z goes at the end of its section, before the blank line. The
    // missing section C is added at the end of the file. The boolean true is written as 1.
    EXPECT_EQ(QString::fromUtf8(read()),
              QStringLiteral("; comment\r\n[A]\r\nx=5\r\nz=甲\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nflag=1\r\n"));
    EXPECT_EQ(ReadIniInt(QStringLiteral("x"), QStringLiteral("A"), file, 0), 5);
    EXPECT_TRUE(ReadIniBool(QStringLiteral("FLAG"), QStringLiteral("c"), file, false));
}

TEST_F(Ini, StrArrSplitsOnlyWhenDifferentFromDefault)
{
    write("[s]\nk= a,,b, \n");
    TStrArr_yq arr;
    ReadIniStrArr(QStringLiteral("k"), QStringLiteral("s"), file, arr, {QStringLiteral("x")});
    // The value is trimmed to a,,b, before splitting. As in SplitStr, the trailing empty element
    // is dropped and the inner one is kept.
    EXPECT_EQ(arr, (TStrArr_yq{QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

TEST_F(Ini, UnwritableFileReportsAndKeepsOldContents)
{
    EXPECT_FALSE(WriteIniStr(QStringLiteral("k"), QStringLiteral("s"), QStringLiteral("v"),
                             dir.filePath(QStringLiteral("no/such/folder/Set.Ini"))));
    write("[s]\nk=old\n");
    // With the folder read-only, no new file can be created in it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool wrote = WriteIniStr(QStringLiteral("k"), QStringLiteral("s"), QStringLiteral("new"), file);
    // Write permission is restored before reading, so the checks and QTemporaryDir's cleanup can
    // reach the folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root may write anyway; either way the file holds one whole version.
    const QString now = ReadIniStr(QStringLiteral("k"), QStringLiteral("s"), file, {});
    EXPECT_EQ(now, wrote ? QStringLiteral("new") : QStringLiteral("old"));
}

} // namespace
