#include "AccountSetFixture.h"
#include "Controls.h"

#include "common/Common.h"
#include "data/YqClasses.h"
#include "documents/ui/DanJuXinXiBase.h"
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"
#include "masterdata/ui/JiBenZiLiaoXinXi.h"
#include "platform/MyPageControl.h"
#include "shell/TuXinCanDan.h"
#include "shell/ZuCuangKou.h"
#include "data/User.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A main window with the picture menu open, an operator with every permission.
class TuXinCanDan : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        if (HasFatalFailure())
            return;
        main = std::make_unique<TFrmZuCuangKou>();
        main->fStartUpOnShow = false;
        User.Name = QStringLiteral("默认员工");
        User.QuanXian = QString(67, u'1');
        main->show();
        AppInfo.Version = QStringLiteral("2011.02.27");
        menu = new TFrmTuXinCanDan;
        ShowChildForm(menu);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        AskOnClose = false;
        main.reset();
        AccountSetFixture::TearDown();
    }
    QToolButton *picture(const char *name) { return ctl<QToolButton>(menu, name); }
    QColor colour(const char *selector) { return ctl<TMenuPanel>(menu, selector)->Colour(); }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    std::unique_ptr<TFrmZuCuangKou> main;
    QPointer<TFrmTuXinCanDan> menu;
};

const QColor kActive(255, 255, 128);
const QColor kInactive(228, 228, 228);

TEST_F(TuXinCanDan, ItStaysOpenUntilTheProgramEnds)
{
    ASSERT_EQ(main->Pgc1()->count(), 1);
    EXPECT_EQ(main->Pgc1()->tabText(0), QStringLiteral("图形菜单"));
    EXPECT_TRUE(menu->parentWidget()->isMaximized());
    EXPECT_FALSE(menu->close());
    main->Pgc1()->CloseButton(0)->click();
    settle();
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(main->Pgc1()->count(), 1);

    // Closing the program takes it along, after the other windows.
    main->Action(QStringLiteral("N13"))->trigger();
    settle();
    AskOnClose = false;
    EXPECT_TRUE(main->close());
    settle();
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(TuXinCanDan, TheSelectorsAndTheTabsShowTheSamePage)
{
    EXPECT_EQ(ctl<QLabel>(menu, "Label1")->text(), QStringLiteral("V2011.02.27"));
    QTabWidget *pages = menu->Pgc1();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tsYeWuGuanLi"));
    const char *selectors[] = {"pnlM0", "pnlM1", "pnlM2", "pnlM4", "pnlM3"};
    const char *shown[] = {"tsXiTonWeiHu", "tsYeWuGuanLi", "tsxiaoSouduiZang", "tsMinXitonJi", "tsZenTiTonJi"};
    auto onlyLit = [&](int lit) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(colour(selectors[i]), i == lit ? kActive : kInactive) << selectors[i];
    };
    onlyLit(1);
    for (int i = 0; i < 5; ++i) {
        click(menu, selectors[i]);
        EXPECT_EQ(pages->currentWidget()->objectName(), QLatin1String(shown[i]));
        onlyLit(i);
    }
    // The page control's own tabs colour the selectors the same way.
    pages->setCurrentWidget(ctl<QWidget>(menu, "tsxiaoSouduiZang"));
    onlyLit(2);
}

TEST_F(TuXinCanDan, EveryPictureOpensItsWindow)
{
    // Modal windows, as the main menu opens them.
    const struct
    {
        const char *picture, *window;
    } modal[] = {{"btnSystemSettings", "FrmXiTonSeZhi"},
                 {"btnOperators", "FrmCaoZuoYuanGuanLi"},
                 {"btnNumbering", "FrmBianHaoBuiZe"}};
    for (const auto &m : modal) {
        QString opened;
        ui->onModal([&opened](QWidget *w) {
            opened = w->objectName();
            return 0;
        });
        picture(m.picture)->click();
        EXPECT_EQ(opened, QLatin1String(m.window)) << m.picture;
    }
    settle();

    // Lists, reconciliations and statistics as child windows.
    const struct
    {
        const char *picture, *caption;
    } children[] = {{"btnPartnerList", "往来单位管理"},
                    {"btnProductList", "商品资料管理"},
                    {"btnEmployeeList", "员工资料管理"},
                    {"btnNoteList", "送货单管理"},
                    {"btnLineReconciliation", "送货明细对账"},
                    {"btnNoteReconciliation", "送货单据对账"},
                    {"btnTotalByDay", "销售整体情况日报表"},
                    {"btnTotalByMonth", "销售整体情况月报表"},
                    {"btnTotalByYear", "销售整体情况年报表"},
                    {"btnTotalByCustomer", "销售整体情况客户报表"},
                    {"btnTotalByHandler", "销售整体情况经手人报表"},
                    {"btnDetailByDay", "销售明细情况日报表"},
                    {"btnDetailByMonth", "销售明细情况月报表"},
                    {"btnDetailByYear", "销售明细情况年报表"},
                    {"btnDetailByCustomer", "销售明细情况客户报表"},
                    {"btnDetailByProduct", "销售明细统计商品报表"},
                    {"btnDetailByHandler", "销售明细情况经手人报表"}};
    for (const auto &c : children) {
        QToolButton *b = picture(c.picture);
        EXPECT_TRUE(b->isEnabled()) << c.picture;
        b->click();
        EXPECT_EQ(main->ChildForms().constLast()->windowTitle(), QString::fromUtf8(c.caption)) << c.picture;
    }

    // New records: the edit window in add mode, naming the menu as the window to notify.
    const char *records[] = {"btnNewPartner", "btnNewProduct", "btnNewEmployee"};
    for (const char *r : records) {
        ui->onModal([this](QWidget *w) {
            auto *edit = qobject_cast<TFrmJiBenZiLiaoXinXiBase *>(w);
            EXPECT_TRUE(edit);
            if (edit) {
                EXPECT_EQ(edit->DanJuXianShiFangShi, 2);
                EXPECT_EQ(edit->CmdFormHwnd, menu->Handle());
            }
            return 0;
        });
        picture(r)->click();
    }

    // A picture follows its main-menu entry.
    main->Action(QStringLiteral("N17"))->setEnabled(false);
    EXPECT_FALSE(picture("btnLineReconciliation")->isEnabled());
}

TEST_F(TuXinCanDan, ARecordAddedFromTheMenuNamesIt)
{
    ui->onModal([](QWidget *w) {
        ctl<QLineEdit>(w, "edtSpmc")->setText(QStringLiteral("扳手"));
        click(w, "btn1");
        return 0;
    });
    picture("btnNewProduct")->click();
    TCommandInfo cmd;
    ASSERT_TRUE(dm->CmdList().First(cmd));
    EXPECT_EQ(cmd.MessageID, Msg::RecordAdded);
    EXPECT_EQ(cmd.CtrlFormHandle, menu->Handle());
    EXPECT_EQ(scalar(QStringLiteral("select spmc from spzl")), QStringLiteral("扳手"));
}

TEST_F(TuXinCanDan, PermissionsAreLookedAtWhenAPictureIsClicked)
{
    // Taken away from the logged-in operator by another window: the next click knows it.
    QString qx = QString(42, u'1');
    for (int position : {8, 21, 27, 33})
        qx[position - 1] = u'0';
    dm->CmdList().AddCommand(Msg::PermissionsChanged, User.Name, qx, {});
    dm->Tick();
    for (const char *name : {"btnNewPartner", "btnNewProduct", "btnNewEmployee", "btnNewNote"})
        picture(name)->click();
    EXPECT_EQ(ui->tiShi, (QStringList{QStringLiteral("当前用户没有“往来单位添加权限！"),
                                      QStringLiteral("当前用户没有“商品添加权限！"),
                                      QStringLiteral("当前用户没有“员工添加权限！"),
                                      QStringLiteral("当前用户没有“送货单添加”权限！")}));
}

TEST_F(TuXinCanDan, ANewNoteOpensModallyOrAsAChildAsTheSetSays)
{
    ui->onModal([this](QWidget *w) {
        auto *editor = qobject_cast<TFrmDanJuXinXiBase *>(w);
        EXPECT_TRUE(editor);
        if (editor) {
            EXPECT_EQ(editor->DanJuXianShiFangShi, djmAdd);
            EXPECT_EQ(editor->CmdFormHwnd, menu->Handle());
        }
        return 0;
    });
    picture("btnNewNote")->click();
    settle();

    WriteIniBool(QStringLiteral("IsShowModal"), QStringLiteral("ShdXxSname"), false, ZtInfo.IniFile);
    picture("btnNewNote")->click();
    settle();
    auto *editor = qobject_cast<TFrmDanJuXinXiBase *>(main->ChildForms().constLast());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->IsMdiChild());
    EXPECT_EQ(editor->CmdFormHwnd, menu->Handle());
}

} // namespace
