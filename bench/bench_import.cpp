// Times the import of a products workbook into empty books, as the import window runs it: reading
// the file, reading the existing records, checking every row, and writing them with their
// categories in one transaction.
//
//   bench_import [rows=10000] [runs=5]

#include "BenchTiming.h"

#include "columns/SheetReader.h"
#include "common/Common.h"
#include "common/UiHost.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "masterdata/MasterImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <sys/resource.h>

namespace {

// The process's CPU time so far, in ms: the embedded engine works in this process, so this is
// the import's own cost, whatever else the machine is doing.
double cpuMs()
{
    // User plus system time: the seconds and the microseconds of both are summed apart and scaled
    // to ms.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

QString loadAverage()
{
    // The first three fields of /proc/loadavg, the 1, 5 and 15 minute load averages, or "?" when
    // the file cannot be read.
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// Products in 60 categories three levels deep, as a shop's list has them.
bool writeWorkbook(const QString &file, int rows)
{
    // Header in row 0, products in rows 1 to rows; false when the workbook cannot be created or
    // closed, since workbook_close is where libxlsxwriter writes the file.
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "商品");
    const char *header[] = {"商品名称", "型号规格", "单位", "单价", "类别", "备注"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
    const char *units[] = {"个", "盒", "箱", "米", "套"};
    for (int r = 1; r <= rows; ++r) {
        // The name carries the row number zero-padded to five digits: row 42 gives 00042.
        const QByteArray name = QStringLiteral("商品%1").arg(r, 5, 10, QLatin1Char('0')).toUtf8();
        // The model from r % 12 + 3 and r % 7 * 10 + 10: row 42 gives 9 and 10.
        const QByteArray model = QStringLiteral("M%1×%2").arg(r % 12 + 3).arg(r % 7 * 10 + 10).toUtf8();
        // Three levels from r % 3, r % 4 and r % 5; since 3, 4 and 5 share no factor, r % 60 fixes
        // all three, so there are 60 distinct paths.
        const QByteArray path =
            QStringLiteral("大类%1/中类%2/小类%3").arg(r % 3).arg(r % 4).arg(r % 5).toUtf8();
        worksheet_write_string(ws, lxw_row_t(r), 0, name.constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 1, model.constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 2, units[r % 5], nullptr);
        // Prices repeat every 1000 rows: row 42 gives 42 / 4 + 0.5 = 11.
        worksheet_write_number(ws, lxw_row_t(r), 3, (r % 1000) / 4.0 + 0.5, nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 4, path.constData(), nullptr);
        // Every tenth row has a remark; the others leave that cell empty.
        if (r % 10 == 0)
            worksheet_write_string(ws, lxw_row_t(r), 5, "常备", nullptr);
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Positional arguments; a value that is not a number gives 0.
    const int rows = args.size() > 1 ? args[1].toInt() : 10000;
    const int runs = args.size() > 2 ? args[2].toInt() : 5;

    UiHost host;
    host.error = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    host.tiShi = host.error;
    SetUiHost(host);

    QTemporaryDir tmp;
    SetAppInfo(tmp.path());
    QDir().mkpath(AppInfo.SetPath);
    const QString workbook = tmp.filePath(QStringLiteral("products.xlsx"));
    if (!writeWorkbook(workbook, rows)) {
        std::fprintf(stderr, "cannot write the workbook\n");
        return 1;
    }
    std::printf("%d products, %.0f KB workbook, load average before: %s\n", rows, QFile(workbook).size() / 1024.0,
                qPrintable(loadAverage()));

    QVector<double> read, check, write, total, cpu;
    for (int run = 0; run < runs; ++run) {
        // Each run imports into its own fresh copy of the template, so every run starts from empty
        // books and must add all rows.
        const QString file = tmp.filePath(QStringLiteral("data%1.mdb").arg(run));
        if (!QFile::copy(QStringLiteral(SHD_PROGRAM_DIR "/defzt/data.mdb"), file)) {
            std::fprintf(stderr, "cannot copy the template database\n");
            return 1;
        }
        // The copy is made readable and writable by its owner, whatever the template file's
        // permissions.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TDm1 dm;
        dm.Timer1().stop();
        QString reason;
        if (!dm.OpenSqlConZt(file, &reason)) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 1;
        }

        QElapsedTimer clock;
        clock.start();
        // The wall clock and the CPU time start together before the file is read, so both cover
        // reading, checking and writing.
        const double cpuStart = cpuMs();
        QVector<TSheet> sheets;
        if (!ReadSheets(workbook, sheets, reason)) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 1;
        }
        const double tRead = clock.nsecsElapsed() / 1e6;
        TExistingRecords existing;
        // Reading the existing records falls in the check phase, between tRead and tCheck.
        if (!ReadExistingRecords(dm, TMasterKind::Products, existing))
            return 1;
        const QVector<QStringList> &sheet = sheets[0].Rows;
        // The rows after the header are checked with the mapping guessed from the header row;
        // sheet.value(0) gives an empty header when the sheet has no rows.
        const TImportPlan plan = CheckImportRows(TMasterKind::Products, sheet.mid(1), 2,
                                                 GuessImportMapping(TMasterKind::Products, sheet.value(0)), existing);
        const double tCheck = clock.nsecsElapsed() / 1e6;
        TImportResult result;
        // Any count of added rows other than rows is treated as a failure, so a run that left rows
        // out never reaches the medians.
        if (!RunImport(dm, plan, {}, QStringLiteral("bench"), 0, {}, result, reason) || result.Added != rows) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(reason));
            return 1;
        }
        const double tTotal = clock.nsecsElapsed() / 1e6;
        const double tCpu = cpuMs() - cpuStart;
        read << tRead;
        // The phases are differences of one clock, so read, check and write add up to the total.
        check << tCheck - tRead;
        write << tTotal - tCheck;
        total << tTotal;
        cpu << tCpu;
        std::printf("run %d: read %.0f ms, check %.0f ms, write %.0f ms, total %.0f ms, CPU %.0f ms (%d categories)\n",
                    run + 1, tRead, tCheck - tRead, tTotal - tCheck, tTotal, tCpu, result.Categories);
        // Closed before the next run copies a new file.
        dm.CloseSqlConZt();
    }
    // median (BenchTiming.h) takes the upper of the two middle values when runs is even.
    std::printf("median of %d: read %.0f ms, check %.0f ms, write %.0f ms, total %.0f ms, CPU %.0f ms; "
                "load average after: %s\n",
                runs, median(read), median(check), median(write), median(total), median(cpu), qPrintable(loadAverage()));
    return 0;
}
