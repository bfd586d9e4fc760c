/*
 * Tests ChangeCurrentUserPassword on an account set with two operators whose stored passwords
 * start as plain MD5 text. SetUp logs one of them in through dmDenLuYanZen, which replaces that
 * operator's stored value with a salted hash. Each test queues prompt answers with ui->answerInput
 * in the order old password, new password, confirmation, then calls the function. The tests check
 * the ygzl table, the in-memory User.Pass, the messages shown and the command list.
 */
#include "AccountSetFixture.h"

#include "common/Common.h"
#include "common/PasswordHash.h"
#include "data/YqClasses.h"
#include "users/Login.h"
#include "data/User.h"

#include <QFile>

namespace {

// 张三 is logged in with the password "旧"; 李四 is another operator with the same one.
class Password : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // A fatal failure in the base fixture leaves nothing to insert into, so setup stops here.
        if (HasFatalFailure())
            return;
        // Both rows get the same MD5 text, so the second row shows whether a change reached more
        // than the logged-in operator.
        exec({QStringLiteral("insert into ygzl(id, ygxm, kdl, mm) values ('1', '张三', 1, '%1')").arg(Md5Text(Old)),
              QStringLiteral("insert into ygzl(id, ygxm, kdl, mm) values ('2', '李四', 1, '%1')").arg(Md5Text(Old))});
        QString reason;
        ASSERT_TRUE(dmDenLuYanZen(*dm, QStringLiteral("张三"), Old, reason)) << reason.toStdString();
        // The login stored it again as a hash.
        loggedIn = stored("张三");
        ASSERT_TRUE(IsPasswordHash(loggedIn));
    }
    QString stored(const char *name)
    {
        return scalar(QStringLiteral("select mm from ygzl where ygxm = '%1'").arg(QString::fromUtf8(name)));
    }
    // Whether `text` is the salted hash of password.
    static bool holds(const QString &text, const QString &password)
    {
        bool rehash = false;
        // rehash is an out-parameter that is ignored here; only whether the hash matches the
        // password counts.
        return IsPasswordHash(text) && CheckPassword(text, password, TOldPasswordKind::Md5, rehash);
    }
    const QString Old = QStringLiteral("旧");
    QString loggedIn;
};

TEST_F(Password, TheOperatorsOwnPasswordChanges)
{
    ui->answerInput(Old);
    ui->answerInput(QStringLiteral("新密码"));
    ui->answerInput(QStringLiteral("新密码"));
    ASSERT_TRUE(ChangeCurrentUserPassword(*dm));
    EXPECT_EQ(ui->tiShi, QStringList({"密码修改成功！"}));
    EXPECT_TRUE(holds(stored("张三"), QStringLiteral("新密码")));
    // 李四 still holds the plain MD5 value, so the update touched only the current operator's row.
    EXPECT_EQ(stored("李四"), Md5Text(Old));
    EXPECT_EQ(User.Pass, stored("张三"));
    // The command goes out, but no window has anything to do with it.
    TCommandInfo cmd;
    ASSERT_TRUE(dm->CmdList().First(cmd));
    EXPECT_EQ(cmd.MessageID, Msg::PasswordChanged);
}

TEST_F(Password, RefusalsAndCancelsChangeNothing)
{
    struct Case
    {
        QList<std::optional<QString>> answers;
        const char *message; // nullptr: nothing said
    };
    // Each case ends the dialog at a different prompt: a wrong old password, a confirmation that
    // differs, or a cancel (nullopt) at the first, second or third prompt.
    const Case cases[] = {
        {{QStringLiteral("错")}, "旧密码输入错误!"},
        {{QStringLiteral("旧"), QStringLiteral("a"), QStringLiteral("b")}, "两次所输入的密码不相同!"},
        {{std::nullopt}, nullptr},
        {{QStringLiteral("旧"), std::nullopt}, nullptr},
        {{QStringLiteral("旧"), QStringLiteral("a"), std::nullopt}, nullptr},
    };
    for (const Case &c : cases) {
        ui->tiShi.clear();
        for (const auto &a : c.answers)
            ui->answerInput(a);
        EXPECT_FALSE(ChangeCurrentUserPassword(*dm));
        EXPECT_EQ(ui->tiShi, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        // Every queued answer must have been consumed, so no leftover answer carries into the next
        // case.
        EXPECT_TRUE(ui->allAnswersUsed());
    }
    // Checked once after the loop, since all cases share one fixture and none may have changed
    // anything.
    EXPECT_EQ(stored("张三"), loggedIn);
    EXPECT_EQ(User.Pass, loggedIn);
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
}

TEST_F(Password, AFailedWriteIsShownAndLoggedUnderItsNumber)
{
    // The trigger raises the exception on any update of ygzl, so the write fails after every
    // prompt has passed.
    exec({QStringLiteral("create exception e_no_change 'passwords are locked'"),
          QStringLiteral("create trigger ygzl_locked for ygzl before update as begin exception e_no_change; end")});
    ui->answerInput(Old);
    ui->answerInput(QStringLiteral("新"));
    ui->answerInput(QStringLiteral("新"));
    EXPECT_FALSE(ChangeCurrentUserPassword(*dm));
    ASSERT_EQ(ui->errors.size(), 1);
    EXPECT_TRUE(ui->errors[0].startsWith(QStringLiteral("修改用户密码错误!错误：数据库操作失败！"))) << ui->errors[0].toStdString();
    EXPECT_TRUE(ui->errors[0].endsWith(QStringLiteral("201005120737")));
    EXPECT_EQ(User.Pass, loggedIn);
    EXPECT_EQ(stored("张三"), loggedIn);
    // The exception text raised by the trigger must reach the file named by AppInfo.LogFile.
    QFile log(AppInfo.LogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("passwords are locked")));
}

} // namespace
