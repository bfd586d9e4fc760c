// Times the program's start to the account-set window against the start of an empty Qt dialog
// (bench_empty_dialog, beside it, linked with Qt's widgets alone) to its first paint, and compares
// their peak memory there. Each run is a new process (libraries loaded, fonts found), the kinds
// taking turns; the figures are medians, with the lowest and highest, of the times from starting
// the process to the line it writes when it gets there, of the processor time and of the peak
// resident size it reports in that line.
//
//   bench_startup [--runs N]          (run under xvfb-run, or offscreen)
//
// The program runs as its main() runs it, from a copy of the built program folder whose list
// holds one set: the account-set window first, showing the list of sets. A start finds the copy
// of the list that the one before it left beside main.mdb; the first start after an installation
// finds none and reads main.mdb, which starts the database engine: that start is timed too, with
// the copy taken away before each of its runs.

#include "common/Common.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "data/AccountSets.h"
#include "platform/AppSetup.h"
#include "shell/StartUp.h"

#include "BenchTiming.h"
#include "StartupMilestones.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int program(int argc, char **argv, const QString &folder)
{
    QApplication app(argc, argv);
    Milestones m("TFrmZangTaoXuanZe", 2);
    app.installEventFilter(&m);
    return RunProgram(app, folder);
}

// Puts one set of books into the list of the program folder.
int setUp(int argc, char **argv, const QString &folder)
{
    QCoreApplication app(argc, argv);
    SetAppInfo(folder);
    UseOwnEngineLockFolder();
    TDm1 dm;
    QString reason;
    if (!dm.OpenSqlConZtLb(AppInfo.DataPath + QStringLiteral("main.mdb"), &reason)
        || !dmXinJianZangTao(dm, QStringLiteral("门店一"), QStringLiteral("shop1"), QString(), false)) {
        std::fprintf(stderr, "cannot make a set of books: %s\n", qPrintable(reason));
        return 1;
    }
    return 0;
}

struct Milestone
{
    double ms = 0;    // from the start of the process
    double mib = 0;   // its peak resident size by then
    double cpuMs = 0; // the processor time it used by then
};

// Starts `program` with `args` and returns when it wrote each named line.
QHash<QString, Milestone> timeChild(const QString &program, const QStringList &args, const QStringList &lines)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    QHash<QString, Milestone> at;
    while (at.size() < lines.size() && child.waitForReadyRead(30000))
        while (child.canReadLine()) {
            const double ms = clock.nsecsElapsed() / 1e6;
            const QStringList parts = QString::fromLatin1(child.readLine()).trimmed().split(u' ');
            at.insert(parts.value(0), {ms, parts.value(1).toDouble() / 1024, parts.value(2).toDouble() / 1000});
        }
    child.waitForFinished(5000);
    for (const QString &line : lines)
        if (!at.contains(line))
            std::fprintf(stderr, "%s %s: no \"%s\"\n", qPrintable(program), qPrintable(args.join(u' ')),
                         qPrintable(line));
    return at;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--program") == 0)
        return program(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && qstrcmp(argv[1], "--setup") == 0)
        return setUp(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    int runs = 9;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());

    // A program folder of its own.
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u'/';
    QString reason;
    for (const char *sub : {"data", "defzt"})
        if (!CopyDir(QStringLiteral(SHD_PROGRAM_DIR "/") + QLatin1String(sub), folder + QLatin1String(sub), &reason)) {
            std::fprintf(stderr, "cannot copy the program folder: %s\n", qPrintable(reason));
            return 1;
        }
    QDir().mkpath(folder + QStringLiteral("set"));
    // One set in the list, which also leaves the copy of the list a start finds. Made by a child:
    // a process's peak memory passes to the processes it starts, so this one stays small.
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--setup"), folder}) != 0)
        return 1;
    SetAppInfo(folder);

    // What any Qt program costs.
    const QString emptyDialog = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_empty_dialog");
    QVector<double> emptyPaint, emptyMib, programPaint, programListed, programMib, firstListed, firstMib;
    QVector<double> emptyCpu, programCpu, firstCpu;
    const QStringList painted{QStringLiteral("painted")};
    const QStringList both = painted + QStringList{QStringLiteral("listed")};
    const QStringList programArgs{QStringLiteral("--program"), folder};
    for (int r = 0; r < runs; ++r) {
        const QHash<QString, Milestone> e = timeChild(emptyDialog, {}, painted);
        const QHash<QString, Milestone> p = timeChild(QCoreApplication::applicationFilePath(), programArgs, both);
        QFile::remove(ZtListCopyFile());
        const QHash<QString, Milestone> f = timeChild(QCoreApplication::applicationFilePath(), programArgs, both);
        if (e.size() < 1 || p.size() < 2 || f.size() < 2)
            return 1;
        emptyPaint << e.value(QStringLiteral("painted")).ms;
        emptyMib << e.value(QStringLiteral("painted")).mib;
        programPaint << p.value(QStringLiteral("painted")).ms;
        programListed << p.value(QStringLiteral("listed")).ms;
        programMib << p.value(QStringLiteral("listed")).mib;
        firstListed << f.value(QStringLiteral("listed")).ms;
        firstMib << f.value(QStringLiteral("listed")).mib;
        emptyCpu << e.value(QStringLiteral("painted")).cpuMs;
        programCpu << p.value(QStringLiteral("listed")).cpuMs;
        firstCpu << f.value(QStringLiteral("listed")).cpuMs;
    }
    const auto line = [](const char *what, const QVector<double> &v, double base, const char *unit) {
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        std::printf("  %-40s %7.1f %s (%.1f-%.1f)", what, median(v), unit, *low, *high);
        if (base > 0)
            std::printf("  %.2fx", median(v) / base);
        std::printf("\n");
    };
    std::printf("start to first paint, median (lowest-highest) of %d runs each (platform %s)\n", runs,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"))));
    line("an empty Qt dialog", emptyPaint, 0, "ms");
    line("the program: the account-set window", programPaint, median(emptyPaint), "ms");
    line("the program: the list of sets shown", programListed, median(emptyPaint), "ms");
    line("first start (no copy): the list shown", firstListed, median(emptyPaint), "ms");
    std::printf("processor time to there (user and system; hardly changed by the machine's load)\n");
    line("an empty Qt dialog", emptyCpu, 0, "ms");
    line("the program, the list of sets shown", programCpu, median(emptyCpu), "ms");
    line("first start (no copy), the list shown", firstCpu, median(emptyCpu), "ms");
    std::printf("peak memory there\n");
    line("an empty Qt dialog", emptyMib, 0, "MiB");
    line("the program, the list of sets shown", programMib, median(emptyMib), "MiB");
    line("first start (no copy), the list shown", firstMib, median(emptyMib), "MiB");
    return 0;
}
