#include "AccountSetFixture.h"

#include "data/YqClasses.h"
#include "common/Common.h"

void AccountSetFixture::SetUp()
{
    ResetGlobals();
    folder = std::make_unique<TempProgramFolder>();
    ASSERT_TRUE(folder->isValid());
    SetAppInfo(folder->path());
    const QString zt = AppInfo.DataPath + QStringLiteral("test/");
    QString reason;
    ASSERT_TRUE(CopyDir(AppInfo.AppPath + QStringLiteral("defzt"), zt, &reason)) << reason.toStdString();
    ZtInfo.Name = QStringLiteral("测试账套");
    ZtInfo.Path = zt;
    ZtInfo.DirName = QStringLiteral("test");
    ZtInfo.IniFile = zt + QStringLiteral("Set.Ini");
    dataFile = zt + QStringLiteral("data.mdb");

    ui = std::make_unique<ScriptedUi>();
    dm = std::make_unique<TDm1>();
    dm->Timer1().stop();
    ASSERT_TRUE(dm->OpenSqlConZtLb(AppInfo.DataPath + QStringLiteral("main.mdb"), &reason)) << reason.toStdString();
    ASSERT_TRUE(dm->OpenSqlConZt(dataFile, &reason)) << reason.toStdString();
}

void AccountSetFixture::TearDown()
{
    dm.reset();
    ui.reset();
    folder.reset();
    ResetGlobals();
}

void AccountSetFixture::exec(const QStringList &sqls)
{
    QString reason;
    ASSERT_TRUE(dm->dmExcSql(sqls, std::nullopt, reason, TCommandInfo())) << reason.toStdString();
    dm->CmdList().Clear();
}

TDataPacket AccountSetFixture::query(const QString &sql)
{
    QVector<TDataPacket> data;
    EXPECT_TRUE(dm->dmGetSj2({sql}, data)) << sql.toStdString();
    return data.value(0);
}

QString AccountSetFixture::scalar(const QString &sql)
{
    const TDataPacket p = query(sql);
    return p.RecordCount() > 0 ? p.Rows()[0][0].toString() : QString();
}
