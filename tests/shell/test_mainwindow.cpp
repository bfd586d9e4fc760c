/*
 * Tests the main window with a scripted UI: each child opened through ShowChildForm gets its own
 * tab, name and close button, tabs and MDI subwindows follow each other, closing the program asks
 * first, the menus keep a fixed order, standalone windows store their size in the ini file, and a
 * password change checks its inputs. Before each test the fixture resets globals, points the
 * program at a temporary folder and ini file, creates the data module with its timer stopped and
 * shows the main window; teardown destroys them in reverse order. Counted is a minimal form whose
 * ChuShiZhi sets sName from the given name and takes the ini file from ZtInfo.
 */
#include "ScriptedUi.h"
#include "TempProgramFolder.h"

#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "platform/MyPageControl.h"
#include "platform/BaseForm.h"
#include "common/Common.h"
#include "shell/ZuCuangKou.h"
#include "data/User.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

struct Counted : TFrmBase
{
    explicit Counted(const QString &name, const QString &caption)
    {
        setWindowTitle(caption);
        fName = name;
    }
    void ChuShiZhi() override
    {
        sName = fName;
        fIniFile = ZtInfo.IniFile;
    }
    QString fName;
};

// A window with a cancel button, counting its clicks.
struct WithCancel : Counted
{
    WithCancel() : Counted(QStringLiteral("CancelSname"), QStringLiteral("取消测试"))
    {
        auto *cancel = new QPushButton(QStringLiteral("取消"), this);
        // Each click is counted and closes the window, so a count of 0 shows that Esc never
        // reached the button.
        connect(cancel, &QPushButton::clicked, this, [this] {
            ++cancelled;
            close();
        });
        SetCancelButton(cancel);
    }
    int cancelled = 0;
};

class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        SetAppInfo(folder.path());
        ZtInfo.IniFile = folder.filePath(QStringLiteral("Set.Ini"));
        dm = std::make_unique<TDm1>();
        // Stopping the timer keeps its timeouts out of the event processing the tests do.
        dm->Timer1().stop();
        main = std::make_unique<TFrmZuCuangKou>();
        main->fStartUpOnShow = false;
        main->show();
    }
    void TearDown() override
    {
        // Cleared first so destroying the main window asks no question, with none queued.
        AskOnClose = false;
        main.reset();
        dm.reset();
        ResetGlobals();
    }
    Counted *open(const QString &name, const QString &caption)
    {
        auto *f = new Counted(name, caption);
        ShowChildForm(f);
        // One round of events, so the tab and subwindow exist before the caller inspects them.
        QApplication::processEvents();
        return f;
    }
    void settle()
    {
        // Five rounds, so events posted while earlier ones are handled also run.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    TempProgramFolder folder;
    ScriptedUi ui;
    std::unique_ptr<TDm1> dm;
    std::unique_ptr<TFrmZuCuangKou> main;
};

TEST_F(MainWindow, EscCancelsAStandAloneWindowButNotAChild)
{
    auto *child = new WithCancel;
    ShowChildForm(child);
    settle();
    // QPointer turns null if the child is deleted, which tells a closed window from a live one.
    QPointer<WithCancel> guard(child);
    QTest::keyClick(child, Qt::Key_Escape);
    settle();
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(child->cancelled, 0);

    // Not shown through ShowChildForm, so it stands alone and Esc reaches its cancel button.
    WithCancel alone;
    alone.show();
    QTest::keyClick(&alone, Qt::Key_Escape);
    EXPECT_EQ(alone.cancelled, 1);
    EXPECT_FALSE(alone.isVisible());
}

TEST_F(MainWindow, OneTabPerChildWithItsOwnName)
{
    QPointer<Counted> a = open(QStringLiteral("SpGlSname"), QStringLiteral("商品资料管理"));
    QPointer<Counted> b = open(QStringLiteral("SpGlSname"), QStringLiteral("商品资料管理"));
    TMyPageControl *tabs = main->Pgc1();
    ASSERT_EQ(tabs->count(), 2);
    // Two windows with the same name and caption still get distinct tab names, each starting with
    // an underscore and the form's name.
    EXPECT_NE(a->TabSheetName, b->TabSheetName);
    EXPECT_TRUE(a->TabSheetName.startsWith(QStringLiteral("_SpGlSname")));
    EXPECT_EQ(tabs->PageName(0), a->TabSheetName);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("商品资料管理"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    // Only the active tab shows its close button.
    EXPECT_FALSE(tabs->CloseButton(0)->isVisibleTo(tabs));
    EXPECT_TRUE(tabs->CloseButton(1)->isVisibleTo(tabs));
    // The close button's object name is btn followed by its tab name, which Pgc1BtnClick is given
    // below.
    EXPECT_EQ(tabs->CloseButton(1)->objectName(), QStringLiteral("btn") + b->TabSheetName);

    // Choosing a tab brings its window to the front, and activating a window selects its tab.
    tabs->setCurrentIndex(0);
    settle();
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), a.data());
    // The form's parent widget is its MDI subwindow.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(b->parentWidget()));
    settle();
    EXPECT_EQ(tabs->currentIndex(), 1);

    // The close button closes exactly its window and its tab.
    tabs->CloseButton(1)->click();
    settle();
    EXPECT_TRUE(b.isNull());
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->PageName(0), a->TabSheetName);

    // A window closing itself frees its tab too.
    a->close();
    settle();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindow, TabStripFailuresAreToldInItsOwnWords)
{
    QPointer<Counted> a = open(QStringLiteral("SpGlSname"), QStringLiteral("商品资料管理"));
    TMyPageControl *tabs = main->Pgc1();
    // Index 5 does not exist with a single tab; the message names the control and the index.
    tabs->FreePage(5);
    settle();
    EXPECT_EQ(ui.tiShi, QStringList({"PageContrl5\n没有这个标签"}));
    EXPECT_EQ(tabs->count(), 1);

    // A close button whose tab and window are both gone closes nothing, and says so.
    main->Pgc1BtnClick(QStringLiteral("btn_NoSuchWindow1"));
    // value(1) is the second message; the first came from FreePage.
    EXPECT_EQ(ui.tiShi.value(1), "关闭子窗体时出错，但不影响程序使用，错误号：201010141743");
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(tabs->count(), 1);
}

TEST_F(MainWindow, ClosingAsksUnlessStartUpGaveUp)
{
    QPointer<Counted> a = open(QStringLiteral("A"), QStringLiteral("甲"));
    ui.answerQueRen(false);
    // Answered no, close returns false and both the child and its tab survive.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(ui.shown.value(0), QStringLiteral("确认:确认要关闭软件吗？"));
    EXPECT_FALSE(a.isNull());
    EXPECT_EQ(main->Pgc1()->count(), 1);

    ui.answerQueRen(true);
    EXPECT_TRUE(main->close());
    settle();
    EXPECT_TRUE(a.isNull());

    // With AskOnClose off, close succeeds even though no answer is queued.
    AskOnClose = false;
    main->show();
    EXPECT_TRUE(main->close()); // no question this time: none queued
}

TEST_F(MainWindow, MenusInOrderWithLaterWindowsDisabled)
{
    QStringList titles;
    for (QAction *a : main->menuBar()->actions())
        titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("系统维护"), QStringLiteral("业务管理"), QStringLiteral("对账统计"),
                                   QStringLiteral("联系与购买")}));
    QStringList system;
    for (QAction *a : main->menuBar()->actions()[0]->menu()->actions())
        system.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(system, (QStringList{QStringLiteral("系统设置"), QStringLiteral("操作员管理"), QStringLiteral("修改当前用户密码"),
                                   QStringLiteral("单据编号规则设置"), QStringLiteral("重建统计数据"), QStringLiteral("修改记录"),
                                   QStringLiteral("-"),
                                   QStringLiteral("账套数据备份"),
                                   QStringLiteral("账套数据恢复"), QStringLiteral("-"), QStringLiteral("退出系统")}));
    EXPECT_FALSE(main->Action(QStringLiteral("N7"))->isVisible()); // shown once start-up is through
    // Every entry opens its window.
    for (const char *n : {"N2", "N3", "N4", "N5", "RebuildTotals", "mnuNoteLog", "N10", "N12", "N13", "N14", "N15", "N17", "N18", "N20", "N21",
                          "N22", "N23", "N24", "N25", "N27", "N28", "N29", "N30", "N31"})
        EXPECT_TRUE(main->Action(QLatin1String(n))->isEnabled()) << n;
}

TEST_F(MainWindow, StandAloneWindowsRememberTheirSize)
{
    struct Sizeable : Counted
    {
        Sizeable() : Counted(QStringLiteral("ztxzSname"), QStringLiteral("账套选择")) { fSizeable = true; }
    };
    // Only the width is stored beforehand, so the height comes from the form itself.
    WriteIniInt(QStringLiteral("FormWidth"), QStringLiteral("ztxzSname"), 555, ZtInfo.IniFile);
    ui.onModal([](QWidget *w) {
        EXPECT_EQ(w->width(), 555);
        EXPECT_EQ(w->height(), 471); // no key: the designed height
        w->resize(600, 400);
        w->close();
        return 0;
    });
    ShowModalForm(new Sizeable);
    // The modal handler resized the window before closing it, and both sizes are written back
    // under the form's name.
    EXPECT_EQ(ReadIniInt(QStringLiteral("FormWidth"), QStringLiteral("ztxzSname"), ZtInfo.IniFile, 0), 600);
    EXPECT_EQ(ReadIniInt(QStringLiteral("FormHeight"), QStringLiteral("ztxzSname"), ZtInfo.IniFile, 0), 400);
}

TEST_F(MainWindow, ChangingThePasswordChecksTheOldOneAndBothNewOnes)
{
    User.Name = QStringLiteral("张三");
    // The stored password is the hash of an empty string, so only an empty answer passes the
    // old-password check.
    User.Pass = Md5Text(QString());
    QAction *change = main->Action(QStringLiteral("N4"));

    // Each answerInput queues one reply, taken in order: the old password, then the new one twice.
    ui.answerInput(QStringLiteral("wrong"));
    change->trigger();
    EXPECT_EQ(ui.tiShi.value(0), QStringLiteral("旧密码输入错误!"));

    ui.answerInput(QString());
    ui.answerInput(QStringLiteral("a"));
    ui.answerInput(QStringLiteral("b"));
    change->trigger();
    EXPECT_EQ(ui.tiShi.value(1), QStringLiteral("两次所输入的密码不相同!"));

    ui.answerInput(QString());
    // Cancelling at the first new password adds no message, so the count stays at two and the
    // stored password is unchanged.
    ui.answerInput(std::nullopt); // cancelled
    change->trigger();
    EXPECT_EQ(ui.tiShi.size(), 2);
    EXPECT_EQ(User.Pass, Md5Text(QString()));
}

} // namespace
