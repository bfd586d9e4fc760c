#pragma once

// The lines a started program writes for bench_startup when it reaches a milestone of its start.

#include <QAbstractItemView>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The milestone, the process's peak resident size so far, in KiB, and the processor time it has
// used, in microseconds. The memory is the high-water mark of its own (VmHWM): getrusage's maxrss
// starts from the size of the process that started this one, so it would hide any program smaller
// than bench_startup itself. The processor time, unlike the time on the clock, hardly depends on
// what else the machine runs.
void say(const char *line)
{
    long kib = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char text[256];
        while (std::fgets(text, sizeof text, status))
            if (std::sscanf(text, "VmHWM: %ld", &kib) == 1)
                break;
        std::fclose(status);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec
                     + usage.ru_stime.tv_usec;
    std::printf("%s %ld %ld\n", line, kib, cpu);
    std::fflush(stdout);
}

// Writes "painted" at the first paint of a window of class `windowClass`, and "listed" at the first
// paint of its grid DbGrd1 showing rows (the list of sets); ends the process once it has written
// every line `lines` asks for.
class Milestones : public QObject
{
public:
    Milestones(const char *windowClass, int lines) : fClass(windowClass), fLines(lines) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Paint || !w || !w->window()->inherits(fClass))
            return false;
        if (!fPainted) {
            fPainted = true;
            written("painted");
        }
        auto *grid = qobject_cast<QAbstractItemView *>(w->parentWidget());
        if (!fListed && grid && grid->objectName() == QLatin1String("DbGrd1") && w == grid->viewport()
            && grid->model() && grid->model()->rowCount() > 0) {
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

} // namespace
