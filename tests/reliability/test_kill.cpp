// A power cut in the middle of a save: a child process writes notes (or files) through the
// program's own code in a loop, and is killed with SIGKILL at random moments, a share of them
// aimed at the database's commit. After every kill the books and files must be whole.
// The checks look only at what is on disk, never at how long anything took.

#include "AccountSetFixture.h"
#include "KillWorkload.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "data/YqClasses.h"
#include "users/Login.h"
#include "data/User.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <csignal>
#include <sched.h>
#include <fcntl.h>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace killtest;

namespace {

// A child killed inside the engine can leave the engine's shared lock memory waiting on a process
// that is gone. This test and its children keep their lock files to themselves, so that can never
// hold up the other tests running beside it.
const bool kOwnLockFolder = [] {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/shd-kill-locks-XXXXXX"));
    if (folder.isValid())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(folder.path()));
    return folder.isValid();
}();

// Starts the child and kills it when told; says whether it was still running.
class Child
{
public:
    Child(const QStringList &args, const QString &outputFile)
    {
        QList<QByteArray> bytes{QFile::encodeName(QStringLiteral(SHD_RELIABILITY_CHILD))};
        for (const QString &a : args)
            bytes.append(a.toUtf8());
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        const QByteArray out = QFile::encodeName(outputFile);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        fStarted = posix_spawn(&fPid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (fStarted && !fReaped)
            killNow();
    }

    bool started() const { return fStarted; }
    // False once the child has ended by itself.
    bool running()
    {
        if (fReaped)
            return false;
        if (waitpid(fPid, &fStatus, WNOHANG) == fPid)
            fReaped = true;
        return !fReaped;
    }
    // True when the kill is what ended it.
    bool killNow()
    {
        if (!fReaped) {
            ::kill(fPid, SIGKILL);
            waitpid(fPid, &fStatus, 0);
            fReaped = true;
        }
        return WIFSIGNALED(fStatus) && WTERMSIG(fStatus) == SIGKILL;
    }

private:
    pid_t fPid = 0;
    int fStatus = 0;
    bool fStarted = false;
    bool fReaped = false;
};

QString fileText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void pause(int microseconds)
{
    QThread::usleep(ulong(microseconds));
}

// Waits `delayUs` from the child's start, or (when aiming) until it is inside its `commit`-th
// commit plus up to `delayUs`; then kills. Returns the child's phase at its death; -1 when the
// child ended by itself.
int killChild(Child &child, Probe *probe, std::mt19937 &rng, bool aimAtCommit, int delayUs, int commit)
{
    QElapsedTimer clock;
    clock.start();
    if (aimAtCommit) {
        // Gives up aiming after a while; the kill then lands wherever the child is.
        // Polled without sleeping: a commit on a fast disk is over in well under a millisecond.
        while (child.running() && clock.elapsed() < 20000
               && !(probe->commits >= commit && probe->phase == Commit))
            sched_yield();
        const int extra = std::uniform_int_distribution<int>(0, delayUs)(rng);
        QElapsedTimer spin;
        spin.start();
        while (spin.nsecsElapsed() < qint64(extra) * 1000)
            ;
    } else {
        while (child.running() && clock.nsecsElapsed() < qint64(delayUs) * 1000)
            pause(100);
    }
    if (!child.killNow())
        return -1;
    return probe->phase;
}

// ---------------------------------------------------------------------------------------------

class KillDuringSaves : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        exec(setupStatements());
        User.Name = kHandler;
        dm->CloseSqlConZt();
        probeFile = folder->filePath(QStringLiteral("probe"));
        outputFile = folder->filePath(QStringLiteral("child.txt"));
    }

    // Everything that must hold after a kill: the set opens without a message, every note is
    // whole, no line lacks its note, no number is used twice, and the next save works.
    void checkBooks(std::mt19937 &rng, int kill)
    {
        const std::string where = "after kill " + std::to_string(kill);
        ui->shown.clear();
        TDataPacket users;
        ASSERT_TRUE(dmGetUserNameList(*dm, users)) << where;
        EXPECT_EQ(ui->shown, QStringList()) << where;

        const TDataPacket notes = query(QStringLiteral(
            "select z.lsh, z.bz, z.djje, count(c.xh), min(c.xh), max(c.xh), sum(c.je) from shdzb z "
            "left join shdcb c on c.lsh = z.lsh group by z.lsh, z.bz, z.djje"));
        for (const QVariantList &r : notes.Rows()) {
            const int lines = linesInRemark(r[1].toString());
            const QString lsh = r[0].toString();
            EXPECT_GE(lines, 1) << where << " note " << lsh.toStdString();
            EXPECT_EQ(r[3].toInt(), lines) << where << " note " << lsh.toStdString();
            EXPECT_EQ(r[4].toInt(), 1) << where << " note " << lsh.toStdString();
            EXPECT_EQ(r[5].toInt(), lines) << where << " note " << lsh.toStdString();
            EXPECT_EQ(Decimal::fromVariant(r[6]), Decimal::fromVariant(r[2])) << where << " note " << lsh.toStdString();
        }
        notesSeen = notes.RecordCount();
        linesSeen = scalar(QStringLiteral("select count(*) from shdcb")).toInt();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdcb c where not exists "
                                        "(select 1 from shdzb z where z.lsh = c.lsh)")),
                  QStringLiteral("0"))
            << where;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from (select djbh from shdzb group by djbh "
                                        "having count(*) > 1)")),
                  QStringLiteral("0"))
            << where;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) - count(distinct lsh) from shdzb")), QStringLiteral("0"))
            << where;

        QString lsh, reason;
        EXPECT_TRUE(saveNewNote(*dm, rng, std::uniform_int_distribution<int>(1, 30)(rng), lsh, reason))
            << where << ": " << reason.toStdString();
        EXPECT_EQ(ui->shown, QStringList()) << where;
        dm->CloseSqlConZt();
    }

    QString probeFile, outputFile;
    int notesSeen = 0, linesSeen = 0;
};

TEST_F(KillDuringSaves, TheBooksStayWholeAndTheNextSaveWorks)
{
    constexpr int kills = 100;
    std::mt19937 rng(20110227);
    Probe *probe = mapProbe(probeFile, true);
    ASSERT_NE(probe, nullptr);

    std::array<int, PhaseCount> byPhase{};
    int aimed = 0, operations = 0, commits = 0;
    for (int kill = 0; kill < kills; ++kill) {
        probe->phase = Starting;
        probe->commits = 0;
        probe->operations = 0;
        // Every third kill waits for a commit; the others strike at a random moment of the
        // child's life, its start and the opening of the database included.
        const bool aim = kill % 3 == 1;
        aimed += aim;
        Child child({QStringLiteral("notes"), AppInfo.AppPath, ZtInfo.Path, QString::number(rng()), probeFile},
                    outputFile);
        ASSERT_TRUE(child.started());
        const int phase = aim ? killChild(child, probe, rng, true, 3000, std::uniform_int_distribution<int>(1, 4)(rng))
                              : killChild(child, probe, rng, false,
                                          std::uniform_int_distribution<int>(0, 400000)(rng), 0);
        ASSERT_GE(phase, 0) << "the child stopped by itself:\n" << fileText(outputFile).toStdString();
        ++byPhase[phase];
        operations += probe->operations;
        commits += probe->commits;
        checkBooks(rng, kill);
        if (HasFatalFailure() || HasFailure())
            return;
    }

    // The database's own full validation finds no error. (Pages a killed write had allocated and
    // never used are reported as warnings: space, not data.)
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStandardPaths::findExecutable(QStringLiteral("gfix")),
               {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"), QStringLiteral("-user"),
                QStringLiteral("sysdba"), dataFile});
    ASSERT_TRUE(gfix.waitForFinished(120000));
    EXPECT_EQ(gfix.exitCode(), 0);
    const QString validation = QString::fromLocal8Bit(gfix.readAll());
    EXPECT_FALSE(validation.contains(QRegularExpression(QStringLiteral("Number of [a-z ]+ errors"))))
        << validation.toStdString();
    const QString warnings = validation.simplified();

    std::cout << "kills: " << kills << " (" << aimed << " aimed at a commit);";
    for (int p = 0; p < PhaseCount; ++p)
        if (byPhase[p])
            std::cout << " " << phaseName(p) << " " << byPhase[p] << ",";
    std::cout << " note operations completed by the children " << operations << ", commits begun " << commits
              << "; afterwards " << notesSeen << " notes with " << linesSeen << " lines, all whole; validation: "
              << (warnings.isEmpty() ? std::string("clean") : warnings.toStdString()) << "\n";
    RecordProperty("kills_inside_commit", byPhase[Commit]);
    // The aimed kills must have reached commits, or the test proves less than it says.
    EXPECT_GT(byPhase[Commit], 0);
}

// ---------------------------------------------------------------------------------------------

class KillDuringFileWrites : public ::testing::TestWithParam<FileKind>
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        Clock::SetNow([] { return QDateTime(QDate(2011, 3, 10), QTime(10, 0)); });
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        Clock::SetNow({});
        ResetGlobals();
    }
    QTemporaryDir dir;
};

TEST_P(KillDuringFileWrites, TheFileIsAlwaysTheOldOrTheNewWhole)
{
    const FileKind kind = GetParam();
    constexpr int kills = 100;
    std::mt19937 rng(19800101 + int(kind));
    const QString file = dir.filePath(QStringLiteral("target.") + fileKindName(kind));
    const QString probeFile = dir.filePath(QStringLiteral("probe"));
    const QString outputFile = dir.filePath(QStringLiteral("child.txt"));
    const QString scratch = dir.filePath(QStringLiteral("scratch"));
    ASSERT_TRUE(QDir().mkpath(scratch));
    Probe *probe = mapProbe(probeFile, true);
    ASSERT_NE(probe, nullptr);

    int generation = 0; // what the file holds
    if (kind != FileKind::ErrorLog) {
        ASSERT_TRUE(writeGeneration(kind, file, generation));
    }
    int insideWrite = 0, writes = 0;
    for (int kill = 0; kill < kills; ++kill) {
        probe->phase = Starting;
        Child child({fileKindName(kind), file, QString::number(generation + 1), probeFile}, outputFile);
        ASSERT_TRUE(child.started());
        // The kill comes once the child writes, somewhere in its next few writes.
        QElapsedTimer waited;
        waited.start();
        while (probe->phase == Starting && child.running() && waited.elapsed() < 20000)
            pause(50);
        const int phase = killChild(child, probe, rng, false, std::uniform_int_distribution<int>(0, 20000)(rng), 0);
        ASSERT_GE(phase, 0) << "the child stopped by itself:\n" << fileText(outputFile).toStdString();
        insideWrite += phase == Writing;
        writes += probe->operations;

        // The last generation the child finished, or the one it was writing.
        const int last = probe->generation;
        QFile f(file);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (bytes == generationBytes(kind, scratch, last + 1))
            generation = last + 1;
        else if (bytes == generationBytes(kind, scratch, last))
            generation = last;
        else
            FAIL() << "after kill " << kill << " the file is neither generation " << last << " nor " << last + 1
                   << " (" << bytes.size() << " bytes)";
    }
    if (kind == FileKind::Template) {
        rpt::Template t;
        QString reason;
        ASSERT_TRUE(rpt::loadTemplate(file, t, &reason)) << reason.toStdString();
        EXPECT_EQ(t, templateGeneration(generation));
    }
    // A kill between the write of the temporary file and its rename leaves that file beside the
    // target (whole, and ignored by the program); it is counted, not judged.
    const int leftOver = int(QDir(dir.path()).entryList({QFileInfo(file).fileName() + QStringLiteral(".*")},
                                                          QDir::Files).size());
    std::cout << fileKindName(kind).toStdString() << ": " << kills << " kills, " << insideWrite
              << " inside a write, " << writes << " whole writes, " << leftOver
              << " temporary files left beside it; the file always one whole generation\n";
    EXPECT_GT(insideWrite, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KillDuringFileWrites,
                         ::testing::Values(FileKind::Ini, FileKind::Columns, FileKind::ErrorLog, FileKind::Template),
                         [](const auto &info) { return fileKindName(info.param).toStdString(); });

} // namespace
