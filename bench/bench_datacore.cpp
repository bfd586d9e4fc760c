// Fills an account set with a realistic volume and times the queries the list and statistics
// windows run: through the data module (dmGetSj2, which builds packets) and directly on the
// connection (exec and fetch every row), so the module's own overhead shows.
//
//   bench_datacore [--notes N] [--products N] [--partners N] [--keep DIR] [--fill-only]
//
// Without --keep the account set lives in a temporary folder and is removed afterwards; with it
// the filled database is kept in DIR and reused by the next run. --fill-only stops once it is filled.

#include "columns/DefaultColInfos.h"
#include "data/DemoData.h"
#include "data/SuJuMuKuai.h"
#include "columns/PagedList.h"
#include "data/YqClasses.h"
#include "common/Common.h"
#include "common/UiHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "BenchData.h"
#include <algorithm>
#include <cstdio>

namespace {

// Sorts a copy and takes the element at size / 2: for the seven runs used here that is index 3,
// the fourth fastest time.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the statement seven times, each run first through dmGetSj2 and then straight on the
// module's connection, and prints the two medians and their difference; if dmGetSj2 fails it
// returns before printing anything.
void timeQuery(TDm1 &dm, const char *label, const QString &sql)
{
    const int runs = 7;
    QVector<double> viaDm, direct;
    int rows = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // A new packet list in each run, so no run reuses the packets of the one before.
        QVector<TDataPacket> data;
        if (!dm.dmGetSj2({sql}, data))
            return;
        viaDm.append(t.nsecsElapsed() / 1e6);
        // The printed row count is that of the last run's first packet.
        rows = data[0].RecordCount();

        // The direct read gets its own clock start here, after the packets are built, so
        // dmGetSj2's time is not in it.
        t.restart();
        QSqlQuery q(dm.SqlConZt());
        q.setForwardOnly(true);
        // Forward only and high precision, as raw() in BenchTiming.h sets them, so the driver
        // keeps no rows for going back and does not turn numeric values into doubles.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.exec(sql);
        const int cols = q.record().count();
        // Every field of every row is asked for and thrown away, so the driver's conversion cost
        // counts in the direct time too.
        while (q.next())
            for (int c = 0; c < cols; ++c)
                (void)q.value(c);
        direct.append(t.nsecsElapsed() / 1e6);
    }
    const double a = median(viaDm), b = median(direct);
    // The overhead is the difference of the two medians, not the median of the per-run
    // differences.
    std::printf("%-34s %6d rows  dmGetSj2 %8.2f ms  direct %8.2f ms  overhead %6.2f ms\n", label, rows, a, b, a - b);
}

// The median time of one dmGetSj2 call with several queries, as a window makes it.
void timeCall(TDm1 &dm, const char *label, const QStringList &sqls)
{
    QVector<double> times;
    int rows = 0;
    for (int r = 0; r < 7; ++r) {
        QElapsedTimer t;
        t.start();
        QVector<TDataPacket> data;
        // On failure nothing is printed for this label.
        if (!dm.dmGetSj2(sqls, data))
            return;
        times.append(t.nsecsElapsed() / 1e6);
        // Rows of the last packet: with a count followed by a page, that is the page's rows and
        // not the single count row.
        rows = data.constLast().RecordCount();
    }
    std::printf("%-34s %6d rows  dmGetSj2 %8.2f ms\n", label, rows, median(times));
}

// The product list window's own statements: count plus one page in one call, as it loads.
void timeProductListWindow(TDm1 &dm)
{
    // The product list window's columns, from which RowSql, CountSql and PageSql build every
    // statement below.
    TCols_yq cols;
    SangPinLbzdSetPro(cols);
    const QString rowSql = RowSql(cols, QStringLiteral("spzl"), QString());
    const QString countSql = CountSql(QStringLiteral("spzl"), QString());
    QVector<TDataPacket> c;
    dm.dmGetSj2({countSql}, c);
    // The count statement's one value, read by its alias jls; it gives the page count and the
    // known total passed to PageSql.
    const int n = c[0].Value(0, QStringLiteral("jls")).toInt();
    const int pages = PagesCount(n, kDefaultPageSize);
    const QString key = QStringLiteral("ID");
    // known passes the total to PageSql: 0 for the first page and for the forward-read last page,
    // n where the count is at hand, so the two last-page lines time the same page built with and
    // without it.
    auto page = [&](int p, int known) { return PageSql(rowSql, cols, key, p, kDefaultPageSize, known).Sql; };
    std::printf("\nproduct list window (%d pages of %d)\n", pages, kDefaultPageSize);
    timeCall(dm, "open: count + first page", {countSql, page(1, 0)});
    timeCall(dm, "  count alone", {countSql});
    timeCall(dm, "  first page alone", {page(1, 0)});
    timeCall(dm, "last page: count + page", {countSql, page(pages, n)});
    timeCall(dm, "  last page alone", {page(pages, n)});
    timeCall(dm, "  last page read forward", {page(pages, 0)});
    // pages / 2 + 1: with 100 pages this is page 51.
    timeCall(dm, "middle page alone", {page(pages / 2 + 1, n)});
    // The lambda holds cols by reference, so this sort reaches only the page built in the next
    // call; every earlier line used the default order of cols.
    cols.SortField = QStringLiteral("DJ");
    cols.SortValue = QStringLiteral("asc");
    timeCall(dm, "sorted by price, first page", {page(1, 0)});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Three years of notes of five lines each, as the figures in the README were taken on.
    TDemoVolume v;
    // The default volume; --notes, --products and --partners change it, but it only matters when
    // the database is filled.
    v.notes = 100000;
    v.linesPerNote = 5;
    v.products = 5000;
    v.partners = 2000;
    v.employees = 20;
    v.firstDay = QDate(2023, 1, 1);
    v.lastDay = QDate(2025, 12, 31);
    QString keep;
    QStringList args = app.arguments();
    // --fill-only is taken out of the list first, so the key and value pairs below line up
    // wherever it stood.
    const bool fillOnly = args.removeAll(QStringLiteral("--fill-only")) > 0;
    // Arguments are read in pairs from index 1: an unknown key skips its value too, a last key
    // without a value is ignored, and a value that is not a number gives 0.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--notes")) v.notes = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--products")) v.products = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--partners")) v.partners = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--keep")) keep = args[i + 1];
    }

    // Errors are printed, not shown.
    UiHost host;
    host.error = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    host.tiShi = host.error;
    SetUiHost(host);

    QTemporaryDir tmp;
    // With --keep the books live in DIR and outlast the run; otherwise they are in tmp, which is
    // removed when main returns.
    const QString dir = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(dir);
    SetAppInfo(dir);
    QDir().mkpath(AppInfo.SetPath);
    const QString file = QDir(dir).filePath(QStringLiteral("data.mdb"));
    // An existing data.mdb is reused as it stands and not filled again, so the volume options only
    // shape the run that creates the file.
    const bool fresh = !QFile::exists(file);
    if (fresh && !QFile::copy(QStringLiteral(SHD_PROGRAM_DIR "/defzt/data.mdb"), file)) {
        std::fprintf(stderr, "cannot copy the template database\n");
        return 1;
    }
    // The copy is made readable and writable by its owner, whatever the template file's
    // permissions were.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    TDm1 dm;
    dm.Timer1().stop();
    QString reason;
    if (!dm.OpenSqlConZt(file, &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    if (fresh) {
        QElapsedTimer t;
        t.start();
        double notesWritten = 0;
        // The progress callback records the elapsed time when the last note is reported, so the
        // summary can split the note writing from the work that follows it.
        const bool filled = FillDemoData(dm.SqlConZt(), v, &reason, [&](int done, int total) {
            std::printf("\rnotes: %d", done);
            std::fflush(stdout);
            if (done == total)
                notesWritten = t.elapsed() / 1000.0;
        });
        if (!filled) {
            std::fprintf(stderr, "\n%s\n", qPrintable(reason));
            return 1;
        }
        std::printf(" (%d lines each), %d products, %d partners, %d employees in %.1f s (notes written in %.1f s, "
                    "then indices and totals)\n",
                    v.linesPerNote, v.products, v.partners, v.employees, t.elapsed() / 1000.0, notesWritten);
    }
    // --fill-only exits once the database is open and, when it was fresh, filled.
    if (fillOnly)
        return 0;

    const QString list = QStringLiteral(
        "select lsh, djbh, ywrq, khmc, jsr, djje, yhje, yinsje, yisje, ysye, yjq, yx, ysh, czy, lrsj, bz from shdzbst");
    QVector<TDataPacket> count;
    dm.dmGetSj2({QStringLiteral("select count(*) as jls from shdzbst")}, count);
    // The first value of the first row: the note count that bounds the last page below.
    const int n = count[0].Rows()[0][0].toInt();
    // The year filter is fixed to 2025, the last year of the default fill.
    const QString year = QStringLiteral(" where yx = 1 and ywrq >= '2025-1-1' and ywrq <= '2025-12-31'");
    std::printf("\n%d notes in the account set\n", n);
    timeQuery(dm, "note list, first page (50)", list + QStringLiteral(" order by lsh desc rows 1 to 50"));
    // The last page in the same order: rows n - 49 to n, e.g. 99951 to 100000 for the default
    // 100000 notes.
    timeQuery(dm, "note list, last page (50)",
              list + QStringLiteral(" order by lsh desc rows %1 to %2").arg(n - 49).arg(n));
    timeQuery(dm, "note count", QStringLiteral("select count(*) as jls from shdzbst"));
    // The eighth partner by id, so the filter names a partner that exists whatever the generator
    // called them; it is empty when there are fewer than eight.
    const QString customer = nthName(dm.SqlConZt(), "wldwzl", "dwmc", 8);
    timeQuery(dm, "customer filter, first page",
              list + QStringLiteral(" where khmc = %1 order by lsh desc rows 1 to 50").arg(QuotedStr(customer)));
    timeQuery(dm, "notes by day over a year",
              QStringLiteral("select ywrq rq, sum(djje) djze, sum(yhje) yhze, sum(yinsje) yinsze, sum(yisje) yisze, "
                             "sum(ysye) YSZYE, sum(ysfy) yfze from  shdzbst ") + year +
                  QStringLiteral(" group by ywrq order by ywrq asc"));
    timeQuery(dm, "sales lines by day over a year",
              QStringLiteral("select ywrq rq, sum(sl) zsl, sum(je) / sum(sl) pjj, sum(je) zje  from shdmxst ") + year +
                  QStringLiteral(" group by ywrq order by ywrq asc"));
    const QString products = QStringLiteral("select id, spmc, xhgg, dw, dj, bz, jm from spzl");
    QVector<TDataPacket> pc;
    dm.dmGetSj2({QStringLiteral("select count(*) as jls from spzl")}, pc);
    // The product count, for the product list's last page in the same way as the notes.
    const int np = pc[0].Rows()[0][0].toInt();
    timeQuery(dm, "product list, first page (50)", products + QStringLiteral(" order by spmc desc rows 1 to 50"));
    timeQuery(dm, "product list, last page (50)",
              products + QStringLiteral(" order by spmc desc rows %1 to %2").arg(np - 49).arg(np));
    timeQuery(dm, "product count", QStringLiteral("select count(*) as jls from spzl"));
    timeProductListWindow(dm);
    return 0;
}
