// The note list's first page and a 20-line save, on the embedded engine and through a Firebird
// server on the loopback address, in one run on the same books (filled by the demo generator).
//
//   bench_network [--notes N]        (default 20000 notes)

#include "columns/DefaultColInfos.h"
#include "common/Common.h"
#include "common/UiHost.h"
#include "data/ClientDataSet.h"
#include "data/DemoData.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "data/AccountSets.h"
#include "documents/NoteWrites.h"
#include "documents/NoteList.h"
#include "documents/NoteEditing.h"
#include "columns/PagedList.h"
#include "data/User.h"

#include "BenchData.h"
#include "BenchTiming.h"
#include "FirebirdServer.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Median times in ms of the two operations on one connection.
struct Figures
{
    double firstPage = 0, save = 0;
};

Figures measure(TDm1 &dm)
{
    constexpr int runs = 15;
    Figures f;
    TCols_yq cols;
    SonHuoDanZbzdSetPro(cols);
    // The where clause of a default note filter, with a leading space so that it can follow the
    // table name.
    const QString source = u' ' + NoteFilterWhere(TNoteFilter());
    // Each run builds a new data set and paged list, so the time covers setting them up as well as
    // the count and the first page.
    f.firstPage = timeIt(runs, [&] {
        TClientDataSet cds;
        TPagedList list(&cds, &cols, QStringLiteral("lsh"));
        list.SetQuery(RowSql(cols, QStringLiteral("shdzbst"), source), CountSql(QStringLiteral("shdzbst"), source));
        list.Load();
    });

    TCols_yq cbzd;
    SonHuoDanCbzdSetPro(cbzd);
    const TColinfos_yq lineCols = StrGrdColumns(cbzd);
    const TLineColumns lie = FindLineColumns(lineCols);
    QVector<TLineRow> rows;
    QSqlQuery q(dm.SqlConZt());
    // The first 20 products by id become the lines, each with the same price, quantity and amount
    // strings.
    q.exec(QStringLiteral("select spmc, xhgg, dw from spzl order by id rows 1 to 20"));
    while (q.next())
        rows << TLineRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), QStringLiteral("2.50"),
                            QStringLiteral("2"), QStringLiteral("5.00"), QString()};
    q.finish();
    TNoteHeader zb;
    // Partner and employee are taken by position, so they exist whatever names the generator gave
    // them.
    zb.Khmc = nthName(dm.SqlConZt(), "wldwzl", "dwmc", 8);
    zb.Jsr = nthName(dm.SqlConZt(), "ygzl", "ygxm", 2);
    zb.Djje = zb.Yinsje = QStringLiteral("100.00");
    zb.Ywrq = QDate::currentDate();
    // Each run saves one more note, so each measure adds 15 notes; the loopback measure runs on
    // books the embedded one has already added to.
    f.save = timeIt(runs, [&] {
        const QStringList sqls = NoteSaveSql(NoteFromEntry(zb, rows, lie, 2), User.Name);
        TCommandInfo cmd;
        cmd.MessageID = Msg::RecordAdded;
        cmd.Par1 = QStringLiteral("shdzbst");
        QString lsh, reason;
        // A failed save is printed but its time still counts in the median.
        if (!dmDjbcA(dm, sqls, QStringList{NoteHeaderSql(cols, QStringLiteral("shdzbst"), kLshPlaceholder)},
                     QStringLiteral("shdzbst"), cmd, lsh, reason))
            std::fprintf(stderr, "save failed: %s\n", qPrintable(reason));
        // The module's command list is emptied after each save, so every run starts from an empty
        // list.
        dm.CmdList().Clear();
    });
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int notes = 20000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QLatin1String("--notes"))
            notes = args[i + 1].toInt();
    UiHost host;
    host.error = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    host.tiShi = host.error;
    SetUiHost(host);
    QString reason;
    // Checked before anything is copied, so a machine without the server stops at once.
    if (!FirebirdServer::Available(&reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }

    // The server computer's program folder: a copy of the built one with the books in data/shop.
    QTemporaryDir machine;
    // Both measures use the books in this copy, which is removed when main returns.
    if (!CopyDir(QStringLiteral(SHD_PROGRAM_DIR), machine.path(), &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    SetAppInfo(machine.path());
    User.Name = QStringLiteral("默认员工");
    const QString books = AppInfo.DataPath + QStringLiteral("shop/data.mdb");
    Figures embedded, loopback;
    {
        TDm1 dm;
        dm.Timer1().stop();
        TDataPacket list;
        // The books in data/shop are created through the set list first; FillDemoData then fills
        // them on the module's connection.
        if (!dmGetZtList(dm, list) || !dmXinJianZangTao(dm, QStringLiteral("门店"), QStringLiteral("shop"), QString(), false))
            return 1;
        TDemoVolume v;
        v.notes = notes;
        if (!FillDemoData(dm.SqlConZt(), v, &reason)) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 1;
        }
        std::printf("%d notes; median of 15 runs each\n", notes);
        // The embedded module is destroyed at the end of this block, before the server is started
        // on the same data folder.
        embedded = measure(dm);
    }
    FirebirdServer server(AppInfo.DataPath);
    if (!server.Start(&reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    {
        TDm1 dm;
        dm.Timer1().stop();
        // The second module reaches the same books through the server on the loopback address.
        dm.SetServer(QStringLiteral("127.0.0.1"), server.Port(), server.User(), server.Password());
        if (!dm.OpenSqlConZt(books, &reason)) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 1;
        }
        loopback = measure(dm);
    }
    server.Stop();
    std::printf("%-44s %9s %9s %7s\n", "", "embedded", "loopback", "ratio");
    // Ratios are loopback over embedded: 2.00x means the loopback run took twice the embedded
    // time.
    std::printf("%-44s %6.2f ms %6.2f ms %6.2fx\n", "note list, count and first page (50 notes)", embedded.firstPage,
                loopback.firstPage, loopback.firstPage / embedded.firstPage);
    std::printf("%-44s %6.2f ms %6.2f ms %6.2fx\n", "save a 20-line note (number, inserts, refresh)", embedded.save,
                loopback.save, loopback.save / embedded.save);
    return 0;
}
