/*
 * Tests the login check dmDenLuYanZen and the login window TFrmDenLu against an account set seeded
 * with five employees: one with a stored MD5 password, one with an empty password, one who may not
 * log in, and two who share a name. The check is called directly for name and password outcomes,
 * for rehashing, and for the growing wait after wrong passwords. The window is opened through
 * ShowModalForm, with a queued modal handler that drives its controls and records CanLogin. The
 * settings the window remembers are read back from the account set's ini file.
 */
#include "AccountSetFixture.h"

#include "data/YqClasses.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "common/PasswordHash.h"
#include "users/Login.h"
#include "users/ui/DenLu.h"
#include "data/User.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Records a failure when the named child is missing but still returns null, so the caller decides
// whether to go on.
template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QStringList items(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list.append(box->itemText(i));
    return list;
}

// MD5 of the GBK bytes of "密码1".
const QString ZhangSanPass = QStringLiteral("4377af4706557b8b10ba9f5ebdfbdcaf");
// The ini section under which the login window keeps its remembered name and check boxes.
const QString Section = QStringLiteral("FrmDenLu");

} // namespace

class DenLu : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // kdl 0 keeps 王五 out of the operators, and the two 赵六 rows make that name ambiguous.
        exec({
            QStringLiteral("insert into ygzl(id, ygxm, kdl, mm, qx) values ('1', '张三', 1, '%1', '1101')").arg(ZhangSanPass),
            QStringLiteral("insert into ygzl(id, ygxm, kdl, mm, qx) values ('2', '李四', 1, '', '')"),
            QStringLiteral("insert into ygzl(id, ygxm, kdl, mm, qx) values ('3', '王五', 0, '', '')"),
            QStringLiteral("insert into ygzl(id, ygxm, kdl, mm, qx) values ('4', '赵六', 1, '', '')"),
            QStringLiteral("insert into ygzl(id, ygxm, kdl, mm, qx) values ('5', '赵六', 1, '', '')"),
        });
    }
    // Opens the login window as the start-up does; `drive` works it. Returns what it hands back.
    int run(const std::function<void(TFrmDenLu &)> &drive)
    {
        // Reset so that a run whose handler never executes cannot report the previous run's value.
        canLogin = false;
        // The handler is called inside ShowModalForm while drive is still alive, so capturing by
        // reference is enough.
        ui->onModal([&](QWidget *w) {
            auto *f = qobject_cast<TFrmDenLu *>(w);
            EXPECT_NE(f, nullptr);
            if (!f)
                return 0;
            drive(*f);
            canLogin = f->CanLogin;
            // This is what ShowModalForm returns to run: 1 after a login and 0 after Escape, as
            // checked below.
            return f->ModalResult();
        });
        return ShowModalForm(new TFrmDenLu);
    }
    static void type(TFrmDenLu &f, const QString &name, const QString &password)
    {
        // setEditText types into the combo box's edit field, so a name that is not in the list can
        // be entered too.
        child<QComboBox>(&f, "cbb1")->setEditText(name);
        child<QLineEdit>(&f, "edt2")->setText(password);
    }
    bool canLogin = false;
};

TEST_F(DenLu, ChecksNameAndPassword)
{
    struct Case
    {
        QString name, password, reStr; // reStr empty: logged in
    };
    // Each row holds a name, a password and the reason expected. The ambiguous name and the
    // quote-bearing name must both come back as unknown users rather than matching some row.
    const Case cases[] = {
        {"张三", "密码1", ""},
        {"张三", "密码", "密码错误！"},
        {"李四", "", ""},
        {"李四", " ", "密码错误！"},
        {"王五", "", "用户不存在！"},  // may not log in
        {"赵六", "", "用户不存在！"},  // two of that name
        {"无名", "", "用户不存在！"},
        {"张三' or '1'='1", "密码1", "用户不存在！"},
    };
    for (const Case &c : cases) {
        // User is cleared each round, so a name left over from an earlier case cannot satisfy the
        // User.Name check.
        User = TUser();
        QString reStr;
        const bool ok = dmDenLuYanZen(*dm, c.name, c.password, reStr);
        EXPECT_EQ(ok, c.reStr.isEmpty()) << c.name.toStdString();
        EXPECT_EQ(reStr, c.reStr) << c.name.toStdString();
        // Only a successful check fills User, so a failure must leave the name empty.
        EXPECT_EQ(User.Name, ok ? c.name : QString());
    }

    User = TUser();
    QString reStr;
    ASSERT_TRUE(dmDenLuYanZen(*dm, QStringLiteral("张三"), QStringLiteral("密码1"), reStr));
    EXPECT_EQ(User.ID, QStringLiteral("1"));
    EXPECT_EQ(User.QuanXian, QStringLiteral("1101"));

    // With the account set's connection closed, the query fails and gives its own reason.
    dm->CloseSqlConZt();
    EXPECT_FALSE(dmDenLuYanZen(*dm, QStringLiteral("李四"), QString(), reStr));
    EXPECT_EQ(reStr, QStringLiteral("查询数据库失败！"));
    QFile log(AppInfo.LogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The failure is also written to the application log, which must contain the fixed text
    // checked here.
    EXPECT_TRUE(log.readAll().contains("201102241418"));
}

TEST_F(DenLu, AnMd5RowLogsInOnceAndIsThenStoredAsASaltedHash)
{
    // 张三's row holds MD5, 李四's the empty field of the empty password.
    const struct
    {
        QString name, password, md5;
    } rows[] = {{QStringLiteral("张三"), QStringLiteral("密码1"), ZhangSanPass}, {QStringLiteral("李四"), QString(), QString()}};
    // Each row goes from its stored form (MD5 text, or an empty field) to a salted hash on its
    // first successful login.
    for (const auto &r : rows) {
        const QString sql = QStringLiteral("select mm from ygzl where ygxm = '%1'").arg(r.name);
        EXPECT_EQ(scalar(sql), r.md5);
        QString reStr;
        ASSERT_TRUE(dmDenLuYanZen(*dm, r.name, r.password, reStr)) << reStr.toStdString();
        // The first successful login replaces the stored field with a salted hash, and User.Pass
        // mirrors it.
        const QString stored = scalar(sql);
        EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
        EXPECT_EQ(User.Pass, stored);
        // The same password goes on working; any other, the old MD5 text included, does not.
        EXPECT_TRUE(dmDenLuYanZen(*dm, r.name, r.password, reStr)) << reStr.toStdString();
        EXPECT_EQ(scalar(sql), stored);
        // Neither the stored hash nor the old MD5 text is accepted when typed as a password.
        for (const QString &wrong : {QStringLiteral("x"), ZhangSanPass, stored}) {
            EXPECT_FALSE(dmDenLuYanZen(*dm, r.name, wrong, reStr));
            EXPECT_EQ(reStr, QStringLiteral("密码错误！"));
        }
        EXPECT_TRUE(dmDenLuYanZen(*dm, r.name, r.password, reStr)) << reStr.toStdString();
    }
}

TEST_F(DenLu, WrongPasswordsInARowMakeTheAnswerWaitUntilARightOne)
{
    // The clock is fixed and moved by hand, so each wait can be hit to the millisecond.
    QDateTime now(QDate(2026, 1, 5), QTime(9, 0));
    Clock::SetNow([&now] { return now; });
    QString reStr;
    // The first four wrong passwords bring no wait.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(dmDenLuYanZen(*dm, QStringLiteral("张三"), QStringLiteral("错"), reStr));
        EXPECT_EQ(reStr, QStringLiteral("密码错误！"));
    }
    // Another operator is not held up by 张三's wrong passwords.
    EXPECT_TRUE(dmDenLuYanZen(*dm, QStringLiteral("李四"), QString(), reStr));
    // From the fifth wrong password in a row, the wait doubles: 2 s after the fifth, 4 s after the
    // sixth, 8 s after the seventh.
    const int waits[] = {2, 4, 8};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(dmDenLuYanZen(*dm, QStringLiteral("张三"), QStringLiteral("错"), reStr));
        EXPECT_EQ(reStr, QStringLiteral("密码错误！已连续%1次输错密码，下次验证要等待%2秒。").arg(5 + i).arg(waits[i]));
        // Until then not even the right password is checked.
        now = now.addMSecs(waits[i] * 1000 - 1);
        // One millisecond before the wait ends, even the right password is refused, and the 1 ms
        // left is announced as 1 second, so the remainder is rounded up.
        EXPECT_FALSE(dmDenLuYanZen(*dm, QStringLiteral("张三"), QStringLiteral("密码1"), reStr));
        EXPECT_EQ(reStr, QStringLiteral("已连续%1次输错密码，请等待1秒……").arg(5 + i));
        // The last millisecond brings the clock exactly to the end of the wait, and from then on a
        // check runs again.
        now = now.addMSecs(1);
    }
    EXPECT_TRUE(dmDenLuYanZen(*dm, QStringLiteral("张三"), QStringLiteral("密码1"), reStr)) << reStr.toStdString();
    // The right password started the count afresh.
    EXPECT_FALSE(dmDenLuYanZen(*dm, QStringLiteral("张三"), QStringLiteral("错"), reStr));
    EXPECT_EQ(reStr, QStringLiteral("密码错误！"));
    // Puts back the real clock for later tests.
    Clock::SetNow({});
}

TEST_F(DenLu, ListsTheOperatorsAndRemembersTheLastOne)
{
    // A wrong password sent with the button keeps the window open and records an information box;
    // Return in the password field then submits the right one.
    const int result = run([&](TFrmDenLu &f) {
        auto *cbb1 = child<QComboBox>(&f, "cbb1");
        // Only operators who may log in are listed, including both rows that share a name, and
        // nothing is selected at first.
        EXPECT_EQ(items(cbb1), (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("赵六"),
                                            QStringLiteral("赵六")}));
        EXPECT_EQ(cbb1->currentText(), QString());
        type(f, QStringLiteral("张三"), QStringLiteral("密码"));
        child<QPushButton>(&f, "btn1")->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.CanLogin);
        auto *edt2 = child<QLineEdit>(&f, "edt2");
        edt2->setText(QStringLiteral("密码1"));
        QTest::keyClick(edt2, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(canLogin);
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("密码错误！")});
    EXPECT_EQ(User.Name, QStringLiteral("张三"));
    // After the login, the ini holds the name and both options are on.
    EXPECT_EQ(ReadIniStr(QStringLiteral("LastUser"), Section, ZtInfo.IniFile, QString()), QStringLiteral("张三"));
    EXPECT_TRUE(ReadIniBool(QStringLiteral("ChkAutoLoad"), Section, ZtInfo.IniFile, false));
    EXPECT_TRUE(ReadIniBool(QStringLiteral("chkAutoFill"), Section, ZtInfo.IniFile, false));

    // Next time the name is filled in; Escape gives up.
    User = TUser();
    // The second run finds the name filled in from the ini; Escape closes the window with result 0
    // and leaves User empty.
    EXPECT_EQ(run([&](TFrmDenLu &f) {
                  EXPECT_EQ(child<QComboBox>(&f, "cbb1")->currentText(), QStringLiteral("张三"));
                  QTest::keyClick(&f, Qt::Key_Escape);
                  EXPECT_FALSE(f.isVisible());
              }),
              0);
    EXPECT_FALSE(canLogin);
    EXPECT_TRUE(User.Name.isEmpty());
}

TEST_F(DenLu, RemembersTheNameOnlyWhenItIsListed)
{
    struct Case
    {
        bool autoLoad, autoFill;
        QString lastUser, shown;
        int listed;
    };
    // Each row writes the two options and the last name, then checks the boxes, how many names are
    // listed and the name shown. The name is shown only when both options are on and it is among
    // the listed operators; with ChkAutoLoad off, the list stays empty.
    const Case cases[] = {
        {true, true, "李四", "李四", 4},
        {true, false, "李四", "", 4},
        {true, true, "王五", "", 4}, // no longer allowed to log in
        {false, true, "李四", "", 0},
    };
    for (const Case &c : cases) {
        WriteIniBool(QStringLiteral("ChkAutoLoad"), Section, c.autoLoad, ZtInfo.IniFile);
        WriteIniBool(QStringLiteral("chkAutoFill"), Section, c.autoFill, ZtInfo.IniFile);
        WriteIniStr(QStringLiteral("LastUser"), Section, c.lastUser, ZtInfo.IniFile);
        run([&](TFrmDenLu &f) {
            EXPECT_EQ(child<QCheckBox>(&f, "chkAutoLoad")->isChecked(), c.autoLoad);
            EXPECT_EQ(child<QCheckBox>(&f, "chkAutoFill")->isChecked(), c.autoFill);
            EXPECT_EQ(child<QComboBox>(&f, "cbb1")->count(), c.listed);
            EXPECT_EQ(child<QComboBox>(&f, "cbb1")->currentText(), c.shown) << c.lastUser.toStdString();
            // btn2 leaves without a login, and no information box may appear in any case.
            child<QPushButton>(&f, "btn2")->click();
        });
    }
    EXPECT_TRUE(ui->tiShi.isEmpty());
}

TEST_F(DenLu, TypedNameLogsInWithoutTheList)
{
    // With ChkAutoLoad off the list is empty, so the name has to be typed.
    WriteIniBool(QStringLiteral("ChkAutoLoad"), Section, false, ZtInfo.IniFile);
    run([&](TFrmDenLu &f) {
        type(f, QStringLiteral("李四"), QString());
        child<QPushButton>(&f, "btn1")->click();
    });
    EXPECT_TRUE(canLogin);
    EXPECT_EQ(User.Name, QStringLiteral("李四"));
    // The login leaves the option off.
    EXPECT_FALSE(ReadIniBool(QStringLiteral("ChkAutoLoad"), Section, ZtInfo.IniFile, true));
}

TEST_F(DenLu, MissingDatabaseIsReportedAndNothingLogsIn)
{
    // Pointing the account set at a folder that does not exist makes every database step fail.
    ZtInfo.Path = AppInfo.DataPath + QStringLiteral("nothere/");
    ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");
    run([&](TFrmDenLu &f) {
        type(f, QStringLiteral("李四"), QString());
        child<QPushButton>(&f, "btn1")->click();
        EXPECT_TRUE(f.isVisible());
        child<QPushButton>(&f, "btn2")->click();
    });
    EXPECT_FALSE(canLogin);
    // The connection, the operator list and the query all fail, in this order, and the window
    // stays open until btn2.
    EXPECT_EQ(ui->tiShi, (QStringList{QStringLiteral("连接到账套数据库失败！"), QStringLiteral("取得用户列表失败！"),
                                      QStringLiteral("查询数据库失败！")}));
}
