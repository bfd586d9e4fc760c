// One more computer for the network tests: connects to the server's account set and saves notes
// through the note operations as fast as it can, printing each number it got.
//
//   net_client PROGRAM_FOLDER HOST PORT SET_FOLDER NOTES TAG

#include "columns/DefaultColInfos.h"
#include "common/Common.h"
#include "common/UiHost.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "documents/NoteWrites.h"
#include "documents/NoteEditing.h"
#include "data/User.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7) {
        std::fprintf(stderr, "usage: net_client PROGRAM_FOLDER HOST PORT SET_FOLDER NOTES TAG\n");
        return 2;
    }
    UiHost host;
    host.error = [](const QString &t) { std::fprintf(stderr, "message: %s\n", qPrintable(t)); };
    host.tiShi = host.error;
    SetUiHost(host);
    SetAppInfo(a[1]);
    User.Name = QStringLiteral("默认员工");

    TDm1 dm;
    dm.Timer1().stop();
    // The server's user and password come from the program folder's settings, as in the program.
    dm.SetServer(a[2], a[3].toInt(), AppInfo.ServerUser, AppInfo.ServerPassword);
    QString reason;
    if (!dm.OpenSqlConZt(AppInfo.DataPath + a[4] + QStringLiteral("/data.mdb"), &reason)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(reason));
        return 1;
    }
    TCols_yq zbzd, cbzd;
    SonHuoDanZbzdSetPro(zbzd);
    SonHuoDanCbzdSetPro(cbzd);
    const TColinfos_yq cols = StrGrdColumns(cbzd);
    const TLineColumns lie = FindLineColumns(cols);
    const int notes = a[5].toInt();
    for (int i = 1; i <= notes; ++i) {
        TNoteHeader zb;
        zb.Khmc = QStringLiteral("客户") + a[6];
        zb.Jsr = User.Name;
        zb.Djje = zb.Yinsje = QStringLiteral("3.00");
        zb.Ywrq = QDate::currentDate();
        zb.Bz = a[6] + QString::number(i);
        const QVector<TLineRow> rows = {
            {QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"), QStringLiteral("1.50"), QStringLiteral("2"),
             QStringLiteral("3.00"), QString()}};
        const QStringList sqls = NoteSaveSql(NoteFromEntry(zb, rows, lie, 2), User.Name);
        TCommandInfo cmd;
        cmd.MessageID = Msg::RecordAdded;
        cmd.Par1 = QStringLiteral("shdzbst");
        QString lsh;
        if (!dmDjbcA(dm, sqls, QStringList{NoteHeaderSql(zbzd, QStringLiteral("shdzbst"), kLshPlaceholder)},
                     QStringLiteral("shdzbst"), cmd, lsh, reason)) {
            std::fprintf(stderr, "save %d: %s\n", i, qPrintable(reason));
            return 1;
        }
        std::printf("%s\n", qPrintable(lsh));
        std::fflush(stdout);
    }
    return 0;
}
