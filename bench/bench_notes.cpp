// Times the delivery-note windows against a filled account set: the note list's page reads next to
// the same SQL run raw on the connection, the save of a 20-line note next to its bare inserts, and
// the editor opening a 200-line note. Run offscreen on a database filled by bench_datacore:
//
//   bench_datacore --notes 1000000 --keep DIR     (once; fills DIR/data.mdb)
//   bench_notes DIR [--save-only] [--runs N]
//
// --save-only times the save alone (the list scenarios count a million notes again and again).
//
// The database gains the notes this run saves (20 lines each) and one 200-line note.

#include "columns/DefaultColInfos.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "common/UiHost.h"
#include "data/ClientDataSet.h"
#include "data/IndexStatistics.h"
#include "data/DeliveryNote.h"
#include "data/NoteLog.h"
#include "data/SchemaVersion.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "documents/Numbering.h"
#include "documents/NoteWrites.h"
#include "documents/NoteList.h"
#include "documents/NoteEditing.h"
#include "documents/ui/SonHuoDanGuanLi.h"
#include "documents/ui/SonHuoDanXinXi.h"
#include "columns/PagedList.h"
#include "platform/MyStringGrid.h"
#include "data/User.h"

#include "BenchData.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// One list scenario: the first and the last page through the paged list (count and page in one
// read, the page loaded and formatted) next to the same two statements run raw, and the last
// page's statement alone.
void listScenario(TDm1 &dm, const char *label, const QString &where)
{
    TCols_yq cols;
    SonHuoDanZbzdSetPro(cols);
    TClientDataSet cds;
    TPagedList list(&cds, &cols, QStringLiteral("lsh"));
    const QString source = u' ' + where;
    list.SetQuery(RowSql(cols, QStringLiteral("shdzbst"), source), CountSql(QStringLiteral("shdzbst"), source));
    list.Load();
    const int count = list.RecordCount();
    const int pages = list.PagesCount();
    const auto pageSql = [&](int page) {
        return PageSql(list.RowSql(), cols, list.Key(), page, list.RecordInAPage(), page > 1 ? count : 0).Sql;
    };
    const int n = cols.ColCount();
    const int runs = 15;
    const Pair first = compare(runs, [&] { list.GoToPage(1); }, [&] { raw(dm.SqlConZt(), {list.CountSql(), pageSql(1)}, {1, n}); });
    const Pair last = compare(runs, [&] { list.GoToPage(qMax(1, pages)); },
                              [&] { raw(dm.SqlConZt(), {list.CountSql(), pageSql(qMax(1, pages))}, {1, n}); });
    const auto pageOnly = [&](int page) {
        return compare(
            runs,
            [&] {
                QVector<TDataPacket> d;
                dm.dmGetSj2({pageSql(page)}, d);
                if (PageSql(list.RowSql(), cols, list.Key(), page, list.RecordInAPage(), page > 1 ? count : 0).Reversed)
                    d[0].ReverseRows();
                cds.LoadFromPacket(d[0]);
                cols.FormatCds(cds);
            },
            [&] { raw(dm.SqlConZt(), {pageSql(page)}, {n}); });
    };
    const Pair firstPage = pageOnly(1);
    const Pair lastPage = pageOnly(qMax(1, pages));
    std::printf("%-20s %8d notes | count+first page %7.2f ms, raw %7.2f (%.2fx) | count+last page %7.2f, raw %7.2f "
                "(%.2fx)\n%-29s | first page alone %7.2f ms, raw %7.2f (%.2fx) | last page alone %7.2f, raw %7.2f "
                "(%.2fx)\n",
                label, count, first.a, first.b, first.ratio(), last.a, last.b, last.ratio(), "", firstPage.a,
                firstPage.b, firstPage.ratio(), lastPage.a, lastPage.b, lastPage.ratio());
}

// The first n products of the books, one line each.
QVector<TLineRow> lines(const QSqlDatabase &db, int n)
{
    QVector<TLineRow> rows;
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.exec(QStringLiteral("select spmc, xhgg, dw, dj from spzl order by id rows 1 to %1").arg(n));
    for (int i = 1; q.next(); ++i) {
        const Decimal price = Decimal::fromVariant(q.value(3)).value_or(Decimal());
        rows << TLineRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            FormatXiaoSu(2, price), QString::number(i), FormatXiaoSu(2, Decimal(i) * price), QString()};
    }
    return rows;
}

TNoteHeader header(const QSqlDatabase &db)
{
    TNoteHeader zb;
    zb.Djbh = QStringLiteral("x");
    zb.Khmc = nthName(db, "wldwzl", "dwmc", 8);
    zb.Jsr = nthName(db, "ygzl", "ygxm", 8);
    zb.Djje = zb.Yinsje = QStringLiteral("525.00");
    zb.Ywrq = QDate(2025, 6, 1);
    return zb;
}

void saveScenario(TDm1 &dm, int runs)
{
    TCols_yq zbzd, cbzd;
    SonHuoDanZbzdSetPro(zbzd);
    SonHuoDanCbzdSetPro(cbzd);
    const TColinfos_yq cols = StrGrdColumns(cbzd);
    const TLineColumns lie = FindLineColumns(cols);
    const QVector<TLineRow> rows = lines(dm.SqlConZt(), 20);
    const TNoteHeader zb = header(dm.SqlConZt());
    // A list window hears the broadcast, as when the editor was opened from it.
    TFrmSonHuoDanGuanLi listWindow;
    listWindow.ChuShiZhi();
    listWindow.show();
    // As a user finds it after typing a note: shown and counted.
    while (listWindow.IsSouCixianShi || listWindow.List().CountPending())
        QApplication::processEvents();

    QVector<double> saves, ticks;
    int serial = 0;
    const Pair save = compare(
        runs,
        [&] {
            QElapsedTimer part;
            part.start();
            // The note value the editor hands to the save routine.
            DeliveryNote note = NoteFromEntry(zb, rows, lie, 2);
            TCommandInfo cmd;
            cmd.MessageID = Msg::RecordAdded;
            cmd.Par1 = QStringLiteral("shdzbst");
            cmd.CtrlFormHandle = listWindow.Handle();
            QString reason;
            if (!SaveNote(dm, note, QStringList{NoteHeaderSql(zbzd, QStringLiteral("shdzbst"), kLshPlaceholder)},
                          QStringLiteral("shdzbst"), cmd, reason))
                std::fprintf(stderr, "save failed: %s\n", qPrintable(reason));
            saves << part.nsecsElapsed() / 1e6;
            part.restart();
            dm.Tick();
            ticks << part.nsecsElapsed() / 1e6;
        },
        [&] {
            const QString lsh = QStringLiteral("9%1%2")
                                    .arg(QCoreApplication::applicationPid() % 100000, 5, 10, QLatin1Char('0'))
                                    .arg(++serial, 11, 10, QLatin1Char('0'));
            QStringList sqls = NoteSaveSql(NoteFromEntry(zb, rows, lie, 2), User.Name);
            for (QString &s : sqls)
                s.replace(kLshPlaceholder, lsh).replace(kDjbhPlaceholder, QStringLiteral("RAW") + lsh);
            QSqlDatabase db = dm.SqlConZt();
            db.transaction();
            QSqlQuery q(db);
            for (const QString &s : sqls)
                if (!q.exec(s))
                    std::fprintf(stderr, "raw insert failed: %s\n", qPrintable(q.lastError().text()));
            db.commit();
        });
    // Where the time goes, each part alone.
    const QString someLsh = [&] {
        QSqlQuery q(dm.SqlConZt());
        q.exec(QStringLiteral("select first 1 lsh from shdzb order by lsh desc"));
        return q.next() ? q.value(0).toString() : QString();
    }();
    // Each of the save's reads timed inside a transaction, as the save runs it (an autocommitted
    // read would also time a commit of its own).
    const auto inTransaction = [&](const std::function<void(QSqlDatabase)> &f) {
        return timeIt(15, [&] {
            QSqlDatabase db = dm.SqlConZt();
            db.transaction();
            f(db);
            db.rollback();
        });
    };
    TBianHaoGuiZeInfo rule;
    const double ruleRead = inTransaction([&](QSqlDatabase db) { GetBianHaoGuiZe(db, QStringLiteral("shdzbst"), rule); });
    const double numbering = inTransaction([&](QSqlDatabase db) { MakeNewBianHao(db, rule, QStringLiteral("shdzbst")); });
    // The rule with the key below any record its triggers remember, as one read; then the one
    // query of the three master tables for such records.
    const double remembered = inTransaction([&](QSqlDatabase db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select b.stm, b.qz, b.bhw, b.gzm, (select bh from sj_bh(dateadd(-1 minute to current_timestamp))) "
                              "from rdb$database left join bhgz b on b.stm = 'shdzbst'"));
        const QString from = q.next() ? q.value(4).toString() : QString();
        QStringList parts;
        for (const char *table : {"wldwzl", "ygzl", "spzl"})
            parts << QStringLiteral("select id from %1 where id >= %2 and rdb$record_version = current_transaction")
                         .arg(QLatin1String(table), QuotedStr(from));
        q.exec(parts.join(QStringLiteral(" union all ")));
        while (q.next()) {
        }
    });
    // A transaction that reads one row and commits: what each autocommitted read adds.
    const double commit = timeIt(15, [&] { raw(dm.SqlConZt(), {QStringLiteral("select 1 from rdb$database")}, {1}); });
    const double refresh =
        timeIt(15, [&] { raw(dm.SqlConZt(), {NoteHeaderSql(zbzd, QStringLiteral("shdzbst"), someLsh)}, {zbzd.ColCount()}); });
    const double linesRead =
        timeIt(15, [&] { raw(dm.SqlConZt(), {NoteLinesSql(cbzd, QStringLiteral("shdcb"), someLsh)}, {cbzd.ColCount()}); });
    // The change log's row for a new note as the save writes it (the content taken from the saved
    // value, the row inserted), and as it was written with the note read back instead.
    DeliveryNote saved = NoteFromEntry(zb, rows, lie, 2);
    saved.Lsh = someLsh;
    saved.Number = QStringLiteral("LOG") + someLsh;
    const auto logRowTime = [&](bool fromValue) {
        return inTransaction([&](QSqlDatabase db) {
            TNoteLogWrite log(NoteOperation::SaveNew);
            if (fromValue)
                log.saved(saved);
            QString error;
            if (!log.before(db, {}, &error) || !log.write(db, {someLsh}, &error))
                std::fprintf(stderr, "log: %s\n", qPrintable(error));
        });
    };
    const double logRow = logRowTime(true);
    const double logRowReadBack = logRowTime(false);
    // The open list asks whether the new note meets its condition (the list's default one).
    const double filterCheck = timeIt(15, [&] {
        raw(dm.SqlConZt(),
            {QStringLiteral("select count(*) from shdzbst ") + NoteFilterWhere(TNoteFilter()) + QStringLiteral(" and lsh = ")
             + QuotedStr(someLsh)},
            {1});
    });
    std::printf("  parts: the number rule alone %.2f ms, the number search %.2f ms, the rule and remembered-record reads %.2f ms, "
                "the change log's row %.2f ms (with the note read back %.2f ms), an autocommitted one-row read %.2f ms, "
                "the refresh query %.2f ms, "
                "the list's condition %.2f ms, the lines query %.2f ms\n",
                ruleRead, numbering, remembered, logRow, logRowReadBack, commit, refresh, filterCheck, linesRead);
    std::printf("save a 20-line note (number, statements, refresh, broadcast to a list) %7.2f ms (%.2f-%.2f, cpu %.2f), "
                "bare inserts %7.2f ms (%.2f-%.2f, cpu %.2f) (%.2fx; cpu %.2fx); the save itself %7.2f ms, the "
                "broadcast %7.2f ms\n",
                save.a, save.aLow, save.aHigh, save.aCpu, save.b, save.bLow, save.bHigh, save.bCpu, save.ratio(),
                save.aCpu / save.bCpu, median(saves), median(ticks));
}

void editorScenario(TDm1 &dm)
{
    TCols_yq cbzd;
    SonHuoDanCbzdSetPro(cbzd);
    const TColinfos_yq cols = StrGrdColumns(cbzd);
    const TLineColumns lie = FindLineColumns(cols);
    const QString lsh = QStringLiteral("80000000000000200");
    dm.SqlConZt().exec(QStringLiteral("delete from shdzb where lsh = ") + QuotedStr(lsh));
    QStringList sqls = NoteSaveSql(NoteFromEntry(header(dm.SqlConZt()), lines(dm.SqlConZt(), 200), lie, 2), User.Name);
    for (QString &s : sqls)
        s.replace(kLshPlaceholder, lsh).replace(kDjbhPlaceholder, QStringLiteral("B200"));
    QString reason;
    if (!dm.dmExcSql(sqls, std::nullopt, reason, TCommandInfo()))
        std::fprintf(stderr, "200-line note: %s\n", qPrintable(reason));
    dm.CmdList().Clear();

    const double open = timeIt(5, [&] {
        auto *e = new TFrmSonHuoDanXinXi;
        e->DanJuXianShiFangShi = djmModify;
        e->fLSH = lsh;
        e->fIsShowModal = true;
        e->ChuShiZhi();
        e->show();
        auto *grid = e->findChild<TMyStringGrid *>(QStringLiteral("StrGrd1"));
        while (grid->rowCount() < 200 || grid->Cells(1, 199).isEmpty())
            QApplication::processEvents();
        delete e;
    });
    std::printf("open a 200-line note in the editor: %.2f ms to a filled grid\n", open);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_notes DIR   (DIR/data.mdb filled by bench_datacore --keep DIR)\n");
        return 2;
    }
    const QString dir = QDir(args[1]).absolutePath();
    const bool saveOnly = args.contains(QStringLiteral("--save-only"));
    // --runs N: the saves and bare inserts of each kind (15 by default).
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    const int runs = runsAt > 0 ? std::max(1, args.value(runsAt + 1).toInt()) : 15;
    UseBenchBooks(dir);

    TDm1 dm;
    dm.Timer1().stop();
    QString reason;
    if (!dm.OpenSqlConZt(ZtInfo.Path + QStringLiteral("data.mdb"), &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }

    {
        // A set filled by an older build gets the tables the program adds when it opens one.
        int version = 0;
        if (ReadSchemaVersion(dm.SqlConZt(), version, &reason) && version < NewestSchemaVersion()) {
            if (!RunUpgradeSteps(dm.SqlConZt(), version, {}, &reason)) {
                std::fprintf(stderr, "upgrade: %s\n", qPrintable(reason));
                return 1;
            }
            std::printf("upgraded the set from version %d to %d\n", version, NewestSchemaVersion());
        }
    }
    {
        // What opening the set does in the background.
        QElapsedTimer clock;
        clock.start();
        bool refreshed = false;
        RefreshStatisticsIfGrown(dm.SqlConZt(), refreshed, &reason);
        std::printf("index statistics %s (%.2f s); they count %lld notes\n",
                    refreshed ? "refreshed" : "up to date", clock.elapsed() / 1000.0,
                    NotesAtLastStatistics(dm.SqlConZt()));
    }
    if (saveOnly) {
        saveScenario(dm, runs);
        return 0;
    }
    std::printf("note list (50 to a page; default filter: valid notes)\n");
    TNoteFilter open;
    listScenario(dm, "open (all dates)", NoteFilterWhere(open));
    TNoteFilter month;
    month.Year = 2024;
    month.Month = 6;
    listScenario(dm, "month node 2024-06", NoteFilterWhere(month));
    TNoteFilter customer;
    customer.KeHu.checked = true;
    customer.KeHu.name.text = nthName(dm.SqlConZt(), "wldwzl", "dwmc", 8);
    listScenario(dm, "one customer", NoteFilterWhere(customer));

    {
        // As a user opens it: a large set shows its first page and counts in the background.
        QVector<double> shown, counted;
        bool background = false;
        for (int r = 0; r < 7; ++r) {
            TFrmSonHuoDanGuanLi w;
            w.ChuShiZhi();
            QElapsedTimer clock;
            clock.start();
            w.show();
            while (w.IsSouCixianShi)
                QApplication::processEvents();
            shown << clock.nsecsElapsed() / 1e6;
            background = w.List().CountInBackground();
            while (w.List().CountPending())
                QApplication::processEvents();
            counted << clock.nsecsElapsed() / 1e6;
        }
        std::printf("the list window shown to its first page with lines (date tree, %s): %.2f ms; the count "
                    "there %.2f ms after the start\n",
                    background ? "page, count in the background" : "count and page", median(shown),
                    median(counted));
    }
    saveScenario(dm, runs);
    editorScenario(dm);
    return 0;
}
