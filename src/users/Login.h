#pragma once

#include "data/Backup.h"

#include <QString>

class TDataPacket;
class TDm1;

// The data module's login operations, on the current account set's database (SqlConZt).

constexpr qint64 ErrGetUserNameList = 201102241415;
constexpr qint64 ErrLoginCheck = 201102241418;

// Opens SqlConZt on ZtInfo's data.mdb and brings an older set to the newest schema version
// (data/SchemaVersion.h), `busy` showing how far it got; tells the user when it cannot, and logs
// why. A set it refuses or fails to upgrade is left closed.
bool dmLianJieZangTaoKu(TDm1 &dm, const TBusyNotice &busy = {});
// Connects as above, then reads the names of the operators who may log in.
bool dmGetUserNameList(TDm1 &dm, TDataPacket &XmlData, const TBusyNotice &busy = {});
// Checks a login with the typed password and fills User (User.Pass: the stored text). A right
// password still stored in an older kind (MD5) is stored again as a salted hash; should that write
// fail it is logged and the login goes on. Each answer counts in LoginThrottle()
// (common/PasswordHash.h) under OperatorThrottleKey: from the fifth wrong password in a row ReStr
// also says how long the next answer will wait, and a try before that wait is over is not checked
// at all. False with ReStr.
bool dmDenLuYanZen(TDm1 &dm, const QString &UserName, const QString &Password, QString &ReStr);

// The key of an operator of the current set.
QString OperatorThrottleKey(const QString &name);

// The current operator's own password change: asks for the old password, then the new one twice,
// and stores its salted hash (message 0: no window reacts). True when it was changed; User.Pass
// follows. A failed write is shown and logged under ErrChangePassword.
// Operator management offers the same for the logged-in operator's own row, asking for the old
// password in its own words, with its own failure text, and saying nothing on success.
constexpr qint64 ErrChangePassword = 201005120737;
enum class TOwnPasswordPlace { MainMenu, OperatorList };
bool ChangeCurrentUserPassword(TDm1 &dm, TOwnPasswordPlace place = TOwnPasswordPlace::MainMenu);
// The statement that stores `stored` (HashPassword's text) as operator `name`'s password.
QString PasswordUpdateSql(const QString &name, const QString &stored);
