/*
 * Builds the statements the operator windows read and runs their writes. Each write hands dmExcSql
 * one statement, an optional follow-up select or std::nullopt, and a TCommandInfo from command().
 * Par1 and Par2 carry what listeners need, and CtrlFormHandle carries the sending window.
 */
#include "users/Operators.h"

#include "common/Common.h"
#include "common/PasswordHash.h"
#include "data/CommandList.h"
#include "data/SuJuMuKuai.h"
#include "users/Login.h"

QString OperatorListSql()
{
    return QStringLiteral("select ygxm from ygzl where kdl = 1 order by ygxm asc");
}

QString OperatorSql(const QString &name)
{
    return QStringLiteral("select * from ygzl where kdl = 1 and ygxm = ") + QuotedStr(name);
}

namespace {

// Packs the message id, its two parameters and the sender's handle. The sender is 0 when no window
// is named, as for password changes.
TCommandInfo command(int id, const QVariant &par1, const QVariant &par2 = {}, quintptr sender = 0)
{
    TCommandInfo cmd;
    cmd.MessageID = id;
    cmd.Par1 = par1;
    cmd.Par2 = par2;
    cmd.CtrlFormHandle = sender;
    return cmd;
}

} // namespace

bool AddOperator(TDm1 &dm, const QString &id, const QString &name, quintptr sender, QString &ReStr)
{
    // The select of the same row by id goes along as the second argument, while the command itself
    // carries only the name.
    return dm.dmExcSql({QStringLiteral("Update ygzl set kdl = 1 where id = ") + QuotedStr(id)},
                       QStringList{QStringLiteral("select ygxm, mm, qx from ygzl where id = ") + QuotedStr(id)}, ReStr,
                       command(Msg::OperatorAdded, name, {}, sender));
}

bool RemoveOperator(TDm1 &dm, const QString &name, quintptr sender, QString &ReStr)
{
    // Setting kdl to 0 drops the employee from both OperatorListSql and OperatorSql. No follow-up
    // select is passed here.
    return dm.dmExcSql({QStringLiteral("Update ygzl set kdl = 0 where ygxm = ") + QuotedStr(name)}, std::nullopt, ReStr,
                       command(Msg::OperatorRemoved, name, {}, sender));
}

bool SetOperatorPassword(TDm1 &dm, const QString &name, const QString &password, QString &ReStr)
{
    // Only the hash reaches the statement. The command has no parameters, so the name is not
    // broadcast either.
    return dm.dmExcSql({PasswordUpdateSql(name, HashPassword(password))}, std::nullopt, ReStr,
                       command(Msg::PasswordChanged, {}));
}

bool SaveOperatorPermissions(TDm1 &dm, const QString &name, const QString &qx, QString &ReStr)
{
    return dm.dmExcSql({QStringLiteral("update ygzl set qx = ") + QuotedStr(qx) + QStringLiteral(" where ygxm = ")
                        + QuotedStr(name)},
                       std::nullopt, ReStr, command(Msg::PermissionsChanged, name, qx));
}
