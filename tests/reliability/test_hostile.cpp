// Damaged files and hostile input across the program: damaged, missing, read-only and foreign
// databases, settings and column files full of garbage, a full disk, texts that break careless
// SQL, amounts and dates out of range. Each case gives a clear message (or, where the program
// reads settings silently, the sound default) and loses nothing that was there before.

#include "AccountSetFixture.h"
#include "KillWorkload.h"

#include "columns/ColInfo.h"
#include "columns/DefaultColInfos.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "common/IniFile.h"
#include "data/YqClasses.h"
#include "data/AccountSets.h"
#include "documents/NoteWrites.h"
#include "documents/NoteList.h"
#include "documents/NoteEditing.h"
#include "masterdata/MasterRecords.h"
#include "columns/MasterListing.h"
#include "reportengine/DataSet.h"
#include "reportengine/Expression.h"
#include "reportengine/Template.h"
#include "users/Login.h"
#include "data/User.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace killtest;

namespace {

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putBytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    f.write(bytes);
}

void setMode(const QString &path, QFile::Permissions p)
{
    ASSERT_TRUE(QFile::setPermissions(path, p)) << path.toStdString();
}

const QFile::Permissions kReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions kReadOnlyDir = kReadOnlyFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
const QFile::Permissions kOpenFile = kReadOnlyFile | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
const QFile::Permissions kOpenDir = kReadOnlyDir | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// Every folder under `root` open to everybody and every file readable: the helper may run as
// another user, who must reach what the test did not close to it.
void openTree(const QString &root)
{
    setMode(root, kOpenDir);
    for (const QFileInfo &e : QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (e.isDir())
            openTree(e.filePath());
        else
            setMode(e.filePath(), kOpenFile);
    }
}

// What the helper printed: the boxes it showed, then its result.
struct Outcome
{
    QStringList shown;
    bool ok = false;
    QString reason;
};

// Runs the helper as a user without the right to write what the test made read-only. Root may
// write anything, so when the test runs as root the helper runs as "nobody".
Outcome runRestricted(const QStringList &args, const QString &lockFolder)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The database engine's lock files, where that user may create them.
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
    p.setProcessEnvironment(env);
    if (geteuid() == 0) {
        p.setChildProcessModifier([] {
            const gid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
                _exit(99);
        });
    }
    p.start(QStringLiteral(SHD_RELIABILITY_CHILD), args);
    Outcome out;
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "the helper did not finish";
        p.kill();
        return out;
    }
    EXPECT_NE(p.exitCode(), 99) << "could not run the helper as another user";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("true")) || l.startsWith(QLatin1String("false"))) {
            out.ok = l.startsWith(QLatin1String("true"));
            out.reason = l.section(u' ', 1);
        } else {
            out.shown << l;
        }
    }
    return out;
}

// A full disk for this process: no file may grow beyond `bytes` until the guard goes.
class DiskFull
{
public:
    explicit DiskFull(rlim_t bytes)
    {
        fOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &fOld);
        rlimit now = fOld;
        now.rlim_cur = bytes;
        fOn = setrlimit(RLIMIT_FSIZE, &now) == 0;
    }
    ~DiskFull()
    {
        setrlimit(RLIMIT_FSIZE, &fOld);
        std::signal(SIGXFSZ, fOldHandler);
    }
    bool on() const { return fOn; }

private:
    rlimit fOld{};
    void (*fOldHandler)(int) = nullptr;
    bool fOn = false;
};

// ---------------------------------------------------------------------------------------------
// Databases: the account-set list and an account set's books, damaged in every way a disk or a
// careless user damages them. The list is read at start-up, the books when the login opens them.

class DamagedDatabases : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // The list names the set, so no clean-up may touch its folder.
        {
            QSqlQuery q(dm->SqlConZtLb());
            ASSERT_TRUE(q.exec(QStringLiteral(
                "insert into ztlb (ztm, ztdir, jlrq) values ('测试账套', 'test', current_timestamp)")));
        }
        dm->CloseSqlConZt();
        dm->SqlConZtLb().close();
        mainFile = AppInfo.DataPath + QStringLiteral("main.mdb");
        lockFolder = folder->filePath(QStringLiteral("locks"));
        ASSERT_TRUE(QDir().mkpath(lockFolder));
    }

    QString log() { return QString::fromUtf8(bytesOf(AppInfo.LogFile)); }
    int queryZtLbCount()
    {
        QSqlQuery q(dm->SqlConZtLb());
        return q.exec(QStringLiteral("select count(*) from ztlb")) && q.next() ? q.value(0).toInt() : -1;
    }

    QString mainFile, lockFolder;
};

const QString kListUnreadable = QStringLiteral("无法打开账套列表数据库");
const QString kSetUnreadable = QStringLiteral("连接到账套数据库失败！");

TEST_F(DamagedDatabases, EachDamageIsToldAndNothingIsTouched)
{
    const QByteArray goodMain = bytesOf(mainFile);
    const QByteArray goodData = bytesOf(dataFile);
    ASSERT_FALSE(goodMain.isEmpty());
    const struct
    {
        const char *name;
        bool list; // main.mdb, else data.mdb
        std::function<void(const QString &file, const QByteArray &good)> damage;
    } cases[] = {
        {"list truncated", true, [](const QString &f, const QByteArray &g) { putBytes(f, g.left(g.size() / 3)); }},
        {"list zero bytes", true, [](const QString &f, const QByteArray &) { putBytes(f, {}); }},
        {"list replaced by text", true, [](const QString &f, const QByteArray &) { putBytes(f, "账套列表\r\n这不是数据库\r\n"); }},
        {"list missing", true, [](const QString &f, const QByteArray &) { QFile::remove(f); }},
        {"list first page zeroed", true,
         [](const QString &f, const QByteArray &g) { putBytes(f, QByteArray(8192, '\0') + g.mid(8192)); }},
        // Cut where the engine's attach fails: cut further on (half of today's template) the engine
        // gets far enough to write its header page before it finds pages missing.
        {"books truncated", false, [](const QString &f, const QByteArray &g) { putBytes(f, g.left(g.size() / 3)); }},
        {"books zero bytes", false, [](const QString &f, const QByteArray &) { putBytes(f, {}); }},
        {"books replaced by text", false, [](const QString &f, const QByteArray &) { putBytes(f, "not a database"); }},
        {"books missing", false, [](const QString &f, const QByteArray &) { QFile::remove(f); }},
        {"books are a folder", false, [](const QString &f, const QByteArray &) {
             QFile::remove(f);
             QDir().mkpath(f);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.list ? mainFile : dataFile;
        c.damage(file, c.list ? goodMain : goodData);
        const QByteArray damaged = QFileInfo(file).isFile() ? bytesOf(file) : QByteArray();
        ui->shown.clear();
        ui->tiShi.clear();
        TDataPacket packet;
        if (c.list) {
            EXPECT_FALSE(dmGetZtList(*dm, packet));
            ASSERT_EQ(ui->tiShi.size(), 1);
            EXPECT_TRUE(ui->tiShi[0].startsWith(kListUnreadable)) << ui->tiShi[0].toStdString();
            // Not mistaken for another copy of the program holding it.
            EXPECT_FALSE(ui->tiShi[0].contains(QStringLiteral("实例"))) << ui->tiShi[0].toStdString();
        } else {
            ZtInfo.Path = QFileInfo(dataFile).path() + u'/';
            EXPECT_FALSE(dmGetUserNameList(*dm, packet));
            EXPECT_EQ(ui->tiShi, QStringList{kSetUnreadable});
            // The reason is in the log for whoever looks into it.
            EXPECT_TRUE(log().contains(QStringLiteral("错误号：") + QString::number(ErrGetUserNameList))) << log().toStdString();
        }
        // Nothing written over the damaged file, nothing cleared away.
        if (QFileInfo(file).isFile()) {
            EXPECT_EQ(bytesOf(file), damaged);
        }
        EXPECT_TRUE(QFileInfo::exists(ZtInfo.Path.isEmpty() ? AppInfo.DataPath + QStringLiteral("test") : ZtInfo.Path));
        // Repaired, it opens again.
        if (QFileInfo(file).isDir())
            QDir(file).removeRecursively();
        putBytes(file, c.list ? goodMain : goodData);
        ui->shown.clear();
        if (c.list)
            EXPECT_TRUE(dmGetZtList(*dm, packet));
        else
            EXPECT_TRUE(dmGetUserNameList(*dm, packet));
        EXPECT_EQ(ui->shown, QStringList());
        dm->CloseSqlConZt();
        dm->SqlConZtLb().close();
    }
}

TEST_F(DamagedDatabases, TheWrongDatabaseIsRefusedWithoutClearingAnything)
{
    // Each file replaced by the other: both open, but neither has the other's tables.
    const QByteArray goodMain = bytesOf(mainFile);
    const QByteArray goodData = bytesOf(dataFile);
    putBytes(mainFile, goodData);
    TDataPacket packet;
    EXPECT_FALSE(dmGetZtList(*dm, packet));
    EXPECT_TRUE(log().contains(QStringLiteral("错误号：") + QString::number(ErrGetZtList)));
    EXPECT_TRUE(QFileInfo::exists(AppInfo.DataPath + QStringLiteral("test/data.mdb")));
    dm->SqlConZtLb().close();

    putBytes(mainFile, goodMain);
    putBytes(dataFile, goodMain);
    ZtInfo.Path = QFileInfo(dataFile).path() + u'/';
    EXPECT_FALSE(dmGetUserNameList(*dm, packet));
    EXPECT_TRUE(log().contains(QStringLiteral("错误号：") + QString::number(ErrGetUserNameList)));
}

TEST_F(DamagedDatabases, ReadOnlyFilesAndFoldersAreToldAndLeftAsTheyWere)
{
    openTree(folder->path());
    setMode(lockFolder, kOpenDir);
    const QString set = QFileInfo(dataFile).path();
    const QString setIni = AppInfo.SetPath + QStringLiteral("Set.Ini");
    const QString setColumns = set + QStringLiteral("/ShdXxSnamedb2.db");
    const QString setTemplate = set + QStringLiteral("/grd/ShdMb/标准送货单.fr3");
    ASSERT_TRUE(WriteIniStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), QStringLiteral("测试账套"), setIni));
    ASSERT_TRUE(writeGeneration(FileKind::Columns, setColumns, 0));
    ASSERT_TRUE(QFileInfo::exists(setTemplate));
    openTree(folder->path());

    // The list database and the books, each read-only.
    {
        setMode(mainFile, kReadOnlyFile);
        const QByteArray before = bytesOf(mainFile);
        const Outcome o = runRestricted({QStringLiteral("open-list"), AppInfo.AppPath}, lockFolder);
        EXPECT_FALSE(o.ok);
        ASSERT_EQ(o.shown.size(), 1);
        EXPECT_TRUE(o.shown[0].startsWith(QStringLiteral("提示:") + kListUnreadable)) << o.shown[0].toStdString();
        EXPECT_EQ(bytesOf(mainFile), before);
        setMode(mainFile, kOpenFile);
    }
    {
        setMode(dataFile, kReadOnlyFile);
        const QByteArray before = bytesOf(dataFile);
        const Outcome o = runRestricted({QStringLiteral("open-set"), AppInfo.AppPath, set + u'/'}, lockFolder);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.shown, QStringList{QStringLiteral("提示:") + kSetUnreadable});
        EXPECT_EQ(bytesOf(dataFile), before);
        setMode(dataFile, kOpenFile);
    }
    // A read-only program folder and a read-only account-set folder: settings, column files, the
    // error log and templates cannot be written; the writers say why and change nothing.
    const struct
    {
        FileKind kind;
        QString file;
    } files[] = {{FileKind::Ini, setIni},
                 {FileKind::ErrorLog, AppInfo.LogFile},
                 {FileKind::Ini, set + QStringLiteral("/Set.Ini")},
                 {FileKind::Columns, setColumns},
                 {FileKind::Template, setTemplate}};
    for (const QString &dir : {AppInfo.SetPath, set + u'/', set + QStringLiteral("/grd/ShdMb/")})
        setMode(dir, kReadOnlyDir);
    for (const auto &f : files) {
        SCOPED_TRACE(f.file.toStdString());
        const bool existed = QFileInfo::exists(f.file);
        const QByteArray before = bytesOf(f.file);
        const Outcome o = runRestricted({QStringLiteral("write"), fileKindName(f.kind), f.file}, lockFolder);
        EXPECT_FALSE(o.ok);
        EXPECT_FALSE(o.reason.trimmed().isEmpty());
        EXPECT_EQ(QFileInfo::exists(f.file), existed);
        EXPECT_EQ(bytesOf(f.file), before);
    }
    for (const QString &dir : {AppInfo.SetPath, set + u'/', set + QStringLiteral("/grd/ShdMb/")})
        setMode(dir, kOpenDir);
}


TEST_F(DamagedDatabases, ANewSetFromABrokenTemplateFolderLeavesNothingBehind)
{
    ASSERT_TRUE(dm->OpenSqlConZtLb(mainFile));
    const QString defzt = AppInfo.AppPath + QStringLiteral("defzt");
    const QString moved = AppInfo.AppPath + QStringLiteral("defzt.away");
    const struct
    {
        const char *name;
        std::function<void()> damage, repair;
        const char *message; // the start of what the user is told
    } cases[] = {
        {"template folder missing", [&] { QDir().rename(defzt, moved); }, [&] { QDir().rename(moved, defzt); },
         "本地账套文件夹创建失败！"},
        {"template books replaced by text",
         [&] {
             QFile::rename(defzt + QStringLiteral("/data.mdb"), moved);
             putBytes(defzt + QStringLiteral("/data.mdb"), "not a database");
         },
         [&] {
             QFile::remove(defzt + QStringLiteral("/data.mdb"));
             QFile::rename(moved, defzt + QStringLiteral("/data.mdb"));
         },
         "创建数据库时失败002"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        ui->shown.clear();
        EXPECT_FALSE(dmXinJianZangTao(*dm, QStringLiteral("新账套"), QStringLiteral("fresh"), QString()));
        ASSERT_FALSE(ui->shown.isEmpty());
        EXPECT_TRUE(ui->shown.last().section(u':', 1).startsWith(QString::fromUtf8(c.message)))
            << ui->shown.last().toStdString();
        EXPECT_FALSE(QFileInfo::exists(AppInfo.DataPath + QStringLiteral("fresh")));
        EXPECT_EQ(queryZtLbCount(), 1);
        c.repair();
    }
    ui->shown.clear();
    ui->tiShi.clear();
    EXPECT_TRUE(dmXinJianZangTao(*dm, QStringLiteral("新账套"), QStringLiteral("fresh"), QString()));
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("账套创建成功！")});
}

// ---------------------------------------------------------------------------------------------
// Settings files: whatever a file holds, a reader gets the value or the default, and a writer
// changes its one key and keeps every other byte.

class DamagedSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("Set.Ini"));
    }
    void TearDown() override { ResetGlobals(); }
    QTemporaryDir dir;
    QString file;
};

QByteArray binaryJunk()
{
    QByteArray b;
    for (int i = 0; i < 512; ++i)
        b += char((i * 37 + 11) % 256);
    return b.replace('\n', 'n').replace('\r', 'r');
}

TEST_F(DamagedSettings, AnIniFileReadsAndWritesWhateverItHolds)
{
    const QByteArray longValue(2 * 1024 * 1024, 'x');
    const struct
    {
        const char *name;
        QByteArray content;
        const char *expected; // "Key" of section "Sec"; null: the default
        QByteArray kept;      // bytes that must still be there after a write ("" : the content)
    } cases[] = {
        {"garbage", "这不是设置文件\r\n!!@@##\r\n=\r\n[\r\n]]]\r\nKey\r\n[Sec]\r\nKey=1\r\n", "1", {}},
        {"binary bytes", binaryJunk() + "\r\n[Sec]\r\nKey=1\r\n" + binaryJunk() + "\r\n", "1", {}},
        {"NUL bytes", QByteArray("[Sec]\r\nKey=1\r\nOther=\0\0x\r\n", 25), "1", {}},
        {"byte order mark", "\xEF\xBB\xBF[Sec]\r\nKey=1\r\n", "1", "[Sec]\r\nKey=1\r\n"},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(u"[Sec]\r\nKey=一\r\n"), 28),
         "一", "[Sec]\r\nKey=一\r\n"},
        // Not UTF-8 past its mark, in bytes that look like the UTF-16 mark: still UTF-8 once written.
        {"a false UTF-16 mark behind the UTF-8 one", "\xEF\xBB\xBF\xFF\xFE junk\r\n[Sec]\r\nKey=1\r\n", "1",
         "[Sec]\r\nKey=1\r\n"},
        {"a zero-width no-break space inside a value", "[Sec]\r\nKey=a\xEF\xBB\xBF" "b\r\n", "a\xEF\xBB\xBF" "b", {}},
        {"very long line", "[Sec]\r\nLong=" + longValue + "\r\nKey=1\r\n", "1", {}},
        {"section twice", "[Sec]\r\nKey=1\r\n[SEC]\r\nKey=2\r\nNew=old\r\n", "1", {}},
        {"key twice", "[Sec]\r\nKey=1\r\nKEY=2\r\n", "1", {}},
        {"old Mac line ends", "[Sec]\rKey=1\rOther=2\r", "1", "Other=2"},
        {"section never closed", "[Sec\r\nKey=1\r\n", nullptr, {}},
        {"empty file", "", nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        putBytes(file, c.content);
        const QString def = QStringLiteral("默认");
        EXPECT_EQ(ReadIniStr(QStringLiteral("Key"), QStringLiteral("Sec"), file, def),
                  c.expected ? QString::fromUtf8(c.expected) : def);
        ASSERT_TRUE(WriteIniStr(QStringLiteral("New"), QStringLiteral("Sec"), QStringLiteral("新值"), file));
        EXPECT_EQ(ReadIniStr(QStringLiteral("New"), QStringLiteral("Sec"), file, QString()), QStringLiteral("新值"));
        EXPECT_EQ(ReadIniStr(QStringLiteral("Key"), QStringLiteral("Sec"), file, def),
                  c.expected ? QString::fromUtf8(c.expected) : def);
        // Every line that was there is there still, byte for byte.
        const QByteArray now = bytesOf(file);
        const QByteArray kept = c.kept.isNull() ? c.content : c.kept;
        for (QByteArray line : kept.split('\n')) {
            line = line.trimmed();
            if (!line.isEmpty()) {
                EXPECT_TRUE(now.contains(line)) << "lost: " << line.left(60).toStdString();
            }
        }
    }
    // A folder where the file should be: the default, and a write that says it failed.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_EQ(ReadIniStr(QStringLiteral("Key"), QStringLiteral("Sec"), file, QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(WriteIniStr(QStringLiteral("Key"), QStringLiteral("Sec"), QStringLiteral("v"), file));
    EXPECT_TRUE(QFileInfo(file).isDir());
}

TEST_F(DamagedSettings, AColumnFileAlwaysLeavesAConsistentSet)
{
    TCols_yq defaults;
    SangPinLbzdSetPro(defaults);
    const QString first = defaults.ColInfos[0].DbZdm;
    const QString second = defaults.ColInfos[1].DbZdm;
    const QByteArray valid = "[" + first.toUtf8() + "]\r\nfLk=123\r\n[ColSortConfig]\r\nsort=" + second.toUtf8()
                             + "," + first.toUtf8() + ",\r\nLockedColCount=1\r\n";
    const struct
    {
        const char *name;
        QByteArray content;
        bool applied; // the valid part took effect: second column first, first 123 wide, one frozen
    } cases[] = {
        {"garbage", "这不是列文件\r\n[[[\r\n===\r\n", false},
        {"binary bytes", binaryJunk(), false},
        {"byte order mark", "\xEF\xBB\xBF" + valid, true},
        {"valid part inside binary bytes", binaryJunk() + "\r\n" + valid + binaryJunk(), true},
        {"very long sort line", "[ColSortConfig]\r\nsort=" + QByteArray(1024 * 1024, ',') + "\r\nSortFields="
                                    + QByteArray(100000, 'A') + ",\r\n",
         false},
        {"section twice", valid + "[" + first.toUtf8() + "]\r\nfLk=7\r\n", true},
        {"numbers out of range", "[" + first.toUtf8() + "]\r\nfLk=-5\r\nfDqfs=9\r\nfXianShiFangShi=99999999999\r\n"
                                     "[ColSortConfig]\r\nLockedColCount=999\r\nLastSortType=77\r\nLastSortValue=drop table\r\n",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        putBytes(file, c.content);
        TCols_yq cols;
        SangPinLbzdSetPro(cols);
        cols.SetFromFile(file);
        ASSERT_EQ(cols.ColCount(), defaults.ColCount());
        if (c.applied) {
            EXPECT_EQ(cols.ColInfos[0].DbZdm, second);
            EXPECT_EQ(cols.ColInfos[1].Lk, 123);
            EXPECT_EQ(cols.SuoDinLieSu(), 1);
        } else {
            for (int i = 0; i < cols.ColCount(); ++i)
                EXPECT_EQ(cols.ColInfos[i].DbZdm, defaults.ColInfos[i].DbZdm);
            EXPECT_GE(cols.ColInfos[0].Lk, 0);
            EXPECT_EQ(cols.SuoDinLieSu(), 0);
        }
        // Whatever it read, the set is one the windows can use.
        EXPECT_GE(cols.IndexOfDbZdm(cols.SortField), 0);
        EXPECT_TRUE(cols.SortValue.toLower() == QLatin1String("asc") || cols.SortValue.toLower() == QLatin1String("desc"));
        ASSERT_FALSE(cols.SortFields.isEmpty());
        for (const QString &f : cols.SortFields)
            EXPECT_GE(cols.IndexOfDbZdm(f), 0);
        EXPECT_EQ(cols.SortValues.size(), cols.SortFields.size());
        // And it saves and reads back as itself.
        QString reason;
        ASSERT_TRUE(cols.SaveToFile(file, &reason)) << reason.toStdString();
        TCols_yq again;
        SangPinLbzdSetPro(again);
        again.SetFromFile(file);
        EXPECT_EQ(again.ColInfos, cols.ColInfos);
        EXPECT_EQ(again.SortFields, cols.SortFields);
    }
    // A folder in the file's place: the defaults, and a save that says why it failed.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    TCols_yq cols;
    SangPinLbzdSetPro(cols);
    cols.SetFromFile(file);
    EXPECT_EQ(cols.ColInfos, defaults.ColInfos);
    QString reason;
    EXPECT_FALSE(cols.SaveToFile(file, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// A full disk, as a file-size limit on this process: every writer fails with its reason and the
// file keeps what it held.

TEST_F(DamagedSettings, AFullDiskFailsEveryFileWriteAndKeepsTheOldFile)
{
    Clock::SetNow([] { return QDateTime(QDate(2011, 3, 10), QTime(10, 0)); });
    for (const FileKind kind : {FileKind::Ini, FileKind::Columns, FileKind::ErrorLog, FileKind::Template}) {
        SCOPED_TRACE(fileKindName(kind).toStdString());
        const QString target = dir.filePath(QStringLiteral("full.") + fileKindName(kind));
        ASSERT_TRUE(writeGeneration(kind, target, 1));
        const QByteArray before = bytesOf(target);
        QString reason;
        bool written;
        {
            // Generation 2 is longer than 1 everywhere; the limit lets only part of it through.
            DiskFull full(rlim_t(before.size() / 2));
            ASSERT_TRUE(full.on());
            written = writeGeneration(kind, target, 2, &reason);
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(bytesOf(target), before);
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("full.") + fileKindName(kind) + QStringLiteral(".*")},
                                             QDir::Files),
                  QStringList());
        // With room again the write works.
        EXPECT_TRUE(writeGeneration(kind, target, 2));
    }
    Clock::SetNow({});
}

// ---------------------------------------------------------------------------------------------
// Notes and master records: the database may refuse, the program must say so, and what was saved
// before stays whole.

class HostileNotes : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        exec(setupStatements());
        User.Name = kHandler;
        SonHuoDanCbzdSetPro(cbzd);
        grid = StrGrdColumns(cbzd);
        lie = FindLineColumns(grid);
        SonHuoDanZbzdSetPro(zbzd);
    }

    // A note as the editor saves it: header texts, one line with the given product name.
    bool save(const TNoteHeader &header, const QString &product, QString &lsh, QString &reason)
    {
        TNoteHeader zb = header;
        zb.Jsr = kHandler;
        zb.Djbh = QStringLiteral("provisional");
        zb.Ywrq = QDate(2011, 3, 10);
        if (zb.Khmc.isEmpty())
            zb.Khmc = QStringLiteral("甲公司");
        TLineRow row(grid.size());
        row[lie.SpMc] = product;
        row[lie.DanJia] = QStringLiteral("2");
        row[lie.SuLiang] = QStringLiteral("3");
        RecalcRow(row, lie, CurrentDecimalPlaces());
        zb.Djje = row[lie.JinE];
        zb.Bz = zb.Bz.isEmpty() ? QStringLiteral("行数=1;") : zb.Bz;
        QString message;
        if (!CheckNote(zb, {row}, lie, message)) {
            reason = message;
            return false;
        }
        const QStringList sqls = NoteSaveSql(NoteFromEntry(zb, {row}, lie, 2), User.Name);
        TCommandInfo cmd;
        cmd.MessageID = Msg::RecordAdded;
        const bool ok = dmDjbcA(*dm, sqls, QStringList{NoteHeaderSql(zbzd, QStringLiteral("shdzbst"), kLshPlaceholder)},
                                QStringLiteral("shdzbst"), cmd, lsh, reason);
        dm->CmdList().Clear();
        return ok;
    }

    int notes() { return scalar(QStringLiteral("select count(*) from shdzb")).toInt(); }

    TCols_yq cbzd, zbzd;
    TColinfos_yq grid;
    TLineColumns lie;
};

TEST_F(HostileNotes, TextsThatBreakCarelessSqlAreStoredAsTyped)
{
    TCols_yq products;
    SangPinLbzdSetPro(products);
    const TColInfo_yq spmc = products.ColInfos[products.IndexOfDbZdm(QStringLiteral("SPMC"))];
    const struct
    {
        const char *name;
        QString text;
        QString stored; // what reading it back gives; null: the text itself
        bool refused = false;
    } cases[] = {
        {"quote", QStringLiteral("O'Neil"), {}},
        {"two quotes", QStringLiteral("''"), {}},
        {"percent", QStringLiteral("100%"), {}},
        {"underscore", QStringLiteral("a_b"), {}},
        {"backslash", QStringLiteral("C:\\货\\"), {}},
        {"comment", QStringLiteral("螺丝 -- 注释"), {}},
        {"statement end", QStringLiteral("a; delete from shdzb"), {}},
        {"always true", QStringLiteral("' or '1'='1"), {}},
        {"emoji", QStringLiteral("笑😀脸"), {}},
        {"CJK Extension B", QString::fromUcs4(U"\U00020000\U0002A6D6字"), {}},
        {"lone surrogate", QStringLiteral("半") + QChar(0xD800) + QStringLiteral("个"), QStringLiteral("半?个")},
        {"control characters", QStringLiteral("a\x01\tb\r\nc\x1b"), {}},
        {"NUL character", QStringLiteral("前") + QChar(0) + QStringLiteral("后"), QStringLiteral("前后")},
        {"10,000 characters", QString(10000, u'长'), {}, true},
    };
    int saved = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = c.refused;
        const QString expected = c.stored.isNull() ? c.text : c.stored;

        // A product record, then found again by the list's search.
        const QString id = Clock::NewKey();
        QString reason;
        const bool inserted = dm->dmExcSql({SpzlInsertSql(id, {c.text, QString(), QString(), QStringLiteral("1"),
                                                                c.text.left(100), QString(), QString()})},
                                           std::nullopt, reason, TCommandInfo());
        dm->CmdList().Clear();
        if (refused) {
            EXPECT_FALSE(inserted);
            EXPECT_TRUE(RecordSaveFailMessage(reason).startsWith(QStringLiteral("保存到数据库失败！")))
                << RecordSaveFailMessage(reason).toStdString();
        } else {
            ASSERT_TRUE(inserted) << reason.toStdString();
            EXPECT_EQ(scalar(QStringLiteral("select spmc from spzl where id = ") + QuotedStr(id)), expected);
            for (const QString &op : {QStringLiteral("等于"), QStringLiteral("包含")}) {
                QString where, message;
                ASSERT_TRUE(SearchWhere(spmc, op, c.text, QDateTime(), where, message)) << message.toStdString();
                EXPECT_GE(scalar(QStringLiteral("select count(*) from spzl") + where + QStringLiteral(" and id = ")
                                 + QuotedStr(id))
                              .toInt(),
                          1)
                    << where.toStdString();
            }
        }

        // A note naming it as customer, product and remark.
        TNoteHeader zb;
        zb.Khmc = c.text;
        zb.Bz = QStringLiteral("行数=1;") + c.text;
        zb.Ddh = c.text.left(50);
        QString lsh;
        const bool ok = save(zb, c.text, lsh, reason);
        if (refused) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(NoteSaveError(reason).startsWith(QStringLiteral("保存到数据库失败！"))) << reason.toStdString();
            EXPECT_EQ(notes(), saved);
            continue;
        }
        ASSERT_TRUE(ok) << reason.toStdString();
        ++saved;
        const TDataPacket back = query(QStringLiteral("select z.khmc, z.bz, c.spmc from shdzb z join shdcb c on "
                                                      "c.lsh = z.lsh where z.lsh = ")
                                       + QuotedStr(lsh));
        ASSERT_EQ(back.RecordCount(), 1);
        EXPECT_EQ(back.Rows()[0][0].toString(), expected);
        EXPECT_EQ(back.Rows()[0][1].toString(), QStringLiteral("行数=1;") + expected);
        EXPECT_EQ(back.Rows()[0][2].toString(), expected);
    }
    EXPECT_EQ(notes(), saved);
}

TEST_F(HostileNotes, AmountsOutOfRangeAreRefusedOrReadAsTheNumberTheyAre)
{
    // What the number fields let through while typing.
    const struct
    {
        const char *typed;
        TNumberInput input;
    } typing[] = {
        {"99999999999999.9999", TNumberInput::Acceptable}, // the largest NUMERIC(18,4)
        {"999999999999999", TNumberInput::Invalid},        // one digit too many
        {"1.00001", TNumberInput::Invalid},
        {"1e5", TNumberInput::Invalid},
        {"-0", TNumberInput::Acceptable},
        {"１２３", TNumberInput::Invalid}, // full-width digits would read as 0
        {"--1", TNumberInput::Invalid},
    };
    for (const auto &t : typing)
        EXPECT_EQ(CheckNumberInput(QString::fromUtf8(t.typed)), t.input) << t.typed;
    EXPECT_EQ(FormatXiaoSu(2, NumberOrZero(QStringLiteral("-0"))), QStringLiteral("0.00"));
    EXPECT_EQ(FormatXiaoSu(2, NumberOrZero(QStringLiteral("-0.001"))), QStringLiteral("0.00"));

    // Amounts typed into the list's amount commands.
    QString value, message;
    for (const char *typed : {"99999999999999999", "1e5", "１２３", "0x10", "NaN"}) {
        EXPECT_FALSE(NoteAmountInput(QString::fromUtf8(typed), 2, value, message)) << typed;
        EXPECT_EQ(message, QStringLiteral("请输入正确的数字类型！"));
    }
    ASSERT_TRUE(NoteAmountInput(QStringLiteral("-0"), 2, value, message));
    EXPECT_EQ(value, QStringLiteral("0.00"));

    // A line whose amount the column cannot hold is refused before anything is written.
    TLineRow row(grid.size());
    row[lie.SpMc] = QStringLiteral("金条");
    row[lie.DanJia] = QStringLiteral("99999999999999");
    row[lie.SuLiang] = QStringLiteral("99999999999999");
    RecalcRow(row, lie, CurrentDecimalPlaces());
    TNoteHeader zb;
    zb.Djbh = QStringLiteral("No.1");
    zb.Jsr = kHandler;
    zb.Khmc = QStringLiteral("甲公司");
    EXPECT_FALSE(CheckNote(zb, {row}, lie, message));
    EXPECT_EQ(message, QStringLiteral("第1行的金额超出允许范围！"));
    Decimal sum;
    EXPECT_FALSE(SumAmounts({row, row}, lie.JinE, sum));
    EXPECT_EQ(notes(), 0);
}

TEST_F(HostileNotes, AFullDatabaseRefusesTheSaveAndKeepsTheBooksWhole)
{
    QString lsh, reason;
    // A first note, so the books hold something to lose.
    TNoteHeader zb;
    ASSERT_TRUE(save(zb, QStringLiteral("螺丝"), lsh, reason)) << reason.toStdString();
    dm->CloseSqlConZt();
    ASSERT_TRUE(dm->OpenSqlConZt(dataFile));
    int saved = 1, refused = 0;
    QString message;
    {
        DiskFull full(rlim_t(QFileInfo(dataFile).size()));
        ASSERT_TRUE(full.on());
        // Notes with long texts until the database needs a page it cannot have.
        for (int i = 0; i < 400 && !refused; ++i) {
            TNoteHeader big;
            big.Bz = QStringLiteral("行数=1;") + QString(190, u'满');
            big.Shdz = QString(100, u'址');
            if (save(big, QString(100, u'货'), lsh, reason))
                ++saved;
            else {
                ++refused;
                message = NoteSaveError(reason);
            }
        }
    }
    ASSERT_EQ(refused, 1) << "the database never filled the disk";
    EXPECT_TRUE(message.startsWith(QStringLiteral("保存到数据库失败！"))) << message.toStdString();
    // Closed and opened again, as after a restart: every note saved before is there and whole.
    dm->CloseSqlConZt();
    ui->shown.clear();
    TDataPacket users;
    ASSERT_TRUE(dmGetUserNameList(*dm, users));
    EXPECT_EQ(ui->shown, QStringList());
    EXPECT_EQ(notes(), saved);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdcb")).toInt(), saved);
    ASSERT_TRUE(save(zb, QStringLiteral("螺母"), lsh, reason)) << reason.toStdString();
    EXPECT_EQ(notes(), saved + 1);
}

// ---------------------------------------------------------------------------------------------
// Dates that do not exist, where a date arrives as text: the data a template is filled with.

TEST(HostileDates, ImpossibleDatesAreRefusedWithTheirPlace)
{
    for (const char *date : {"2011-02-29", "0000-00-00", "2011-13-01", "2011-1-32"}) {
        const QByteArray json = QByteArray(R"({"fields": [{"name": "YWRQ", "type": "date"}], "rows": [[")") + date
                                + R"("]]})";
        rpt::DataSet set;
        QString reason;
        EXPECT_FALSE(rpt::dataSetFromJson(QStringLiteral("主表"), json, set, &reason)) << date;
        EXPECT_TRUE(reason.contains(QStringLiteral("YWRQ"))) << reason.toStdString();
    }
    // A real leap day passes.
    rpt::DataSet set;
    QString reason;
    EXPECT_TRUE(rpt::dataSetFromJson(QStringLiteral("主表"),
                                     R"({"fields": [{"name": "YWRQ", "type": "date"}], "rows": [["2012-02-29"]]})", set,
                                     &reason))
        << reason.toStdString();
    // A date that is no date never reaches a statement.
    EXPECT_EQ(DateSqlValue(QDate(2011, 2, 29)), QStringLiteral("null"));
}

} // namespace
