/*
 * Tests the system settings window opened through main-menu action "N2" of TFrmZuCuangKou.
 * settings() builds the main window once per test, registers a handler through ui->onModal that
 * acts on the dialog while it is open, then triggers the action. Tests then read XtszInfo, the
 * single xtsz row and the command list. dm->Tick delivers the queued broadcast, which refills
 * XtszInfo and updates open lists.
 */
#include "AccountSetFixture.h"
#include "Controls.h"

#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"
#include "platform/DbGridEh.h"
#include "shell/ZuCuangKou.h"
#include "data/User.h"
#include "users/SystemSettings.h"
#include "users/ui/XiTonSeZhi.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

class XiTonSeZhi : public AccountSetFixture
{
protected:
    void TearDown() override
    {
        // Cleared before the main window is destroyed, and the main window goes before the base
        // fixture tears down the account set.
        AskOnClose = false;
        main.reset();
        AccountSetFixture::TearDown();
    }
    // Runs the settings window from the main menu with the handler.
    void settings(const std::function<void(QWidget *)> &handle)
    {
        // Later calls reuse the same main window, as the second save in the first test does.
        if (!main) {
            main = std::make_unique<TFrmZuCuangKou>();
            main->fStartUpOnShow = false;
            // Forty-two ones cover every position GetQuanXian can grant.
            User.QuanXian = QString(42, u'1');
            main->show();
        }
        // The handler runs while the dialog is modal, and 0 is returned as its result.
        ui->onModal([handle](QWidget *w) {
            handle(w);
            return 0;
        });
        main->Action(QStringLiteral("N2"))->trigger();
    }
    TDataPacket row() { return query(QStringLiteral("select * from xtsz")); }

    std::unique_ptr<TFrmZuCuangKou> main;
};

TEST_F(XiTonSeZhi, SavingReplacesTheRowAndEveryoneHearsOfIt)
{
    ASSERT_TRUE(GetXtsz());
    settings([](QWidget *w) {
        EXPECT_EQ(ctl<QLineEdit>(w, "edtGsmc")->text(), QStringLiteral("本公司"));
        // The remember switches can be seen and reached on the decimals page.
        ctl<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
        for (const char *name : {"ChkSangPinMin", "ChkWangLaiDanWei", "ChkYuanGon"}) {
            QCheckBox *box = ctl<QCheckBox>(w, name);
            EXPECT_TRUE(box->isVisible());
            // The box's rectangle, mapped into the window, must lie wholly inside it, so no switch
            // is clipped off.
            EXPECT_TRUE(w->rect().contains(QRect(box->mapTo(w, QPoint()), box->size()))) << name;
        }
        // The surrounding spaces are trimmed on save, and the apostrophes here and in the address
        // must survive into the stored SQL values.
        ctl<QLineEdit>(w, "edtGsmc")->setText(QStringLiteral("  O'Neil 商行 "));
        ctl<QLineEdit>(w, "edtLxdz")->setText(QStringLiteral("江边路'1号"));
        ctl<QLineEdit>(w, "edtDzyx")->setText(QStringLiteral("a@b.cn"));
        ctl<QSpinBox>(w, "seDjxsw")->setValue(4);
        ctl<QSpinBox>(w, "seSlxs")->setValue(0);
        ctl<QSpinBox>(w, "seJexs")->setValue(3);
        ctl<QCheckBox>(w, "ChkSangPinMin")->setChecked(false);
        ctl<QCheckBox>(w, "ChkYuanGon")->setChecked(true);
        click(w, "btn1");
        EXPECT_FALSE(w->isVisible());
    });
    // At once in this window's own process record, and as one row in the table.
    EXPECT_EQ(XtszInfo.GonSiMin, QStringLiteral("O'Neil 商行"));
    EXPECT_EQ(XtszInfo.DanJiaXiaoSu, 4);
    const TDataPacket p = row();
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Value(0, QStringLiteral("gsm")).toString(), QStringLiteral("O'Neil 商行"));
    EXPECT_EQ(p.Value(0, QStringLiteral("gsdz")).toString(), QStringLiteral("江边路'1号"));
    EXPECT_EQ(p.Value(0, QStringLiteral("yj")).toString(), QStringLiteral("a@b.cn"));
    const QStringList numbers{QStringLiteral("djxsw"), QStringLiteral("slxsw"), QStringLiteral("jexsw"),
                              QStringLiteral("zdjxsp"), QStringLiteral("zdjxyg"), QStringLiteral("zdjxwldw")};
    QStringList stored;
    for (const QString &n : numbers)
        stored << p.Value(0, n).toString();
    // Traced: djxsw 4, slxsw 0, jexsw 3; ChkSangPinMin unchecked gives 0, ChkYuanGon checked gives
    // 1, and ChkWangLaiDanWei, left untouched, is stored as 1.
    EXPECT_EQ(stored.join(u','), QStringLiteral("4,0,3,0,1,1"));

    // The broadcast carries the stored row; whoever changed XtszInfo meanwhile gets it back.
    ASSERT_EQ(dm->CmdList().CommandCount(), 1);
    // Clearing XtszInfo before the tick shows that the broadcast restores it from the stored row.
    XtszInfo = TXtszInfo();
    dm->Tick();
    EXPECT_EQ(XtszInfo.GonSiMin, QStringLiteral("O'Neil 商行"));
    EXPECT_EQ(XtszInfo.SuLiangXiaoSu, 0);
    EXPECT_FALSE(XtszInfo.ZiDonJiSangPin);
    EXPECT_TRUE(XtszInfo.ZiDonJiYuanGon);
    EXPECT_TRUE(XtszInfo.ZiDonJiKeHu);

    // Saving again still leaves one row.
    settings([](QWidget *w) { click(w, "btn1"); });
    EXPECT_EQ(row().RecordCount(), 1);
}

TEST_F(XiTonSeZhi, CancellingChangesNothing)
{
    ASSERT_TRUE(GetXtsz());
    settings([](QWidget *w) {
        ctl<QLineEdit>(w, "edtGsmc")->setText(QStringLiteral("别的"));
        ctl<QSpinBox>(w, "seJexs")->setValue(0);
        // Escape closes the dialog without saving, so the defaults 本公司 and 2 stay in place and the
        // table stays empty.
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(XtszInfo.GonSiMin, QStringLiteral("本公司"));
    EXPECT_EQ(XtszInfo.JinEXiaoSu, 2);
    EXPECT_EQ(row().RecordCount(), 0);
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
}

TEST_F(XiTonSeZhi, DecimalsOutOfRangeInTheTableAreBroughtIntoRange)
{
    // Traced: 9 is lowered to 4, -3 is raised to 0, and null falls back to 2.
    exec({QStringLiteral("insert into xtsz (djxsw, slxsw, jexsw, gsm) values (9, -3, null, 'x')")});
    ASSERT_TRUE(GetXtsz());
    EXPECT_EQ(XtszInfo.DanJiaXiaoSu, 4);
    EXPECT_EQ(XtszInfo.SuLiangXiaoSu, 0);
    EXPECT_EQ(XtszInfo.JinEXiaoSu, 2);
    // With four decimals, 2.675 is shown as "2.6750".
    EXPECT_EQ(FormatXiaoSu(XtszInfo.DanJiaXiaoSu, *Decimal::parse(QStringLiteral("2.675"))),
              QStringLiteral("2.6750"));
    // Nothing out of range is ever written back either.
    XtszInfo.JinEXiaoSu = 12;
    // The statement at index 1 carries the values, and a JinEXiaoSu of 12 is written as 4.
    EXPECT_TRUE(XtszSaveSqls(XtszInfo)[1].contains(QStringLiteral("values (4,0,4,")));
}

TEST_F(XiTonSeZhi, AnOpenListShowsTheNewDecimalsAndKeepsItsSort)
{
    exec({QStringLiteral("insert into spzl (id, spmc, dj) values ('p1', '扳手', 1)"),
          QStringLiteral("insert into spzl (id, spmc, dj) values ('p2', '锤子', 2.5)")});
    ASSERT_TRUE(GetXtsz());
    // btn2 closes without saving; the call serves only to build the main window.
    settings([](QWidget *w) { click(w, "btn2"); }); // makes the main window
    main->Action(QStringLiteral("N13"))->trigger();
    auto *list = qobject_cast<TFrmJiBenZiLiaoGuanLiBase *>(main->ChildForms().constLast());
    ASSERT_TRUE(list);
    // The list loads its data without blocking, so the test waits up to 5 seconds for the dataset
    // to become active.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->ClientDataSetZb()->Active(); }, 5000));
    auto *grid = ctl<TDbGridEh>(list, "DbGrdEh1");
    // Clicking the DJ title sorts ascending by price, so row 1 holds 2.5, shown with the default
    // two decimals.
    emit grid->TitleClick(grid->ColumnOfField(QStringLiteral("DJ")));
    const TClientDataSet *cds = list->ClientDataSetZb();
    const int dj = cds->FieldIndex(QStringLiteral("DJ"));
    ASSERT_EQ(cds->DisplayText(1, dj), QStringLiteral("2.50"));

    settings([](QWidget *w) {
        ctl<QSpinBox>(w, "seDjxsw")->setValue(4);
        click(w, "btn1");
    });
    // The tick delivers the settings broadcast, and the open list redisplays its prices with four
    // decimals while keeping the DJ ascending sort.
    dm->Tick();
    EXPECT_EQ(cds->DisplayText(0, dj), QStringLiteral("1.0000"));
    EXPECT_EQ(cds->DisplayText(1, dj), QStringLiteral("2.5000"));
    EXPECT_EQ(list->Lbzd.SortField + u' ' + list->Lbzd.SortValue, QStringLiteral("DJ asc"));
}

} // namespace
