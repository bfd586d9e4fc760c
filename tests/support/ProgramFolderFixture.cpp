/*
 * Gives each test a fresh program folder, a scripted UI host and a data module, and tears them
 * down in reverse order. The two helpers run SQL on the list database, opening its connection on
 * first use through the shared ensureOpen step. A statement runs inside a transaction that is
 * committed only when it succeeded, so a failed statement leaves nothing behind.
 */
#include "ProgramFolderFixture.h"

#include "data/YqClasses.h"

#include <QSqlError>
#include <QSqlQuery>

void ProgramFolderFixture::SetUp()
{
    // Globals are reset before SetAppInfo, so nothing an earlier test set can leak into AppInfo.
    ResetGlobals();
    folder = std::make_unique<TempProgramFolder>();
    ASSERT_TRUE(folder->isValid());
    SetAppInfo(folder->path());
    ui = std::make_unique<ScriptedUi>();
    dm = std::make_unique<TDm1>();
    // With the timer stopped, nothing fires between a test's steps unless the test drives it.
    dm->Timer1().stop();
}

void ProgramFolderFixture::TearDown()
{
    // The data module's connections point at main.mdb in the folder, so the module is released
    // before the folder is deleted.
    dm.reset();
    ui.reset();
    folder.reset();
    ResetGlobals();
}

namespace {
bool ensureOpen(TDm1 &dm)
{
    if (dm.SqlConZtLb().isOpen())
        return true;
    QString reason;
    const bool ok = dm.OpenSqlConZtLb(AppInfo.DataPath + QStringLiteral("main.mdb"), &reason);
    EXPECT_TRUE(ok) << reason.toStdString();
    return ok;
}
} // namespace

void ProgramFolderFixture::execZtLb(const QString &sql)
{
    if (!ensureOpen(*dm))
        return;
    QSqlDatabase db = dm->SqlConZtLb();
    ASSERT_TRUE(db.transaction());
    QSqlQuery q(db);
    const bool ok = q.exec(sql);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // The statement is released before the transaction ends.
    q.finish();
    if (ok)
        db.commit();
    else
        db.rollback();
}

TDataPacket ProgramFolderFixture::queryZtLb(const QString &sql)
{
    if (!ensureOpen(*dm))
        return {};
    QSqlQuery q(dm->SqlConZtLb());
    q.setForwardOnly(true);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return TDataPacket::FromQuery(q);
}
