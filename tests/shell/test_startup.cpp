#include "ProgramFolderFixture.h"

#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "data/AccountSets.h"
#include "shell/StartUp.h"
#include "shell/TuXinCanDan.h"
#include "shell/ZangTaoXuanZe.h"
#include "shell/ZuCuangKou.h"
#include "users/ui/DenLu.h"
#include "data/User.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The whole way in: account set, login, settings, as the program runs it when first shown.
class StartUp : public ProgramFolderFixture
{
protected:
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        ASSERT_TRUE(dm->OpenSqlConZtLb(AppInfo.DataPath + QStringLiteral("main.mdb")));
        ASSERT_TRUE(dmXinJianZangTao(*dm, QStringLiteral("门店一"), QStringLiteral("shop1"), QString()));
        main = std::make_unique<TFrmZuCuangKou>();
        main->fStartUpOnShow = false;
        main->fProgramFolder = folder->path();
        main->show();
    }
    void TearDown() override
    {
        AskOnClose = false;
        main.reset();
        ProgramFolderFixture::TearDown();
    }
    // Enters the preselected account set.
    void enterAccountSet()
    {
        ui->onModal([](QWidget *w) {
            auto *f = qobject_cast<TFrmZangTaoXuanZe *>(w);
            EXPECT_TRUE(QTest::qWaitFor([f] { return f->Cds1()->Active() || !f->isVisible(); }, 10000));
            QTest::keyClick(f->findChild<QTableView *>(QStringLiteral("DbGrd1")), Qt::Key_Return);
            return f->ModalResult();
        });
    }
    // Logs in with the name and password, or cancels when the name is empty.
    void logIn(const QString &name, const QString &password)
    {
        ui->onModal([name, password](QWidget *w) {
            auto *f = qobject_cast<TFrmDenLu *>(w);
            if (name.isEmpty()) {
                f->findChild<QPushButton *>(QStringLiteral("btn2"))->click();
            } else {
                f->findChild<QComboBox *>(QStringLiteral("cbb1"))->setEditText(name);
                f->findChild<QLineEdit *>(QStringLiteral("edt2"))->setText(password);
                f->findChild<QPushButton *>(QStringLiteral("btn1"))->click();
            }
            return f->ModalResult();
        });
    }
    std::unique_ptr<TFrmZuCuangKou> main;
};

TEST_F(StartUp, ANewAccountSetsOperatorGetsIn)
{
    // Settings left over from elsewhere: the new set's empty table must bring the defaults back.
    XtszInfo.JinEXiaoSu = 4;
    XtszInfo.GonSiMin.clear();
    XtszInfo.ZiDonJiKeHu = false;
    enterAccountSet();
    logIn(QStringLiteral("默认员工"), QString());
    ASSERT_TRUE(main->RunStartUp());
    EXPECT_TRUE(AskOnClose);
    EXPECT_EQ(ZtInfo.Name, QStringLiteral("门店一"));
    EXPECT_EQ(User.Name, QStringLiteral("默认员工"));
    EXPECT_EQ(XtszInfo.JinEXiaoSu, 2);
    EXPECT_EQ(XtszInfo.GonSiMin, QStringLiteral("本公司"));
    EXPECT_TRUE(XtszInfo.ZiDonJiKeHu);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("沐禾送货单管理助手_单机版 V2011.02.27"));
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("StatusPanel0"))->text(), QStringLiteral("当前账套：门店一"));
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("登录操作员：默认员工"));
    for (const char *n : {"N7", "N8"}) {
        EXPECT_TRUE(main->Action(QLatin1String(n))->isVisible()) << n;
        EXPECT_TRUE(main->Action(QLatin1String(n))->isEnabled()) << n;
    }
    // The picture menu is the first child window.
    ASSERT_EQ(main->ChildForms().size(), 1);
    EXPECT_TRUE(qobject_cast<TFrmTuXinCanDan *>(main->ChildForms()[0]));
    EXPECT_TRUE(ui->errors.isEmpty());
}

TEST_F(StartUp, ANewSetIsSelectedSoEnterEntersIt)
{
    ASSERT_TRUE(dmXinJianZangTao(*dm, QStringLiteral("门店零"), QStringLiteral("shop0"), QString()));
    // The windows in the order they come: the choice of sets, the new set's, the login.
    ui->answerInput(QStringLiteral("8888"));
    ui->onModal([](QWidget *w) {
        auto *f = qobject_cast<TFrmZangTaoXuanZe *>(w);
        EXPECT_TRUE(QTest::qWaitFor([f] { return f->Cds1()->Active(); }, 10000));
        f->findChild<QPushButton *>(QStringLiteral("btn2"))->click();
        QWidget *grid = f->findChild<QTableView *>(QStringLiteral("DbGrd1"));
        EXPECT_EQ(f->Cds1()->Value(f->Cds1()->RecNo(), QStringLiteral("ZTM")).toString(), QStringLiteral("门店二"));
        EXPECT_TRUE(grid->hasFocus() || !QApplication::focusWidget()); // offscreen windows may have none
        QTest::keyClick(grid, Qt::Key_Return);
        return f->ModalResult();
    });
    ui->onModal([](QWidget *info) {
        info->findChild<QLineEdit *>(QStringLiteral("Edtztm"))->setText(QStringLiteral("门店二"));
        info->findChild<QLineEdit *>(QStringLiteral("EdtZtwjj"))->setText(QStringLiteral("shop2"));
        info->findChild<QPushButton *>(QStringLiteral("btn1"))->click();
        return 1;
    });
    logIn(QStringLiteral("默认员工"), QString());
    ASSERT_TRUE(main->RunStartUp());
    EXPECT_EQ(ui->tiShi.constLast(), QStringLiteral("账套创建成功！"));
    EXPECT_EQ(ZtInfo.Name, QStringLiteral("门店二"));
}

TEST_F(StartUp, ALostListOfSetsIsMadeAgainWithTheSetsFoundOnDisk)
{
    // The list is gone; the set's folder with its books is still there, beside a folder that
    // holds no books.
    dm->SqlConZtLb().close();
    const QString list = AppInfo.DataPath + QStringLiteral("main.mdb");
    ASSERT_TRUE(QFile::remove(list));
    ASSERT_TRUE(QDir().mkpath(AppInfo.DataPath + QStringLiteral("empty")));
    const QString books = AppInfo.DataPath + QStringLiteral("shop1/data.mdb");

    // Declined: the program ends as before, and the books stay where they are.
    ui->answerQueRen(false);
    ui->onModal([](QWidget *w) {
        auto *f = qobject_cast<TFrmZangTaoXuanZe *>(w);
        EXPECT_TRUE(QTest::qWaitFor([f] { return !f->isVisible(); }, 10000));
        return f->ModalResult();
    });
    EXPECT_FALSE(main->RunStartUp());
    QTest::qWait(10); // the main window closes as after any start-up given up
    EXPECT_TRUE(QFile::exists(books));
    EXPECT_FALSE(QFile::exists(list));

    // Accepted: a new list with the set under the name the user gives, and in it goes.
    AskOnClose = true;
    main->show();
    ui->answerQueRen(true);
    ui->answerInput(QStringLiteral("门店一（找回）"));
    enterAccountSet();
    logIn(QStringLiteral("默认员工"), QString());
    ASSERT_TRUE(main->RunStartUp());
    EXPECT_EQ(ZtInfo.Name, QStringLiteral("门店一（找回）"));
    EXPECT_EQ(ZtInfo.DirName, QStringLiteral("shop1"));
    EXPECT_EQ(ui->tiShi.constLast(), QStringLiteral("账套列表已重建，找回1个账套。"));
    EXPECT_TRUE(QFile::exists(list));
    EXPECT_TRUE(QFile::exists(books));
}

TEST_F(StartUp, CancellingEitherDialogEndsWithoutTheQuestion)
{
    ui->onModal([](QWidget *w) {
        auto *f = qobject_cast<TFrmZangTaoXuanZe *>(w);
        EXPECT_TRUE(QTest::qWaitFor([f] { return f->Cds1()->Active(); }, 10000));
        f->close();
        return f->ModalResult();
    });
    EXPECT_FALSE(main->RunStartUp());
    EXPECT_FALSE(AskOnClose);
    QTest::qWait(10);
    EXPECT_FALSE(main->isVisible()); // closed without asking: no answer was queued

    AskOnClose = true;
    main->show();
    enterAccountSet();
    logIn(QString(), QString());
    EXPECT_FALSE(main->RunStartUp());
    EXPECT_FALSE(AskOnClose);
}

TEST_F(StartUp, StoredSettingsAreLoadedAndUnreadableOnesEndTheStartUp)
{
    // The new set is still open on the data module's connection.
    QString reason;
    ASSERT_TRUE(dm->dmExcSql({QStringLiteral("insert into xtsz (djxsw, slxsw, jexsw, gsm) values (3, 1, 4, '甲公司')")},
                             std::nullopt, reason, TCommandInfo()))
        << reason.toStdString();
    enterAccountSet();
    logIn(QStringLiteral("默认员工"), QString());
    ASSERT_TRUE(main->RunStartUp());
    EXPECT_EQ(XtszInfo.JinEXiaoSu, 4);
    EXPECT_EQ(XtszInfo.GonSiMin, QStringLiteral("甲公司"));

    // A settings row the program cannot read: the start-up says so and ends without asking.
    ASSERT_TRUE(dm->dmExcSql({QStringLiteral("alter table xtsz add unreadable computed by (1 / 0)")}, std::nullopt,
                             reason, TCommandInfo()))
        << reason.toStdString();
    enterAccountSet();
    logIn(QStringLiteral("默认员工"), QString());
    EXPECT_FALSE(main->RunStartUp());
    EXPECT_FALSE(AskOnClose);
    ASSERT_EQ(ui->errors.size(), 1);
    EXPECT_TRUE(ui->errors[0].startsWith(QStringLiteral("数据查询失败！")));
    QTest::qWait(10);
    EXPECT_FALSE(main->isVisible()); // closed without the question: no answer was queued
}

// The program chooses the set before it builds the main window: closing the account-set window
// ends there, entering a set leaves only the login to the main window's start-up.
TEST_F(StartUp, TheSetChosenBeforeTheMainWindowLeadsStraightToTheLogin)
{
    QStringList windows;
    const auto seen = [&windows](QWidget *w) { windows << QString::fromLatin1(w->metaObject()->className()); };
    ui->onModal([&](QWidget *w) {
        seen(w);
        auto *f = qobject_cast<TFrmZangTaoXuanZe *>(w);
        EXPECT_TRUE(f && QTest::qWaitFor([f] { return f->Cds1()->Active(); }, 10000));
        w->close();
        return 0;
    });
    EXPECT_FALSE(ChooseAccountSet(folder->path()));

    ui->onModal([&](QWidget *w) {
        seen(w);
        auto *f = qobject_cast<TFrmZangTaoXuanZe *>(w);
        EXPECT_TRUE(f && QTest::qWaitFor([f] { return f->Cds1()->Active(); }, 10000));
        if (f)
            QTest::keyClick(f->findChild<QTableView *>(QStringLiteral("DbGrd1")), Qt::Key_Return);
        return f ? f->ModalResult() : 0;
    });
    ASSERT_TRUE(ChooseAccountSet(folder->path()));
    EXPECT_EQ(ZtInfo.Name, QStringLiteral("门店一"));

    main->fAccountSetChosen = true;
    ui->onModal([&](QWidget *w) {
        seen(w);
        auto *f = qobject_cast<TFrmDenLu *>(w);
        if (!f)
            return 0;
        f->findChild<QComboBox *>(QStringLiteral("cbb1"))->setEditText(QStringLiteral("默认员工"));
        f->findChild<QPushButton *>(QStringLiteral("btn1"))->click();
        return f->ModalResult();
    });
    ASSERT_TRUE(main->RunStartUp());
    EXPECT_EQ(windows, (QStringList{QStringLiteral("TFrmZangTaoXuanZe"), QStringLiteral("TFrmZangTaoXuanZe"),
                                    QStringLiteral("TFrmDenLu")}));
    EXPECT_EQ(User.Name, QStringLiteral("默认员工"));
    EXPECT_FALSE(main->fAccountSetChosen); // once: a later start-up asks for the set again
}

} // namespace
