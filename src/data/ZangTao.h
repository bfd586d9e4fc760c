#pragma once

#include <QString>
#include <QStringList>

// Account sets: the rules their names and folders follow and the housekeeping of the data folder.
// The database operations are members of the data module (ZangTao.cpp).

// The management password main.mdb ships with (data/schema/main.sql); the password prompt names
// it, so a user who never changed it can still get in.
inline constexpr char16_t ZtGlmmDefault[] = u"8888";
QString ZtGlmmPrompt();

// A folder name of an account set: letters a-z, A-Z and digits 0-9 only, nothing else, not empty.
// Anything that passes is safe as one path component and as an SQL text value.
bool IsValidZtDir(const QString &dir);

// The information of a new account set as the user typed it: trims all three, lowers the folder
// name, and checks them. False with the message to show.
bool CheckZangTaoXinXi(QString &Ztm, QString &ZtDir, QString &Bz, QString &Message);

// Removes every folder under dataPath that none of ztDirs names (compared without regard to
// case). Failures to delete are ignored: the folder is tried again next time. A symbolic link is
// removed as a link, never followed. Returns the folders it removed.
QStringList DeleteStaleZtDirs(const QString &dataPath, const QStringList &ztDirs);
