// Times the sales statistics and the note reconciliation as their windows produce them (the read
// through the data module, the rows loaded and formatted, the totals and the chart's values) against
// the same SQL read raw on the connection, runs interleaved. Uses an account set bench_datacore
// filled and kept:
//
//   build/bench/bench_datacore --notes 1000000 --keep DIR      (once; 5 lines per note)
//   build/bench/bench_tonji DIR [--runs N] [--statistics]
//
// --statistics first recomputes the selectivity of every index (SET STATISTICS INDEX), as the
// program does in the background when a set opens and its notes have grown by half since.

#include "columns/DefaultColInfos.h"
#include "common/UiHost.h"
#include "data/ClientDataSet.h"
#include "data/IndexStatistics.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "reports/TonJi.h"
#include "reports/TonJiTiaoJian.h"

#include "BenchData.h"
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <optional>

namespace {

int Runs = 5;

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
    const Pair p = compare(Runs, [&] { rows = windowPath(dm, sql, cols, sums); },
                           [&] { raw(dm.SqlConZt(), {sql}, {columns}); });
    std::printf("%-30s %7d rows  window %9.1f ms  raw SQL %9.1f ms  ratio %.3f\n", label, rows, p.a, p.b, p.ratio());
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_tonji DIR [--runs N] [--statistics]\n");
        return 2;
    }
    const QString file = QDir(args[1]).filePath(QStringLiteral("data.mdb"));
    bool statistics = false;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--statistics"))
            statistics = true;
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            Runs = std::max(1, args[++i].toInt());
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
    if (statistics)
        refreshStatistics(dm.SqlConZt());

    QVector<TDataPacket> count;
    dm.dmGetSj2({QStringLiteral("select count(*) from shdzb"), QStringLiteral("select count(*) from shdcb")}, count);
    std::printf("%s notes, %s lines; median of %d runs each\n", qPrintable(count[0].Rows()[0][0].toString()),
                qPrintable(count[1].Rows()[0][0].toString()), Runs);

    TTonJiTiaoJian year;
    year.qiRi = QDate(2025, 1, 1);
    year.zhiRi = QDate(2025, 12, 31);
    TTonJiTiaoJian all = year;
    all.qiRi = QDate(2023, 1, 1);

    const struct
    {
        const char *label;
        TTonJiKind kind;
        const TTonJiTiaoJian *period;
    } statistics_[] = {
        {"detail by day, one year", TTonJiKind::MxAnRi, &year},
        {"detail by month, all years", TTonJiKind::MxAnYue, &all},
        {"detail by customer, one year", TTonJiKind::MxAnKeHu, &year},
        {"detail by product, one year", TTonJiKind::MxAnSangPin, &year},
        {"overall by day, one year", TTonJiKind::ZtAnRi, &year},
        {"overall by customer, one year", TTonJiKind::ZtAnKeHu, &year},
    };
    for (const auto &s : statistics_) {
        const TTonJiKindInfo &info = TonJiKindInfo(s.kind);
        TCols_yq cols;
        info.columns(cols);
        const QString sql =
            TonJiSql(s.kind, TiaoJianWhere(*s.period, info.detail ? TTiaoJianStyle::Lines : TTiaoJianStyle::Overall));
        timeStatement(dm, s.label, sql, cols, info.detail ? 4 : 7, TonJiSumFields(info.detail));
    }

    TTonJiTiaoJian customer = year;
    customer.customer.checked = true;
    customer.customer.name.text = nthName(dm.SqlConZt(), "wldwzl", "dwmc", 8);
    TCols_yq cols;
    SonHuoDanZbzdSetPro(cols);
    timeStatement(dm, "note reconciliation, 1 customer",
                  DuiZangSql(cols, QStringLiteral("shdzbst"), TiaoJianWhere(customer, TTiaoJianStyle::Notes)), cols,
                  cols.ColCount(), DuiZangSumFields(false));

    // A long list: the lines of three weeks (about 100,000 at this volume).
    TTonJiTiaoJian weeks;
    weeks.qiRi = QDate(2025, 1, 1);
    weeks.zhiRi = QDate(2025, 1, 21);
    SonHuoMinXiZbzdSetPro(cols);
    timeStatement(dm, "line reconciliation, 3 weeks",
                  DuiZangSql(cols, QStringLiteral("shdMxSt"), TiaoJianWhere(weeks, TTiaoJianStyle::Lines)), cols,
                  cols.ColCount(), DuiZangSumFields(true));
    return 0;
}
