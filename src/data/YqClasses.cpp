#include "data/YqClasses.h"

#include "common/Common.h"
#include "data/ServerSettings.h"
#include "data/User.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

TAppInfo_yq AppInfo;
TZtInfo ZtInfo;
TXtszInfo XtszInfo;
bool AskOnClose = true;

QString UserFolderFor(const QString &programFolder)
{
    QString app = QDir::cleanPath(programFolder);
    if (!app.endsWith(u'/'))
        app += u'/';
    const QFileInfo folder(app), data(app + QStringLiteral("data")), set(app + QStringLiteral("set"));
    // A build or a copied program folder keeps everything beside the program.
    if (folder.isWritable() && (!data.exists() || data.isWritable()) && (!set.exists() || set.isWritable()))
        return app;
    QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (user.isEmpty())
        user = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(user) + QStringLiteral("/songhuodan/");
}

namespace {

// The writable folders of an installed program start as the installation ships them: an empty
// settings folder and the list of account sets without any set.
void prepareUserFolder(const QString &app, const QString &user)
{
    QDir().mkpath(user + QStringLiteral("set"));
    QDir().mkpath(user + QStringLiteral("data"));
    const QString list = user + QStringLiteral("data/main.mdb");
    if (QFileInfo::exists(list))
        return;
    // Sets' folders without their list: the list was lost. An empty one here would let the
    // clean-up of folders no set names take the books away; the account-set window finds them.
    if (!QDir(user + QStringLiteral("data")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        return;
    // Copied under a temporary name, so an interrupted copy never looks like a list.
    const QString part = list + QStringLiteral(".part");
    QFile::remove(part);
    if (QFile::copy(app + QStringLiteral("data/main.mdb"), part)) {
        QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::rename(part, list);
    }
}

} // namespace

void SetAppInfo(const QString &programFolder)
{
    QString app = QDir::cleanPath(programFolder);
    if (!app.endsWith(u'/'))
        app += u'/';
    const QString base = UserFolderFor(app);
    if (base != app)
        prepareUserFolder(app, base);
    AppInfo.Name = kAppName;
    AppInfo.AppPath = app;
    AppInfo.DataPath = base + QStringLiteral("data/");
    AppInfo.SetPath = base + QStringLiteral("set/");
    AppInfo.LogFile = base + QStringLiteral("set/Log.txt");
    AppInfo.IniFile = base + QStringLiteral("set/Set.Ini");
    AppInfo.Version = kAppVersion;
    const QString section = QStringLiteral("FuWuSeZhi");
    AppInfo.LianJieLeiXin = ReadIniInt(QStringLiteral("LianJieLeiXin"), section, AppInfo.IniFile, 0) == 1
                                ? ConType::ConDoName
                                : ConType::ConIp;
    AppInfo.SuJuFuWuDuanKou = ReadIniInt(QStringLiteral("SuJuFuWuDuanKou"), section, AppInfo.IniFile, 1687);
    AppInfo.HostName = ReadIniStr(QStringLiteral("HostName"), section, AppInfo.IniFile, QString());
    AppInfo.ServerUser = ReadIniStr(QStringLiteral("YongHu"), section, AppInfo.IniFile, QString());
    // A password obscured on another computer cannot be read here: it stays empty, and the server
    // refuses it as a wrong password, which the settings dialog lets the user type again.
    if (!RevealServerPassword(ReadIniStr(QStringLiteral("MiMa"), section, AppInfo.IniFile, QString()),
                              AppInfo.ServerPassword))
        AppInfo.ServerPassword.clear();
}

QString UseOwnEngineLockFolder()
{
    const QString set = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!set.isEmpty())
        return set;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    const QString folder = QDir::cleanPath(base) + QStringLiteral("/songhuodan-firebird");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    return folder;
}

void ResetGlobals()
{
    AppInfo = TAppInfo_yq();
    ZtInfo = TZtInfo();
    XtszInfo = TXtszInfo();
    User = TUser();
    AskOnClose = true;
}
