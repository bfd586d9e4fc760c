/*
 * Tests the upgrade of a first-version account set to the newest schema. The fixture swaps the
 * fixture's database for a copy of a first-version file and adds rows of every kind. It records
 * the columns each table had then and every row as text, then reopens the file. The tests then
 * check several things: the upgraded schema against the template, the backup left beside the set,
 * price history for older notes, operator rights, password hashes, progress messages, a file left
 * byte-for-byte unchanged when any step fails, and the refusal of a newer program's set.
 */
#include "AccountSetFixture.h"

#include "common/Common.h"
#include "common/PasswordHash.h"
#include "data/SchemaVersion.h"
#include "data/PriceHistoryIndex.h"
#include "data/SqlTransaction.h"
#include "data/YqClasses.h"
#include "documents/PriceHistory.h"
#include "users/Login.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    // A file that can't be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The set of books of the fixture replaced by one of the first version holding a few rows of
// every kind, written before the version existed.
class SchemaVersion : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // The connection is closed first so the fixture's file can be removed and replaced by the
        // first-version copy.
        dm->CloseSqlConZt();
        ASSERT_TRUE(QFile::remove(dataFile));
        ASSERT_TRUE(QFile::copy(QStringLiteral(SHD_V1_DATABASE), dataFile));
        // The copy is made readable and writable by its owner whatever permissions the source had,
        // since the upgrade writes to it.
        QFile(dataFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QString reason;
        ASSERT_TRUE(dm->OpenSqlConZt(dataFile, &reason)) << reason.toStdString();
        // A partner in a category, an employee, a product, a valid note with one line and a void
        // note (yx 0).
        exec({QStringLiteral("insert into wldwfl (lbbh, lbmc, flbh, cc) values ('W', '客户', null, 1)"),
              QStringLiteral("insert into wldwzl (id, dwmc, lbbh) values ('w1', '甲公司', 'W')"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('001', '默认员工', 1)"),
              QStringLiteral("insert into spzl (id, spmc, xhgg) values ('p1', '扳手', 'M3')"),
              QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq, djje, yinsje, yisje) "
                             "values ('1', 'No.1', '甲公司', '默认员工', '2011-3-10', 25, 25, 5)"),
              QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, dj, sl, je) values ('1', 1, '扳手', 'M3', 2.5, 10, 25)"),
              QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq, yx) values ('2', 'No.2', '甲公司', '默认员工', '2011-4-1', 0)")});
        // The columns of the first version: later ones add columns of their own.
        for (const QString &table : AccountSetTables()) {
            QStringList names;
            // Each table's columns come from the catalog in their defined order, so allRows
            // ignores any column an upgrade adds later.
            const TDataPacket fields = query(QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                                            "where rdb$relation_name = '%1' order by rdb$field_position")
                                                 .arg(table.toUpper()));
            for (const QVariantList &row : fields.Rows())
                names << row.value(0).toString();
            columns[table] = names.join(QStringLiteral(", "));
        }
        // Snapshot taken before reopening; tests compare allRows() with it after their upgrade or
        // failed attempt.
        rowsBefore = allRows();
        dm->CloseSqlConZt();
        ASSERT_TRUE(dm->OpenSqlConZt(dataFile, &reason)) << reason.toStdString();
    }

    // Every row of every table the first version has, as text.
    QStringList allRows()
    {
        QStringList rows;
        for (const QString &table : AccountSetTables()) {
            // order by 1 sorts each table by its first column, so the two snapshots line up row
            // for row.
            const TDataPacket p = query(QStringLiteral("select %1 from %2 order by 1").arg(columns.value(table), table));
            for (const QVariantList &row : p.Rows()) {
                QStringList cells{table};
                for (const QVariant &v : row)
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                rows << cells.join(u'|');
            }
        }
        return rows;
    }

    int version()
    {
        int v = 0;
        QString reason;
        // EXPECT rather than ASSERT: on failure the test goes on and 0 comes back, which then
        // mismatches the expected version.
        EXPECT_TRUE(ReadSchemaVersion(dm->SqlConZt(), v, &reason)) << reason.toStdString();
        return v;
    }

    QStringList backups() const
    {
        // Backups are the *.YqBak files in the set's folder; tests count them and open them by
        // name.
        return QDir(ZtInfo.Path).entryList({QStringLiteral("*.YqBak")}, QDir::Files);
    }

    QMap<QString, QString> columns;
    QStringList rowsBefore;
};

// The tables, columns, triggers, procedures and indexes of a database, one line each.
QStringList schemaOf(QSqlDatabase db)
{
    QStringList lines;
    // Five catalog queries, each row tagged with its kind in the first column. System objects are
    // left out by their flag.
    const char *queries[] = {
        "select 'field', trim(r.rdb$relation_name), trim(r.rdb$field_name), f.rdb$field_type, "
        "coalesce(f.rdb$character_length, f.rdb$field_length), coalesce(f.rdb$field_scale, 0), "
        "coalesce(r.rdb$null_flag, 0) from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
        "where coalesce(r.rdb$system_flag, 0) = 0",
        "select 'trigger', trim(rdb$trigger_name), trim(rdb$relation_name), rdb$trigger_type, rdb$trigger_inactive "
        "from rdb$triggers where coalesce(rdb$system_flag, 0) = 0",
        "select 'procedure', trim(rdb$procedure_name) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0",
        "select 'index', trim(rdb$index_name), trim(rdb$relation_name), coalesce(rdb$unique_flag, 0), "
        "coalesce(rdb$index_type, 0) from rdb$indices where coalesce(rdb$system_flag, 0) = 0",
        "select 'sequence', trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0",
    };
    QSqlQuery q(db);
    for (const char *sql : queries) {
        EXPECT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            lines << cells.join(u'|');
        }
    }
    // Sorting makes the result independent of creation order, so an upgraded set and the template
    // compare equal when they hold the same objects.
    lines.sort();
    return lines;
}

TEST_F(SchemaVersion, AFirstVersionSetIsUpgradedToWhatTheTemplateIsAndKeepsEveryRow)
{
    ASSERT_EQ(version(), 1);
    EXPECT_EQ(UpgradeAccountSet(*dm, dataFile), TSchemaCheck::Upgraded);
    EXPECT_EQ(version(), NewestSchemaVersion());
    EXPECT_EQ(allRows(), rowsBefore);
    // A successful upgrade shows no message.
    EXPECT_TRUE(ui->shown.isEmpty()) << ui->shown.join(u'\n').toStdString();
    // The page cache is taken from the header when the file is next opened.
    dm->CloseSqlConZt();
    QString reason;
    ASSERT_TRUE(dm->OpenSqlConZt(dataFile, &reason)) << reason.toStdString();
    // The value 65536 shows only after reopening, because the page cache is read from the header.
    EXPECT_EQ(scalar(QStringLiteral("select mon$page_buffers from mon$database")), QStringLiteral("65536"));

    // The copy beside the set is the set as it was: still the first version.
    ASSERT_EQ(backups().size(), 1);
    // The single backup is opened on the temporary connection and still reads version 1.
    ASSERT_TRUE(dm->OpenSqlConTemp(ZtInfo.Path + backups()[0], &reason)) << reason.toStdString();
    int backupVersion = 0;
    EXPECT_TRUE(ReadSchemaVersion(dm->SqlConTemp(), backupVersion));
    EXPECT_EQ(backupVersion, 1);

    // Upgraded books and new books are alike.
    ASSERT_TRUE(dm->OpenSqlConTemp(AppInfo.AppPath + QStringLiteral("defzt/data.mdb"), &reason)) << reason.toStdString();
    int templateVersion = 0;
    EXPECT_TRUE(ReadSchemaVersion(dm->SqlConTemp(), templateVersion));
    EXPECT_EQ(templateVersion, NewestSchemaVersion());
    // Field types, sizes, scales and nullability, triggers, procedures, indexes and sequences must
    // all match the template's.
    EXPECT_EQ(schemaOf(dm->SqlConZt()), schemaOf(dm->SqlConTemp()));
    dm->SqlConTemp().close();

    // Opened again, it is current and nothing more is copied.
    EXPECT_EQ(UpgradeAccountSet(*dm, dataFile), TSchemaCheck::Current);
    EXPECT_EQ(backups().size(), 1);
}

TEST_F(SchemaVersion, TheLinesOfNotesWrittenBeforeTheUpgradeHaveTheirPriceHistory)
{
    // Beside the fixture's valid note 1 (扳手 M3): a line without a model, a void note's line, and
    // a note of another customer.
    exec({QStringLiteral("insert into wldwzl (id, dwmc, lbbh) values ('w2', '乙公司', 'W')"),
          QStringLiteral("insert into shdcb (lsh, xh, spmc, dj, sl, je) values ('1', 2, '扳手', 3, 1, 3)"),
          QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, dj, sl, je) values ('2', 1, '扳手', 'M3', 9, 1, 9)"),
          QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq) values ('3', 'No.3', '乙公司', '默认员工', '2011-5-1')"),
          QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, dj, sl, je) values ('3', 1, '扳手', 'M3', 2.75, 2, 5.5)")});
    ASSERT_EQ(UpgradeAccountSet(*dm, dataFile), TSchemaCheck::Upgraded);
    // Turns each price-history row into its note number and its price to two decimals.
    const auto numbers = [this](const QString &sql) {
        QStringList out;
        for (const TPriceHistoryRow &r : PriceHistoryRows(query(sql)))
            out << r.Number + u'|' + FormatXiaoSu(2, r.Price);
        return out;
    };
    // Across customers the result is No.3 at 2.75, then No.1 at 2.50. The void note 2's line at 9
    // and the line without a model are left out.
    EXPECT_EQ(numbers(PriceHistorySql(QStringLiteral("扳手"), QStringLiteral("M3"), QString(), kPriceHistoryRows)),
              QStringList({"No.3|2.75", "No.1|2.50"}));
    // Limited to 甲公司, only No.1 remains.
    EXPECT_EQ(numbers(PriceHistorySql(QStringLiteral("扳手"), QStringLiteral("M3"), QStringLiteral("甲公司"), kPriceHistoryRows)),
              QStringList({"No.1|2.50"}));
    // The customer's last prices include the line without a model (3.00) as well as the M3 line
    // (2.50).
    EXPECT_EQ(numbers(CustomerLastPricesSql(QStringLiteral("甲公司"))), QStringList({"No.1|3.00", "No.1|2.50"}));
    // A server whose upgrade failed after the columns were committed runs their part again.
    {
        // The column step runs again inside its own transaction and must still succeed on a set
        // that already has the columns.
        TransactionGuard tx(dm->SqlConZt());
        QString reason;
        EXPECT_TRUE(AddPriceHistoryColumns(dm->SqlConZt(), {}, &reason)) << reason.toStdString();
    }
    // Notes written after the upgrade join them.
    exec({QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq) values ('4', 'No.4', '甲公司', '默认员工', '2011-6-1')"),
          QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, dj, sl, je) values ('4', 1, '扳手', 'M3', 2.6, 1, 2.6)")});
    // No.4's 2.60 for M3 takes the place of No.1's 2.50, while the line without a model keeps
    // 3.00.
    EXPECT_EQ(numbers(CustomerLastPricesSql(QStringLiteral("甲公司"))), QStringList({"No.1|3.00", "No.4|2.60"}));
}

TEST_F(SchemaVersion, WhoeverManagesOperatorsMayReadTheChangeLogAfterTheUpgrade)
{
    // Position 4 manages operators; the change log's position 39 is new.
    const QString manager = QStringLiteral("001100000000000000000000000000000000000000");
    const QString clerk = QStringLiteral("001011111100000000000000000000000000000000");
    exec({QStringLiteral("update ygzl set qx = '%1' where id = '001'").arg(manager),
          QStringLiteral("insert into ygzl (id, ygxm, kdl, qx) values ('002', '店员', 1, '%1')").arg(clerk),
          QStringLiteral("insert into ygzl (id, ygxm, kdl, qx) values ('003', '老板', 1, '0011')")});
    ASSERT_EQ(UpgradeAccountSet(*dm, dataFile), TSchemaCheck::Upgraded);
    const TDataPacket p = query(QStringLiteral("select qx from ygzl order by id"));
    ASSERT_EQ(p.RecordCount(), 3);
    // Position 39 is set for the manager: the first 38 characters stay and 1000 fills positions 39
    // to 42.
    EXPECT_EQ(p.Value(0, QStringLiteral("qx")).toString(), manager.left(38) + QStringLiteral("1000"));
    // The clerk's position 4 is 0, so its string is unchanged.
    EXPECT_EQ(p.Value(1, QStringLiteral("qx")).toString(), clerk);
    // A short string is padded to reach the position.
    EXPECT_EQ(p.Value(2, QStringLiteral("qx")).toString(), QStringLiteral("0011") + QString(34, u'0') + QStringLiteral("1"));
}

TEST_F(SchemaVersion, AnMd5PasswordOfAFirstVersionSetLogsInAfterTheUpgradeAndIsStoredAsAHash)
{
    // A 30-character password made of one non-ASCII character.
    const QString password(30, QChar(0x5bc6));
    // Stored the first-version way, as Md5Text of the password.
    exec({QStringLiteral("update ygzl set mm = '%1' where id = '001'").arg(Md5Text(password))});
    ASSERT_EQ(UpgradeAccountSet(*dm, dataFile), TSchemaCheck::Upgraded);
    QString reStr;
    ASSERT_TRUE(dmDenLuYanZen(*dm, QStringLiteral("默认员工"), password, reStr)) << reStr.toStdString();
    // After that login, mm holds a hash as IsPasswordHash judges it, and the next login checks
    // against it.
    EXPECT_TRUE(IsPasswordHash(scalar(QStringLiteral("select mm from ygzl where id = '001'"))));
    EXPECT_TRUE(dmDenLuYanZen(*dm, QStringLiteral("默认员工"), password, reStr)) << reStr.toStdString();
    // An empty password is refused.
    EXPECT_FALSE(dmDenLuYanZen(*dm, QStringLiteral("默认员工"), QString(), reStr));
}

TEST_F(SchemaVersion, TheLoginConnectionUpgradesAndShowsItsProgress)
{
    QStringList notices;
    // The callback collects every progress text the connection reports.
    ASSERT_TRUE(dmLianJieZangTaoKu(*dm, [&notices](const QString &text) { notices << text; }));
    EXPECT_EQ(version(), NewestSchemaVersion());
    EXPECT_TRUE(notices.filter(QStringLiteral("正在备份账套数据库")).size() > 0) << notices.join(u'\n').toStdString();
    // Upgrade messages count the steps, starting at step 1.
    EXPECT_TRUE(notices.filter(QStringLiteral("正在升级账套数据库（1/")).size() > 0) << notices.join(u'\n').toStdString();
    EXPECT_EQ(notices.last(), QString());
}

TEST_F(SchemaVersion, AFailedStepLeavesTheFileAsItWas)
{
    // Every step in turn fails, the first and the last included. The file is compared with the
    // copy taken when the upgrade began (opening a database already writes to its header, so
    // that is the earliest state there is), and read back.
    for (const TUpgradeStep &step : UpgradeSteps()) {
        // Names the failing step in any failure message.
        SCOPED_TRACE(step.version);
        // Earlier backups are removed so exactly one copy, the one this attempt made, is counted.
        for (const QString &b : backups())
            QFile::remove(ZtInfo.Path + b);
        ui->shown.clear();
        // The fourth argument picks the step that is made to fail.
        EXPECT_EQ(UpgradeAccountSet(*dm, dataFile, {}, step.version), TSchemaCheck::Failed);
        // A failed upgrade leaves the connection closed.
        EXPECT_FALSE(dm->SqlConZt().isOpen());
        EXPECT_TRUE(ui->shown.join(u'\n').contains(QStringLiteral("账套数据库升级失败"))) << ui->shown.join(u'\n').toStdString();
        ASSERT_EQ(backups().size(), 1);
        const QByteArray before = fileBytes(ZtInfo.Path + backups()[0]);
        const QByteArray after = fileBytes(dataFile);
        // The file must have the same size and the same bytes as the copy this attempt began with.
        EXPECT_EQ(after.size(), before.size());
        EXPECT_TRUE(after == before);
        QString reason;
        // Reopened, the set still reads version 1 with every row.
        ASSERT_TRUE(dm->OpenSqlConZt(dataFile, &reason)) << reason.toStdString();
        EXPECT_EQ(version(), 1);
        EXPECT_EQ(allRows(), rowsBefore);
    }
}

TEST_F(SchemaVersion, ASetOfANewerProgramIsRefusedAndNotTouched)
{
    ASSERT_EQ(UpgradeAccountSet(*dm, dataFile), TSchemaCheck::Upgraded);
    // Marks the set as one version past the newest this program knows.
    exec({QStringLiteral("update shd_schema set version = %1").arg(NewestSchemaVersion() + 1)});
    for (const QString &b : backups())
        QFile::remove(ZtInfo.Path + b);
    // Reopened directly so dmLianJieZangTaoKu starts from an open connection on that file.
    dm->CloseSqlConZt();
    QString reason;
    ASSERT_TRUE(dm->OpenSqlConZt(dataFile, &reason)) << reason.toStdString();
    ui->shown.clear();
    // Connecting refuses the set, closes it, shows one message and makes no backup.
    EXPECT_FALSE(dmLianJieZangTaoKu(*dm));
    EXPECT_FALSE(dm->SqlConZt().isOpen());
    ASSERT_EQ(ui->shown.size(), 1);
    EXPECT_TRUE(ui->shown[0].contains(QStringLiteral("更新版本的程序"))) << ui->shown[0].toStdString();
    EXPECT_TRUE(backups().isEmpty());
    ASSERT_TRUE(dm->OpenSqlConZt(dataFile, &reason)) << reason.toStdString();
    // The version number is left as it was written.
    EXPECT_EQ(version(), NewestSchemaVersion() + 1);
}

} // namespace
