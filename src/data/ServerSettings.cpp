/*
 * Validates, stores and tests the settings for reaching the database server. ObscureServerPassword
 * and RevealServerPassword form a pair: the stored text is a tag followed by base64 of a random
 * nonce, the XOR-encrypted password and a truncated HMAC. Both keys are derived from this
 * computer's machine id and the user id, so reveal checks the HMAC before undoing the XOR, and a
 * value made under another key fails that check. ParseConnectionKey fills settings from a URL,
 * CheckServerSettings trims and checks them, SaveServerSettings writes them with the password
 * obscured, and TestServer opens a throwaway connection, with ServerRefusalText turning engine
 * errors into user messages.
 */
#include "data/ServerSettings.h"

#include "common/Common.h"
#include "data/SqlTransaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUrl>
#include <atomic>
#include <unistd.h>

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
        // The first-character test rejects a leading sign such as "+1", which toInt would
        // otherwise accept.
        if (!ok || p.isEmpty() || p.size() > 3 || n < 0 || n > 255 || !p.at(0).isDigit())
            return false;
    }
    return true;
}

// This computer's and this user's key: the machine id is made at the system's installation.
QByteArray machineKey()
{
    QByteArray id;
    // Tries the two files in order; an unreadable or empty one moves on to the next, and the host
    // name is the last resort.
    for (const char *file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(file));
        if (f.open(QIODevice::ReadOnly)) {
            id = f.readAll().trimmed();
            if (!id.isEmpty())
                break;
        }
    }
    if (id.isEmpty())
        id = QFile::encodeName(QSysInfo::machineHostName());
    // Mixing in the uid gives two users of one computer different keys; SHA-256 yields 32 bytes.
    return QCryptographicHash::hash("songhuodan server password\n" + id + '\n' + QByteArray::number(uint(::getuid())),
                                    QCryptographicHash::Sha256);
}

QByteArray hmac(const QByteArray &key, const QByteArray &text)
{
    return QMessageAuthenticationCode::hash(text, key, QCryptographicHash::Sha256);
}

// The key stream: HMAC of the nonce and a block counter.
QByteArray xorStream(const QByteArray &key, const QByteArray &nonce, QByteArray text)
{
    QByteArray stream;
    // Each HMAC-SHA256 block adds 32 bytes, with the counter appended as decimal text: a 40-byte
    // text uses blocks 0 and 1, and bytes 40..63 are ignored. XOR with the same stream twice
    // restores the text, which reveal relies on.
    for (quint32 block = 0; stream.size() < text.size(); ++block)
        stream += hmac(key, nonce + QByteArray::number(block));
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = char(text[i] ^ stream[i]);
    return text;
}

const QByteArray ObscuredTag = "v1:";
constexpr int NonceSize = 16, MacSize = 16;

} // namespace

QString ObscureServerPassword(const QString &plain)
{
    if (plain.isEmpty())
        return QString();
    const QByteArray key = machineKey();
    QByteArray nonce(NonceSize, Qt::Uninitialized);
    // NonceSize / 4 = 4 random quint32 values fill the 16 nonce bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), NonceSize / 4);
    // Separate sub-keys for the stream and the MAC come from the one machine key by HMAC with
    // fixed labels.
    const QByteArray cipher = xorStream(hmac(key, "stream"), nonce, plain.toUtf8());
    // The MAC covers nonce and cipher, so changing either fails reveal; only its first 16 of 32
    // bytes are kept.
    const QByteArray mac = hmac(hmac(key, "mac"), nonce + cipher).left(MacSize);
    return QString::fromLatin1(ObscuredTag + (nonce + cipher + mac).toBase64());
}

bool RevealServerPassword(const QString &stored, QString &plain)
{
    // An empty stored value means no password and succeeds, matching obscure, which turns an empty
    // password into an empty string.
    plain.clear();
    if (stored.isEmpty())
        return true;
    const QByteArray text = stored.toLatin1();
    if (!text.startsWith(ObscuredTag))
        return false;
    const auto result = QByteArray::fromBase64Encoding(text.mid(ObscuredTag.size()), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &decoded = result.decoded;
    // Fewer than 32 decoded bytes cannot hold nonce and MAC; exactly 32 leaves an empty cipher.
    if (!result || decoded.size() < NonceSize + MacSize)
        return false;
    const QByteArray key = machineKey();
    const QByteArray nonce = decoded.left(NonceSize);
    const QByteArray cipher = decoded.mid(NonceSize, decoded.size() - NonceSize - MacSize);
    const QByteArray mac = decoded.right(MacSize);
    // Checked before decrypting: a mismatch returns false with plain left empty.
    if (hmac(hmac(key, "mac"), nonce + cipher).left(MacSize) != mac)
        return false;
    plain = QString::fromUtf8(xorStream(hmac(key, "stream"), nonce, cipher));
    return true;
}

bool ParseConnectionKey(const QString &key, TServerSettings &settings)
{
    const QUrl url(key.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("songhuodan") || url.host().isEmpty() || url.userName().isEmpty()
        || url.port() < 1 || !url.path().isEmpty())
        return false;
    settings.HostName = url.host();
    // The connection type is chosen from the host form, since CheckServerSettings validates IP and
    // name differently.
    settings.LianJieLeiXin = isIpV4(settings.HostName) ? ConType::ConIp : ConType::ConDoName;
    settings.SuJuFuWuDuanKou = url.port();
    settings.YongHu = url.userName();
    settings.MiMa = url.password();
    return true;
}

QString ServerRefusalText(const QString &engineText, const TServerSettings &settings)
{
    // Matched on the lowercased text in this order, and the first hit wins. Anything unrecognised
    // comes back as the engine text behind a generic prefix.
    const QString e = engineText.toLower();
    const QString where = QStringLiteral("%1:%2").arg(settings.HostName.trimmed()).arg(settings.SuJuFuWuDuanKou);
    if (e.contains(QLatin1String("user name and password are not defined")))
        return QStringLiteral("服务器拒绝了用户名或密码，请重新粘贴服务器设置时给出的连接密钥！");
    if (e.contains(QLatin1String("wire encryption")) || e.contains(QLatin1String("encryption is required")))
        return QStringLiteral("服务器只接受加密连接，而本机的数据库客户端没有启用加密（firebird.conf 中的 WireCrypt）！");
    if (e.contains(QLatin1String("no permission for")) || e.contains(QLatin1String("access to database")))
        return QStringLiteral("程序用户在服务器上没有这个账套数据库的权限，请在服务器上重新运行 server-setup！");
    if (e.contains(QLatin1String("failed to locate host")) || e.contains(QLatin1String("name or service not known"))
        || e.contains(QLatin1String("host name lookup")))
        return QStringLiteral("找不到服务器 %1，请检查服务器的地址或计算机名！").arg(settings.HostName.trimmed());
    if (e.contains(QLatin1String("timed out")) || e.contains(QLatin1String("no route to host"))
        || e.contains(QLatin1String("network is unreachable")))
        return QStringLiteral("连接 %1 没有回应：服务器没有开机或不在网络上，或端口被防火墙挡住了！").arg(where);
    if (e.contains(QLatin1String("connection refused")) || e.contains(QLatin1String("failed to establish a connection")))
        return QStringLiteral("%1 没有数据库服务在监听：服务器上的数据库服务没有启动，或只在服务器本机监听而未对网络开放，"
                              "或端口号不对、端口被防火墙关闭！")
            .arg(where);
    if (e.contains(QLatin1String("i/o error")) || e.contains(QLatin1String("no such file")))
        return QStringLiteral("服务器上找不到或打不开账套数据库！");
    return QStringLiteral("连接服务器失败：") + engineText;
}

TServerSettings ServerSettingsFromAppInfo()
{
    TServerSettings s;
    s.LianJieLeiXin = AppInfo.LianJieLeiXin;
    s.HostName = AppInfo.HostName;
    s.SuJuFuWuDuanKou = AppInfo.SuJuFuWuDuanKou;
    s.YongHu = AppInfo.ServerUser;
    s.MiMa = AppInfo.ServerPassword;
    return s;
}

bool CheckServerSettings(TServerSettings &settings, QString &message)
{
    // Trims HostName in place; an empty host passes without checking anything else.
    settings.HostName = settings.HostName.trimmed();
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
    } else {
        // Dot-separated labels of letters, digits and hyphens that neither start nor end with a
        // hyphen: "my-pc.local" passes, "-pc" and "pc." fail.
        static const QRegularExpression name(
            QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
        if (!name.match(settings.HostName).hasMatch()) {
            message = QStringLiteral("计算机名只能由字母、数字、减号和点组成！");
            return false;
        }
    }
    // YongHu is also trimmed in place, so the caller saves the cleaned values.
    settings.YongHu = settings.YongHu.trimmed();
    if (settings.YongHu.isEmpty()) {
        message = QStringLiteral("请填写服务器的程序用户和密码，或粘贴服务器设置时给出的连接密钥！");
        return false;
    }
    return true;
}

bool SaveServerSettings(const TServerSettings &settings, const QString &iniFile)
{
    // The connection type is stored as 1 for ConDoName and 0 for anything else; the && chain stops
    // at the first failed write.
    return WriteIniInt(QStringLiteral("LianJieLeiXin"), Section, settings.LianJieLeiXin == ConType::ConDoName ? 1 : 0,
                       iniFile)
           && WriteIniInt(QStringLiteral("SuJuFuWuDuanKou"), Section, settings.SuJuFuWuDuanKou, iniFile)
           && WriteIniStr(QStringLiteral("HostName"), Section, settings.HostName, iniFile)
           && WriteIniStr(QStringLiteral("YongHu"), Section, settings.YongHu, iniFile)
           && WriteIniStr(QStringLiteral("MiMa"), Section, ObscureServerPassword(settings.MiMa), iniFile);
}

bool TestServer(const TServerSettings &settings, int &sets, QString &reason)
{
    // A fresh connection name per call keeps repeated or overlapping tests from reusing a
    // registered connection.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("FuWuQiCeShi#%1").arg(++serial);
    bool ok = false;
    {
        // The inner scope destroys db and q before removeDatabase, which expects no copy of the
        // connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setHostName(settings.HostName.trimmed());
        db.setPort(settings.SuJuFuWuDuanKou);
        db.setDatabaseName(QStringLiteral("main.mdb"));
        db.setUserName(settings.YongHu.trimmed());
        db.setPassword(settings.MiMa);
        // Connects with the same role option that raisePageBuffers looks for when it attaches on a
        // server.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_ROLE_NAME=") + ServerRole);
        if (!db.open()) {
            const QString engine = SqlErrorText(db.lastError());
            WriteErrLog(QStringLiteral("%1:%2 ").arg(settings.HostName).arg(settings.SuJuFuWuDuanKou) + engine,
                        AppInfo.LogFile, ErrServerConnection);
            reason = ServerRefusalText(engine, settings);
        } else {
            QSqlQuery q(db);
            // The row count of ztlb is reported as sets; a failing query is explained like a
            // refused connection.
            if (q.exec(QStringLiteral("select count(*) from ztlb")) && q.next()) {
                sets = q.value(0).toInt();
                ok = true;
            } else {
                const QString engine = SqlErrorText(q.lastError());
                WriteErrLog(QStringLiteral("%1:%2 ").arg(settings.HostName).arg(settings.SuJuFuWuDuanKou) + engine,
                            AppInfo.LogFile, ErrServerConnection);
                reason = ServerRefusalText(engine, settings);
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
