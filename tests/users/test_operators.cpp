/*
 * Tests the permission-string helpers and the operator window with its permission and password
 * dialogs. The fixture seeds employees, makes 默认员工 the logged-in User with every permission, and
 * opens TFrmCaoZuoYuanGuanLi, waiting for its dataset to become active. Modal child windows, the
 * employee picker and the permission window, are driven by handlers queued on the ScriptedUi
 * before the button that opens them is clicked. Changes a window makes go through dm's command
 * list and show in the open list only after the test calls dm->Tick.
 */
#include "AccountSetFixture.h"
#include "Controls.h"

#include "common/Common.h"
#include "common/PasswordHash.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"
#include "users/Operators.h"
#include "users/Login.h"
#include "data/User.h"
#include "users/ui/CaoZuoYuanGuanLi.h"
#include "users/ui/CaoZuoYuanQuanXianGuanLi.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QTest>

namespace {

TEST(QuanXian, TheWindowWritesFortyTwoPositionsAndClearsThoseWithoutABox)
{
    // Every position that means something has exactly one box.
    QList<int> positions;
    for (const TPermissionItem &x : PermissionItems())
        positions << x.Position;
    std::sort(positions.begin(), positions.end());
    QList<int> expected;
    // Positions 3 to 39, less 24, 30 and 36, give the 34 positions that have a box.
    for (int p = 3; p <= 39; ++p)
        if (p != 24 && p != 30 && p != 36)
            expected << p;
    EXPECT_EQ(positions, expected);

    QSet<int> everything;
    // Asking for positions 1 to 70 shows the string cut at 42, with every position that has no box
    // left 0: 1, 2, 24, 30, 36 and 40 to 42.
    for (int p = 1; p <= 70; ++p)
        everything.insert(p);
    EXPECT_EQ(PermissionString(everything), QStringLiteral("001111111111111111111110111110111110111000"));
    // An empty set gives 42 zeros, so the written string is 42 characters long whatever is asked.
    EXPECT_EQ(PermissionString({}), QString(42, u'0'));
    // {8, 38} sets the 8th and the 38th characters, counting from 1.
    EXPECT_EQ(PermissionString({8, 38}), QStringLiteral("000000010000000000000000000000000000010000"));

    // A short string shows its missing positions unticked; anything but "1" is unticked.
    const struct
    {
        const char *qx;
        int position;
        bool ticked;
    } cases[] = {{"111", 3, true}, {"111", 4, false}, {"", 3, false}, {"0010", 3, true}, {"00x", 3, false},
                 {"1", 0, false}};
    // Position 0 and positions past the string's end read as unticked, as does any character other
    // than '1'; in "0010", position 3 is '1' and so ticked.
    for (const auto &c : cases)
        EXPECT_EQ(PermissionTicked(QString::fromLatin1(c.qx), c.position), c.ticked) << c.qx << " " << c.position;
}

// Operators 默认员工 (logged in, every permission) and 李四 (a short permission string); employees
// 王五 twice (e3, e4) and 赵六, who are not operators.
class OperatorsUi : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // Nothing is inserted if the base fixture's set-up already failed.
        if (HasFatalFailure())
            return;
        // 67 ones is longer than the 42 characters the permission window writes, so a save visibly
        // cuts the string.
        exec({QStringLiteral("insert into ygzl (id, ygxm, kdl, qx) values ('001', '默认员工', 1, '%1')")
                  .arg(QString(67, u'1')),
              QStringLiteral("insert into ygzl (id, ygxm, kdl, qx) values ('e2', '李四', 1, '0011111111')"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e3', '王五', 0)"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e4', '王五', 0)"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e5', '赵六', 0)")});
        User.ID = QStringLiteral("001");
        User.Name = QStringLiteral("默认员工");
        // The logged-in operator's password is the empty one in Md5Text form, which is why the
        // old-password prompt below accepts an empty answer.
        User.Pass = Md5Text(QString());
        User.QuanXian = QString(67, u'1');
    }
    void TearDown() override
    {
        // form is a QPointer and turns null if the window was already destroyed; deleting null
        // does nothing.
        delete form;
        AccountSetFixture::TearDown();
    }

    // The operator window, shown and loaded.
    TFrmCaoZuoYuanGuanLi *open()
    {
        form = new TFrmCaoZuoYuanGuanLi;
        // The window loads its rows after show, so the test waits up to 5 s for the dataset to
        // become active.
        form->ChuShiZhi();
        form->show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->Cds()->Active(); }, 5000));
        return form;
    }
    QStringList listed() const
    {
        QStringList names;
        for (int r = 0; r < form->Cds()->RecordCount(); ++r)
            names << form->Cds()->Value(r, QStringLiteral("ygxm")).toString();
        return names;
    }
    // RecNo serves as the row index passed to Value.
    QString current() const { return form->Cds()->Value(form->Cds()->RecNo(), QStringLiteral("ygxm")).toString(); }
    void select(const QString &name) { form->Cds()->MoveTo(form->Cds()->FindRow(QStringLiteral("ygxm"), {name})); }
    // Picks the employee with this id in the employee list the window opens.
    void pick(const QString &id)
    {
        // The employee is located by ID, not by name, because 王五 appears twice.
        ui->onModal([id](QWidget *w) {
            auto *list = qobject_cast<TFrmYuanGonZiLiaoGuanLi *>(w);
            EXPECT_TRUE(list);
            if (!list)
                return 0;
            EXPECT_TRUE(QTest::qWaitFor([list] { return list->ClientDataSetZb()->Active(); }, 5000));
            EXPECT_TRUE(list->ClientDataSetZb()->Locate(QStringLiteral("ID"), id));
            // btn10 hands the located employee back to the operator window, and the handler
            // returns 1 as the list's result.
            click(list, "btn10");
            return 1;
        });
    }
    // QuotedStr quotes the name for the SQL text.
    QString qx(const QString &name) { return scalar(QStringLiteral("select qx from ygzl where ygxm = ") + QuotedStr(name)); }
    // Runs the permission window on an operator with the handler, and saves when asked.
    void permissions(const QString &name, const std::function<void(TFrmCaoZuoYuanQuanXianGuanLi *)> &handle)
    {
        ui->onModal([handle](QWidget *w) {
            auto *p = qobject_cast<TFrmCaoZuoYuanQuanXianGuanLi *>(w);
            // Waiting for the title that names the operator, then processing pending events, lets
            // the window finish loading before handle looks at its boxes.
            EXPECT_TRUE(QTest::qWaitFor([p] { return p->windowTitle().contains(QStringLiteral("操作员：")); }, 5000));
            QApplication::processEvents();
            handle(p);
            // The permission window's result is not used by these tests.
            return 0;
        });
        // The selected row decides which operator btn3 opens the permission window for.
        select(name);
        click(form, "btn3");
    }

    QPointer<TFrmCaoZuoYuanGuanLi> form;
};

TEST_F(OperatorsUi, AddingAnEmployeeMakesOnlyHimAnOperator)
{
    open();
    // Only the rows with kdl = 1 are listed; the three employees with kdl 0 are not.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("李四"), QStringLiteral("默认员工")}));

    // Two employees share the name; only the one picked may log in afterwards.
    pick(QStringLiteral("e4"));
    click(form, "btn1");
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("添加操作员成功！")});
    // list(id) gathers the ids of the 王五 rows that may log in, so "e4" alone shows that e3 was
    // left untouched.
    EXPECT_EQ(scalar(QStringLiteral("select list(id) from ygzl where ygxm = '王五' and kdl = 1")), QStringLiteral("e4"));
    // The window's own change reaches its list only through the broadcast that Tick processes.
    dm->Tick();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("李四"), QStringLiteral("默认员工"), QStringLiteral("王五")}));
    EXPECT_EQ(current(), QStringLiteral("王五")); // its own change: the new row is current
    QString reason;
    // He logs in with an empty password, as his row has none stored.
    EXPECT_TRUE(dmDenLuYanZen(*dm, QStringLiteral("王五"), QString(), reason)) << reason.toStdString();

    // An operator already listed (whatever the case) is not added twice.
    pick(QStringLiteral("e2"));
    click(form, "btn1");
    EXPECT_EQ(ui->tiShi.constLast(), QStringLiteral("此员工已经是操作员！"));
    // The refusal queued no broadcast.
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);
}

TEST_F(OperatorsUi, TheLoggedInOperatorCannotBeRemoved)
{
    open();
    select(QStringLiteral("默认员工"));
    click(form, "btn2");
    // The logged-in operator is recognised through User, and the refusal queues no command.
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("当前登录操作员不能被删除!")});
    EXPECT_EQ(dm->CmdList().CommandCount(), 0);

    // Anyone else goes without a question; his employee record stays.
    select(QStringLiteral("李四"));
    click(form, "btn2");
    // No answerQueRen was queued, so any question would have failed the test; removal asks
    // nothing.
    EXPECT_EQ(ui->tiShi.constLast(), QStringLiteral("操作员删除成功！"));
    dm->Tick();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("默认员工")});
    // Removal sets kdl to 0 and keeps the employee row.
    EXPECT_EQ(scalar(QStringLiteral("select kdl from ygzl where id = 'e2'")), QStringLiteral("0"));
}

TEST_F(OperatorsUi, ChangesMadeElsewhereLeaveTheCurrentRowWhereItWas)
{
    open();
    select(QStringLiteral("默认员工"));
    // These commands come from no action of this window; after each Tick the list changes but the
    // current row stays on 默认员工.
    dm->CmdList().AddCommand(Msg::OperatorAdded, QStringLiteral("阿三"), {}, {});
    dm->Tick();
    EXPECT_EQ(listed().constLast(), QStringLiteral("阿三"));
    EXPECT_EQ(current(), QStringLiteral("默认员工"));
    dm->CmdList().AddCommand(Msg::OperatorRemoved, QStringLiteral("李四"), {}, {});
    dm->Tick();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("默认员工"), QStringLiteral("阿三")}));
    EXPECT_EQ(current(), QStringLiteral("默认员工"));
}

TEST_F(OperatorsUi, PasswordsOfOthersAndOfOneself)
{
    open();
    // Another operator: any text, quotes and long Chinese ones included, logs in afterwards.
    const QString passwords[] = {QStringLiteral("a'b\"c"), QString(30, QChar(0x5bc6))};
    for (const QString &password : passwords) {
        select(QStringLiteral("李四"));
        // For another operator there is one prompt only: the new password.
        ui->answerInput(password);
        click(form, "btn4");
        EXPECT_EQ(ui->tiShi.constLast(), QStringLiteral("密码修改成功!"));
        const TUser loggedIn = User; // the login check fills User
        QString reason;
        EXPECT_TRUE(IsPasswordHash(scalar(QStringLiteral("select mm from ygzl where id = 'e2'"))));
        EXPECT_TRUE(dmDenLuYanZen(*dm, QStringLiteral("李四"), password, reason)) << reason.toStdString();
        User = loggedIn;
    }
    ui->tiShi.clear();

    // Oneself: the old password first, the new one twice.
    select(QStringLiteral("默认员工"));
    // First click: the old password is wrong, so the change stops after a single prompt.
    ui->answerInput(QStringLiteral("wrong"));
    click(form, "btn4");
    // Second click: the right old password (empty), then two different new ones.
    ui->answerInput(QString());
    ui->answerInput(QStringLiteral("new"));
    ui->answerInput(QStringLiteral("other"));
    click(form, "btn4");
    EXPECT_EQ(ui->tiShi, (QStringList{QStringLiteral("旧密码输入错误!"), QStringLiteral("两次所输入的密码不相同!")}));
    // Third click: matching new passwords that contain a quote.
    ui->answerInput(QString());
    ui->answerInput(QStringLiteral("新'密码"));
    ui->answerInput(QStringLiteral("新'密码"));
    click(form, "btn4");
    EXPECT_EQ(ui->tiShi.size(), 2); // no message on success
    bool rehash = false;
    // rehash is an out flag and is not checked here.
    EXPECT_TRUE(CheckPassword(User.Pass, QStringLiteral("新'密码"), TOldPasswordKind::Md5, rehash));
    EXPECT_TRUE(IsPasswordHash(User.Pass));
    EXPECT_EQ(scalar(QStringLiteral("select mm from ygzl where id = '001'")), User.Pass);
    // The old-password prompt appeared once for each of the three clicks.
    EXPECT_EQ(ui->shown.count(QStringLiteral("输入:此为当前登录用户需要先输入旧密码!")), 3);
}

TEST_F(OperatorsUi, ThePermissionWindowShowsAndSavesTheString)
{
    open();
    // 李四's string "0011111111" has ones at positions 3 to 10, and positions past its end read as
    // unticked.
    permissions(QStringLiteral("李四"), [](TFrmCaoZuoYuanQuanXianGuanLi *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("操作员权限设置  操作员：李四"));
        // "0011111111": positions 3 to 10 ticked, the rest (missing) unticked.
        for (const TPermissionItem &x : PermissionItems())
            EXPECT_EQ(p->Box(x.Position)->isChecked(), x.Position >= 3 && x.Position <= 10) << x.Position;
        EXPECT_TRUE(p->Box(6)->isVisible());
        // Unticking 4 and ticking 38 gives the string checked below: character 4 becomes 0,
        // character 38 becomes 1, and everything else past 10 stays 0.
        p->Box(4)->setChecked(false);
        p->Box(38)->setChecked(true);
        click(p, "btnSave");
        // Once the handler returns, the scripted host closes the window that was left open.
        EXPECT_TRUE(p->isVisible()); // stays open after saving
    });
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("修改权限成功！")});
    EXPECT_EQ(qx(QStringLiteral("李四")), QStringLiteral("001011111100000000000000000000000000010000"));
    // The broadcast names 李四: the logged-in operator keeps his own permissions.
    dm->Tick();
    // The broadcast names 李四, so User, who is 默认员工, keeps his 67 ones.
    EXPECT_EQ(User.QuanXian, QString(67, u'1'));
}

TEST_F(OperatorsUi, EveryNamedPositionHasItsCheckBoxAndEveryCheckBoxItsPosition)
{
    using namespace Permission;
    // What the window shows for each named position; an empty group: no box.
    const struct
    {
        Position position;
        // group and caption are UTF-16 literals, read with QString::fromUtf16.
        const char16_t *group, *caption;
    } expected[] = {
        {AlwaysGranted, u"", u""},
        {SystemSettings, u"其它项目", u"系统设置"},
        {OperatorManagement, u"其它项目", u"操作员管理"},
        {NumberingRules, u"其它项目", u"单据编号规则设置"},
        {Backup, u"其它项目", u"数据备份"},
        {Restore, u"其它项目", u"数据恢复"},
        {NoteAdd, u"送货单管理", u"添加"},
        {NoteChange, u"送货单管理", u"修改"},
        {NoteDelete, u"送货单管理", u"删除"},
        {NoteAudit, u"送货单管理", u"审核"},
        {NoteUnaudit, u"送货单管理", u"反审"},
        {NotePrint, u"送货单管理", u"打印"},
        {NoteVoid, u"送货单管理", u"作废"},
        {NoteRestore, u"送货单管理", u"恢复"},
        {NoteReceived, u"送货单管理", u"收款"},
        {NoteDiscount, u"送货单管理", u"优惠"},
        {NoteBatchSettle, u"送货单管理", u"批量结账"},
        {ProductCategoryAdd, u"商品资料管理", u"分类添加"},
        {ProductCategoryChange, u"商品资料管理", u"分类修改"},
        {ProductAdd, u"商品资料管理", u"资料添加"},
        {ProductChange, u"商品资料管理", u"资料修改"},
        {ProductDelete, u"商品资料管理", u"分类/资料删除"},
        {ProductPrint, u"", u""},
        {PartnerCategoryAdd, u"往来单位管理", u"分类添加"},
        {PartnerCategoryChange, u"往来单位管理", u"分类修改"},
        {PartnerAdd, u"往来单位管理", u"资料添加"},
        {PartnerChange, u"往来单位管理", u"资料修改"},
        {PartnerDelete, u"往来单位管理", u"分类/资料删除"},
        {PartnerPrint, u"", u""},
        {EmployeeCategoryAdd, u"员工资料管理", u"分类添加"},
        {EmployeeCategoryChange, u"员工资料管理", u"分类修改"},
        {EmployeeAdd, u"员工资料管理", u"资料添加"},
        {EmployeeChange, u"员工资料管理", u"资料修改"},
        {EmployeeDelete, u"员工资料管理", u"分类/资料删除"},
        {EmployeePrint, u"", u""},
        {Reconciliation, u"送货单管理", u"对账"},
        {SalesStatistics, u"送货单管理", u"销售统计"},
        {NoteChangeLog, u"其它项目", u"修改记录"},
    };
    // The table speaks of every value of the enumeration, in order.
    ASSERT_EQ(std::size(expected), std::size(All));
    // Comparing with All index by index ties each row to one value, so a value that is added or
    // moved fails here.
    for (size_t i = 0; i < std::size(All); ++i)
        EXPECT_EQ(expected[i].position, All[i]) << i;

    open();
    permissions(QStringLiteral("李四"), [&expected](TFrmCaoZuoYuanQuanXianGuanLi *p) {
        QSet<QCheckBox *> named;
        for (const auto &e : expected) {
            QCheckBox *box = p->Box(e.position);
            // An empty group marks a position that has no box, such as AlwaysGranted and the three
            // print positions.
            if (!*e.group) {
                EXPECT_FALSE(box) << int(e.position);
                continue;
            }
            // An ASSERT inside the lambda returns only from the handler; the test itself goes on.
            ASSERT_TRUE(box) << int(e.position);
            EXPECT_EQ(box->text(), QString::fromUtf16(e.caption)) << int(e.position);
            // The box's direct parent must be the group box.
            auto *group = qobject_cast<QGroupBox *>(box->parentWidget());
            ASSERT_TRUE(group) << int(e.position);
            EXPECT_EQ(group->title(), QString::fromUtf16(e.group)) << int(e.position);
            named.insert(box);
        }
        // No box of the window is left without a named position.
        for (QCheckBox *box : p->findChildren<QCheckBox *>())
            EXPECT_TRUE(named.contains(box)) << box->objectName().toStdString();
    });
}

TEST_F(OperatorsUi, OperatorManagementCannotBeTakenFromOneself)
{
    open();
    permissions(QStringLiteral("默认员工"), [](TFrmCaoZuoYuanQuanXianGuanLi *p) {
        // Position 4 is OperatorManagement; taking it from oneself is refused, and the stored
        // string stays as it was.
        p->Box(4)->setChecked(false);
        click(p, "btnSave");
    });
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("修改当前操作员的权限时，“操作员管理权限”必须选择！")});
    EXPECT_EQ(qx(QStringLiteral("默认员工")), QString(67, u'1'));

    // Anything else may go, and the logged-in operator has lost it as soon as the change is
    // broadcast; the positions without a box are gone too.
    permissions(QStringLiteral("默认员工"), [](TFrmCaoZuoYuanQuanXianGuanLi *p) {
        p->Box(21)->setChecked(false);
        click(p, "btnSave");
    });
    // Before the broadcast, User still has position 21; Tick applies the saved string to the
    // logged-in operator.
    EXPECT_TRUE(User.GetQuanXian(21));
    dm->Tick();
    EXPECT_FALSE(User.GetQuanXian(21));
    EXPECT_TRUE(User.GetQuanXian(22));
    // The saved string has 42 characters: the 67 ones are cut, positions without a box are 0, and
    // 21 is now 0.
    EXPECT_EQ(User.QuanXian, QStringLiteral("001111111111111111110110111110111110111000"));
}

TEST_F(OperatorsUi, AnOperatorWhoIsGoneIsReported)
{
    open();
    // The row stops being an operator behind the window's back, so the list still shows 李四.
    exec({QStringLiteral("update ygzl set kdl = 0 where id = 'e2'")});
    // The permission window closes itself, and the handler waits for that before returning.
    ui->onModal([](QWidget *w) {
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->isVisible(); }, 5000));
        return 0;
    });
    select(QStringLiteral("李四"));
    click(form, "btn3");
    // Only the "not found" box appears.
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("操作员不存在！")});
}

} // namespace
