#include "AccountSetFixture.h"

#include "documents/Numbering.h"
#include "documents/ui/BianHaoGuiZe.h"
#include "common/Clock.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class RuleDialog : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        Clock::SetNow([] { return QDateTime(QDate(2011, 3, 10), QTime(10, 0)); });
    }
    void TearDown() override
    {
        Clock::SetNow({});
        AccountSetFixture::TearDown();
    }

    template <typename T> static T *get(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Waits for the deferred load: the preview is filled, or the window has gone.
    static bool loaded(QWidget *w)
    {
        return QTest::qWaitFor([w] { return !w->isVisible() || !get<QLineEdit>(w, "edtSl")->text().isEmpty(); });
    }
    // What the dialog shows: prefix, the four lists and the preview.
    static QString shown(QWidget *w)
    {
        return QStringLiteral("%1|%2%3%4%5|%6")
            .arg(get<QLineEdit>(w, "edtBhqz")->text(), get<QComboBox>(w, "cbbNws")->currentText(),
                 get<QComboBox>(w, "cbbYws")->currentText(), get<QComboBox>(w, "cbbRws")->currentText(),
                 get<QComboBox>(w, "cbbSxhws")->currentText(), get<QLineEdit>(w, "edtSl")->text());
    }
    QString stored()
    {
        const TDataPacket p = query(QStringLiteral("select qz, bhw, gzm from bhgz where stm = 'shdzbst'"));
        if (p.RecordCount() != 1)
            return QStringLiteral("rows: %1").arg(p.RecordCount());
        return p.Rows()[0][0].toString() + u'|' + p.Rows()[0][1].toString() + u'|' + p.Rows()[0][2].toString();
    }
};

TEST_F(RuleDialog, ShowsTheRuleEditsItWithAPreviewAndSavesIt)
{
    bool ran = false;
    ui->onModal([&](QWidget *w) {
        ran = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("编号规则设置"));
        EXPECT_TRUE(loaded(w));
        EXPECT_EQ(shown(w), QStringLiteral("No.|4223|No.20110310001"));
        // Lists only: nothing can be typed into them.
        for (const char *name : {"cbbNws", "cbbYws", "cbbRws", "cbbSxhws"})
            EXPECT_FALSE(get<QComboBox>(w, name)->isEditable()) << name;
        EXPECT_TRUE(get<QLineEdit>(w, "edtSl")->isReadOnly());
        EXPECT_FALSE(get<QLabel>(w, "Panel1")->isVisible());

        // At most six characters of prefix; every change shows in the preview at once.
        QLineEdit *prefix = get<QLineEdit>(w, "edtBhqz");
        prefix->clear();
        QTest::keyClicks(prefix, QStringLiteral("SH'12345"));
        EXPECT_EQ(prefix->text(), QStringLiteral("SH'123"));
        EXPECT_EQ(get<QLineEdit>(w, "edtSl")->text(), QStringLiteral("SH'12320110310001"));
        get<QComboBox>(w, "cbbNws")->setCurrentIndex(0);
        get<QComboBox>(w, "cbbRws")->setCurrentIndex(0);
        get<QComboBox>(w, "cbbSxhws")->setCurrentIndex(5);
        EXPECT_EQ(shown(w), QStringLiteral("SH'123|2206|SH'1231103000001"));

        get<QPushButton>(w, "BitBtn1")->click();
        EXPECT_FALSE(w->isVisible());
        return 0;
    });
    OpenBianHaoGuiZe(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ui->shown, QStringList{QStringLiteral("提示:单据编号规则修改成功！")});
    EXPECT_EQ(stored(), QStringLiteral("SH'123|2206|"));
    // Nobody is told about a rule.
    TCommandInfo c;
    ASSERT_TRUE(dm->CmdList().First(c));
    EXPECT_EQ(c.MessageID, Msg::None);
    // The next number follows the new rule.
    EXPECT_EQ(dmGetNewBianHao(*dm, QStringLiteral("shdzbst")), QStringLiteral("SH'1231103000001"));
}

TEST_F(RuleDialog, LoadsWhatIsStoredWithTheListsFallbacks)
{
    const struct
    {
        bool hasRow;
        const char *bhw;
        const char *shown;
    } cases[] = {
        {false, "", "No.|4203|No.201103001"},
        {true, "2026", "AB|2026|AB1110000001"},
        {true, "42236", "AB|4203|AB201103001"},
        {true, "7297", "AB|2203|AB1103001"},
    };
    for (const auto &c : cases) {
        exec({QStringLiteral("delete from bhgz")});
        if (c.hasRow)
            exec(NumberingRuleSaveSqls(QStringLiteral("shdzbst"), QStringLiteral("AB"), QString::fromLatin1(c.bhw)));
        ui->onModal([&](QWidget *w) {
            EXPECT_TRUE(loaded(w));
            EXPECT_EQ(shown(w), QString::fromLatin1(c.shown)) << c.bhw;
            // Escape leaves without saving.
            QTest::keyClick(get<QLineEdit>(w, "edtBhqz"), Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible());
            return 0;
        });
        OpenBianHaoGuiZe(nullptr);
    }
    EXPECT_TRUE(ui->shown.isEmpty());
    EXPECT_EQ(stored(), QStringLiteral("AB|7297|"));
}

TEST_F(RuleDialog, AFailedSaveKeepsTheDialogOpenAndTheOldRule)
{
    ui->onModal([&](QWidget *w) {
        EXPECT_TRUE(loaded(w));
        // The rule's table goes away under the open dialog.
        exec({QStringLiteral("drop table bhgz")});
        get<QPushButton>(w, "BitBtn1")->click();
        EXPECT_TRUE(w->isVisible());
        return 0;
    });
    OpenBianHaoGuiZe(nullptr);
    ASSERT_EQ(ui->tiShi.size(), 1);
    EXPECT_TRUE(ui->tiShi[0].startsWith(QStringLiteral("修改单据编号规则失败！数据库操作失败！"))) << ui->tiShi[0].toStdString();
}

TEST_F(RuleDialog, AFailedLoadClosesTheDialog)
{
    exec({QStringLiteral("drop table bhgz")});
    ui->onModal([&](QWidget *w) {
        EXPECT_TRUE(loaded(w));
        EXPECT_FALSE(w->isVisible());
        return 0;
    });
    OpenBianHaoGuiZe(nullptr);
    // The data module's own error box, nothing of the dialog's.
    ASSERT_EQ(ui->shown.size(), 1);
    EXPECT_EQ(ui->shown[0], QStringLiteral("错误:数据查询失败！错误号为：201102241426"));
}

} // namespace
