#include "users/Login.h"

#include "data/SchemaVersion.h"
#include "data/SqlTransaction.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "common/Common.h"
#include "common/PasswordHash.h"
#include "data/User.h"

#include <QSqlQuery>

bool dmLianJieZangTaoKu(TDm1 &dm, const TBusyNotice &busy)
{
    QString reason;
    const QString file = ZtInfo.Path + QStringLiteral("data.mdb");
    if (dm.OpenSqlConZt(file, &reason)) {
        switch (UpgradeAccountSet(dm, file, busy)) {
        case TSchemaCheck::Current:
            return true;
        case TSchemaCheck::Upgraded:
            // On a server the live refresh starts with the connection, which needs the tables
            // the upgrade has just made.
            if (!dm.IsWangLuo || dm.OpenSqlConZt(file, &reason))
                return true;
            break;
        case TSchemaCheck::NotBooks:
            reason = QStringLiteral("不是账套数据库");
            dm.CloseSqlConZt();
            break;
        case TSchemaCheck::TooNew:
        case TSchemaCheck::Failed:
            // Already told; nothing may read or write books of another version.
            dm.CloseSqlConZt();
            return false;
        }
    }
    // The box names no cause; the log keeps the database's own words (damaged, missing, read-only).
    WriteErrLog(ZtInfo.Path + QStringLiteral("data.mdb: ") + reason, AppInfo.LogFile, ErrGetUserNameList);
    ShowTiShi(QStringLiteral("连接到账套数据库失败！"));
    return false;
}

bool dmGetUserNameList(TDm1 &dm, TDataPacket &XmlData, const TBusyNotice &busy)
{
    if (!dmLianJieZangTaoKu(dm, busy))
        return false;
    const QString sql = QStringLiteral("Select ygxm from ygzl where kdl = 1 order by ygxm asc");
    QSqlQuery q(dm.SqlConZt());
    q.setForwardOnly(true);
    if (!RunQuery(q, sql, XmlData)) {
        WriteErrLog(SqlErrorText(q.lastError()) + QStringLiteral(" sql:") + sql, AppInfo.LogFile, ErrGetUserNameList);
        return false;
    }
    return true;
}

namespace {

// The same password stored again in the newer kind: nothing any window shows changes.
bool storeHash(TDm1 &dm, const QString &name, const QString &hashed, QString &reason)
{
    const QSqlDatabase db = dm.SqlConZt();
    TransactionGuard tx(db);
    if (!tx.isOpen()) {
        reason = SqlErrorText(db.lastError());
        return false;
    }
    {
        QSqlQuery q(db);
        if (!q.exec(PasswordUpdateSql(name, hashed))) {
            reason = SqlErrorText(q.lastError());
            return false;
        }
    }
    return tx.commit(&reason);
}

} // namespace

QString OperatorThrottleKey(const QString &name)
{
    return ZtInfo.Path + u'\n' + name.trimmed();
}

bool dmDenLuYanZen(TDm1 &dm, const QString &UserName, const QString &Password, QString &ReStr)
{
    const QString sql =
        QStringLiteral("select ID, ygxm, mm, Qx from ygzl where kdl = 1 and ygxm = ") + QuotedStr(UserName);
    QSqlQuery q(dm.SqlConZt());
    q.setForwardOnly(true);
    TDataPacket rows;
    if (!RunQuery(q, sql, rows)) {
        ReStr = QStringLiteral("查询数据库失败！");
        WriteErrLog(SqlErrorText(q.lastError()) + QStringLiteral(" sql:") + sql, AppInfo.LogFile, ErrLoginCheck);
        return false;
    }
    // Two operators of the same name cannot be told apart by their login, so neither gets in.
    if (rows.RecordCount() != 1) {
        ReStr = QStringLiteral("用户不存在！");
        return false;
    }
    // The stored name rather than the typed one: the database ignores trailing blanks when it
    // compares, and the name is shown and remembered from here on.
    const QString name = rows.Value(0, QStringLiteral("ygxm")).toString();
    const QString key = OperatorThrottleKey(name);
    // The window waits out the time itself; a try that comes earlier gets no answer.
    if (const qint64 ms = LoginThrottle().RemainingMs(key)) {
        ReStr = ThrottleWaitText(LoginThrottle().Failures(key), ms);
        return false;
    }
    QString mm = rows.Value(0, QStringLiteral("mm")).toString();
    bool rehash = false;
    if (!CheckPassword(mm, Password, TOldPasswordKind::Md5, rehash)) {
        ReStr = QStringLiteral("密码错误！");
        if (const int wait = LoginThrottle().Record(key, false))
            ReStr += ThrottleNotice(LoginThrottle().Failures(key), wait);
        return false;
    }
    LoginThrottle().Record(key, true);
    if (rehash) {
        const QString hashed = HashPassword(Password);
        QString reason;
        if (storeHash(dm, name, hashed, reason))
            mm = hashed;
        else
            WriteErrLog(QStringLiteral("升级操作员密码失败：") + reason, AppInfo.LogFile, ErrLoginCheck);
    }
    User.Name = name;
    User.Pass = mm;
    User.QuanXian = rows.Value(0, QStringLiteral("qx")).toString();
    User.ID = rows.Value(0, QStringLiteral("id")).toString();
    return true;
}

QString PasswordUpdateSql(const QString &name, const QString &stored)
{
    return QStringLiteral("update ygzl set mm = ") + QuotedStr(stored) + QStringLiteral(" where ygxm = ") + QuotedStr(name);
}

bool ChangeCurrentUserPassword(TDm1 &dm, TOwnPasswordPlace place)
{
    const bool menu = place == TOwnPasswordPlace::MainMenu;
    QString oldPass;
    if (!InputDlg(menu ? QStringLiteral("先输入旧密码!") : QStringLiteral("此为当前登录用户需要先输入旧密码!"), oldPass))
        return false;
    bool rehash = false;
    if (!CheckPassword(User.Pass, oldPass, TOldPasswordKind::Md5, rehash)) {
        ShowTiShi(QStringLiteral("旧密码输入错误!"));
        return false;
    }
    QString newPass, again;
    if (!InputDlg(QStringLiteral("请输入当前操作员新密码!"), newPass))
        return false;
    if (!InputDlg(QStringLiteral("请确认您的新密码!"), again))
        return false;
    if (newPass != again) {
        ShowTiShi(QStringLiteral("两次所输入的密码不相同!"));
        return false;
    }
    const QString hashed = HashPassword(newPass);
    QString reason;
    TCommandInfo cmd;
    cmd.MessageID = Msg::PasswordChanged;
    if (!dm.dmExcSql({PasswordUpdateSql(User.Name, hashed)}, std::nullopt, reason, cmd)) {
        ShowError((menu ? QStringLiteral("修改用户密码错误!错误：") : QStringLiteral("修改用户密码失败!错误：")) + reason,
                  reason, AppInfo.LogFile, ErrChangePassword);
        return false;
    }
    User.Pass = hashed;
    if (menu)
        ShowTiShi(QStringLiteral("密码修改成功！"));
    return true;
}
