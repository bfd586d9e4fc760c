/*
 * Runs the import dialog from inside list windows of the main window TFrmZuCuangKou. Each test
 * opens its lists from the main menu, queues file answers and a modal handler on the ui stub, and
 * clicks the list's btnImport. The handler drives the dialog: it loads files, reads the summary
 * label and the preview table, remaps columns and imports. Afterwards dm->Tick() delivers the
 * broadcasts so that the open lists read their rows again.
 */
#include "Controls.h"
#include "AccountSetFixture.h"

#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "documents/ui/DanJuGuanLiBase.h"
#include "masterdata/ui/ImportDialog.h"
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"
#include "shell/ZuCuangKou.h"
#include "data/User.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// The lists as a user has them open in the main window; every permission granted, logged in as
// an employee.
class ImportDialog : public AccountSetFixture
{
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        if (HasFatalFailure())
            return;
        // One employee for the logged-in name and one existing product, so the product list opens
        // with exactly one record.
        exec({QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('e0', '张三', 1)"),
              QStringLiteral("insert into spzl (id, spmc, dj) values ('p1', '旧商品', 1)")});
        main = std::make_unique<TFrmZuCuangKou>();
        main->fStartUpOnShow = false;
        User.QuanXian = QString(42, u'1');
        User.Name = QStringLiteral("张三");
        main->show();
        // The actions are taken right after show, before any list window adds actions of its own.
        for (const char *n : {"N12", "N13", "N14"})
            menu[QLatin1String(n)] = main->Action(QLatin1String(n));
    }
    void TearDown() override
    {
        AskOnClose = false;
        main.reset();
        AccountSetFixture::TearDown();
    }

    template<typename Form>
    Form *open(const char *action)
    {
        // Opens the list through its menu action and takes the newest child form. It then waits up
        // to five seconds for that form's data set to become active, and returns null after
        // recording a failure when the type differs.
        menu.value(QLatin1String(action))->trigger();
        auto *w = qobject_cast<Form *>(main->ChildForms().constLast());
        EXPECT_TRUE(w);
        if (w) {
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->ClientDataSetZb()->Active(); }, 5000));
        }
        return w;
    }
    QString file(const char *name, const QString &text)
    {
        // Writes the text as UTF-8 into the temporary directory and returns the full path.
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    }
    static QString summary(QWidget *dlg) { return ctl<QLabel>(dlg, "lblSummary")->text(); }
    static QString cell(QWidget *dlg, int row, int column)
    {
        QTableWidgetItem *item = ctl<QTableWidget>(dlg, "tblPreview")->item(row, column);
        return item ? item->text() : QString();
    }
    // Picks the combo entry whose data is the sheet column index, counted from 0.
    static void map(QWidget *dlg, const char *box, int sheetColumn)
    {
        auto *b = ctl<QComboBox>(dlg, box);
        b->setCurrentIndex(b->findData(sheetColumn));
    }

    QTemporaryDir dir;
    std::unique_ptr<TFrmZuCuangKou> main;
    QHash<QString, QAction *> menu;
};

TEST_F(ImportDialog, PreviewMarksBadRowsMappingCanBeChangedAndTheListFollows)
{
    auto *list = open<TFrmJiBenZiLiaoGuanLiBase>("N13");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->ClientDataSetZb()->RecordCount(), 1);

    const QString bad = file("bad.csv", QStringLiteral("商品名称,单价\n甲,1\n乙,abc\n甲,2\n"));
    // A title line comes first, then headers the dialog does not know. 五金/工具 names a category path
    // of two levels.
    const QString odd = file("odd.csv", QStringLiteral("标题：进货清单\n货名,价钱,类目\n扳手,8,五金/工具\n钳子,9.5,五金/工具\n"));
    const QString picture = dir.filePath(QStringLiteral("p.csv"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A .csv name over bytes that start like a PNG image, so the extension alone does not make
        // it importable.
        f.write(QByteArray("\x89PNG\r\n\x1A\n\0\0", 10));
    }
    // The three answers are used in order by the three btnFile clicks.
    ui->answerOpenFile(picture);
    ui->answerOpenFile(bad);
    ui->answerOpenFile(odd);
    ui->onModal([&](QWidget *dlg) {
        // A file that is no spreadsheet: told so, nothing to import.
        click(dlg, "btnFile");
        EXPECT_TRUE(ui->tiShi.constLast().contains("不是可导入的表格文件"));
        EXPECT_FALSE(ctl<QPushButton>(dlg, "btnImport")->isEnabled());

        // Bad rows marked with their reasons; the import stays closed.
        click(dlg, "btnFile");
        EXPECT_EQ(summary(dlg), "共3行，其中有误2行，已存在0行。请改正有误的行后再导入。");
        EXPECT_EQ(cell(dlg, 1, 0), "3");
        EXPECT_EQ(cell(dlg, 1, 1), "“单价”不是数字");
        EXPECT_EQ(cell(dlg, 2, 1), "与第2行重复");
        EXPECT_FALSE(ctl<QPushButton>(dlg, "btnImport")->isEnabled());

        // Headers it does not know, under a title row: the header row is found, the user maps.
        click(dlg, "btnFile");
        EXPECT_EQ(ctl<QSpinBox>(dlg, "spnHeaderRow")->value(), 2);
        EXPECT_EQ(summary(dlg), "请指定“商品名称”对应的列。");
        // Sheet columns count from 0: 货名 is 0, 价钱 is 1 and 类目 is 2.
        map(dlg, "cbbMap_spmc", 0);
        map(dlg, "cbbMap_dj", 1);
        map(dlg, "cbbMap_f4", 2);
        EXPECT_EQ(summary(dlg), "共2行，其中有误0行，已存在0行。");
        EXPECT_EQ(cell(dlg, 0, 0), "3");
        EXPECT_EQ(cell(dlg, 0, 1), "新增");
        EXPECT_EQ(cell(dlg, 0, 5), "8");
        click(dlg, "btnImport");
        return 0;
    });
    click(list, "btnImport");
    // Two new products, and two categories created from the path: 五金, and 工具 under it.
    EXPECT_TRUE(ui->tiShi.contains("导入完成：新增2条，新建分类2个。")) << ui->tiShi.join(u'|').toStdString();
    // The one product from SetUp plus the two imported ones.
    EXPECT_EQ(scalar("select count(*) from spzl"), "3");

    // The list reads itself again through the broadcast: the new categories and records.
    dm->Tick();
    EXPECT_EQ(list->ClientDataSetZb()->RecordCount(), 3);
    auto *tree = ctl<QTreeWidget>(list, "tv1");
    // Exactly one 工具 node, and it hangs under 五金.
    const auto found = tree->findItems(QStringLiteral("工具"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->parent()->text(0), "五金");
}

TEST_F(ImportDialog, OpeningBalancesReachAnOpenNoteListAndTheTemplateIsSaved)
{
    // The note list opens empty, so the single opening-balance note can be seen arriving in it.
    auto *notes = open<TFrmDanJuGuanLiBase>("N12");
    auto *partners = open<TFrmJiBenZiLiaoGuanLiBase>("N14");
    ASSERT_TRUE(notes && partners);
    ASSERT_EQ(notes->ClientDataSetZb()->RecordCount(), 0);

    const QString templ = dir.filePath(QStringLiteral("往来单位导入模板.xlsx"));
    ui->answerSaveFile(templ);
    // Only 甲公司 has a nonzero balance, 300; 乙公司's 0 makes no note, hence one note.
    ui->answerOpenFile(file("p.csv", QStringLiteral("客户名称,联系人,期初欠款\n甲公司,王,300\n乙公司,李,0\n")));
    ui->onModal([&](QWidget *dlg) {
        click(dlg, "btnTemplate");
        EXPECT_TRUE(QFile::exists(templ));
        EXPECT_TRUE(ui->tiShi.constLast().startsWith("导入模板已保存到："));
        click(dlg, "btnFile");
        EXPECT_EQ(summary(dlg), "共2行，其中有误0行，已存在0行。");
        click(dlg, "btnImport");
        return 0;
    });
    click(partners, "btnImport");
    EXPECT_TRUE(ui->tiShi.contains("导入完成：新增2条，生成期初欠款单1张。")) << ui->tiShi.join(u'|').toStdString();

    dm->Tick();
    dm->Tick();
    EXPECT_EQ(partners->ClientDataSetZb()->RecordCount(), 2);
    ASSERT_EQ(notes->ClientDataSetZb()->RecordCount(), 1);
    // The new note names 甲公司 in its KHMC field.
    EXPECT_EQ(notes->ClientDataSetZb()->Value(0, QStringLiteral("KHMC")).toString(), "甲公司");
}

} // namespace
