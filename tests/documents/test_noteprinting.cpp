// The note editor's and the note list's print actions, through the template selection to a
// preview or a printed PDF.

#include "NotesUiFixture.h"

#include "platform/MyStringGrid.h"
#include "platform/report/ReportPrinting.h"
#include "reports/ui/SonHuoDanDaYin.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes the PDF printer current for each test and clears it afterwards, so later tests start with
// no current printer.
class NotePrinting : public NotesUi
{
protected:
    void SetUp() override
    {
        NotesUi::SetUp();
        SetCurrentPrinterName(PdfPrinterName);
    }
    void TearDown() override
    {
        SetCurrentPrinterName(QString());
        NotesUi::TearDown();
    }

    // The template dialog: the A4 note, then the given button.
    void chooseA4(const char *button)
    {
        ui->onModal([button](QWidget *w) {
            auto *list = ctl<QListWidget>(w, "lst1");
            // Selects the template by its exact text. If it is absent, value(0) gives null and the
            // button is clicked with nothing selected.
            list->setCurrentItem(list->findItems(QStringLiteral("标准送货单"), Qt::MatchExactly).value(0));
            click(w, button);
            return 0;
        });
    }

    // Runs pdftotext with "-" so the text comes back on standard output. The result is empty if
    // the tool fails or cannot be started.
    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(NotePrinting, TheListPrintsItsCurrentNoteAndRefusesWhatMayNotBePrinted)
{
    putNote(QStringLiteral("SHD-0001"), QStringLiteral("甲公司"), QStringLiteral("2011-3-1"),
            {QStringLiteral("螺丝:1.5:4"), QStringLiteral("螺母:0.8:10")}, 1, QStringLiteral("张三"));
    TFrmSonHuoDanGuanLi *list = openList();
    ASSERT_TRUE(list);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("送货单.pdf"));
    // Answers are queued before the click that opens the dialogs. Here btn1 ends in a PDF at the
    // answered path; the second test's btn3 ends in a preview.
    chooseA4("btn1");
    ui->answerSaveFile(pdf);
    click(list, "btn9");
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("SHD-0001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("螺母")));
    EXPECT_TRUE(text.contains(QStringLiteral("壹拾肆元整"))); // 6 + 8

    // The menu's entry does the same; a note not yet audited is refused.
    putNote(QStringLiteral("SHD-0002"), QStringLiteral("乙公司"), QStringLiteral("2011-3-2"), {QStringLiteral("垫片:0.25:4")});
    // The list is then closed and reopened so it loads with SHD-0002, the newer note, as its
    // current row, which the next assertion requires.
    QTest::qWait(10);
    list->close();
    list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(current(list, "djbh"), QStringLiteral("SHD-0002"));
    // Cleared so the refusal is the only message left after N19.
    ui->tiShi.clear();
    chooseA4("btn3");
    QAction *N19 = list->findChild<QAction *>(QStringLiteral("N19"));
    ASSERT_TRUE(N19);
    N19->trigger();
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("此单据未审核，不能打印！")});
}

TEST_F(NotePrinting, TheEditorSavesAuditsAndPrintsAndPrintsWhileViewing)
{
    TFrmSonHuoDanGuanLi *list = openList();
    ASSERT_TRUE(list);
    TFrmSonHuoDanXinXi *e = openEditor(list, "btn5");
    ASSERT_TRUE(e);
    ctl<QCheckBox>(e, "chkAfterSaveAdd")->setChecked(false);
    ctl<QLineEdit>(e, "EdtKeHuMin")->setText(QStringLiteral("乙公司"));
    grid(e)->SetCells(1, 0, QStringLiteral("螺丝"));
    grid(e)->SetCells(5, 0, QStringLiteral("2"));
    chooseA4("btn3");
    QString previewed;
    // The preview is modal. Its first page's NoteNumber item gives the number actually shown,
    // which is later compared with the saved djbh.
    ui->onModal([&](QWidget *w) {
        auto *window = qobject_cast<TFrmSonHuoDanDaYin *>(w);
        EXPECT_TRUE(window);
        if (window)
            for (const rpt::PageItem &i : window->Document()->pages.value(0).items)
                if (i.element == QStringLiteral("NoteNumber"))
                    previewed = i.text;
        return 0;
    });
    // For a new note, btn4 saves, audits and goes on to print. This is shown by the single success
    // message, the row with ysh = 1, and the preview.
    click(e, "btn4");
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("保存成功！")});
    const QString number = scalar(QStringLiteral("select djbh from shdzb where ysh = 1"));
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(previewed, number);

    // Viewing: the button only prints, and the editor stays open.
    for (int i = 0; i < 3; ++i) // the save and the audit reach the list
        dm->Tick();
    TFrmSonHuoDanXinXi *view = openEditor(list, "btn4");
    ASSERT_TRUE(view);
    // For an existing note btn4 is relabelled, so the same click only prints.
    EXPECT_EQ(ctl<QPushButton>(view, "btn4")->text(), QStringLiteral("打印"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("查看.pdf"));
    chooseA4("btn1");
    ui->answerSaveFile(pdf);
    click(view, "btn4");
    EXPECT_TRUE(pdfText(pdf).contains(number));
    // The viewing editor is still among the main window's child forms after printing.
    EXPECT_TRUE(main->ChildForms().contains(view));
}

} // namespace
