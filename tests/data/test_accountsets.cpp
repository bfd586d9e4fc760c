/*
 * Exercises account sets on a scratch program folder set up by ProgramFolderFixture. The tests
 * cover the name and folder rules, and the data-module calls that create, delete and list sets in
 * main.mdb. They also cover the management password and its throttle, the copy of the list kept
 * beside main.mdb, and the TFrmZangTaoXuanZe selection window. The fixture's ui records every
 * prompt and message (shown, tiShi, errors) and answers input and confirmation prompts from queued
 * answers. Each test therefore queues its answers before the call and compares the recorded
 * messages afterwards. Two tests start Firebird's isql-fb on main.mdb so that another process
 * holds the list database open.
 */
#include "Controls.h"
#include "ProgramFolderFixture.h"

#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "data/AccountSets.h"
#include "shell/ZangTaoXinXi.h"
#include "shell/ZangTaoXuanZe.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "common/PasswordHash.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

namespace {


// Returns the sorted names of the immediate subfolders, so a test can compare exactly which
// folders are left in the data path.
QStringList subDirs(const QString &path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Makes the parent folders and a one-byte file. It returns true only if both the open and the
// write worked.
bool touch(const QString &file)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// These are the exact messages for a taken name or folder and for a folder using anything but
// ASCII letters and digits; the tests compare against them.
const QString Taken = QStringLiteral("账套名重复或者账套文件夹被占用！");
const QString BadDir = QStringLiteral("账套文件夹只能使用a-z字母加0-9数字组成，大小写不限！");

} // namespace

// CheckNewAccountSet trims all three fields in place and lower-cases the folder, even when it
// refuses the folder. The folder may hold only ASCII letters and digits, so spaces, path parts,
// hyphens, CJK characters and full-width letters are all refused. An empty name or an empty folder
// has its own message.
TEST(ZangTaoXinXi, NameAndFolderRules)
{
    struct Case
    {
        QString ztm, dir, bz;
        QString message; // empty: accepted
        QString storedDir;
    };
    const Case cases[] = {
        {"门店一", "Shop1", " 备注 ", "", "shop1"},
        {" 门店一 ", " AB9 ", "", "", "ab9"},
        {"门店一", "Shop 1", "", BadDir, "shop 1"},
        {"门店一", "../x", "", BadDir, "../x"},
        {"门店一", "a-b", "", BadDir, "a-b"},
        {"门店一", "店1", "", BadDir, "店1"},
        {"门店一", QStringLiteral("ａb"), "", BadDir, QStringLiteral("ａb")}, // a full-width letter
        {"  ", "abc", "", "账套名不能为空！", "abc"},
        {"门店一", "   ", "", "账套文件夹不能为空！", ""},
    };
    for (const Case &c : cases) {
        QString ztm = c.ztm, dir = c.dir, bz = c.bz, message;
        const bool ok = CheckNewAccountSet(ztm, dir, bz, message);
        EXPECT_EQ(ok, c.message.isEmpty()) << c.dir.toStdString();
        EXPECT_EQ(message, c.message) << c.dir.toStdString();
        EXPECT_EQ(dir, c.storedDir);
        EXPECT_EQ(ztm, c.ztm.trimmed());
        EXPECT_EQ(bz, c.bz.trimmed());
    }
}

// The data module's side of account sets, without the selection window.
class AccountSetsDb : public ProgramFolderFixture
{
protected:
    // Every test starts from a main.mdb whose set list is empty.
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        TDataPacket list;
        ASSERT_TRUE(dmGetZtList(*dm, list));
        EXPECT_EQ(list.RecordCount(), 0);
    }
    // Counts ztlb rows straight from main.mdb, as text, without going through the functions under
    // test.
    QString ztlbCount() { return queryZtLb(QStringLiteral("select count(*) from ztlb")).Rows()[0][0].toString(); }
};

// A new set gets a ztlb row with the name and remark trimmed, the folder lower-cased and a
// creation time. Its folder gets a data.mdb whose ygzl table holds a single operator: id 1, kdl 1,
// an empty password, and qx made of 67 ones.
TEST_F(AccountSetsDb, NewSetStartsFromTheTemplateWithItsFirstOperator)
{
    ASSERT_TRUE(dmXinJianZangTao(*dm, QStringLiteral("门店一"), QStringLiteral("Shop1"), QStringLiteral(" 备注 ")));
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("账套创建成功！")});

    const TDataPacket row = queryZtLb(QStringLiteral("select ztm, ztdir, bz, jlrq from ztlb"));
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.Value(0, QStringLiteral("ztm")).toString(), QStringLiteral("门店一"));
    EXPECT_EQ(row.Value(0, QStringLiteral("ztdir")).toString(), QStringLiteral("shop1"));
    EXPECT_EQ(row.Value(0, QStringLiteral("bz")).toString(), QStringLiteral("备注"));
    EXPECT_TRUE(row.Value(0, QStringLiteral("jlrq")).toDateTime().isValid());

    // SqlConZt is left on the new database.
    QVector<TDataPacket> data;
    // dmGetSj2 runs on SqlConZt, so this reads the new set's own database.
    ASSERT_TRUE(dm->dmGetSj2({QStringLiteral("select id, ygxm, kdl, mm, qx from ygzl")}, data));
    ASSERT_EQ(data[0].RecordCount(), 1);
    EXPECT_EQ(data[0].Value(0, QStringLiteral("id")).toString(), QStringLiteral("1"));
    EXPECT_EQ(data[0].Value(0, QStringLiteral("ygxm")).toString(), QStringLiteral("默认员工"));
    EXPECT_EQ(data[0].Value(0, QStringLiteral("kdl")).toInt(), 1);
    EXPECT_EQ(data[0].Value(0, QStringLiteral("mm")).toString(), QString());
    EXPECT_EQ(data[0].Value(0, QStringLiteral("qx")).toString(), QString(67, u'1'));
    EXPECT_TRUE(QFile::exists(AppInfo.DataPath + QStringLiteral("shop1/data.mdb")));
}

// No refused creation may leave anything behind. This includes the one that fails only when the
// ztlb row is written: ztlb keeps its single row and the data path keeps only a1, so that late
// failure must remove the folder and database it already made. A1 and ' a1 ' collide with a1
// because folders are trimmed and lower-cased before comparing.
TEST_F(AccountSetsDb, RefusedSetsLeaveNothingBehind)
{
    ASSERT_TRUE(dmXinJianZangTao(*dm, QStringLiteral("甲"), QStringLiteral("a1"), QString()));
    struct Case
    {
        QString ztm, dir, bz, message;
    };
    const Case cases[] = {
        {"甲", "b2", "", Taken},
        {"乙", "A1", "", Taken},
        {"乙", " a1 ", "", Taken},
        {"乙", "Shop 1", "", BadDir},
        {"乙", "..", "", BadDir},
        {"", "b2", "", "账套名不能为空！"},
        // Too long for ztlb.bz: fails at the very end, after the folder and database were made.
        {"乙", "b2", QString(300, u'x'), "数据库操作失败！"},
    };
    for (const Case &c : cases) {
        // The messages are cleared for each case, so each refusal must show exactly one message.
        ui->tiShi.clear();
        ui->errors.clear();
        EXPECT_FALSE(dmXinJianZangTao(*dm, c.ztm, c.dir, c.bz)) << c.dir.toStdString();
        ASSERT_EQ(ui->tiShi.size(), 1) << c.dir.toStdString();
        EXPECT_TRUE(ui->tiShi[0].startsWith(c.message)) << ui->tiShi[0].toStdString();
        EXPECT_EQ(ztlbCount(), QStringLiteral("1"));
        EXPECT_EQ(subDirs(AppInfo.DataPath), QStringList{QStringLiteral("a1")}) << c.dir.toStdString();
    }
}

// Deleting a set asks for the management password and a confirmation. The row goes, but the folder
// stays. Creating a set in that folder again must empty it first, so the old set's files do not
// survive into the new one.
TEST_F(AccountSetsDb, FolderOfADeletedSetIsReusedFresh)
{
    ASSERT_TRUE(dmXinJianZangTao(*dm, QStringLiteral("甲"), QStringLiteral("a1"), QString()));
    const QString leftover = AppInfo.DataPath + QStringLiteral("a1/Set.Ini");
    ASSERT_TRUE(touch(leftover));
    // ZtGlmmDefault is the password main.mdb ships with. It answers the password prompt raised by
    // dmSanCuZangTao, and the queued yes answers its confirmation.
    ui->answerInput(QString::fromUtf16(ZtGlmmDefault));
    ui->answerQueRen(true);
    ASSERT_TRUE(dmSanCuZangTao(*dm, QStringLiteral("甲")));
    EXPECT_TRUE(ui->shown.contains(QStringLiteral("确认:确认删除所选账套：甲？此操作不可撤消！！！")));
    // The row is gone, the folder stays until the list is cleaned.
    EXPECT_EQ(ztlbCount(), QStringLiteral("0"));
    EXPECT_TRUE(QFile::exists(leftover));

    ASSERT_TRUE(dmXinJianZangTao(*dm, QStringLiteral("乙"), QStringLiteral("a1"), QString()));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(AppInfo.DataPath + QStringLiteral("a1/data.mdb")));
}

TEST_F(AccountSetsDb, StaleFoldersGoLinksAreNotFollowed)
{
    const QString data = AppInfo.DataPath;
    ASSERT_TRUE(touch(data + QStringLiteral("ABC/keep.txt")));
    ASSERT_TRUE(touch(data + QStringLiteral("old/sub/x.txt")));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("abcd")));
    const QString outside = folder->filePath(QStringLiteral("outside/precious.txt"));
    ASSERT_TRUE(touch(outside));
    // The link points outside the data path. Following it would delete precious.txt.
    ASSERT_TRUE(QFile::link(folder->filePath(QStringLiteral("outside")), data + QStringLiteral("lnk")));

    DeleteStaleZtDirs(data, {QStringLiteral("abc")});
    EXPECT_EQ(subDirs(data), QStringList{QStringLiteral("ABC")});
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("ABC/keep.txt")));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("main.mdb")));
}

TEST_F(AccountSetsDb, ManagementPasswordIsExactAndCanBeChanged)
{
    // The prompt tells the user the password main.mdb ships with.
    const TDataPacket shipped = queryZtLb(QStringLiteral("select mm from ztglmm"));
    ASSERT_EQ(shipped.RecordCount(), 1);
    EXPECT_EQ(shipped.Rows()[0][0].toString(), QString::fromUtf16(ZtGlmmDefault));
    EXPECT_TRUE(ZtGlmmPrompt().contains(shipped.Rows()[0][0].toString()));

    // The shipped plain text is right, and is stored as a hash from then on.
    ui->answerInput(QStringLiteral("8888"));
    // The shipped password, still stored as plain text, is accepted once and is then written back
    // as a hash.
    EXPECT_TRUE(ZangTaoGuanLiMiMaYanZen(*dm));
    const QString upgraded = queryZtLb(QStringLiteral("select mm from ztglmm")).Rows()[0][0].toString();
    EXPECT_TRUE(IsPasswordHash(upgraded)) << upgraded.toStdString();

    // Changing the password takes the old password, then the new one twice. ' AbC ' and 'AbC'
    // agree and AbC is stored, so the new entries are trimmed.
    for (const char *answer : {"8888", " AbC ", "AbC"})
        ui->answerInput(QString::fromUtf8(answer));
    EXPECT_TRUE(dmXiuGaiGuanLiMiMa(*dm));
    const QString changed = queryZtLb(QStringLiteral("select mm from ztglmm")).Rows()[0][0].toString();
    bool rehash = false;
    EXPECT_TRUE(CheckPassword(changed, QStringLiteral("AbC"), TOldPasswordKind::Plain, rehash)) << changed.toStdString();
    EXPECT_FALSE(rehash);

    // Checking is exact: case changes, a trailing space and the old password are all refused. Four
    // wrong answers in a row stay below the throttle's fifth-failure wait.
    for (const char *typed : {"8888", "abc", "ABC", "AbC "}) {
        ui->answerInput(QString::fromUtf8(typed));
        EXPECT_FALSE(ZangTaoGuanLiMiMaYanZen(*dm)) << typed;
    }
    ui->answerInput(QStringLiteral("AbC"));
    EXPECT_TRUE(ZangTaoGuanLiMiMaYanZen(*dm));
    // A cancelled prompt, with no answer, counts as not verified and shows no message.
    ui->answerInput(std::nullopt);
    EXPECT_FALSE(ZangTaoGuanLiMiMaYanZen(*dm));

    // The old password is right but the two new entries differ, so the change is refused and the
    // stored hash is unchanged.
    for (const char *answer : {"AbC", "new1", "new2"})
        ui->answerInput(QString::fromUtf8(answer));
    EXPECT_FALSE(dmXiuGaiGuanLiMiMa(*dm));

    const QString wrong = QStringLiteral("输入密码错误！");
    // The messages are the success of the change, one message for each of the four wrong guesses
    // (the cancel shows none) and the mismatch. The checks that succeed show nothing.
    EXPECT_EQ(ui->tiShi, (QStringList{QStringLiteral("密码修改成功！"), wrong, wrong, wrong, wrong,
                                      QStringLiteral("您两次输入的密码不一致!")}));
    // The first prompt shown is the one naming the shipped password.
    EXPECT_EQ(ui->shown.first(), QStringLiteral("输入:") + ZtGlmmPrompt());
    EXPECT_EQ(queryZtLb(QStringLiteral("select mm from ztglmm")).Rows()[0][0].toString(), changed);
}

// The management password follows TLoginThrottle's rule. After the fifth wrong answer, the message
// names the wait. A check during the wait refuses without asking, so it consumes no queued answer.
TEST_F(AccountSetsDb, WrongManagementPasswordsInARowMakeTheNextAnswerWait)
{
    QDateTime now(QDate(2026, 1, 5), QTime(9, 0));
    Clock::SetNow([&now] { return now; });
    for (int i = 0; i < 5; ++i) {
        ui->answerInput(QStringLiteral("1234"));
        EXPECT_FALSE(ZangTaoGuanLiMiMaYanZen(*dm));
    }
    EXPECT_EQ(ui->tiShi.constLast(), QStringLiteral("输入密码错误！已连续5次输错密码，下次验证要等待2秒。"));
    // Nothing is asked until the wait is over, then the right password ends it.
    EXPECT_FALSE(ZangTaoGuanLiMiMaYanZen(*dm));
    EXPECT_EQ(ui->tiShi.constLast(), QStringLiteral("已连续5次输错密码，请等待2秒……"));
    EXPECT_TRUE(ui->allAnswersUsed());
    // Two seconds later the right password is accepted and ends the count, so the next wrong
    // answer shows only the plain message.
    now = now.addSecs(2);
    ui->answerInput(QStringLiteral("8888"));
    EXPECT_TRUE(ZangTaoGuanLiMiMaYanZen(*dm));
    ui->answerInput(QStringLiteral("1234"));
    EXPECT_FALSE(ZangTaoGuanLiMiMaYanZen(*dm));
    EXPECT_EQ(ui->tiShi.constLast(), QStringLiteral("输入密码错误！"));
    Clock::SetNow({});
}

// The copy of the list kept beside main.mdb says what main.mdb says after every change of the
// list, and nothing when it cannot be trusted.
TEST_F(AccountSetsDb, TheCopyOfTheListFollowsEveryChange)
{
    // The copy must match a direct query of ztlb ordered by creation time, in both its columns and
    // every value. The step name tells which change broke it.
    const auto sameAsList = [this](const char *step) {
        TDataPacket copy;
        ASSERT_TRUE(ReadZtListCopy(*dm, copy)) << step;
        const TDataPacket list = queryZtLb(QStringLiteral("select * from ztlb order by jlrq asc"));
        EXPECT_TRUE(copy.SameShape(list)) << step;
        EXPECT_EQ(copy.Rows(), list.Rows()) << step;
    };
    // The copy can already be read after SetUp listed the empty set list.
    sameAsList("read");
    ASSERT_TRUE(dmXinJianZangTao(*dm, QStringLiteral("门店一"), QStringLiteral("shop1"), QStringLiteral("总店")));
    sameAsList("created");
    ASSERT_TRUE(dmXinJianZangTao(*dm, QStringLiteral("门店二"), QStringLiteral("shop2"), QString()));
    sameAsList("created with an empty remark");
    QString reason;
    ASSERT_TRUE(dmAddFoundZangTao(*dm, QStringLiteral("找回"), QStringLiteral("found"), reason)) << reason.toStdString();
    sameAsList("found on disk");
    ui->answerInput(QStringLiteral("8888"));
    ui->answerQueRen(true);
    ASSERT_TRUE(dmSanCuZangTao(*dm, QStringLiteral("门店一")));
    sameAsList("deleted");

    // What cannot be trusted reads as no copy at all.
    const QString copyFile = ZtListCopyFile();
    QFile file(copyFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Overwrites the copy with the given bytes, and returns true only if all of them were written.
    const auto written = [&](const QByteArray &bytes) {
        QFile out(copyFile);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
    };
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // Truncated, empty, foreign and over-long files must all read as no copy, never as a partial
    // or wrong list.
    const Case damaged[] = {
        {"cut short", whole.left(whole.size() - 3)},
        {"empty", QByteArray()},
        {"another file", QByteArray("select * from ztlb")},
        {"something after its end", whole + QByteArray(1, 'x')},
    };
    TDataPacket copy;
    for (const Case &c : damaged) {
        ASSERT_TRUE(written(c.bytes)) << c.what;
        EXPECT_FALSE(ReadZtListCopy(*dm, copy)) << c.what;
    }
    // Restoring the original bytes makes the copy readable again, so each failure above came from
    // the damage alone.
    ASSERT_TRUE(written(whole));
    ASSERT_TRUE(ReadZtListCopy(*dm, copy));
    // A server's list is always asked of the server.
    dm->IsWangLuo = true;
    EXPECT_FALSE(ReadZtListCopy(*dm, copy));
    dm->IsWangLuo = false;
    // Without main.mdb the list is lost, whatever the copy says.
    dm->SqlConZtLb().close();
    // The list connection is closed first so that main.mdb can be renamed.
    ASSERT_TRUE(QFile::rename(AppInfo.DataPath + QStringLiteral("main.mdb"), AppInfo.DataPath + QStringLiteral("main.old")));
    EXPECT_FALSE(ReadZtListCopy(*dm, copy));
}

// The selection window as the start-up opens it.
class ZangTaoXuanZe : public ProgramFolderFixture
{
protected:
    // Shows the window; `drive` runs once the list has loaded (or the window gave up).
    // Returns what the window hands back to its opener.
    int run(const std::function<void(TFrmZangTaoXuanZe &)> &drive)
    {
        // Reset so that a window which never reaches the handler cannot report the previous run's
        // value.
        hadSelect = false;
        // The handler runs when ShowModalForm shows the window. It waits up to ten seconds for the
        // list to load or for the window to close itself, then runs drive. It reads HadSelect and
        // ModalResult while the window still exists.
        ui->onModal([&](QWidget *w) {
            auto *f = qobject_cast<TFrmZangTaoXuanZe *>(w);
            EXPECT_NE(f, nullptr);
            if (!f)
                return 0;
            EXPECT_TRUE(QTest::qWaitFor([f] { return f->Cds1()->Active() || !f->isVisible(); }, 10000));
            drive(*f);
            hadSelect = f->HadSelect;
            return f->ModalResult();
        });
        // ShowModalForm returns what the handler returns, 0 if the shown window is not a
        // TFrmZangTaoXuanZe.
        return ShowModalForm(new TFrmZangTaoXuanZe);
    }
    // Reopens main.mdb if an earlier step closed it, creates the set, and clears the recorded
    // messages so that later checks see only the window's.
    void create(const QString &ztm, const QString &dir)
    {
        if (!dm->SqlConZtLb().isOpen())
            dm->OpenSqlConZtLb(AppInfo.DataPath + QStringLiteral("main.mdb"));
        ASSERT_TRUE(dmXinJianZangTao(*dm, ztm, dir, QString()));
        ui->tiShi.clear();
        ui->shown.clear();
    }
    // Returns the ZTM of the dataset's current record.
    static QString currentZtm(TFrmZangTaoXuanZe &f)
    {
        return f.Cds1()->Value(f.Cds1()->RecNo(), QStringLiteral("ZTM")).toString();
    }
    bool hadSelect = false;
};

// The first queued answer is a wrong password, so the create button opens no dialog. The second
// lets the information dialog open. There, a folder with a space is refused and the dialog stays
// open. A valid folder closes the dialog, and the edit is rewritten with the lower-cased folder.
TEST_F(ZangTaoXuanZe, CreatesASetThroughTheInformationDialog)
{
    ui->answerInput(QStringLiteral("8889"));
    ui->answerInput(QStringLiteral("8888"));
    QString storedInEdit;
    run([&](TFrmZangTaoXuanZe &f) {
        EXPECT_EQ(f.Cds1()->RecordCount(), 0);
        click(&f, "btn2"); // wrong password: no dialog
        // Registered after the first click, so only the second click's dialog reaches this
        // handler.
        ui->onModal([&](QWidget *w) {
            EXPECT_NE(qobject_cast<TFrmZangTaoXinXi *>(w), nullptr);
            ctl<QLineEdit>(w, "Edtztm")->setText(QStringLiteral("门店一"));
            ctl<QLineEdit>(w, "EdtZtwjj")->setText(QStringLiteral("Shop 1"));
            ctl<QLineEdit>(w, "EdtBeiZu")->setText(QStringLiteral("总店"));
            click(w, "btn1");
            EXPECT_TRUE(w->isVisible());
            ctl<QLineEdit>(w, "EdtZtwjj")->setText(QStringLiteral("Shop1"));
            click(w, "btn1");
            EXPECT_FALSE(w->isVisible());
            storedInEdit = ctl<QLineEdit>(w, "EdtZtwjj")->text();
            return 0;
        });
        click(&f, "btn2");
        ASSERT_EQ(f.Cds1()->RecordCount(), 1);
        EXPECT_EQ(f.Cds1()->Value(0, QStringLiteral("ZTDIR")).toString(), QStringLiteral("shop1"));
        EXPECT_EQ(f.Cds1()->Value(0, QStringLiteral("BZ")).toString(), QStringLiteral("总店"));
        auto *grid = ctl<QTableView>(&f, "DbGrd1");
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("账套名"));
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("门店一"));
        // The creation time as the column set formats it.
        EXPECT_EQ(grid->model()->index(0, 2).data().toString().size(), 19);
        // btn5 closes the window without entering a set, so HadSelect stays false.
        click(&f, "btn5");
    });
    EXPECT_EQ(storedInEdit, QStringLiteral("shop1"));
    EXPECT_EQ(ui->tiShi, (QStringList{QStringLiteral("输入密码错误！"), BadDir, QStringLiteral("账套创建成功！")}));
    EXPECT_TRUE(QFile::exists(AppInfo.DataPath + QStringLiteral("shop1/data.mdb")));
    EXPECT_FALSE(hadSelect);
}

// The remembered name is matched without regard to case, so shopb finds ShopB on the second row.
// Enter on the grid enters that set, fills ZtInfo with its folder, path and Set.Ini, and writes
// the exact name back to the ini file.
TEST_F(ZangTaoXuanZe, EntersTheRememberedSetAndRemembersIt)
{
    create(QStringLiteral("ShopA"), QStringLiteral("a1"));
    create(QStringLiteral("ShopB"), QStringLiteral("b2"));
    WriteIniStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), QStringLiteral("shopb"), AppInfo.IniFile);

    const int result = run([&](TFrmZangTaoXuanZe &f) {
        EXPECT_EQ(currentZtm(f), QStringLiteral("ShopB"));
        auto *grid = ctl<QTableView>(&f, "DbGrd1");
        EXPECT_EQ(grid->currentIndex().row(), 1);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(hadSelect);
    EXPECT_EQ(ZtInfo.Name, QStringLiteral("ShopB"));
    EXPECT_EQ(ZtInfo.DirName, QStringLiteral("b2"));
    EXPECT_EQ(ZtInfo.Path, AppInfo.DataPath + QStringLiteral("b2/"));
    EXPECT_EQ(ZtInfo.IniFile, AppInfo.DataPath + QStringLiteral("b2/Set.Ini"));
    EXPECT_EQ(ReadIniStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), AppInfo.IniFile, QString()),
              QStringLiteral("ShopB"));

    // A remembered set that no longer exists: the first row.
    ZtInfo = TZtInfo();
    WriteIniStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), QStringLiteral("Gone"), AppInfo.IniFile);
    // Escape closes the window with result 0.
    EXPECT_EQ(run([&](TFrmZangTaoXuanZe &f) {
                  EXPECT_EQ(currentZtm(f), QStringLiteral("ShopA"));
                  QTest::keyClick(&f, Qt::Key_Escape);
              }),
              0);
    EXPECT_FALSE(hadSelect);
    EXPECT_TRUE(ZtInfo.Name.isEmpty());
}

// With no rows, btn1 reports that there is nothing to enter, and btn3 asks nothing and deletes
// nothing. The window stays open until btn5.
TEST_F(ZangTaoXuanZe, EmptyListHasNothingToEnterOrDelete)
{
    run([&](TFrmZangTaoXuanZe &f) {
        click(&f, "btn1");
        click(&f, "btn3"); // asks nothing
        EXPECT_TRUE(f.isVisible());
        click(&f, "btn5");
    });
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("没有登录的账套")});
    EXPECT_FALSE(hadSelect);
}

// The queued answers are a password and no for the first delete, then a password and yes for the
// second. After the delete, the current record moves to the remaining set. Folder b2 stays until
// the list is next read from main.mdb.
TEST_F(ZangTaoXuanZe, DeletesTheSelectedSetAndItsFolderLater)
{
    create(QStringLiteral("甲"), QStringLiteral("a1"));
    create(QStringLiteral("乙"), QStringLiteral("b2"));
    ui->answerInput(QStringLiteral("8888"));
    ui->answerQueRen(false);
    ui->answerInput(QStringLiteral("8888"));
    ui->answerQueRen(true);
    run([&](TFrmZangTaoXuanZe &f) {
        ctl<QTableView>(&f, "DbGrd1")->selectRow(1);
        EXPECT_EQ(currentZtm(f), QStringLiteral("乙"));
        click(&f, "btn3"); // "no"
        EXPECT_EQ(f.Cds1()->RecordCount(), 2);
        click(&f, "btn3");
        ASSERT_EQ(f.Cds1()->RecordCount(), 1);
        EXPECT_EQ(currentZtm(f), QStringLiteral("甲"));
        click(&f, "btn5");
    });
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("删除账套成功！")});
    EXPECT_EQ(queryZtLb(QStringLiteral("select ztm from ztlb")).RecordCount(), 1);
    EXPECT_EQ(subDirs(AppInfo.DataPath), (QStringList{QStringLiteral("a1"), QStringLiteral("b2")}));

    // The next time the list is read from main.mdb: here when a set is entered, the window having
    // shown the copy of the list.
    const int result = run([&](TFrmZangTaoXuanZe &f) {
        EXPECT_TRUE(f.ShowsListCopy());
        // Entering a set reads main.mdb, and that read removes the deleted set's folder.
        click(&f, "btn1");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(subDirs(AppInfo.DataPath), QStringList{QStringLiteral("a1")});
}

TEST_F(ZangTaoXuanZe, LoadingClearsFoldersNoSetOwns)
{
    // Inserted straight into ztlb, while the folder on disk is in upper case.
    execZtLb(QStringLiteral("insert into ztlb(ztm, ztdir) values ('甲', 'abc')"));
    ASSERT_TRUE(touch(AppInfo.DataPath + QStringLiteral("ABC/data.mdb")));
    ASSERT_TRUE(touch(AppInfo.DataPath + QStringLiteral("abcd/data.mdb")));
    run([&](TFrmZangTaoXuanZe &f) {
        EXPECT_EQ(f.Cds1()->RecordCount(), 1);
        click(&f, "btn5");
    });
    EXPECT_EQ(subDirs(AppInfo.DataPath), QStringList{QStringLiteral("ABC")});
}

// The window shows the copy of the list without opening main.mdb, clears no folder by it, and reads
// main.mdb before it enters a set: a set gone from the list since the copy was written is not
// entered.
TEST_F(ZangTaoXuanZe, TheCopyOfTheListIsCheckedBeforeASetIsEntered)
{
    // 甲 and 乙 are created first, so the copy read next lists exactly those two.
    create(QStringLiteral("甲"), QStringLiteral("a1"));
    create(QStringLiteral("乙"), QStringLiteral("b2"));
    QFile copyFile(ZtListCopyFile());
    ASSERT_TRUE(copyFile.open(QIODevice::ReadOnly));
    const QByteArray stale = copyFile.readAll();
    copyFile.close();
    // Behind the copy's back: 乙 leaves the list, 丙 joins it.
    create(QStringLiteral("丙"), QStringLiteral("c3"));
    execZtLb(QStringLiteral("delete from ztlb where ztm = '乙'"));
    // Writing the older copy back makes the copy disagree with main.mdb.
    ASSERT_TRUE(copyFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(copyFile.write(stale), stale.size());
    copyFile.close();
    // Closing both connections lets the test see whether the window opens main.mdb while it shows
    // the copy.
    dm->SqlConZtLb().close();
    dm->CloseSqlConZt();

    const int result = run([&](TFrmZangTaoXuanZe &f) {
        EXPECT_TRUE(f.ShowsListCopy());
        EXPECT_FALSE(dm->SqlConZtLb().isOpen());
        EXPECT_EQ(f.Cds1()->RecordCount(), 2);
        EXPECT_EQ(subDirs(AppInfo.DataPath), (QStringList{QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3")}));
        ASSERT_TRUE(f.Cds1()->Locate(QStringLiteral("ZTM"), QStringLiteral("乙")));
        // Entering 乙 makes the window read main.mdb and find the list changed. It reloads the list
        // and stays open with a message instead of entering.
        click(&f, "btn1");
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.ShowsListCopy());
        EXPECT_EQ(f.Cds1()->RecordCount(), 2);
        EXPECT_FALSE(f.Cds1()->Locate(QStringLiteral("ZTM"), QStringLiteral("乙")));
        ASSERT_TRUE(f.Cds1()->Locate(QStringLiteral("ZTM"), QStringLiteral("丙")));
        click(&f, "btn1");
    });
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("账套列表已经改变，请重新选择账套。")});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ZtInfo.Name, QStringLiteral("丙"));
    // b2 is removed only now, after the real list was read, and the copy is rewritten with the two
    // current sets.
    EXPECT_EQ(subDirs(AppInfo.DataPath), (QStringList{QStringLiteral("a1"), QStringLiteral("c3")}));
    TDataPacket copy;
    ASSERT_TRUE(ReadZtListCopy(*dm, copy));
    EXPECT_EQ(copy.RecordCount(), 2);
}

// Column widths and order are saved on close to ztxzSnamedg1.db under SetPath and applied when the
// window next opens. The order is stored as field names, each followed by a comma.
TEST_F(ZangTaoXuanZe, KeepsTheUsersColumnLayout)
{
    run([&](TFrmZangTaoXuanZe &f) {
        auto *grid = ctl<QTableView>(&f, "DbGrd1");
        grid->setColumnWidth(1, 150);
        grid->horizontalHeader()->moveSection(3, 0); // BZ first
        click(&f, "btn5");
    });
    const QString file = AppInfo.SetPath + QStringLiteral("ztxzSnamedg1.db");
    EXPECT_EQ(ReadIniStr(QStringLiteral("sort"), QStringLiteral("ColSortConfig"), file, QString()),
              QStringLiteral("BZ,ZTM,ZTDIR,JLRQ,"));
    run([&](TFrmZangTaoXuanZe &f) {
        auto *grid = ctl<QTableView>(&f, "DbGrd1");
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("备注"));
        // The reopened window builds its columns in the saved order. ZTDIR, widened while it was
        // column 1, is now column 2 and keeps its width.
        EXPECT_EQ(grid->columnWidth(2), 150);
        click(&f, "btn5");
    });
}

// While another process holds main.mdb open, the window cannot load the list. It shows the
// single-instance message and the list failure, then closes with result 0 before drive runs.
TEST_F(ZangTaoXuanZe, AnotherProcessHoldingTheListEndsTheSelection)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    ASSERT_FALSE(isql.isEmpty());
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(isql, {QStringLiteral("-user"), QStringLiteral("sysdba"), AppInfo.DataPath + QStringLiteral("main.mdb")});
    ASSERT_TRUE(other.waitForStarted());
    other.write("select 'ready' from rdb$database;\n");
    QByteArray out;
    // Waits until the client has answered a query, so the database is open before the window
    // starts.
    while (!out.contains("ready") && other.waitForReadyRead(10000))
        out += other.readAll();
    ASSERT_TRUE(out.contains("ready")) << out.constData();

    const int result = run([](TFrmZangTaoXuanZe &f) { EXPECT_FALSE(f.isVisible()); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(hadSelect);
    EXPECT_EQ(ui->tiShi, (QStringList{QStringLiteral("同一时间只能运行本软件的一个实例！请检查是不是本软件已经在运行中！"),
                                      QStringLiteral("取得账套列表失败!")}));

    // Closing the client's input ends it. If it lingers past ten seconds, it is killed.
    other.closeWriteChannel();
    if (!other.waitForFinished(10000))
        other.kill();
}

// Shown from the copy, the window meets the other copy of the program when it reads main.mdb.
TEST_F(ZangTaoXuanZe, AnotherProcessHoldingTheListIsMetWhenASetIsEntered)
{
    // Here the window opens from the copy without touching main.mdb, so it shows. Only entering a
    // set meets the held database, and the window then closes with the same two messages and
    // result 0.
    create(QStringLiteral("甲"), QStringLiteral("a1"));
    dm->SqlConZtLb().close();
    dm->CloseSqlConZt();
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    ASSERT_FALSE(isql.isEmpty());
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(isql, {QStringLiteral("-user"), QStringLiteral("sysdba"), AppInfo.DataPath + QStringLiteral("main.mdb")});
    ASSERT_TRUE(other.waitForStarted());
    other.write("select 'ready' from rdb$database;\n");
    QByteArray out;
    while (!out.contains("ready") && other.waitForReadyRead(10000))
        out += other.readAll();
    ASSERT_TRUE(out.contains("ready")) << out.constData();

    const int result = run([](TFrmZangTaoXuanZe &f) {
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.ShowsListCopy());
        click(&f, "btn1");
        EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.isVisible(); }, 10000));
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(hadSelect);
    EXPECT_EQ(ui->tiShi, (QStringList{QStringLiteral("同一时间只能运行本软件的一个实例！请检查是不是本软件已经在运行中！"),
                                      QStringLiteral("取得账套列表失败!")}));

    other.closeWriteChannel();
    if (!other.waitForFinished(10000))
        other.kill();
}
