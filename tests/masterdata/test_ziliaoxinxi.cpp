/*
 * Drives the record edit windows that OpenRecordEditor opens for products, partners and employees,
 * through their add, copy-add, modify and view modes, against a seeded database. The fixture
 * registers a Receiver so that every command broadcast after a save can be collected. open queues
 * a handler to run while the modal window is shown. broadcast ticks the command list until it is
 * empty and then takes what the receiver heard. The tests check titles and field contents, the
 * rows written, the messages in tiShi, and the RecordAdded or RecordChanged command carrying the
 * saved row under kListHandle.
 */
#include "Controls.h"
#include "AccountSetFixture.h"

#include "data/YqClasses.h"
#include "masterdata/ui/ZiLiaoXinXi.h"
#include "common/Common.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Handle passed as the opening list's own; commands sent after a save carry it back in
// CtrlFormHandle.
constexpr quintptr kListHandle = 4242;

// Stands in for a list window: hears every broadcast command.
struct Receiver : TCmdReceiver
{
    // Every command heard, in arrival order, until broadcast() takes and empties the vector.
    QVector<TCommandInfo> got;
    void ExecuteCmd(const TCommandInfo &cmd) override { got << cmd; }
};


// Products under 五金 (A) > 工具 (B); partner and employee categories one level deep.
class ZiLiaoXinXi : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Category B sits under A, so its path shows two levels. The records p1 in B and e1 in Y,
        // with rqrq null, are the ones opened by modify and view.
        exec({QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('A', '五金', null, 1)"),
              QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('B', '工具', 'A', 2)"),
              QStringLiteral("insert into ygfl (lbbh, lbmc, flbh, cc) values ('Y', '销售部', null, 1)"),
              QStringLiteral("insert into spzl (id, spmc, xhgg, dw, dj, bz, lbbh, jm) "
                             "values ('p1', '扳手', 'M3', '把', 3.5, '常用', 'B', 'BS')"),
              QStringLiteral("insert into ygzl (id, ygxm, xb, csrq, rqrq, lbbh) "
                             "values ('e1', '李四', '女', '1990-12-31', null, 'Y')")});
        // Registered after seeding and unregistered in TearDown before the base tears down, so no
        // command reaches a receiver that is gone.
        dm->RegisterReceiver(&receiver);
    }
    void TearDown() override
    {
        if (dm)
            dm->UnregisterReceiver(&receiver);
        AccountSetFixture::TearDown();
    }

    // Opens an edit window as the list does; handler drives it while it is shown.
    void open(TXinXiFrmClass cls, TRecordMode mode, const QString &id, std::function<void(QWidget *)> handler,
              const QString &lbbh = QString(), const QString &lbPath = QString())
    {
        // The handler must be queued before the window is shown modally. The 0 it returns is the
        // modal result handed back.
        ui->onModal([handler](QWidget *w) {
            handler(w);
            return 0;
        });
        OpenRecordEditor(cls, nullptr, mode, id, kListHandle, lbbh, lbPath);
    }

    // The commands broadcast since the last call.
    QVector<TCommandInfo> broadcast()
    {
        // Commands are delivered on ticks, so ticking until the list is empty delivers every
        // pending one. std::exchange returns what was heard and leaves the receiver empty for the
        // next call.
        while (dm->CmdList().CommandCount() > 0)
            dm->Tick();
        return std::exchange(receiver.got, {});
    }

    Receiver receiver;
};

TEST_F(ZiLiaoXinXi, AddingAProductWritesItAndBroadcastsItsRow)
{
    // The list passes category A with its path, so the path field shows it and the new product is
    // saved under A.
    open(NewSangPinZiLiaoXinXi, zlmAdd, QString(), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "商品资料信息 @ 添加");
        EXPECT_EQ(ctl<QLabel>(w, "lbl1")->text(), "商品资料信息 @ 添加");
        EXPECT_EQ(ctl<QLineEdit>(w, "EdtLbPath")->text(), "(所有)\\五金");
        EXPECT_EQ(ctl<QLineEdit>(w, "EdtDj")->text(), "0.00");
        EXPECT_TRUE(ctl<QCheckBox>(w, "chkAfterSaveAdd")->isChecked()); // default
        // Unchecked, save closes the window, and the choice is written to the ini file, which is
        // checked after the window closes.
        ctl<QCheckBox>(w, "chkAfterSaveAdd")->setChecked(false);
        // The blanks around the text are trimmed when saving, giving "obs" in jm.
        ctl<QLineEdit>(w, "EdtJianMa")->setText(" obs ");
        // Enter walks to the next field.
        ctl<QLineEdit>(w, "EdtJianMa")->setFocus();
        QTest::keyClick(ctl<QLineEdit>(w, "EdtJianMa"), Qt::Key_Return);
        EXPECT_EQ(w->focusWidget(), ctl<QLineEdit>(w, "edtSpmc"));
        ctl<QLineEdit>(w, "edtSpmc")->setText("O'Brien扳手");
        ctl<QLineEdit>(w, "edtXhgg")->setText("M'8");
        ctl<QLineEdit>(w, "EdtDanWei")->setText("把");
        QLineEdit *dj = ctl<QLineEdit>(w, "EdtDj");
        dj->clear();
        // Letters are refused as they are typed; leaving the field shows the price format.
        QTest::keyClicks(dj, "1a2.5x");
        EXPECT_EQ(dj->text(), "12.5");
        QTest::keyClicks(dj, "12345");
        EXPECT_EQ(dj->text(), "12.5123"); // four decimals at most
        // setText does not count as leaving the field, so editingFinished is emitted by hand to
        // get the price format applied.
        dj->setText("12.5");
        emit dj->editingFinished();
        EXPECT_EQ(dj->text(), "12.50");
        click(w, "btn1");
        EXPECT_FALSE(w->isVisible());
    }, QStringLiteral("A"), QStringLiteral("(所有)\\五金"));

    EXPECT_EQ(ui->tiShi, QStringList{"保存成功！"});
    // The lookup doubles the quote in the name to match the stored text.
    const TDataPacket row = query("select * from spzl where spmc = 'O''Brien扳手'");
    ASSERT_EQ(row.RecordCount(), 1);
    const QString id = row.Value(0, "id").toString();
    // Add mode generated a fresh id of 17 characters.
    EXPECT_EQ(id.size(), 17);
    EXPECT_EQ(row.Value(0, "xhgg").toString(), "M'8");
    EXPECT_EQ(row.Value(0, "jm").toString(), "obs");
    EXPECT_EQ(row.Value(0, "dj").value<Decimal>(), Decimal::parse("12.5"));
    EXPECT_EQ(row.Value(0, "lbbh").toString(), "A");
    EXPECT_EQ(ReadIniBool("chkAfterSaveAdd", "SpZlXxSname", ZtInfo.IniFile, true), false);

    // Exactly one RecordAdded arrives, addressed with the list's handle and carrying the saved row
    // under uppercase field names.
    const QVector<TCommandInfo> cmds = broadcast();
    ASSERT_EQ(cmds.size(), 1);
    EXPECT_EQ(cmds[0].MessageID, Msg::RecordAdded);
    EXPECT_EQ(cmds[0].Par1.toString(), "spzl");
    EXPECT_EQ(cmds[0].CtrlFormHandle, kListHandle);
    ASSERT_EQ(cmds[0].NeiRon.size(), 1);
    const TDataPacket &p = cmds[0].NeiRon[0];
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Value(0, "ID").toString(), id);
    EXPECT_EQ(p.Value(0, "SPMC").toString(), "O'Brien扳手");
    EXPECT_EQ(p.Value(0, "LBBH").toString(), "A");
}

TEST_F(ZiLiaoXinXi, ModifyLoadsTheRecordAndTheRootCategorySavesAsNull)
{
    // Three price places make the stored 3.5 show as 3.500 when loaded.
    XtszInfo.DanJiaXiaoSu = 3;
    open(NewSangPinZiLiaoXinXi, zlmModify, QStringLiteral("p1"), [this](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "商品资料信息 @ 修改");
        EXPECT_FALSE(ctl<QCheckBox>(w, "chkAfterSaveAdd")->isVisible());
        EXPECT_EQ(ctl<QLineEdit>(w, "edtSpmc")->text(), "扳手");
        EXPECT_EQ(ctl<QLineEdit>(w, "EdtDj")->text(), "3.500");
        EXPECT_EQ(ctl<QLineEdit>(w, "edtBz")->text(), "常用");
        EXPECT_EQ(ctl<QLineEdit>(w, "EdtLbPath")->text(), "(所有)\\五金\\工具");
        EXPECT_EQ(ctl<QLineEdit>(w, "edtLbbh")->text(), "B");
        // The category picker is a second modal window, so its handler is queued before btn3 opens
        // it. Choosing the top item, the root, clears lbbh and leaves only the root in the path.
        ui->onModal([](QWidget *picker) {
            auto *tv = ctl<QTreeWidget>(picker, "tv1");
            EXPECT_EQ(tv->currentItem()->text(0), "工具"); // the record's own category preselected
            tv->setCurrentItem(tv->topLevelItem(0));
            click(picker, "btn1");
            return 0;
        });
        click(w, "btn3");
        EXPECT_EQ(ctl<QLineEdit>(w, "EdtLbPath")->text(), "(所有)");
        EXPECT_EQ(ctl<QLineEdit>(w, "edtLbbh")->text(), "");
        ctl<QLineEdit>(w, "EdtDanWei")->setText("套");
        // Saving from the last field by Enter.
        ctl<QLineEdit>(w, "edtBz")->setFocus();
        QTest::keyClick(ctl<QLineEdit>(w, "edtBz"), Qt::Key_Return);
        EXPECT_FALSE(w->isVisible()); // modify always closes
    });
    EXPECT_EQ(ui->tiShi, QStringList{"保存成功！"});
    EXPECT_EQ(scalar("select dw from spzl where id = 'p1'"), "套");
    // coalesce shows that the root was stored as null, not as an empty text.
    EXPECT_EQ(scalar("select coalesce(lbbh, 'NULL') from spzl where id = 'p1'"), "NULL");
    EXPECT_EQ(scalar("select count(*) from spzl"), "1");

    const QVector<TCommandInfo> cmds = broadcast();
    ASSERT_EQ(cmds.size(), 1);
    EXPECT_EQ(cmds[0].MessageID, Msg::RecordChanged);
    EXPECT_EQ(cmds[0].NeiRon.value(0).Value(0, "DW").toString(), "套");
}

TEST_F(ZiLiaoXinXi, CopyAddRefusesADuplicateThenSavesANewKey)
{
    // Copy-add loads p1's fields but saves under a new id. The unchanged copy collides with p1 and
    // is refused, and the window stays open with the input kept.
    open(NewSangPinZiLiaoXinXi, zlmCopyAdd, QStringLiteral("p1"), [this](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "商品资料信息 @ 添加");
        EXPECT_EQ(ctl<QLineEdit>(w, "edtXhgg")->text(), "M3");
        EXPECT_EQ(ctl<QLineEdit>(w, "edtLbbh")->text(), "B"); // copied from the record, not the list's preset
        ctl<QCheckBox>(w, "chkAfterSaveAdd")->setChecked(false);
        click(w, "btn1");
        EXPECT_EQ(ui->tiShi.value(0), "数据库中已存在相同记录！");
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(ctl<QLineEdit>(w, "edtSpmc")->text(), "扳手"); // input kept
        ctl<QLineEdit>(w, "edtXhgg")->setText("M4");
        click(w, "btn1");
        EXPECT_FALSE(w->isVisible());
    }, QStringLiteral("A"), QStringLiteral("(所有)\\五金"));
    EXPECT_EQ(ui->tiShi, (QStringList{"数据库中已存在相同记录！", "保存成功！"}));
    const TDataPacket rows = query("select id, lbbh, dj from spzl where xhgg = 'M4'");
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_NE(rows.Value(0, "id").toString(), "p1");
    EXPECT_EQ(rows.Value(0, "lbbh").toString(), "B");
    EXPECT_EQ(rows.Value(0, "dj").value<Decimal>(), Decimal::parse("3.5"));
    EXPECT_EQ(broadcast().size(), 1); // the refused save queued nothing
}

TEST_F(ZiLiaoXinXi, ACategoryDeletedMeanwhileIsReported)
{
    // Category gone does not exist in spfl, so the save fails on the category. The window stays
    // open, the path is left as given, and nothing is written or broadcast.
    open(NewSangPinZiLiaoXinXi, zlmAdd, QString(), [this](QWidget *w) {
        ctl<QLineEdit>(w, "edtSpmc")->setText("锤子");
        click(w, "btn1");
        EXPECT_EQ(ui->tiShi, QStringList{"所属分类不存在！"});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(ctl<QLineEdit>(w, "EdtLbPath")->text(), "(所有)\\旧分类");
    }, QStringLiteral("gone"), QStringLiteral("(所有)\\旧分类"));
    EXPECT_EQ(scalar("select count(*) from spzl"), "1");
    EXPECT_TRUE(broadcast().isEmpty());
}

TEST_F(ZiLiaoXinXi, EmptyRequiredFieldIsRefused)
{
    const struct
    {
        TXinXiFrmClass cls;
        const char *table;
        QString message;
    } cases[] = {
        {NewSangPinZiLiaoXinXi, "spzl", "商品名称不能为空！"},
        {NewWangLaiDanWeiXinXi, "wldwzl", "单位名称不能为空！"},
        {NewYuanGonZiLiaoXinXi, "ygzl", "员工姓名不能为空！"},
    };
    for (const auto &c : cases) {
        const QString before = scalar(QStringLiteral("select count(*) from ") + c.table);
        ui->tiShi.clear();
        // Only the remark field, where a window has one, is filled with blanks, so the required
        // name is still empty on every window type.
        open(c.cls, zlmAdd, QString(), [](QWidget *w) {
            const auto edits = w->findChildren<QLineEdit *>();
            for (QLineEdit *e : edits)
                if (e->objectName() == "edtBz")
                    e->setText("   "); // blanks alone are trimmed away
            click(w, "btn1");
            EXPECT_TRUE(w->isVisible());
        });
        EXPECT_EQ(ui->tiShi, QStringList{c.message});
        // The refused save left the row count as it was.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from ") + c.table), before);
    }
}

TEST_F(ZiLiaoXinXi, SaveAndAddAnotherClearsEverythingAndMakesFreshKeys)
{
    // chkAfterSaveAdd is left as the window sets it, so each save keeps the window open and clears
    // it for the next record.
    open(NewYuanGonZiLiaoXinXi, zlmAdd, QString(), [this](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "员工资料 @ 添加");
        EXPECT_EQ(ctl<QComboBox>(w, "cbbXb")->currentText(), "男");
        ctl<QLineEdit>(w, "EdtYgxm")->setText("张三");
        ctl<QDateEdit>(w, "dtp1")->setDate(QDate(1980, 3, 5));
        ctl<QDateEdit>(w, "dtp2")->setDate(QDate(2010, 11, 20));
        ctl<QLineEdit>(w, "EdtDzyj")->setText("zhangsan@example.com");
        click(w, "btn1");
        EXPECT_TRUE(w->isVisible());
        // After the first save every field clears, category included, and sex and dates show
        // nothing. That is why the second record is stored with xb '' and null csrq and lbbh.
        for (const char *name : {"EdtYgxm", "EdtDzyj", "EdtLbPath", "edtLbbh"})
            EXPECT_EQ(ctl<QLineEdit>(w, name)->text(), "") << name;
        EXPECT_EQ(ctl<QComboBox>(w, "cbbXb")->currentIndex(), -1);
        EXPECT_EQ(ctl<QDateEdit>(w, "dtp1")->text().trimmed(), "");
        ctl<QLineEdit>(w, "EdtYgxm")->setText("王五");
        click(w, "btn1");
        EXPECT_TRUE(w->isVisible());
        // btn2 closes the window without saving again.
        click(w, "btn2");
        EXPECT_FALSE(w->isVisible());
    }, QStringLiteral("Y"), QStringLiteral("(所有)\\销售部"));

    EXPECT_EQ(ui->tiShi, (QStringList{"保存成功！", "保存成功！"}));
    const TDataPacket a = query("select * from ygzl where ygxm = '张三'");
    ASSERT_EQ(a.RecordCount(), 1);
    EXPECT_EQ(a.Value(0, "xb").toString(), "男");
    EXPECT_EQ(a.Value(0, "csrq").toDate(), QDate(1980, 3, 5));
    EXPECT_EQ(a.Value(0, "rqrq").toDate(), QDate(2010, 11, 20));
    EXPECT_EQ(a.Value(0, "dzyj").toString(), "zhangsan@example.com");
    EXPECT_EQ(a.Value(0, "lbbh").toString(), "Y");
    const TDataPacket b = query("select * from ygzl where ygxm = '王五'");
    ASSERT_EQ(b.RecordCount(), 1);
    EXPECT_EQ(b.Value(0, "xb").toString(), ""); // no sex chosen after the clear
    EXPECT_FALSE(b.Value(0, "csrq").isValid());
    EXPECT_FALSE(b.Value(0, "lbbh").isValid());
    // The two saves got different ids, and the two RecordAdded commands arrive in save order.
    EXPECT_NE(a.Value(0, "id"), b.Value(0, "id"));
    const QVector<TCommandInfo> cmds = broadcast();
    ASSERT_EQ(cmds.size(), 2);
    EXPECT_EQ(cmds[0].MessageID, Msg::RecordAdded);
    EXPECT_EQ(cmds[0].NeiRon.value(0).Value(0, "ID"), a.Value(0, "id"));
    EXPECT_EQ(cmds[1].NeiRon.value(0).Value(0, "ID"), b.Value(0, "id"));
}

TEST_F(ZiLiaoXinXi, ViewShowsTheRecordAndSavesNothing)
{
    // View hides btn1 and the checkbox and makes the fields read-only. Enter on the last field
    // only produces the parameter message, and nothing is written or broadcast.
    open(NewYuanGonZiLiaoXinXi, zlmView, QStringLiteral("e1"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "员工资料 @ 查看");
        EXPECT_FALSE(ctl<QPushButton>(w, "btn1")->isVisible());
        EXPECT_FALSE(ctl<QCheckBox>(w, "chkAfterSaveAdd")->isVisible());
        EXPECT_EQ(ctl<QLineEdit>(w, "EdtYgxm")->text(), "李四");
        EXPECT_TRUE(ctl<QLineEdit>(w, "EdtYgxm")->isReadOnly());
        EXPECT_EQ(ctl<QComboBox>(w, "cbbXb")->currentText(), "女");
        EXPECT_EQ(ctl<QDateEdit>(w, "dtp1")->date(), QDate(1990, 12, 31));
        EXPECT_EQ(ctl<QDateEdit>(w, "dtp2")->text().trimmed(), ""); // no date stored
        EXPECT_EQ(ctl<QLineEdit>(w, "EdtLbPath")->text(), "(所有)\\销售部");
        ctl<QLineEdit>(w, "edtBz")->setFocus();
        QTest::keyClick(ctl<QLineEdit>(w, "edtBz"), Qt::Key_Return);
    });
    EXPECT_EQ(ui->tiShi, QStringList{"传入参数错误，无法获得sql！"});
    EXPECT_TRUE(broadcast().isEmpty());
}

TEST_F(ZiLiaoXinXi, EscClosesLikeCancelAndSavesNothing)
{
    // Escape closes a modify window and drops the edited name, with no message and no command.
    open(NewSangPinZiLiaoXinXi, zlmModify, QStringLiteral("p1"), [](QWidget *w) {
        ctl<QLineEdit>(w, "edtSpmc")->setText(QStringLiteral("大扳手"));
        QTest::keyClick(ctl<QLineEdit>(w, "edtSpmc"), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(scalar(QStringLiteral("select spmc from spzl where id = 'p1'")), "扳手");
    EXPECT_TRUE(broadcast().isEmpty());
    EXPECT_TRUE(ui->tiShi.isEmpty());
}

TEST_F(ZiLiaoXinXi, ModifyingAnEmployeeKeepsCategoryAndEmptyDate)
{
    // Only the phone number changes. Category, sex, birth date and the empty rqrq are written back
    // as they were loaded.
    open(NewYuanGonZiLiaoXinXi, zlmModify, QStringLiteral("e1"), [](QWidget *w) {
        ctl<QLineEdit>(w, "EdtSjhm")->setText("13800000000");
        click(w, "btn1");
    });
    const TDataPacket r = query("select * from ygzl where id = 'e1'");
    EXPECT_EQ(r.Value(0, "sjhm").toString(), "13800000000");
    EXPECT_EQ(r.Value(0, "lbbh").toString(), "Y");
    EXPECT_EQ(r.Value(0, "xb").toString(), "女");
    EXPECT_EQ(r.Value(0, "csrq").toDate(), QDate(1990, 12, 31));
    EXPECT_FALSE(r.Value(0, "rqrq").isValid());
}

// In each case the window must close on its own after showing its message: for an id missing from
// the database, and for a mode value that gives the load-option message.
TEST_F(ZiLiaoXinXi, AWindowThatCannotLoadClosesItself)
{
    const struct
    {
        TRecordMode mode;
        QString id, message;
    } cases[] = {
        {zlmModify, "nosuchid", "此记录在数据库中不存在！"}, // deleted meanwhile
        {zlmView, "nosuchid", "此记录在数据库中不存在！"},
        {TRecordMode(0), "", "载入参数选项错误！"},
    };
    for (const auto &c : cases) {
        ui->tiShi.clear();
        bool closedByItself = false;
        open(NewWangLaiDanWeiXinXi, c.mode, c.id, [&](QWidget *w) {
            // Processing events lets the window carry out its close before its visibility is read.
            QApplication::processEvents();
            closedByItself = !w->isVisible();
        });
        EXPECT_TRUE(closedByItself) << c.message.toStdString();
        EXPECT_EQ(ui->tiShi, QStringList{c.message});
    }
}

TEST_F(ZiLiaoXinXi, PartnerWithAQuoteIsStoredIntact)
{
    // Quotes and statement-like text are stored exactly as typed. With no category passed, lbbh
    // stays null.
    open(NewWangLaiDanWeiXinXi, zlmAdd, QString(), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "往来单位信息 @ 添加");
        ctl<QCheckBox>(w, "chkAfterSaveAdd")->setChecked(false);
        ctl<QLineEdit>(w, "edtDwmc")->setText("O'Brien's 商行");
        ctl<QLineEdit>(w, "edtLxdz")->setText("--'; drop table wldwzl");
        click(w, "btn1");
    });
    const TDataPacket r = query("select dwmc, lxdz, lbbh from wldwzl");
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.Value(0, "dwmc").toString(), "O'Brien's 商行");
    EXPECT_EQ(r.Value(0, "lxdz").toString(), "--'; drop table wldwzl");
    EXPECT_FALSE(r.Value(0, "lbbh").isValid());
    const QVector<TCommandInfo> cmds = broadcast();
    ASSERT_EQ(cmds.size(), 1);
    EXPECT_EQ(cmds[0].MessageID, Msg::RecordAdded);
    EXPECT_EQ(cmds[0].Par1.toString(), "wldwzl");
    EXPECT_EQ(cmds[0].NeiRon.value(0).Value(0, "DWMC").toString(), "O'Brien's 商行");
}

} // namespace
