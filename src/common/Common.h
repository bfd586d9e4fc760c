#pragma once

#include "common/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

using TStrArr_yq = QStringList;

// Message boxes. Callers pass AppInfo.LogFile as the log file and their own twelve-digit number.
void ShowTiShi(const QString &text);
bool ShowQueRen(const QString &text); // true for yes
// Shows message + "错误号为：" + number, then logs the detail. Returns false with the reason when
// the log could not be written (the box has been shown all the same).
bool ShowError(const QString &message, const QString &detail, const QString &logFile, qint64 errorNumber,
               QString *reason = nullptr);
// Puts a two-line entry at the top of the log, which keeps at most 100 older lines.
bool WriteErrLog(const QString &detail, const QString &logFile, qint64 errorNumber, QString *reason = nullptr);

// Runs `work`; an exception escaping it becomes false with its text in `error`. Event handlers
// and the broadcast use it to report such a failure in their own words and carry on.
bool CatchErrors(const std::function<void()> &work, QString *error = nullptr);

// The small modal input dialog: true and value set on OK, value unchanged otherwise.
// passwordChar 0 shows the text; maxLength 0 means no limit.
bool InputDlg(const QString &prompt, QString &value, QChar passwordChar = QChar(), int maxLength = 0);

// INI routines: readers take (key, section, file, default), writers take (key, section, value, file).
// A missing file or key reads as the default. Writers return false when the file cannot be written.
QString ReadIniStr(const QString &key, const QString &section, const QString &file, const QString &def);
int ReadIniInt(const QString &key, const QString &section, const QString &file, int def);
bool ReadIniBool(const QString &key, const QString &section, const QString &file, bool def);
void ReadIniStrArr(const QString &key, const QString &section, const QString &file, TStrArr_yq &arr,
                   const TStrArr_yq &def);
bool WriteIniStr(const QString &key, const QString &section, const QString &value, const QString &file);
bool WriteIniInt(const QString &key, const QString &section, int value, const QString &file);
bool WriteIniBool(const QString &key, const QString &section, bool value, const QString &file);

// Text routines.
// A text value as an SQL literal: enclosed in single quotes, inner single quotes doubled, NUL
// characters (which would end the statement) dropped.
QString QuotedStr(const QString &text);
// A LIKE pattern that finds `text` literally: before + text + after, quoted. "%" and "_" in the
// text would act as wildcards, so only then are they escaped and the escape clause appended.
QString LikeLiteral(const QString &before, const QString &text, const QString &after);
void SplitStr(const QString &text, const QString &delimiter, TStrArr_yq &arr);
TStrArr_yq SplitStr(const QString &text, const QString &delimiter);
QString RepeatStr(const QString &text, int count);
inline QString IfThenStr(bool condition, const QString &a, const QString &b) { return condition ? a : b; }
inline int IfThenInt(bool condition, int a, int b) { return condition ? a : b; }

// Numbers and amounts.
QString FormatXiaoSu(int decimals, Decimal value);
QString JinEDaXie(Decimal amount);
QString ShuZiDaXie(int n);

// MD5 of the text's GBK bytes as 32 lowercase hex digits.
QString Md5Text(const QString &text);

// Files. Writes the whole file through a temporary file and a rename, so the file is always the
// old or the new one: a write that stops short (a full disk) fails with the reason and leaves the
// old file as it was.
bool WriteFileWhole(const QString &fileName, const QByteArray &bytes, QString *reason = nullptr);

// Folders. Failures return false with the reason text ("创建目录失败！", "复制文件失败！",
// "文件夹删除失败！").
bool CopyDir(const QString &source, const QString &destination, QString *reason = nullptr);
bool DeleteDir(const QString &path, QString *reason = nullptr);
void ListSubDirs(const QString &path, QStringList &list);
