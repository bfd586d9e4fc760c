// Times the sales statistics as their windows produce them (the read through the data module, the
// rows loaded and formatted, the totals and the chart's values), each from the running totals
// against the statement over the lines it replaces, runs interleaved; the note count from the
// totals against counting the notes; and the inserts of a 20-line note with the totals' triggers
// against the same inserts with the triggers off. Then the two reconciliations against their raw
// SQL. Uses an account set bench_datacore filled and kept:
//
//   build/bench/bench_datacore --notes 1000000 --keep DIR      (once; 5 lines per note)
//   build/bench/bench_statistics DIR [--runs N] [--statement-runs N] [--statistics] [--sql | --sql-only] [--upgrade]
//
// --statement-runs: how many of the runs also time the old statement (all by default); at a
// million notes each takes seconds.
//
// --sql prints each statistic's two statements (for the engine's plans in isql); --sql-only
// prints them and times nothing.
//
// --upgrade first brings books of an older schema version to the newest, as opening them in the
// program does (without the backup copy), and tells how long that took.
//
// --statistics first recomputes the selectivity of every index (SET STATISTICS INDEX), as the
// program does in the background when a set opens and its notes have grown by half since.

#include "columns/DefaultColInfos.h"
#include "common/UiHost.h"
#include "data/ClientDataSet.h"
#include "data/IndexStatistics.h"
#include "data/SchemaVersion.h"
#include "data/SuJuMuKuai.h"
#include "data/Totals.h"
#include "data/YqClasses.h"
#include "reports/Statistics.h"
#include "reports/Conditions.h"

#include "BenchData.h"
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <optional>

namespace {

int Runs = 5;
int StatementRuns = -1;

// What a window does with the statement: read, load, format, totals, the chart's values.
int windowPath(TDm1 &dm, const QString &sql, const TCols_yq &cols, const QStringList &sums)
{
    QVector<TDataPacket> data;
    if (!dm.dmGetSj2({sql}, data))
        return -1;
    TClientDataSet cds;
    cds.LoadFromPacket(data[0]);
    cols.FormatCds(cds);
    Decimal total;
    for (const QString &f : sums)
        total += cds.Sum(f);
    QVector<std::optional<double>> values;
    values.reserve(cds.RecordCount());
    const int f = cds.FieldIndex(sums.value(0));
    for (int r = 0; r < cds.RecordCount(); ++r) {
        const QVariant v = cds.Value(r, f);
        values.append(v.isValid() ? std::optional<double>(v.value<Decimal>().toDouble()) : std::nullopt);
    }
    return cds.RecordCount();
}

void timeStatement(TDm1 &dm, const char *label, const QString &sql, const TCols_yq &cols, int columns,
                   const QStringList &sums)
{
    int rows = 0;
    // Both ways read the lines: as often as the old statements.
    const Pair p = compare(StatementRuns < 0 ? Runs : StatementRuns, [&] { rows = windowPath(dm, sql, cols, sums); },
                           [&] { raw(dm.SqlConZt(), {sql}, {columns}); });
    std::printf("%-30s %7d rows  window %9.1f ms (cpu %.1f)  raw SQL %9.1f ms (cpu %.1f)  ratio %.3f\n", label, rows,
                p.a, p.aCpu, p.b, p.bCpu, p.ratio());
    std::fflush(stdout);
}

// What an account set's opening does in the background once the notes have grown by half.
void refreshStatistics(QSqlDatabase db)
{
    QElapsedTimer t;
    t.start();
    QString reason;
    if (!RefreshIndexStatistics(db, &reason))
        std::fprintf(stderr, "%s\n", qPrintable(reason));
    std::printf("index statistics recomputed in %.2f s (%lld notes)\n", t.elapsed() / 1000.0,
                NotesAtLastStatistics(db));
}

// The upgrade steps the books lack, timed; the progress goes to stderr.
bool upgrade(QSqlDatabase db)
{
    int version = 0;
    QString reason;
    if (!ReadSchemaVersion(db, version, &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return false;
    }
    if (version >= NewestSchemaVersion())
        return true;
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    QString last;
    const bool ok = RunUpgradeSteps(db, version, [&last](const QString &text) {
        if (text != last)
            std::fprintf(stderr, "%s\n", qPrintable(text));
        last = text;
    }, &reason);
    if (!ok) {
        std::fprintf(stderr, "upgrade failed: %s\n", qPrintable(reason));
        return false;
    }
    std::printf("upgraded from version %d to %d in %.1f s (cpu %.1f s)\n", version, NewestSchemaVersion(),
                t.elapsed() / 1000.0, double(std::clock() - cpu) / CLOCKS_PER_SEC);
    return true;
}

// The inserts of a 20-line note in one transaction, with the totals' triggers and with them off
// (switched between the timed runs), taking turns.
void timeUpkeep(TDm1 &dm)
{
    QSqlDatabase db = dm.SqlConZt();
    const QStringList triggers{QStringLiteral("shdzb_tj_ai"), QStringLiteral("shdzb_tj_au"), QStringLiteral("shdzb_tj_bd"),
                               QStringLiteral("shdcb_tj_ai"), QStringLiteral("shdcb_tj_au"), QStringLiteral("shdcb_tj_ad")};
    auto setTriggers = [&](bool active) {
        db.transaction();
        QSqlQuery q(db);
        for (const QString &t : triggers)
            q.exec(QStringLiteral("alter trigger %1 %2").arg(t, active ? QStringLiteral("active") : QStringLiteral("inactive")));
        db.commit();
    };
    const QString customer = nthName(db, "wldwzl", "dwmc", 8);
    const QString handler = nthName(db, "ygzl", "ygxm", 1);
    QStringList products;
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select first 20 spmc, xhgg from spzl order by id"));
        while (q.next())
            products << QuotedStr(q.value(0).toString()) + QStringLiteral(", ") + QuotedStr(q.value(1).toString());
    }
    int serial = 0;
    QStringList written[2]; // without, with the triggers
    auto save = [&](bool active) {
        const QString lsh = QStringLiteral("7%1").arg(++serial + QCoreApplication::applicationPid() * 1000, 16, 10, QLatin1Char('0'));
        db.transaction();
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq, djje, yinsje) "
                                   "values ('%1', 'U%1', %2, %3, '2025-6-15', 2000, 2000)")
                        .arg(lsh, QuotedStr(customer), QuotedStr(handler))))
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        for (int i = 0; i < products.size(); ++i)
            if (!q.exec(QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, dw, dj, sl, je) values ('%1', %2, %3, '个', 10, 10, 100)")
                            .arg(lsh).arg(i + 1).arg(products[i])))
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        db.commit();
        written[active] << lsh;
    };
    QVector<double> with, without;
    for (int r = 0; r < 2 * Runs; ++r) {
        for (bool active : {r % 2 == 0, r % 2 != 0}) {
            setTriggers(active);
            QElapsedTimer t;
            t.start();
            save(active);
            (active ? with : without) << t.nsecsElapsed() / 1e6;
        }
    }
    // The notes go again, each as it came: the totals stay those of the set's notes.
    for (bool active : {false, true}) {
        setTriggers(active);
        db.transaction();
        QSqlQuery q(db);
        for (const QString &lsh : written[active])
            q.exec(QStringLiteral("delete from shdzb where lsh = '%1'").arg(lsh));
        db.commit();
    }
    // What the next start folds: the notes with the triggers on, saved and deleted.
    qint64 journal = 0;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select count(*) from tj_rz")) && q.next())
            journal = q.value(0).toLongLong();
    }
    QString reason;
    QElapsedTimer fold;
    fold.start();
    const std::clock_t foldCpu = std::clock();
    if (!FoldTotals(db, &reason))
        std::fprintf(stderr, "%s\n", qPrintable(reason));
    std::printf("fold of %lld journal rows: %.1f ms (cpu %.1f)\n", journal, fold.nsecsElapsed() / 1e6,
                double(std::clock() - foldCpu) * 1000 / CLOCKS_PER_SEC);
    std::printf("20-line note inserts: with the totals %.2f ms, without %.2f ms (%.2fx)\n", median(with), median(without),
                median(with) / median(without));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_statistics DIR [--runs N] [--statement-runs N] [--statistics] [--sql | --sql-only] [--upgrade]\n");
        return 2;
    }
    const QString file = QDir(args[1]).filePath(QStringLiteral("data.mdb"));
    bool statistics = false, printSql = false, sqlOnly = false, upgradeFirst = false;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--statistics"))
            statistics = true;
        else if (args[i] == QLatin1String("--sql"))
            printSql = true;
        else if (args[i] == QLatin1String("--sql-only"))
            printSql = sqlOnly = true;
        else if (args[i] == QLatin1String("--upgrade"))
            upgradeFirst = true;
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            Runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--statement-runs") && i + 1 < args.size())
            StatementRuns = std::max(1, args[++i].toInt());
    }

    UiHost host;
    host.error = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    host.tiShi = host.error;
    SetUiHost(host);
    SetAppInfo(args[1]);
    QDir().mkpath(AppInfo.SetPath);

    TDm1 dm;
    dm.Timer1().stop();
    QString reason;
    if (!dm.OpenSqlConZt(file, &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    if (upgradeFirst && !upgrade(dm.SqlConZt()))
        return 1;
    if (statistics)
        refreshStatistics(dm.SqlConZt());

    QVector<TDataPacket> count;
    dm.dmGetSj2({QStringLiteral("select count(*) from shdzb"), QStringLiteral("select count(*) from shdcb")}, count);
    std::printf("%s notes, %s lines; median of %d runs each\n", qPrintable(count[0].Rows()[0][0].toString()),
                qPrintable(count[1].Rows()[0][0].toString()), Runs);

    TConditions year;
    year.fromDay = QDate(2025, 1, 1);
    year.toDay = QDate(2025, 12, 31);
    TConditions all = year;
    all.fromDay = QDate(2023, 1, 1);
    TConditions month = year;
    month.fromDay = QDate(2025, 6, 1);
    month.toDay = QDate(2025, 6, 30);
    // A period that is not whole months: its edge days come from the lines.
    TConditions ragged = year;
    ragged.fromDay = QDate(2025, 1, 17);
    ragged.toDay = QDate(2025, 12, 12);
    // The same filtered by a state: read from the totals kept by state.
    TConditions raggedAudited = ragged;
    raggedAudited.byAudit = true;
    raggedAudited.auditText = QStringLiteral("已审核");

    const struct
    {
        const char *label;
        TStatisticKind kind;
        const TConditions *period;
    } statistics_[] = {
        {"detail by day, one month", TStatisticKind::MxAnRi, &month},
        {"detail by day, one year", TStatisticKind::MxAnRi, &year},
        {"detail by month, all years", TStatisticKind::MxAnYue, &all},
        {"detail by year, all years", TStatisticKind::MxAnNian, &all},
        {"detail by customer, one year", TStatisticKind::MxAnKeHu, &year},
        {"detail by customer, 17 Jan-12 Dec", TStatisticKind::MxAnKeHu, &ragged},
        {"detail by handler, one year", TStatisticKind::MxAnJinSouRen, &year},
        {"detail by product, one year", TStatisticKind::MxAnSangPin, &year},
        {"detail by product, 17 Jan-12 Dec", TStatisticKind::MxAnSangPin, &ragged},
        {"detail by product, 17 Jan-12 Dec, audited", TStatisticKind::MxAnSangPin, &raggedAudited},
        {"detail by handler, 17 Jan-12 Dec", TStatisticKind::MxAnJinSouRen, &ragged},
        {"overall by customer, 17 Jan-12 Dec", TStatisticKind::ZtAnKeHu, &ragged},
        {"overall by day, one year", TStatisticKind::ZtAnRi, &year},
        {"overall by month, all years", TStatisticKind::ZtAnYue, &all},
        {"overall by year, all years", TStatisticKind::ZtAnNian, &all},
        {"overall by customer, one year", TStatisticKind::ZtAnKeHu, &year},
        {"overall by handler, one year", TStatisticKind::ZtAnJinSouRen, &year},
    };
    std::printf("%-42s %6s  %11s  %11s  %s\n", "statistic (window path)", "rows", "totals", "statement", "ratio");
    for (const auto &s : statistics_) {
        const TStatisticKindInfo &info = StatisticKindInfo(s.kind);
        TCols_yq cols;
        info.columns(cols);
        const QString old =
            StatisticSql(s.kind, ConditionWhere(*s.period, info.detail ? TConditionStyle::Lines : TConditionStyle::Overall));
        const TStatisticStatement now = StatisticStatement(s.kind, *s.period);
        if (printSql)
            std::printf("-- %s\n-- totals:\n%s;\n-- statement:\n%s;\n", s.label, qPrintable(now.sql), qPrintable(old));
        if (sqlOnly)
            continue;
        int rows = 0;
        const QStringList sums = StatisticSumFields(info.detail);
        const Pair p = compare(Runs, [&] { rows = windowPath(dm, now.sql, cols, sums); },
                               [&] { windowPath(dm, old, cols, sums); }, StatementRuns);
        std::printf("%-42s %6d  %8.1f ms (%.1f-%.1f) cpu %.1f  %8.1f ms (%.1f-%.1f) cpu %.1f  %.3f%s\n", s.label,
                    rows, p.a, p.aLow, p.aHigh, p.aCpu, p.b, p.bLow, p.bHigh, p.bCpu, p.ratio(),
                    now.slow ? " (statement)" : "");
        std::fflush(stdout);
    }
    if (sqlOnly)
        return 0;
    {
        const Pair p = compare(Runs, [&] { raw(dm.SqlConZt(), {NoteCountSql()}, {1}); },
                               [&] { raw(dm.SqlConZt(), {QStringLiteral("select count(*) from shdzb")}, {1}); },
                               StatementRuns);
        std::printf("%-42s %6d  %8.1f ms (%.1f-%.1f) cpu %.1f  %8.1f ms (%.1f-%.1f) cpu %.1f  %.3f\n", "note count", 1,
                    p.a, p.aLow, p.aHigh, p.aCpu, p.b, p.bLow, p.bHigh, p.bCpu, p.ratio());
    }
    timeUpkeep(dm);

    TConditions customer = year;
    customer.customer.checked = true;
    customer.customer.name.text = nthName(dm.SqlConZt(), "wldwzl", "dwmc", 8);
    TCols_yq cols;
    SonHuoDanZbzdSetPro(cols);
    timeStatement(dm, "note reconciliation, 1 customer",
                  ReconciliationSql(cols, QStringLiteral("shdzbst"), ConditionWhere(customer, TConditionStyle::Notes)), cols,
                  cols.ColCount(), ReconciliationSumFields(false));

    // A long list: the lines of three weeks (about 100,000 at this volume).
    TConditions weeks;
    weeks.fromDay = QDate(2025, 1, 1);
    weeks.toDay = QDate(2025, 1, 21);
    SonHuoMinXiZbzdSetPro(cols);
    timeStatement(dm, "line reconciliation, 3 weeks",
                  ReconciliationSql(cols, QStringLiteral("shdMxSt"), ConditionWhere(weeks, TConditionStyle::Lines)), cols,
                  cols.ColCount(), ReconciliationSumFields(true));
    return 0;
}
