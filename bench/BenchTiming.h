#pragma once

// Timing helpers of the benchmarks: medians, two ways to one result run in turn, and a raw read.

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

inline double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double timeIt(int runs, const std::function<void()> &f)
{
    QVector<double> t;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        f();
        t << clock.nsecsElapsed() / 1e6;
    }
    return median(t);
}

// Two ways to the same result, run in turn so that a busy machine weighs on both alike; which one
// goes first alternates, since the first of a pair meets the colder caches.
// The processor time of the whole process (the embedded engine works in it), in ms: on a busy
// machine the time a statement waits for a processor shows in the wall clock, not here.
inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Pair
{
    double a = 0, b = 0;
    double aLow = 0, aHigh = 0, bLow = 0, bHigh = 0; // the spread of each
    double aCpu = 0, bCpu = 0;                       // medians of the processor time
    double ratio() const { return a / b; }
};
// b runs in the first runsB turns only (all of them when negative): a slow statement compared
// with a fast one need not run as often.
inline Pair compare(int runs, const std::function<void()> &a, const std::function<void()> &b, int runsB = -1)
{
    QVector<double> ta, tb, ca, cb;
    const auto time = [&](const std::function<void()> &f, QVector<double> &into) {
        QElapsedTimer clock;
        const double cpu = processCpuMs();
        clock.start();
        f();
        into << clock.nsecsElapsed() / 1e6;
        (&into == &ta ? ca : cb) << processCpuMs() - cpu;
    };
    const int nb = runsB < 0 ? runs : std::clamp(runsB, 1, runs);
    for (int r = 0; r < runs; ++r) {
        if (r % 2 == 0) {
            time(a, ta);
            if (r < nb)
                time(b, tb);
        } else {
            if (r < nb)
                time(b, tb);
            time(a, ta);
        }
    }
    const auto [aLow, aHigh] = std::minmax_element(ta.cbegin(), ta.cend());
    const auto [bLow, bHigh] = std::minmax_element(tb.cbegin(), tb.cend());
    return {median(ta), median(tb), *aLow, *aHigh, *bLow, *bHigh, median(ca), median(cb)};
}

// Runs the statements on the connection and reads every value of their `columns` columns: what
// the engine and driver cost, without asking the driver for the fields.
inline void raw(QSqlDatabase db, const QStringList &sqls, const QVector<int> &columns)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    for (int i = 0; i < sqls.size(); ++i) {
        if (!q.exec(sqls[i])) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(q.lastError().text()));
            return;
        }
        while (q.next())
            for (int c = 0; c < columns.value(i); ++c)
                (void)q.value(c);
        q.finish();
    }
}

} // namespace
