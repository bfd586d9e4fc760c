/*
 * Reads the shared-server settings from the running program, checks and normalizes them, writes
 * them to the settings file, and tries a test connection with them. A dialog would start from
 * FuWuQiSeZhiFromAppInfo, pass the edited copy through CheckFuWuQiSeZhi (which trims the host in
 * place) before SaveFuWuQiSeZhi, and can call TestFuWuQi at any point. The test opens its own
 * short-lived connection, so it leaves the program's open books untouched.
 */
#include "data/FuWuQi.h"

#include "common/Common.h"
#include "data/SqlTransaction.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>

namespace {

const QString Section = QStringLiteral("FuWuSeZhi");

bool isIpV4(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || p.isEmpty() || p.size() > 3 || n < 0 || n > 255 || !p.at(0).isDigit())
            return false;
    }
    return true;
}

} // namespace

TFuWuQiSeZhi FuWuQiSeZhiFromAppInfo()
{
    TFuWuQiSeZhi s;
    s.LianJieLeiXin = AppInfo.LianJieLeiXin;
    s.HostName = AppInfo.HostName;
    s.SuJuFuWuDuanKou = AppInfo.SuJuFuWuDuanKou;
    return s;
}

bool CheckFuWuQiSeZhi(TFuWuQiSeZhi &settings, QString &message)
{
    settings.HostName = settings.HostName.trimmed();
    // An empty host means the books are local, so the port and host kind are not checked at all.
    if (settings.HostName.isEmpty())
        return true;
    if (settings.SuJuFuWuDuanKou < 1 || settings.SuJuFuWuDuanKou > 65535) {
        message = QStringLiteral("端口号必须在1到65535之间！");
        return false;
    }
    if (settings.LianJieLeiXin == ConType::ConIp) {
        if (!isIpV4(settings.HostName)) {
            message = QStringLiteral("请输入正确的IP地址，例如192.168.1.10！");
            return false;
        }
        return true;
    }
    // Dot-separated labels of letters, digits and hyphens, with no hyphen at either end of a
    // label. "srv-01.local" passes; "-srv", "a..b" and "srv_1" fail.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    if (!name.match(settings.HostName).hasMatch()) {
        message = QStringLiteral("计算机名只能由字母、数字、减号和点组成！");
        return false;
    }
    return true;
}

bool SaveFuWuQiSeZhi(const TFuWuQiSeZhi &settings, const QString &iniFile)
{
    // The connection kind is stored as 1 for a computer name and 0 otherwise. The writes
    // short-circuit, so a failure leaves the keys before it already written.
    return WriteIniInt(QStringLiteral("LianJieLeiXin"), Section, settings.LianJieLeiXin == ConType::ConDoName ? 1 : 0,
                       iniFile)
           && WriteIniInt(QStringLiteral("SuJuFuWuDuanKou"), Section, settings.SuJuFuWuDuanKou, iniFile)
           && WriteIniStr(QStringLiteral("HostName"), Section, settings.HostName, iniFile);
}

bool TestFuWuQi(const TFuWuQiSeZhi &settings, int &sets, QString &reason)
{
    // Each call gets its own connection name, so overlapping tests never reuse one registration.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("FuWuQiCeShi#%1").arg(++serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        // Trimmed here as well, since the settings may not have gone through CheckFuWuQiSeZhi.
        db.setHostName(settings.HostName.trimmed());
        db.setPort(settings.SuJuFuWuDuanKou);
        db.setDatabaseName(QStringLiteral("main.mdb"));
        db.setUserName(QStringLiteral("sysdba"));
        db.setPassword(QStringLiteral("pinecrest"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            reason = SqlErrorText(db.lastError());
        } else {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from ztlb")) && q.next()) {
                // `sets` is written only on success; `reason` is written only on failure.
                sets = q.value(0).toInt();
                ok = true;
            } else {
                reason = SqlErrorText(q.lastError());
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
