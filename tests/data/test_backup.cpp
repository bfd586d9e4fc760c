/*
 * Tests for backing up and restoring an account set through dmBakDb and dmRestoreDb, and for
 * BackupFileName. The BackupDb fixture builds on AccountSetFixture, grants every permission and
 * keeps a temporary folder for backups and crafted files. Each test gives the fixture's ui its
 * answers before the call, in the order the prompts come: the save dialog, the confirmations, the
 * open dialog. It then checks the prompts recorded in ui->shown, ui->tiShi and ui->errors, and the
 * database files byte for byte.
 */
#include "AccountSetFixture.h"

#include "common/Common.h"
#include "data/Backup.h"
#include "data/Totals.h"
#include "data/YqClasses.h"
#include "data/User.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Only the extension of the file name itself is replaced, or added when there is none. Dots in
// folder names and earlier dots in the name stay, so "/b/set.2011.zip" becomes
// "/b/set.2011.YqBak".
TEST(BackupName, TheExtensionIsAlwaysYqBak)
{
    const struct
    {
        const char *chosen, *written;
    } cases[] = {
        {"/b/backup", "/b/backup.YqBak"},
        {"/b/backup.zip", "/b/backup.YqBak"},
        {"/b/backup.yqbak", "/b/backup.YqBak"},
        {"/b/set.2011.zip", "/b/set.2011.YqBak"},
        {"/b/v1.0/backup", "/b/v1.0/backup.YqBak"},
        {"/b/备份", "/b/备份.YqBak"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BackupFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
}

class BackupDb : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it provides dm and ui, which the steps below use.
        AccountSetFixture::SetUp();
        User.Name = QStringLiteral("默认员工");
        // Every permission position is set to '1'; the permission test clears positions 5 and 6,
        // which takes away both backup and restore.
        User.QuanXian = QString(67, u'1');
        // This employee is the jsr of every note addNote writes, and the single row later counted
        // in ygzl.
        exec({QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e1', '张三', 1)")});
        // Every backup target lives in this folder, so the tests cannot run without it.
        ASSERT_TRUE(out.isValid());
    }

    void addNote(const QString &lsh)
    {
        // The key fills both lsh and djbh, quoted through QuotedStr.
        exec({QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq, yinsje, yisje) "
                             "values (%1, %1, '甲公司', '张三', '2011-3-10', 100, 0)")
                  .arg(QuotedStr(lsh))});
    }
    QStringList notes()
    {
        QStringList out;
        // Ordered by lsh, so two note lists compare equal only when they hold the same keys.
        const TDataPacket p = query(QStringLiteral("select lsh from shdzb order by lsh"));
        for (int r = 0; r < p.RecordCount(); ++r)
            out << p.Value(r, QStringLiteral("lsh")).toString();
        return out;
    }
    static QByteArray bytes(const QString &file)
    {
        QFile f(file);
        // A file that cannot be opened reads as empty, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString &file, const QByteArray &content)
    {
        QFile f(file);
        // An ASSERT here returns from this helper only, not from the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A backup of the set as it stands now.
    QString backUp(const QString &name)
    {
        ui->answerSaveFile(out.filePath(name));
        EXPECT_TRUE(dmBakDb(*dm));
        // The caller gets the name the file was actually written under, for example "set" becomes
        // "<out>/set.YqBak".
        return BackupFileName(out.filePath(name));
    }

    // QTemporaryDir removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir out;
};

TEST_F(BackupDb, ABackupIsADatabaseWithTheSameNotes)
{
    addNote(QStringLiteral("n1"));
    addNote(QStringLiteral("n2"));
    // Counts the calls dmBakDb makes to the progress callback during the copy.
    int busy = 0;
    // A ".zip" name is chosen to show the extension is swapped and no ".zip" file appears.
    ui->answerSaveFile(out.filePath(QStringLiteral("周一.zip")));
    ASSERT_TRUE(dmBakDb(*dm, [&busy](const QString &) { ++busy; }));
    // Each recorded prompt is its kind and its text, joined by a colon.
    EXPECT_EQ(ui->shown, (QStringList{QStringLiteral("保存:请输入备份文件名及备份位置"),
                                      QStringLiteral("提示:备份账套数据库成功！")}));
    EXPECT_GT(busy, 0); // the copy showed its progress
    const QString file = out.filePath(QStringLiteral("周一.YqBak"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("周一.zip"))));

    // The set's connection is open again, and the backup is a whole account set with its notes.
    EXPECT_TRUE(dm->SqlConZt().isOpen());
    QString reason;
    ASSERT_TRUE(CheckAccountSetDataFile(*dm, file, &reason)) << reason.toStdString();
    // The backup is opened on the separate temporary connection, so the set's own connection stays
    // on its file; it is closed again at the end.
    ASSERT_TRUE(dm->OpenSqlConTemp(file));
    {
        QSqlQuery q(dm->SqlConTemp());
        ASSERT_TRUE(q.exec(QStringLiteral("select lsh from shdzb order by lsh")));
        QStringList inBackup;
        while (q.next())
            inBackup << q.value(0).toString();
        EXPECT_EQ(inBackup, notes());
    }
    dm->SqlConTemp().close();
}

TEST_F(BackupDb, AnExistingTargetIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString target = out.filePath(QStringLiteral("old.YqBak"));
    // The target already exists with content "old", so the overwrite question is asked.
    write(target, "old");

    ui->answerSaveFile(target);
    // Answering "no" must refuse the backup and leave the old bytes untouched.
    ui->answerQueRen(false);
    EXPECT_FALSE(dmBakDb(*dm));
    EXPECT_EQ(bytes(target), QByteArray("old"));

    ui->answerSaveFile(target);
    ui->answerQueRen(true);
    EXPECT_TRUE(dmBakDb(*dm));
    EXPECT_TRUE(CheckAccountSetDataFile(*dm, target));
    // The overwrite question is asked on both attempts, whatever the answer.
    EXPECT_EQ(ui->shown.count(QStringLiteral("确认:文件已存在，确认覆盖目标文件吗？")), 2);
}

TEST_F(BackupDb, TargetsThatCannotBeWrittenAreReported)
{
    // A target that cannot be deleted (here a folder of that name) is held by someone else.
    QDir(out.path()).mkpath(QStringLiteral("held.YqBak/inside"));
    // "held" is written as held.YqBak, the folder made above, which cannot be deleted because it
    // is not empty.
    ui->answerSaveFile(out.filePath(QStringLiteral("held")));
    ui->answerQueRen(true);
    EXPECT_FALSE(dmBakDb(*dm));
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("目标文件被其他程序访问，不能被覆盖！")});

    // A folder that cannot be written to: below a plain file, and (for a user the system holds to
    // permissions) a read-only folder.
    write(out.filePath(QStringLiteral("plain")), "x");
    QStringList targets{out.filePath(QStringLiteral("plain/backup"))};
    // Root ignores permission bits, so the read-only folder is tested only for other users.
    if (geteuid() != 0) {
        QDir(out.path()).mkdir(QStringLiteral("readonly"));
        // Owner may read and enter the folder but not create files in it.
        QFile::setPermissions(out.filePath(QStringLiteral("readonly")), QFile::ReadOwner | QFile::ExeOwner);
        targets << out.filePath(QStringLiteral("readonly/backup"));
    }
    for (const QString &target : targets) {
        // Cleared on each pass so the size check counts only this attempt's error.
        ui->errors.clear();
        ui->answerSaveFile(target);
        EXPECT_FALSE(dmBakDb(*dm)) << target.toStdString();
        ASSERT_EQ(ui->errors.size(), 1);
        // Only the fixed start of the message is compared; the rest may vary with the system's
        // error.
        EXPECT_TRUE(ui->errors[0].startsWith(QStringLiteral("备份数据库失败！错误号为：201102231709")));
        // A failed backup leaves no partial file behind.
        EXPECT_FALSE(QFile::exists(BackupFileName(target)));
    }
    // The set goes on working.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ygzl")), QStringLiteral("1"));
}

TEST_F(BackupDb, WithoutThePermissionsNothingHappens)
{
    // Starts from full permissions again so only positions 5 and 6 differ.
    User.QuanXian = QString(67, u'1');
    User.QuanXian[5] = u'0';
    User.QuanXian[6] = u'0';
    EXPECT_FALSE(dmBakDb(*dm));
    EXPECT_FALSE(dmRestoreDb(*dm));
    // Each refusal shows one message and asks nothing else.
    EXPECT_EQ(ui->shown, (QStringList{QStringLiteral("提示:当前用户没有数据备份权限！"),
                                      QStringLiteral("提示:当前用户没有数据恢复权限！")}));
}

TEST_F(BackupDb, ARestoreBringsTheBackedUpSetBack)
{
    addNote(QStringLiteral("before"));
    // The change log goes with the books, as it was when backed up.
    const auto logRow = [this](const char *lsh) {
        // The key fills both note_key and note_number.
        exec({QStringLiteral("insert into shd_note_log (operation, note_key, note_number) values ('new', '%1', '%1')")
                  .arg(QLatin1String(lsh))});
    };
    logRow("before");
    // Totals gone wrong in the backup are made again from its notes.
    exec({QStringLiteral("delete from tj_rz"), QStringLiteral("delete from tj_hz")});
    const QString backup = backUp(QStringLiteral("set"));
    addNote(QStringLiteral("after"));
    logRow("after");
    // "after" sorts before "before", so both notes are present.
    ASSERT_EQ(notes(), (QStringList{QStringLiteral("after"), QStringLiteral("before")}));

    // The books are shared with a group; the backup was written with the usual mode.
    const QString data = ZtInfo.Path + QStringLiteral("data.mdb");
    const QFile::Permissions shared =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(data, shared));
    // The backup also carries ReadOther, so the check after the restore shows the data file keeps
    // its own mode rather than the backup's.
    ASSERT_TRUE(QFile::setPermissions(backup, shared | QFile::ReadOther));
    // Cleared so only the restore's prompts are compared.
    ui->shown.clear();
    // Answers in prompt order: the first warning, the file to open, then the second confirmation.
    ui->answerQueRen(true);
    ui->answerOpenFile(backup);
    ui->answerQueRen(true);
    ASSERT_TRUE(dmRestoreDb(*dm));
    EXPECT_EQ(QFile::permissions(data), shared);
    EXPECT_EQ(ui->shown,
              (QStringList{QStringLiteral("确认:此操作将会完全覆盖所选择的账套数据库，此操作不可挽回，请谨慎操作！"),
                           QStringLiteral("打开:请选择备份文件"),
                           QStringLiteral("确认:请再次确认，您要将要使用备份数据覆盖当前登录账套！！"),
                           QStringLiteral("提示:账套数据恢复成功！")}));
    // The temporary file used during the restore is gone after success.
    EXPECT_FALSE(QFile::exists(ZtInfo.Path + QStringLiteral("data.restore.tmp")));
    // The next query opens the restored file.
    EXPECT_EQ(notes(), QStringList{QStringLiteral("before")});
    EXPECT_EQ(scalar(NoteCountSql()), QStringLiteral("1"));
    // Only the backup's log row remains; the one written after it is gone.
    EXPECT_EQ(scalar(QStringLiteral("select list(note_key) from shd_note_log")), QStringLiteral("before"));
    EXPECT_TRUE(QFile::exists(backup)); // the backup itself is left as it was
}

TEST_F(BackupDb, RefusedRestoresLeaveTheDatabaseByteForByte)
{
    addNote(QStringLiteral("n1"));
    // Enough rows that a copy cut short still opens but has lost some of them.
    exec({QStringLiteral("execute block as declare i integer = 0; begin while (i < 4000) do begin "
                         "insert into spzl (id, spmc, xhgg, dw, dj) values (lpad(:i, 17, '0'), 'product ' || :i, "
                         "'', 'pc', 1.5); i = i + 1; end end")});
    const QString backup = backUp(QStringLiteral("good"));
    write(out.filePath(QStringLiteral("text.YqBak")), "这不是数据库\r\n");
    write(out.filePath(QStringLiteral("empty.YqBak")), QByteArray());
    const QByteArray whole = bytes(backup);
    const qsizetype page = 8192;
    // The cuts fall on whole 8192-byte pages: a 1,000,000-byte backup gives 1,000,000 / 2 / 8192 =
    // 61 pages, 499,712 bytes.
    write(out.filePath(QStringLiteral("half.YqBak")), whole.left(whole.size() / 2 / page * page));
    write(out.filePath(QStringLiteral("most.YqBak")), whole.left(whole.size() * 3 / 4 / page * page));
    // This copy ends part way through a page.
    write(out.filePath(QStringLiteral("odd.YqBak")), whole.left(whole.size() - 1000));

    const QString bad = QStringLiteral("所选文件不是合法的数据库文件！");
    const struct
    {
        QString file, message;
        // By default only the first confirmation and the open dialog are answered.
        bool secondQuestion = false;
        bool yes = true;
    } cases[] = {
        {out.filePath(QStringLiteral("text.YqBak")), bad},
        {out.filePath(QStringLiteral("empty.YqBak")), bad},
        {out.filePath(QStringLiteral("half.YqBak")), bad},
        {out.filePath(QStringLiteral("most.YqBak")), bad},
        {out.filePath(QStringLiteral("odd.YqBak")), bad},
        {AppInfo.DataPath + QStringLiteral("main.mdb"), bad},
        {dataFile, QStringLiteral("所选文件是当前账套正在使用的数据库，不能用来恢复！")},
        {out.filePath(QStringLiteral("missing.YqBak")), QString()},
        {backup, QString(), true, false}, // "no" to the second question
    };
    // The set's connection is closed first, so the bytes taken are the file as stored.
    dm->CloseSqlConZt();
    const QByteArray before = bytes(dataFile);
    ASSERT_FALSE(before.isEmpty());
    for (const auto &c : cases) {
        ui->tiShi.clear();
        ui->answerQueRen(true);
        ui->answerOpenFile(c.file);
        // Only the last case gets a second answer, its "no".
        if (c.secondQuestion)
            ui->answerQueRen(c.yes);
        EXPECT_FALSE(dmRestoreDb(*dm)) << c.file.toStdString();
        // A missing file and a "no" end the restore without any message.
        EXPECT_EQ(ui->tiShi, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.file.toStdString();
        EXPECT_TRUE(ui->errors.isEmpty());
        EXPECT_TRUE(bytes(dataFile) == before) << c.file.toStdString();
        // A refused restore leaves no temporary file behind.
        EXPECT_FALSE(QFile::exists(ZtInfo.Path + QStringLiteral("data.restore.tmp")));
    }
    // Cancelling either of the first two steps asks nothing more.
    ui->answerQueRen(false);
    EXPECT_FALSE(dmRestoreDb(*dm));
    ui->answerQueRen(true);
    // An empty name stands for a cancelled open dialog.
    ui->answerOpenFile(QString());
    EXPECT_FALSE(dmRestoreDb(*dm));
    EXPECT_TRUE(bytes(dataFile) == before);
    // This query reopens the set and finds the same single note.
    EXPECT_EQ(notes(), QStringList{QStringLiteral("n1")});
}

} // namespace
