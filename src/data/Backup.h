#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TDm1;

// Backup and restore of the current account set's database file. No widgets here: questions, file
// choices and messages go through the UI host.

constexpr qint64 ErrBackupRestore = 201102231709;
inline constexpr char BackupFilter[] = "备份文件(.YqBak)|*.YqBak";
inline constexpr char BackupSuffix[] = "YqBak";

// Shows a line of text while a long step runs; an empty text takes it away again.
using TBusyNotice = std::function<void(const QString &text)>;

// The file a backup is written to: the chosen name with its extension replaced by ".YqBak".
QString BackupFileName(const QString &chosen);

// The tables every account-set database holds.
const QStringList &AccountSetTables();

// Opens the file on the scratch connection and checks that it is a whole account-set database:
// its size a whole number of pages, every account-set table present and every row of them
// readable. Closes the connection again. False with the reason otherwise.
bool CheckAccountSetDataFile(TDm1 &dm, const QString &file, QString *reason = nullptr);

// Copies a file in pieces, reporting the percentage done; the target appears only once the copy
// is complete (it is written beside it and renamed), and an existing target is replaced.
bool CopyWholeFile(const QString &from, const QString &to, const std::function<void(int percent)> &progress,
                   QString *reason = nullptr);

// Backs the current account set's data.mdb up to a file the user chooses (permission 6). True when
// a backup file was written.
bool dmBakDb(TDm1 &dm, const TBusyNotice &busy = {});

// Replaces the current account set's data.mdb by a backup the user chooses (permission 7), after
// two questions. The backup is copied beside data.mdb, the copy checked, and only a good copy is
// renamed over it: whatever fails, data.mdb stays as it was. True when it was replaced; the program
// must then restart.
bool dmRestoreDb(TDm1 &dm, const TBusyNotice &busy = {});
