#pragma once

// The lines a started program writes for bench_startup when it reaches a milestone of its start.

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The milestone and the process's peak resident size so far, in KiB.
void say(const char *line)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %ld\n", line, usage.ru_maxrss);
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

} // namespace
