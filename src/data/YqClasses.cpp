#include "data/YqClasses.h"

#include "common/Common.h"
#include "users/User.h"

#include <QDir>

TAppInfo_yq AppInfo;
TZtInfo ZtInfo;
TXtszInfo XtszInfo;
bool AskOnClose = true;

void SetAppInfo(const QString &programFolder)
{
    QString app = QDir::cleanPath(programFolder);
    if (!app.endsWith(u'/'))
        app += u'/';
    AppInfo.Name = kAppName;
    AppInfo.AppPath = app;
    AppInfo.DataPath = app + QStringLiteral("data/");
    AppInfo.SetPath = app + QStringLiteral("set/");
    AppInfo.LogFile = app + QStringLiteral("set/Log.txt");
    AppInfo.IniFile = app + QStringLiteral("set/Set.Ini");
    AppInfo.Version = kAppVersion;
    const QString section = QStringLiteral("FuWuSeZhi");
    AppInfo.LianJieLeiXin = ReadIniInt(QStringLiteral("LianJieLeiXin"), section, AppInfo.IniFile, 0) == 1
                                ? ConType::ConDoName
                                : ConType::ConIp;
    AppInfo.SuJuFuWuDuanKou = ReadIniInt(QStringLiteral("SuJuFuWuDuanKou"), section, AppInfo.IniFile, 1687);
    AppInfo.HostName = ReadIniStr(QStringLiteral("HostName"), section, AppInfo.IniFile, QString());
}

void ResetGlobals()
{
    AppInfo = TAppInfo_yq();
    ZtInfo = TZtInfo();
    XtszInfo = TXtszInfo();
    User = TUser();
    AskOnClose = true;
}
