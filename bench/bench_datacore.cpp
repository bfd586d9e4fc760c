// Fills an account set with a realistic volume and times the queries the list and statistics
// windows run: through the data module (dmGetSj2, which builds packets) and directly on the
// connection (exec and fetch every row), so the module's own overhead shows.
//
//   bench_datacore [--notes N] [--products N] [--partners N] [--keep DIR]
//
// Without --keep the account set lives in a temporary folder and is removed afterwards; with it
// the filled database is kept in DIR and reused by the next run.

#include "columns/DefaultColInfos.h"
#include "data/SuJuMuKuai.h"
#include "masterdata/PagedList.h"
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
#include <algorithm>
#include <cstdio>

namespace {

struct Volume
{
    int notes = 100000;
    int linesPerNote = 5;
    int products = 5000;
    int partners = 2000;
    int employees = 20;
};

bool run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql.left(300)));
        return false;
    }
    return true;
}

// Categories three levels deep (4 x 4 x 4) for one category table; returns the leaf numbers.
QStringList makeCategories(QSqlDatabase db, const QString &table, const QString &prefix)
{
    QStringList leaves;
    for (int a = 0; a < 4; ++a) {
        const QString la = QStringLiteral("%1%2").arg(prefix).arg(a);
        run(db, QStringLiteral("insert into %1 (lbbh, lbmc, flbh, cc) values ('%2', '%3类%4', null, 1)").arg(table, la, prefix).arg(a));
        for (int b = 0; b < 4; ++b) {
            const QString lb = la + QString::number(b);
            run(db, QStringLiteral("insert into %1 (lbbh, lbmc, flbh, cc) values ('%2', '子类%3', '%4', 2)").arg(table, lb).arg(b).arg(la));
            for (int c = 0; c < 4; ++c) {
                const QString lc = lb + QString::number(c);
                run(db, QStringLiteral("insert into %1 (lbbh, lbmc, flbh, cc) values ('%2', '末类%3', '%4', 3)").arg(table, lc).arg(c).arg(lb));
                leaves.append(lc);
            }
        }
    }
    return leaves;
}

bool fill(QSqlDatabase db, const Volume &v)
{
    QElapsedTimer t;
    t.start();
    if (!db.transaction())
        return false;
    const QStringList sp = makeCategories(db, QStringLiteral("spfl"), QStringLiteral("S"));
    const QStringList wl = makeCategories(db, QStringLiteral("wldwfl"), QStringLiteral("W"));
    const QStringList yg = makeCategories(db, QStringLiteral("ygfl"), QStringLiteral("Y"));
    // Leaf numbers are the category prefix and three digits 0-3: the i-th leaf is computable in SQL.
    auto leafExpr = [](const char *prefix, const char *var) {
        return QStringLiteral("'%1' || mod(%2 / 16, 4) || mod(%2 / 4, 4) || mod(%2, 4)").arg(QLatin1String(prefix), QLatin1String(var));
    };
    Q_UNUSED(sp);
    Q_UNUSED(wl);
    Q_UNUSED(yg);
    bool ok = run(db, QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "while (i < %1) do begin "
        "insert into spzl (id, spmc, xhgg, dw, dj, lbbh, jm) values ('P' || lpad(:i, 8, '0'), '商品' || lpad(:i, 6, '0'), "
        "'型号' || mod(:i, 7), '个', 1 + mod(:i, 100) / 4.0, %2, 'SP' || :i); i = i + 1; end end")
        .arg(v.products).arg(leafExpr("S", ":i")));
    ok = ok && run(db, QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "while (i < %1) do begin "
        "insert into wldwzl (id, dwmc, lxr, lxdh, lxdz, lbbh, jm) values ('W' || lpad(:i, 8, '0'), '客户' || lpad(:i, 6, '0'), "
        "'联系人', '0571-8888' || :i, '地址' || :i, %2, 'KH' || :i); i = i + 1; end end")
        .arg(v.partners).arg(leafExpr("W", ":i")));
    ok = ok && run(db, QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "while (i < %1) do begin "
        "insert into ygzl (id, ygxm, kdl, lbbh) values ('E' || lpad(:i, 8, '0'), '员工' || lpad(:i, 3, '0'), mod(:i, 2), %2); "
        "i = i + 1; end end")
        .arg(v.employees).arg(leafExpr("Y", ":i")));
    if (!ok || !db.commit())
        return false;
    std::printf("master data: %d products, %d partners, %d employees, 3 x 64 categories in %.1f s\n", v.products,
                v.partners, v.employees, t.elapsed() / 1000.0);

    // Notes over the three years 2023-2025, committed in chunks.
    const int chunk = 10000;
    for (int start = 0; start < v.notes; start += chunk) {
        if (!db.transaction())
            return false;
        ok = run(db, QStringLiteral(
            "execute block as declare i integer = %1; declare k integer; declare l varchar(17); "
            "declare amt numeric(18,4); begin "
            "while (i < %2) do begin "
            "l = '2' || lpad(i, 16, '0'); amt = 0; k = 1; "
            "insert into shdzb (lsh, djbh, khmc, jsr, cydw, ywrq, czy, yx, ysh) values (:l, 'No.' || lpad(:i, 9, '0'), "
            "'客户' || lpad(mod(:i * 7, %3), 6, '0'), '员工' || lpad(mod(:i, %4), 3, '0'), '', "
            "dateadd(mod(:i, 1095) day to date '2023-01-01'), '员工000', iif(mod(:i, 50) = 0, 0, 1), mod(:i, 2)); "
            "while (k <= %5) do begin "
            "insert into shdcb (lsh, xh, spmc, xhgg, dw, dj, sl, je) values (:l, :k, '商品' || lpad(mod(:i * 13 + :k, %6), 6, '0'), "
            "'型号' || mod(mod(:i * 13 + :k, %6), 7), '个', 2.5, :k, 2.5 * :k); amt = amt + 2.5 * k; k = k + 1; end "
            "update shdzb set djje = :amt, yinsje = :amt, yisje = iif(mod(:i, 3) = 0, 0, :amt) where lsh = :l; "
            "i = i + 1; end end")
            .arg(start).arg(std::min(start + chunk, v.notes)).arg(v.partners).arg(v.employees).arg(v.linesPerNote).arg(v.products));
        if (!ok || !db.commit())
            return false;
        std::printf("\rnotes: %d", std::min(start + chunk, v.notes));
        std::fflush(stdout);
    }
    std::printf(" (%d lines each) in %.1f s\n", v.linesPerNote, t.elapsed() / 1000.0);
    return true;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void timeQuery(TDm1 &dm, const char *label, const QString &sql)
{
    const int runs = 7;
    QVector<double> viaDm, direct;
    int rows = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        QVector<TDataPacket> data;
        if (!dm.dmGetSj2({sql}, data))
            return;
        viaDm.append(t.nsecsElapsed() / 1e6);
        rows = data[0].RecordCount();

        t.restart();
        QSqlQuery q(dm.SqlConZt());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.exec(sql);
        const int cols = q.record().count();
        while (q.next())
            for (int c = 0; c < cols; ++c)
                (void)q.value(c);
        direct.append(t.nsecsElapsed() / 1e6);
    }
    const double a = median(viaDm), b = median(direct);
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
        if (!dm.dmGetSj2(sqls, data))
            return;
        times.append(t.nsecsElapsed() / 1e6);
        rows = data.constLast().RecordCount();
    }
    std::printf("%-34s %6d rows  dmGetSj2 %8.2f ms\n", label, rows, median(times));
}

// The product list window's own statements: count plus one page in one call, as it loads.
void timeProductListWindow(TDm1 &dm)
{
    TCols_yq cols;
    SangPinLbzdSetPro(cols);
    const QString rowSql = RowSql(cols, QStringLiteral("spzl"), QString());
    const QString countSql = CountSql(QStringLiteral("spzl"), QString());
    QVector<TDataPacket> c;
    dm.dmGetSj2({countSql}, c);
    const int n = c[0].Value(0, QStringLiteral("jls")).toInt();
    const int pages = PagesCount(n, kDefaultPageSize);
    const QString key = QStringLiteral("ID");
    auto page = [&](int p, int known) { return PageSql(rowSql, cols, key, p, kDefaultPageSize, known).Sql; };
    std::printf("\nproduct list window (%d pages of %d)\n", pages, kDefaultPageSize);
    timeCall(dm, "open: count + first page", {countSql, page(1, 0)});
    timeCall(dm, "  count alone", {countSql});
    timeCall(dm, "  first page alone", {page(1, 0)});
    timeCall(dm, "last page: count + page", {countSql, page(pages, n)});
    timeCall(dm, "  last page alone", {page(pages, n)});
    timeCall(dm, "  last page read forward", {page(pages, 0)});
    timeCall(dm, "middle page alone", {page(pages / 2 + 1, n)});
    cols.SortField = QStringLiteral("DJ");
    cols.SortValue = QStringLiteral("asc");
    timeCall(dm, "sorted by price, first page", {page(1, 0)});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Volume v;
    QString keep;
    const QStringList args = app.arguments();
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
    const QString dir = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(dir);
    SetAppInfo(dir);
    QDir().mkpath(AppInfo.SetPath);
    const QString file = QDir(dir).filePath(QStringLiteral("data.mdb"));
    const bool fresh = !QFile::exists(file);
    if (fresh && !QFile::copy(QStringLiteral(SHD_PROGRAM_DIR "/defzt/data.mdb"), file)) {
        std::fprintf(stderr, "cannot copy the template database\n");
        return 1;
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    TDm1 dm;
    dm.Timer1().stop();
    QString reason;
    if (!dm.OpenSqlConZt(file, &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    if (fresh && !fill(dm.SqlConZt(), v))
        return 1;

    const QString list = QStringLiteral(
        "select lsh, djbh, ywrq, khmc, jsr, djje, yhje, yinsje, yisje, ysye, yjq, yx, ysh, czy, lrsj, bz from shdzbst");
    QVector<TDataPacket> count;
    dm.dmGetSj2({QStringLiteral("select count(*) as jls from shdzbst")}, count);
    const int n = count[0].Rows()[0][0].toInt();
    const QString year = QStringLiteral(" where yx = 1 and ywrq >= '2025-1-1' and ywrq <= '2025-12-31'");
    std::printf("\n%d notes in the account set\n", n);
    timeQuery(dm, "note list, first page (50)", list + QStringLiteral(" order by lsh desc rows 1 to 50"));
    timeQuery(dm, "note list, last page (50)",
              list + QStringLiteral(" order by lsh desc rows %1 to %2").arg(n - 49).arg(n));
    timeQuery(dm, "note count", QStringLiteral("select count(*) as jls from shdzbst"));
    timeQuery(dm, "customer filter, first page", list + QStringLiteral(" where khmc = '客户000007' order by lsh desc rows 1 to 50"));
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
    const int np = pc[0].Rows()[0][0].toInt();
    timeQuery(dm, "product list, first page (50)", products + QStringLiteral(" order by spmc desc rows 1 to 50"));
    timeQuery(dm, "product list, last page (50)",
              products + QStringLiteral(" order by spmc desc rows %1 to %2").arg(np - 49).arg(np));
    timeQuery(dm, "product count", QStringLiteral("select count(*) as jls from spzl"));
    timeProductListWindow(dm);
    return 0;
}
