// Times the program's start to the account-set window against an empty Qt window's start to its
// first paint. Each run is a new process (libraries loaded, the engine started, fonts found), the
// two kinds taking turns; the figures are medians of the times from starting the process to the
// line it writes when it gets there.
//
//   bench_startup [--runs N]          (run under xvfb-run, or offscreen)
//
// The program runs as its main() runs it, from a copy of the built program folder: the main window,
// then the start-up sequence, which opens the account-set window and reads the list of sets.

#include "common/Common.h"
#include "data/SuJuMuKuai.h"
#include "platform/AppSetup.h"
#include "shell/ZuCuangKou.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Writes "painted" at the first paint of a window of class `windowClass`, and "listed" once that
// window's notice has gone again (its list read; on a real display that may come before the
// window is first exposed); ends the process once it has written every line `lines` asks for.
class Milestones : public QObject
{
public:
    Milestones(const char *windowClass, int lines) : fClass(windowClass), fLines(lines) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !w->window()->inherits(fClass))
            return false;
        if (event->type() == QEvent::Paint && !fPainted) {
            fPainted = true;
            written("painted");
        } else if (event->type() == QEvent::Hide && !fListed && w->objectName() == QLatin1String("Panel1")) {
            fListed = true;
            written("listed");
        }
        return false;
    }

private:
    void written(const char *line)
    {
        say(line);
        if (++fWritten == fLines)
            _exit(0);
    }
    const char *fClass;
    int fLines;
    int fWritten = 0;
    bool fPainted = false;
    bool fListed = false;
};

int empty(int argc, char **argv)
{
    QApplication app(argc, argv);
    Milestones m("QWidget", 1);
    app.installEventFilter(&m);
    QWidget w;
    w.resize(600, 400);
    w.show();
    return app.exec();
}

int program(int argc, char **argv, const QString &folder)
{
    QApplication app(argc, argv);
    Milestones m("TFrmZangTaoXuanZe", 2);
    app.installEventFilter(&m);
    SetUpApplication(app);
    TDm1 dm1;
    TFrmZuCuangKou mainWindow;
    mainWindow.fProgramFolder = folder;
    mainWindow.showMaximized();
    return app.exec();
}

// Starts this program with `args` and returns the milliseconds from the start to each named line.
QHash<QString, double> timeChild(const QStringList &args, const QStringList &lines)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), args);
    QHash<QString, double> at;
    while (at.size() < lines.size() && child.waitForReadyRead(30000))
        while (child.canReadLine())
            at.insert(QString::fromLatin1(child.readLine()).trimmed(), clock.nsecsElapsed() / 1e6);
    child.waitForFinished(5000);
    for (const QString &line : lines)
        if (!at.contains(line))
            std::fprintf(stderr, "%s: no \"%s\"\n", qPrintable(args.join(u' ')), qPrintable(line));
    return at;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--empty") == 0)
        return empty(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--program") == 0)
        return program(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    int runs = 9;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());

    // A program folder of its own, so the program sees a first start every time.
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u'/';
    QString reason;
    for (const char *sub : {"data", "defzt"})
        if (!CopyDir(QStringLiteral(SHD_PROGRAM_DIR "/") + QLatin1String(sub), folder + QLatin1String(sub), &reason)) {
            std::fprintf(stderr, "cannot copy the program folder: %s\n", qPrintable(reason));
            return 1;
        }
    QDir().mkpath(folder + QStringLiteral("set"));

    QVector<double> emptyPaint, programPaint, programListed;
    for (int r = 0; r < runs; ++r) {
        const QStringList painted{QStringLiteral("painted")};
        const QHash<QString, double> e = timeChild({QStringLiteral("--empty")}, painted);
        const QHash<QString, double> p =
            timeChild({QStringLiteral("--program"), folder}, painted + QStringList{QStringLiteral("listed")});
        if (e.size() < 1 || p.size() < 2)
            return 1;
        emptyPaint << e.value(QStringLiteral("painted"));
        programPaint << p.value(QStringLiteral("painted"));
        programListed << p.value(QStringLiteral("listed"));
    }
    const double base = median(emptyPaint);
    std::printf("start to first paint, median of %d runs each (platform %s)\n", runs,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"))));
    std::printf("  an empty Qt window                      %7.1f ms\n", base);
    std::printf("  the program: the account-set window     %7.1f ms (%.2fx)\n", median(programPaint),
                median(programPaint) / base);
    std::printf("  the program: the list of sets read      %7.1f ms (%.2fx)\n", median(programListed),
                median(programListed) / base);
    return 0;
}
