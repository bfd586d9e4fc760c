// Brings a database built from data.sql to the newest version with the program's own upgrade
// steps, so the template every new set is copied from never lags behind the steps.
//   shd_upgrade_template <file.mdb>
#include "data/SchemaVersion.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: shd_upgrade_template <file.mdb>\n");
        return 2;
    }
    QString reason;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("template"));
        db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        // The embedded engine checks no password.
        db.setUserName(QStringLiteral("sysdba"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            reason = db.lastError().text();
        else
            ok = RunUpgradeSteps(db, 1, {}, &reason);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("template"));
    if (!ok) {
        std::fprintf(stderr, "upgrading %s failed: %s\n", argv[1], qPrintable(reason));
        return 1;
    }
    return 0;
}
