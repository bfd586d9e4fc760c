#include "data/AccountSets.h"

#include "data/Backup.h"
#include "data/DemoData.h"
#include "data/SqlTransaction.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "common/Common.h"
#include "common/PasswordHash.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// One statement in its own transaction.
bool execOne(const QSqlDatabase &db, const QString &sql, QString *reason)
{
    TransactionGuard tx(db);
    if (!tx.isOpen()) {
        *reason = SqlErrorText(db.lastError());
        return false;
    }
    {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            *reason = SqlErrorText(q.lastError());
            return false;
        }
    }
    return tx.commit(reason);
}

const QString ListSql = QStringLiteral("select * from ztlb order by jlrq asc");

// The copy of the list of sets: a marker and format version, the fields, then the rows.
constexpr quint32 ListCopyMagic = 0x5A544C42;
constexpr quint32 ListCopyVersion = 1;

void writeListCopy(const TDm1 &dm, const TDataPacket &list)
{
    if (dm.IsWangLuo)
        return;
    // Written whole or not at all; a copy that cannot be written only costs the next start time.
    QSaveFile file(ZtListCopyFile());
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << ListCopyMagic << ListCopyVersion << qint32(list.FieldCount());
    for (const TFieldDef_yq &f : list.Fields())
        out << f.Name << qint32(f.Type) << qint32(f.Size);
    out << qint32(list.RecordCount());
    for (const QVariantList &row : list.Rows())
        out << row;
    if (out.status() == QDataStream::Ok)
        file.commit();
}

void removeListCopy()
{
    QFile::remove(ZtListCopyFile());
}

// After a change of the list: the copy again from what main.mdb now holds.
void rewriteListCopy(TDm1 &dm)
{
    TDataPacket list;
    QSqlQuery q(dm.SqlConZtLb());
    q.setForwardOnly(true);
    if (RunQuery(q, ListSql, list))
        writeListCopy(dm, list);
}

// A change of the list: the copy goes first, so that no stale copy outlives a change that went
// through and a failure to write it again; it comes back from the list as the change left it.
bool changeList(TDm1 &dm, const QString &sql, QString *reason)
{
    removeListCopy();
    const bool ok = execOne(dm.SqlConZtLb(), sql, reason);
    rewriteListCopy(dm);
    return ok;
}

} // namespace

QString ZtListCopyFile()
{
    return AppInfo.DataPath + QStringLiteral("main.mdb.list");
}

bool ReadZtListCopy(const TDm1 &dm, TDataPacket &XmlData)
{
    if (dm.IsWangLuo || ZtListMissing(dm))
        return false;
    QFile file(ZtListCopyFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0;
    qint32 fieldCount = 0, rowCount = 0;
    in >> magic >> version >> fieldCount;
    if (magic != ListCopyMagic || version != ListCopyVersion || fieldCount <= 0 || fieldCount > 64)
        return false;
    QVector<TFieldDef_yq> fields(fieldCount);
    for (TFieldDef_yq &f : fields) {
        qint32 type = 0, size = 0;
        in >> f.Name >> type >> size;
        if (type < int(TFieldType_yq::ftString) || type > int(TFieldType_yq::ftBlob))
            return false;
        f.Type = TFieldType_yq(type);
        f.Size = size;
    }
    in >> rowCount;
    if (in.status() != QDataStream::Ok || rowCount < 0)
        return false;
    QVector<QVariantList> rows;
    for (qint32 i = 0; i < rowCount && in.status() == QDataStream::Ok; ++i) {
        QVariantList row;
        in >> row;
        if (row.size() != fieldCount)
            return false;
        rows.append(row);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    XmlData = TDataPacket(fields, rows);
    return true;
}

QString ZtGlmmPrompt()
{
    return QStringLiteral("请输入账套管理密码（默认密码为%1）：").arg(QString::fromUtf16(ZtGlmmDefault));
}

bool IsValidZtDir(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    return std::all_of(dir.cbegin(), dir.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

bool CheckNewAccountSet(QString &Ztm, QString &ZtDir, QString &Bz, QString &Message)
{
    Ztm = Ztm.trimmed();
    ZtDir = ZtDir.trimmed();
    Bz = Bz.trimmed();
    if (Ztm.isEmpty()) {
        Message = QStringLiteral("账套名不能为空！");
        return false;
    }
    if (ZtDir.isEmpty()) {
        Message = QStringLiteral("账套文件夹不能为空！");
        return false;
    }
    ZtDir = ZtDir.toLower();
    if (!IsValidZtDir(ZtDir)) {
        Message = QStringLiteral("账套文件夹只能使用a-z字母加0-9数字组成，大小写不限！");
        return false;
    }
    return true;
}

QStringList DeleteStaleZtDirs(const QString &dataPath, const QStringList &ztDirs)
{
    QStringList subDirs, removed;
    ListSubDirs(dataPath, subDirs);
    for (const QString &full : subDirs) {
        const QFileInfo info(full);
        const QString name = info.fileName();
        const bool named = std::any_of(ztDirs.cbegin(), ztDirs.cend(), [&](const QString &d) {
            return d.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (named)
            continue;
        // A link may point anywhere; only the link itself belongs to the data folder.
        const bool gone = info.isSymLink() ? QFile::remove(full) : DeleteDir(full);
        if (gone)
            removed.append(full);
    }
    return removed;
}

bool dmGetZtList(TDm1 &dm, TDataPacket &XmlData)
{
    // The embedded engine holds main.mdb for the process that opened it, so a file held open
    // means another copy of the program is running. Anything else (a damaged, missing or
    // read-only file) must not be passed off as that. On a server any number of copies share the
    // list: there a failure can only be the server's.
    const QString file = AppInfo.DataPath + QStringLiteral("main.mdb");
    QString reason;
    if (!dm.OpenSqlConZtLb(file, &reason)) {
        if (dm.IsWangLuo)
            ShowTiShi(reason);
        else if (reason.contains(QLatin1String("already opened"), Qt::CaseInsensitive))
            ShowTiShi(QStringLiteral("同一时间只能运行本软件的一个实例！请检查是不是本软件已经在运行中！"));
        else
            ShowTiShi(QStringLiteral("无法打开账套列表数据库“%1”，文件可能已损坏、丢失或没有读写权限：%2")
                          .arg(QDir::toNativeSeparators(file), reason));
        return false;
    }
    const QString sql = ListSql;
    QSqlQuery q(dm.SqlConZtLb());
    q.setForwardOnly(true);
    if (!RunQuery(q, sql, XmlData)) {
        WriteErrLog(SqlErrorText(q.lastError()) + QStringLiteral(" sql:") + sql, AppInfo.LogFile, ErrGetZtList);
        return false;
    }
    writeListCopy(dm, XmlData);
    return true;
}

bool ZtListMissing(const TDm1 &dm)
{
    return !dm.IsWangLuo && !QFileInfo::exists(AppInfo.DataPath + QStringLiteral("main.mdb"));
}

bool dmNewZtList(TDm1 &dm, QString &reason)
{
    const QString list = AppInfo.DataPath + QStringLiteral("main.mdb");
    const QString templateList = AppInfo.AppPath + QStringLiteral("deflb/main.mdb");
    if (!QFileInfo::exists(templateList)) {
        reason = QStringLiteral("找不到账套列表模板“%1”。").arg(QDir::toNativeSeparators(templateList));
        return false;
    }
    // Copied under a temporary name, so an interrupted copy never looks like a list.
    const QString part = list + QStringLiteral(".part");
    QFile::remove(part);
    removeListCopy(); // it described the list that was lost
    QDir().mkpath(AppInfo.DataPath);
    if (!CopyWholeFile(templateList, part, {}, &reason))
        return false;
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup);
    if (!QFile::rename(part, list)) {
        QFile::remove(part);
        reason = QStringLiteral("不能写入“%1”。").arg(QDir::toNativeSeparators(list));
        return false;
    }
    return dm.OpenSqlConZtLb(list, &reason);
}

QStringList FindUnlistedAccountSets(TDm1 &dm, const QStringList &listedDirs)
{
    QStringList subDirs, found;
    ListSubDirs(AppInfo.DataPath, subDirs);
    subDirs.sort();
    for (const QString &full : subDirs) {
        const QFileInfo info(full);
        const QString dir = info.fileName();
        if (info.isSymLink() || !IsValidZtDir(dir))
            continue;
        if (std::any_of(listedDirs.cbegin(), listedDirs.cend(),
                        [&](const QString &d) { return d.compare(dir, Qt::CaseInsensitive) == 0; }))
            continue;
        const QString data = full + QStringLiteral("/data.mdb");
        if (QFileInfo::exists(data) && CheckAccountSetDataFile(dm, data))
            found << dir;
    }
    return found;
}

bool dmAddFoundZangTao(TDm1 &dm, const QString &Ztm, const QString &ZtDir, QString &reason)
{
    const QString name = Ztm.trimmed();
    if (name.isEmpty()) {
        reason = QStringLiteral("账套名不能为空！");
        return false;
    }
    QSqlQuery q(dm.SqlConZtLb());
    if (!q.exec(QStringLiteral("select count(*) from ztlb where upper(ztm) = upper(%1) or upper(ztdir) = upper(%2)")
                    .arg(QuotedStr(name), QuotedStr(ZtDir)))
        || !q.next()) {
        reason = SqlErrorText(q.lastError());
        return false;
    }
    if (q.value(0).toInt() > 0) {
        reason = QStringLiteral("账套名重复或者账套文件夹被占用！");
        return false;
    }
    q.finish();
    return changeList(dm,
                      QStringLiteral("insert into ztlb (ztm, ztdir, bz) values (%1, %2, %3)")
                          .arg(QuotedStr(name), QuotedStr(ZtDir), QuotedStr(QStringLiteral("从 data 文件夹找回"))),
                      &reason);
}

bool ZangTaoGuanLiMiMaYanZen(TDm1 &dm)
{
    // After wrong passwords in a row the next answer waits: until then nothing is asked.
    const QString key = QStringLiteral("ztglmm\n") + AppInfo.DataPath;
    if (const qint64 ms = LoginThrottle().RemainingMs(key)) {
        ShowTiShi(ThrottleWaitText(LoginThrottle().Failures(key), ms));
        return false;
    }
    QString typed;
    if (!InputDlg(ZtGlmmPrompt(), typed, u'*', 0))
        return false;
    const QString sql = QStringLiteral("select * from ZTGLMM");
    QSqlQuery q(dm.SqlConZtLb());
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        ShowError(QStringLiteral("验证管理密码时出错！"), SqlErrorText(q.lastError()) + QStringLiteral(" sql:") + sql,
                  AppInfo.LogFile, ErrManagementPassword);
        return false;
    }
    const int mm = q.record().indexOf(QStringLiteral("mm"));
    QStringList stored;
    while (q.next())
        stored.append(q.value(mm).toString());
    if (stored.size() != 1) {
        // Nobody could ever get past this check; say so instead of refusing in silence.
        ShowError(QStringLiteral("验证管理密码时出错！"),
                  QStringLiteral("ZTGLMM holds %1 rows instead of one").arg(stored.size()), AppInfo.LogFile,
                  ErrManagementPassword);
        return false;
    }
    bool rehash = false;
    if (!CheckPassword(stored[0], typed, TOldPasswordKind::Plain, rehash)) {
        const int wait = LoginThrottle().Record(key, false);
        ShowTiShi(QStringLiteral("输入密码错误！") + (wait ? ThrottleNotice(LoginThrottle().Failures(key), wait) : QString()));
        return false;
    }
    LoginThrottle().Record(key, true);
    // The plain text of older lists is replaced by its hash at the first right answer.
    if (rehash) {
        const QString sql = QStringLiteral("update ztglmm set mm = ") + QuotedStr(HashPassword(typed));
        QString reason;
        if (!execOne(dm.SqlConZtLb(), sql, &reason))
            WriteErrLog(QStringLiteral("升级管理密码失败：") + reason, AppInfo.LogFile, ErrManagementPassword);
    }
    return true;
}

bool dmXinJianZangTao(TDm1 &dm, const QString &Ztm, const QString &ZtDir, const QString &Bz, bool announce)
{
    QString ztm = Ztm, dir = ZtDir, bz = Bz, message;
    // The folder name becomes a path: never trust the caller to have checked it.
    if (!CheckNewAccountSet(ztm, dir, bz, message)) {
        ShowTiShi(message);
        return false;
    }
    const QSqlDatabase lb = dm.SqlConZtLb();
    QStringList rowDirs;
    {
        QSqlQuery q(lb);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select * from ztlb where ztm = ") + QuotedStr(ztm) + QStringLiteral(" or ztdir = ")
                    + QuotedStr(dir))) {
            ShowTiShi(QStringLiteral("检查账套列表时失败！"));
            return false;
        }
        if (q.next()) {
            ShowTiShi(QStringLiteral("账套名重复或者账套文件夹被占用！"));
            return false;
        }
        q.finish();
        if (!q.exec(QStringLiteral("select ztdir from ztlb"))) {
            ShowTiShi(QStringLiteral("检查账套列表时失败！"));
            return false;
        }
        while (q.next())
            rowDirs.append(q.value(0).toString());
    }

    // The folder of a set deleted in this session is still there until the stale folders are
    // cleared; clear them now, so the new set starts from the template alone. Whatever remains
    // in the way belongs to another set (a file system that ignores case) or could not be removed.
    dm.CloseSqlConZt();
    DeleteStaleZtDirs(AppInfo.DataPath, rowDirs);
    const QString folder = AppInfo.DataPath + dir;
    if (QFileInfo::exists(folder)) {
        ShowTiShi(QStringLiteral("账套名重复或者账套文件夹被占用！"));
        return false;
    }

    // From here on a failure takes the half-made folder away again: no row names it.
    auto undo = [&] {
        dm.CloseSqlConZt();
        DeleteDir(folder);
    };
    QString reason;
    // Copying a template folder that is not there copies nothing and succeeds; say what is missing.
    const QString templateBooks = AppInfo.AppPath + QStringLiteral("defzt/data.mdb");
    if (!QFileInfo(templateBooks).isFile()) {
        ShowTiShi(QStringLiteral("本地账套文件夹创建失败！找不到账套模板“%1”。").arg(QDir::toNativeSeparators(templateBooks)));
        return false;
    }
    if (!CopyDir(AppInfo.AppPath + QStringLiteral("defzt"), folder, &reason)) {
        ShowTiShi(QStringLiteral("本地账套文件夹创建失败！") + reason);
        undo();
        return false;
    }
    if (!dm.OpenSqlConZt(folder + QStringLiteral("/data.mdb"), &reason)) {
        ShowError(QStringLiteral("创建数据库时失败002") + reason, reason, AppInfo.LogFile, ErrNewSetConnection);
        undo();
        return false;
    }
    const QString firstOperator = QStringLiteral("insert into ygzl(id, ygxm, kdl, qx) values (001, '默认员工', 1,")
                                  + QuotedStr(QString(67, u'1')) + QStringLiteral(")");
    if (!execOne(dm.SqlConZt(), firstOperator, &reason)) {
        const QString detail = reason + QStringLiteral(" sql:") + firstOperator;
        ShowError(QStringLiteral("初始数据库时失败002") + detail, detail, AppInfo.LogFile, ErrXjZtChuShi);
        undo();
        return false;
    }
    const QString insert = QStringLiteral("insert into ztlb(ztm, ztdir, bz, jlrq) values (") + QuotedStr(ztm)
                           + QStringLiteral(",") + QuotedStr(dir) + QStringLiteral(",") + QuotedStr(bz)
                           + QStringLiteral(",") + QStringLiteral("current_timestamp)");
    if (!changeList(dm, insert, &reason)) {
        ShowTiShi(QStringLiteral("数据库操作失败！") + reason);
        undo();
        return false;
    }
    if (announce)
        ShowTiShi(QStringLiteral("账套创建成功！"));
    return true;
}

bool dmSanCuZangTao(TDm1 &dm, const QString &Ztm)
{
    if (!ZangTaoGuanLiMiMaYanZen(dm))
        return false;
    if (!ShowQueRen(QStringLiteral("确认删除所选账套：") + Ztm + QStringLiteral("？此操作不可撤消！！！")))
        return false;
    // Only the row goes; its folder is cleared with the other stale folders the next time the
    // list loads, when nothing can have it open any more.
    QString reason;
    if (!changeList(dm, QStringLiteral("delete from ztlb where ztm = ") + QuotedStr(Ztm), &reason)) {
        ShowTiShi(QStringLiteral("删除账套失败！"));
        return false;
    }
    ShowTiShi(QStringLiteral("删除账套成功！"));
    return true;
}

bool dmXiuGaiGuanLiMiMa(TDm1 &dm)
{
    if (!ZangTaoGuanLiMiMaYanZen(dm))
        return false;
    QString first, second;
    if (!InputDlg(QStringLiteral("请输入新的密码："), first, u'*', 0))
        return false;
    if (!InputDlg(QStringLiteral("请再次确认您的新密码："), second, u'*', 0))
        return false;
    first = first.trimmed();
    second = second.trimmed();
    if (first != second) {
        ShowTiShi(QStringLiteral("您两次输入的密码不一致!"));
        return false;
    }
    const QString sql = QStringLiteral("update ztglmm set mm = ") + QuotedStr(HashPassword(first));
    QString reason;
    if (!execOne(dm.SqlConZtLb(), sql, &reason)) {
        ShowError(QStringLiteral("密码修改失败！"), reason + QStringLiteral(" sql:") + sql, AppInfo.LogFile, ErrXgGlmm);
        return false;
    }
    ShowTiShi(QStringLiteral("密码修改成功！"));
    return true;
}

bool EnsureDemoAccountSet(TDm1 &dm, QString *reason, const std::function<void(int done, int total)> &progress)
{
    QString why;
    if (dm.IsWangLuo) {
        if (reason)
            *reason = QStringLiteral("演示账套只能建立在本机，请先在“服务器设置”中清空服务器地址");
        return false;
    }
    if (!dm.OpenSqlConZtLb(AppInfo.DataPath + QStringLiteral("main.mdb"), &why)) {
        if (reason)
            *reason = why;
        return false;
    }
    QSqlQuery q(dm.SqlConZtLb());
    if (!q.exec(QStringLiteral("select count(*) from ztlb where ztm = ") + QuotedStr(kDemoZtm)) || !q.next()) {
        if (reason)
            *reason = SqlErrorText(q.lastError());
        return false;
    }
    const bool exists = q.value(0).toInt() > 0;
    q.finish();
    if (!exists) {
        if (!dmXinJianZangTao(dm, kDemoZtm, kDemoZtDir, QStringLiteral("演示数据：商品、往来单位、员工和两年的送货单"),
                              false)) {
            if (reason)
                *reason = QStringLiteral("账套创建失败");
            return false;
        }
        if (!FillDemoData(dm.SqlConZt(), TDemoVolume(), &why, progress)) {
            QString ignored;
            changeList(dm, QStringLiteral("delete from ztlb where ztm = ") + QuotedStr(kDemoZtm), &ignored);
            dm.CloseSqlConZt();
            DeleteDir(AppInfo.DataPath + kDemoZtDir);
            if (reason)
                *reason = why;
            return false;
        }
        dm.CloseSqlConZt();
    }
    WriteIniStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), kDemoZtm, AppInfo.IniFile);
    return true;
}
