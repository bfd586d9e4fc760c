#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TDataPacket;
class TDm1;

// Account sets: the rules their names and folders follow, the housekeeping of the data folder, and
// the data module's operations on the account-set list (main.mdb, connection SqlConZtLb).

// The management password main.mdb ships with (data/schema/main.sql); the password prompt names
// it, so a user who never changed it can still get in.
inline constexpr char16_t ZtGlmmDefault[] = u"8888";
QString ZtGlmmPrompt();

// A folder name of an account set: letters a-z, A-Z and digits 0-9 only, nothing else, not empty.
// Anything that passes is safe as one path component and as an SQL text value.
bool IsValidZtDir(const QString &dir);

// The information of a new account set as the user typed it: trims all three, lowers the folder
// name, and checks them. False with the message to show.
bool CheckNewAccountSet(QString &Ztm, QString &ZtDir, QString &Bz, QString &Message);

// Removes every folder under dataPath that none of ztDirs names (compared without regard to
// case). Failures to delete are ignored: the folder is tried again next time. A symbolic link is
// removed as a link, never followed. Returns the folders it removed.
QStringList DeleteStaleZtDirs(const QString &dataPath, const QStringList &ztDirs);

// The data module's account-set operations.
constexpr qint64 ErrGetZtList = 201102241408;
constexpr qint64 ErrManagementPassword = 201011111719;
constexpr qint64 ErrNewSetConnection = 201102231628;
constexpr qint64 ErrXjZtChuShi = 201102231629;
constexpr qint64 ErrXgGlmm = 201011120109;
// Opens main.mdb and reads "select * from ztlb order by jlrq asc". False when main.mdb cannot
// be opened (the user is told that another copy is running when one holds the file, otherwise why
// the file cannot be opened) or the query failed (logged).
bool dmGetZtList(TDm1 &dm, TDataPacket &XmlData);
// A copy of the list of sets kept beside main.mdb on this computer (never for a server's list), so
// the account-set window can show the list before the database engine has started. main.mdb stays
// the truth: every read of it writes the copy again, every change of it takes the copy away first
// and writes it again after, and the window checks the copy against main.mdb before it acts on a
// set.
QString ZtListCopyFile();
// The copy as a packet like dmGetZtList's. False when there is none to trust: books on a server,
// no main.mdb, no copy, or a copy that does not read whole.
bool ReadZtListCopy(const TDm1 &dm, TDataPacket &XmlData);
// Whether the list of sets is missing on this computer (never on a server, which keeps its own).
bool ZtListMissing(const TDm1 &dm);
// Makes a new, empty list of sets from the program's template (deflb/main.mdb), keeping the
// management password the template ships with. False with the reason.
bool dmNewZtList(TDm1 &dm, QString &reason);
// The folders under the data folder that hold a set of books the list does not name: a valid
// folder name and a data.mdb that opens as a set. listedDirs: the folders the list names.
QStringList FindUnlistedAccountSets(TDm1 &dm, const QStringList &listedDirs);
// Puts a set found on disk into the list under the name given. False with the reason (the name
// or the folder is already in the list, or the write failed).
bool dmAddFoundZangTao(TDm1 &dm, const QString &Ztm, const QString &ZtDir, QString &reason);
// Asks for the management password; true when it matches exactly.
bool ZangTaoGuanLiMiMaYanZen(TDm1 &dm);
// Creates a set from the template folder with its first operator and registers it; the caller
// has checked the management password. Leaves SqlConZt open on the new database. Failures are
// always told; success only when announce is set.
bool dmXinJianZangTao(TDm1 &dm, const QString &Ztm, const QString &ZtDir, const QString &Bz, bool announce = true);
// Asks for the management password and a confirmation, then removes the set's row.
bool dmSanCuZangTao(TDm1 &dm, const QString &Ztm);
// Asks for the management password and the new one twice; true when it was changed.
bool dmXiuGaiGuanLiMiMa(TDm1 &dm);

// The demo account set: its name and folder.
inline const QString kDemoZtm = QStringLiteral("演示账套");
inline const QString kDemoZtDir = QStringLiteral("yanshi");

// Makes sure the demo account set exists: creates and fills it (data/DemoData.h) when main.mdb has
// no set of that name, and makes it the one the selection preselects. False with the reason when
// it could not be made; a half-filled set is taken away again. Leaves SqlConZt closed.
bool EnsureDemoAccountSet(TDm1 &dm, QString *reason, const std::function<void(int done, int total)> &progress = {});
