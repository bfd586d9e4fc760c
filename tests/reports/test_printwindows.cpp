/*
 * Drives the delivery-note print flow end to end: the template chooser, the print request's
 * refusals, the preview window, export, direct printing and the designer. The fixture seeds one
 * account set and fills the master and lines column sets. It points printing at the PDF printer,
 * so every print ends in a file named through answerSaveFile. Each test queues its window answers
 * (chooseTemplate, onModal, answerSaveFile) before calling print or ChooseTemplate, because each
 * window takes the next queued answer as it opens. Results are read back from the messages
 * collected in ui->tiShi, the ini file, the preview's document and the written files.
 */
#include "AccountSetFixture.h"
#include "Controls.h"

#include "columns/DefaultColInfos.h"
#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/Permissions.h"
#include "data/YqClasses.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinting.h"
#include "reports/TemplateFolder.h"
#include "reports/ui/DanJuMuBanXuanZe.h"
#include "reports/ui/SonHuoDanDaYin.h"
#include "data/User.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Names the template folder under grd and prefixes the ini key that stores a template's minimum
// row count, e.g. ShdMb探针MinNum.
const QString Kind = QStringLiteral("ShdMb");

// One line per function the print window answers, and a data band padded to the minimum.
const char *const ProbeTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="探针">
  <page paper="A4" width="210" height="297" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
  <band kind="reportTitle" name="Title" height="30">
    <text name="Count" x="0" y="0" w="60" h="6">[f细项记录数]</text>
    <text name="Minimum" x="60" y="0" w="60" h="6">[f最少打印行]</text>
    <text name="Operator" x="0" y="6" w="60" h="6">[系统设置."当前操作员"]</text>
    <text name="Seven" x="60" y="6" w="30" h="6">[f单个整数转中文数(7)]</text>
    <text name="Zero" x="90" y="6" w="30" h="6">[f单个整数转中文数(0)]</text>
    <text name="Capitals" x="0" y="12" w="120" h="6">[f数字转大写金额(主表."单据金额")]</text>
    <text name="Number" x="0" y="18" w="120" h="6">[主表."单据编号"]</text>
  </band>
  <band kind="data" name="Rows" height="6" dataset="从表" minRows="[f最少打印行]">
    <text name="Row" x="0" y="0" w="100" h="6">[从表."商品名称"]</text>
  </band>
</report>
)";

class PrintWindows : public AccountSetFixture
{
protected:
    // The base SetUp has to run first, because exec and the column setup below write into the
    // account set it provides.
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // Forty-two '1' characters set every permission flag; ThePrintRequestRefusesInItsOrder
        // clears one of them per case.
        User.QuanXian = QString(42, u'1');
        // Three notes cover the refusals: n1 is valid and audited, n2 has yx 0 and is reported as
        // void, and n3 has a null sh and is reported as not audited. Only n1 has lines, three of
        // them.
        exec({QStringLiteral("insert into wldwzl (id, dwmc, lbbh) values ('w1', '甲公司', null)"),
              QStringLiteral("insert into ygzl (id, ygxm, kdl, lbbh) values ('e1', '王五', 0, null)"),
              note("n1", "SHD-0001", 1, "管理员"), note("n2", "SHD-0002", 0, "管理员"), note("n3", "SHD-0003", 1, ""),
              line("n1", 1, "扳手"), line("n1", 2, "螺丝刀"), line("n1", 3, "钳子")});
        SonHuoDanZbzdSetPro(master);
        SonHuoDanCbzdSetPro(lines);
        // Prints go to the PDF printer, so a direct print or a print from the preview asks for a
        // file name instead of using a device.
        SetCurrentPrinterName(PdfPrinterName);
        // One installed printer, which together with the PDF printer makes the two entries the
        // chooser's Cbb1 is expected to hold.
        ui->printerNames = {QStringLiteral("打印机甲")};
    }
    void TearDown() override
    {
        // Resets the current printer so the next test does not start on the PDF printer or on a
        // printer a test chose.
        SetCurrentPrinterName(QString());
        AccountSetFixture::TearDown();
    }

    // An empty sh becomes SQL null and anything else is quoted; note("n3", "SHD-0003", 1, "") ends
    // in "1, null". The amount 1597 is what the capitals checks expect as 壹仟伍佰玖拾柒元整.
    static QString note(const char *lsh, const char *djbh, int yx, const char *sh)
    {
        return QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq, djje, yinsje, yx, sh) "
                              "values ('%1', '%2', '甲公司', '王五', '2011-3-10', 1597, 1597, %3, %4)")
            .arg(QLatin1String(lsh), QLatin1String(djbh))
            .arg(yx)
            .arg(*sh ? QuotedStr(QString::fromUtf8(sh)) : QStringLiteral("null"));
    }
    // Every line has price 2.5 and quantity 4 with amount 10, so only spmc and the order number xh
    // tell the lines apart.
    static QString line(const char *lsh, int xh, const char *name)
    {
        return QStringLiteral("insert into shdcb (lsh, xh, spmc, dj, sl, je) values ('%1', %2, '%3', 2.5, 4, 10)")
            .arg(QLatin1String(lsh))
            .arg(xh)
            .arg(QString::fromUtf8(name));
    }

    // The kind folder must exist before the file can be opened. A failing ASSERT here returns only
    // from this helper, so the calling test goes on.
    void writeProbeTemplate()
    {
        EnsureTemplateKindFolder(Kind);
        // The chooser lists the file without its extension, which is why tests pick this template
        // as 探针.
        QFile f(TemplateKindFolder(Kind) + QStringLiteral("探针.fr3"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ProbeTemplate);
    }


    // The print request as the delivery-note editor and list make it.
    void print(const QString &lsh, bool fromList)
    {
        // A null parent and the fixed request for delivery notes. The master and lines column sets
        // are passed by address, so they must stay filled for the whole call.
        RequestDocumentPrint(nullptr,
                             {Kind, Permission::NotePrint, QStringLiteral("送货单"), QStringLiteral("shdzbst"), QStringLiteral("shdcb"), &master,
                              &lines},
                             NewSonHuoDanDaYin, lsh, fromList);
    }

    // Walks every page in order and keeps the text of each item whose element name matches. A null
    // document gives an empty list, so a missing preview fails the comparison instead of crashing
    // the test.
    static QStringList texts(const rpt::Document *doc, const char *element)
    {
        QStringList out;
        if (doc)
            for (const rpt::Page &p : doc->pages)
                for (const rpt::PageItem &i : p.items)
                    if (i.element == QLatin1String(element))
                        out.append(i.text);
        return out;
    }

    TCols_yq master, lines;
};

TEST_F(PrintWindows, TemplateListCopiesTheKindFolderAndFindsNamesWithoutCase)
{
    // An account set from before the templates existed, and a default template named in capitals.
    ASSERT_TRUE(QDir(ZtInfo.Path + QStringLiteral("grd")).removeRecursively());
    // Adds a sixth default template whose name and extension are in capitals, so the copied folder
    // holds a file that can only be found by a case-insensitive match.
    QFile extra(AppInfo.AppPath + QStringLiteral("defzt/grd/ShdMb/Big送货单.FR3"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write(ProbeTemplate);
    extra.close();

    QStringList listed;
    ui->onModal([&](QWidget *w) {
        auto *list = ctl<QListWidget>(w, "lst1");
        for (int i = 0; i < list->count(); ++i)
            listed.append(list->item(i)->text());
        // The list shows the name as big送货单, while the file on disk stays Big送货单.FR3.
        list->setCurrentItem(list->findItems(QStringLiteral("big送货单"), Qt::MatchExactly).value(0));
        EXPECT_EQ(ctl<QComboBox>(w, "Cbb1")->count(), 2); // the system's printer and the PDF printer
        ctl<QComboBox>(w, "Cbb1")->setCurrentText(QStringLiteral("打印机甲"));
        // btn3 asks for a preview and yields MbXzYl; elsewhere btn1 yields MbXzDy and btn2 cancels
        // with MbXzQx.
        click(w, "btn3");
        return 0;
    });
    // Starting from the cancel value shows that the window itself set MbXzYl.
    TMuBanXuanZeJieGuo result = MbXzQx;
    QString name, file;
    ASSERT_TRUE(ChooseTemplate(nullptr, Kind, result, name, file));
    listed.sort();
    // Four names came from the default folder and one from the added file, so the whole default
    // kind folder was copied into the emptied account set.
    EXPECT_EQ(listed, (QStringList{"big送货单", "三联套打送货单", "二等分送货单", "无价格送货单", "标准送货单"}));
    EXPECT_EQ(result, MbXzYl);
    EXPECT_EQ(name, QStringLiteral("big送货单"));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Big送货单.FR3"));
    EXPECT_TRUE(QFile::exists(file));
    // Choosing a printer in the window makes it the current printer.
    EXPECT_EQ(CurrentPrinterName(), QStringLiteral("打印机甲"));

    // Remembered: the template and the printer; a printer no longer installed gives way to the current one.
    ui->onModal([](QWidget *w) {
        // On the second opening the window preselects the template and printer chosen last time.
        EXPECT_EQ(ctl<QListWidget>(w, "lst1")->currentItem()->text(), QStringLiteral("big送货单"));
        EXPECT_EQ(ctl<QComboBox>(w, "Cbb1")->currentText(), QStringLiteral("打印机甲"));
        click(w, "btn1");
        return 0;
    });
    ASSERT_TRUE(ChooseTemplate(nullptr, Kind, result, name, file));
    EXPECT_EQ(result, MbXzDy);
    // Only 打印机乙 is installed now, so the remembered 打印机甲 is gone and the window falls back to the
    // current printer.
    ui->printerNames = {QStringLiteral("打印机乙")};
    SetCurrentPrinterName(QStringLiteral("打印机乙"));
    ui->onModal([](QWidget *w) {
        EXPECT_EQ(ctl<QComboBox>(w, "Cbb1")->currentText(), QStringLiteral("打印机乙"));
        click(w, "btn2");
        return 0;
    });
    // Cancelling returns false and sets the result back to MbXzQx.
    EXPECT_FALSE(ChooseTemplate(nullptr, Kind, result, name, file));
    EXPECT_EQ(result, MbXzQx);
}

TEST_F(PrintWindows, AnEmptyKindFolderHasNothingToOffer)
{
    ASSERT_TRUE(QDir(ZtInfo.Path + QStringLiteral("grd")).removeRecursively());
    // The kind folder exists but holds no template, so nothing is copied into it and nothing can
    // be listed.
    ASSERT_TRUE(QDir().mkpath(ZtInfo.Path + QStringLiteral("grd/ShdMb")));
    ui->onModal([](QWidget *w) {
        // Gives the window time to appear; the callback expects it to stay hidden, because an
        // empty list is refused before the window is shown.
        QTest::qWait(20);
        EXPECT_FALSE(w->isVisible());
        return 0;
    });
    // Starting from MbXzDy makes the reset to MbXzQx visible.
    TMuBanXuanZeJieGuo result = MbXzDy;
    QString name, file;
    EXPECT_FALSE(ChooseTemplate(nullptr, Kind, result, name, file));
    EXPECT_EQ(result, MbXzQx);
    EXPECT_EQ(ui->tiShi, QStringList{QStringLiteral("没有可用的模板，请检查软件是否被非法更改")});
}

TEST_F(PrintWindows, ThePrintRequestRefusesInItsOrder)
{
    // dialog says whether the case reaches the template window; only the empty-list case is
    // refused before that window opens.
    struct Case
    {
        const char *what;
        QString lsh;
        bool fromList;
        QString permissions;
        bool dialog;
        const char *message;
    };
    QString noPrint = QString(42, u'1');
    // Clearing flag 12 alone makes the request fail with the 送货单打印 permission message while the
    // other flags stay set.
    noPrint[12] = u'0';
    // Each case passes every check before its own, so a changed order of checks would show up as a
    // different message. For example, n2 is reached from the list with full permissions and fails
    // only on being void.
    const Case cases[] = {
        {"empty list", {}, true, QString(42, u'1'), false, "当前没有可供操作的记录！"},
        {"no permission", QStringLiteral("n1"), false, noPrint, true, "当前用户没有“送货单打印”权限！"},
        {"missing", QStringLiteral("n9"), false, QString(42, u'1'), true, "此单据不存在！"},
        {"void", QStringLiteral("n2"), true, QString(42, u'1'), true, "此单据已被作废！"},
        {"not audited", QStringLiteral("n3"), false, QString(42, u'1'), true, "此单据未审核，不能打印！"},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the comparison below checks that exactly one message was
        // given.
        ui->tiShi.clear();
        User.QuanXian = c.permissions;
        if (c.dialog)
            chooseTemplate(*ui, QStringLiteral("标准送货单"), "btn3");
        print(c.lsh, c.fromList);
        EXPECT_EQ(ui->tiShi, QStringList{QString::fromUtf8(c.message)}) << c.what;
        // Shows that the queued template answer was taken, so the refusal came after the window.
        // It also keeps the answer from leaking into the next case.
        EXPECT_TRUE(ui->allAnswersUsed()) << c.what;
    }
}

TEST_F(PrintWindows, PreviewAnswersTheFunctionsAndRemembersTheMinimumRows)
{
    writeProbeTemplate();
    // A stored minimum of 15 for 探针, which the preview's [f最少打印行] and minRows should use.
    WriteIniInt(Kind + QStringLiteral("探针MinNum"), QStringLiteral("FrmSonHuoDanDaYin"), 15, ZtInfo.IniFile);
    chooseTemplate(*ui, QStringLiteral("探针"), "btn3");
    ui->onModal([&](QWidget *w) {
        auto *window = qobject_cast<TFrmSonHuoDanDaYin *>(w);
        EXPECT_TRUE(window);
        if (!window)
            return 0;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("送货单打印"));
        const rpt::Document *doc = window->Document();
        // n1 has three lines, and the data band is padded to 15 rows from the stored minimum. The
        // functions turn 7 and 0 into single capital digits and 1597 into capitals.
        EXPECT_EQ(texts(doc, "Count"), QStringList{"3"});
        EXPECT_EQ(texts(doc, "Minimum"), QStringList{"15"});
        EXPECT_EQ(texts(doc, "Operator"), QStringList{""});
        EXPECT_EQ(texts(doc, "Seven"), QStringList{"柒"});
        EXPECT_EQ(texts(doc, "Zero"), QStringList{"零"});
        EXPECT_EQ(texts(doc, "Capitals"), QStringList{"壹仟伍佰玖拾柒元整"});
        EXPECT_EQ(texts(doc, "Number"), QStringList{"SHD-0001"});
        EXPECT_EQ(texts(doc, "Row").size(), 15);
        EXPECT_EQ(texts(doc, "Row").mid(0, 3), (QStringList{"扳手", "螺丝刀", "钳子"}));

        auto *zoom = ctl<QComboBox>(w, "Cbb1");
        auto *preview = ctl<TReportPreview>(w, "frxprvw1");
        // The zoom box's percentage text becomes the preview's zoom factor: 500% gives 5 and 10%
        // gives 0.1.
        zoom->setCurrentText(QStringLiteral("500%"));
        EXPECT_DOUBLE_EQ(preview->zoom(), 5);
        zoom->setCurrentText(QStringLiteral("10%"));
        EXPECT_DOUBLE_EQ(preview->zoom(), 0.1);

        // A new minimum row count that btn1 applies by refilling the document. The value is
        // written back to the ini when the window closes, as the check after print shows.
        ctl<QSpinBox>(w, "SEdtedt1")->setValue(20);
        click(w, "btn1");
        EXPECT_EQ(texts(window->Document(), "Row").size(), 20);
        return 0;
    });
    print(QStringLiteral("n1"), false);
    EXPECT_EQ(ReadIniInt(Kind + QStringLiteral("探针MinNum"), QStringLiteral("FrmSonHuoDanDaYin"), ZtInfo.IniFile, 0), 20);
    EXPECT_TRUE(ui->tiShi.isEmpty()) << ui->tiShi.join(u'\n').toStdString();

    // A direct print pads to the stored count and stores nothing.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("直接打印.pdf"));
    // btn1 in the chooser prints without a preview, into the queued PDF file name.
    chooseTemplate(*ui, QStringLiteral("探针"), "btn1");
    ui->answerSaveFile(pdf);
    // Written after the preview stored 20, so the direct print has to read 77 and keep it within
    // range.
    WriteIniInt(Kind + QStringLiteral("探针MinNum"), QStringLiteral("FrmSonHuoDanDaYin"), 77, ZtInfo.IniFile);
    print(QStringLiteral("n1"), false);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished());
    // 77 is brought into range: 50 rows of 6 mm after the title run over two A4 pages.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    // The ini still holds 77, so a direct print uses the stored minimum but never writes a new
    // one.
    EXPECT_EQ(ReadIniInt(Kind + QStringLiteral("探针MinNum"), QStringLiteral("FrmSonHuoDanDaYin"), ZtInfo.IniFile, 0), 77);
}

TEST_F(PrintWindows, PrintFromThePreviewStaysOpenWhenCancelled)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("送货单.pdf"));
    chooseTemplate(*ui, QStringLiteral("标准送货单"), "btn3");
    // Two file names are queued: the first print from the preview is cancelled at the file dialog
    // and the second one is saved.
    ui->answerSaveFile(QString()); // the file name is asked for, and cancelled
    ui->answerSaveFile(pdf);
    ui->onModal([&](QWidget *w) {
        click(w, "btn2");
        // A cancelled save keeps the preview open and writes no file.
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(QFile::exists(pdf));
        click(w, "btn2");
        // A completed print closes the preview.
        EXPECT_FALSE(w->isVisible());
        return 0;
    });
    print(QStringLiteral("n1"), false);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(t.contains(QStringLiteral("SHD-0001")));
    EXPECT_TRUE(t.contains(QStringLiteral("壹仟伍佰玖拾柒元整")));
    EXPECT_TRUE(t.contains(QStringLiteral("扳手")));
}

TEST_F(PrintWindows, EscAndTheCloseButtonCloseThePreview)
{
    // Both ways of closing run against a new preview each time; print returns only after the
    // window closes.
    for (const bool useEsc : {true, false}) {
        chooseTemplate(*ui, QStringLiteral("标准送货单"), "btn3");
        ui->onModal([useEsc](QWidget *w) {
            if (useEsc) {
                // The key goes to the focused child, because that is where a user's Esc lands. The
                // window itself is used when nothing has focus.
                QWidget *focus = w->focusWidget() ? w->focusWidget() : w;
                QTest::keyClick(focus, Qt::Key_Escape);
            } else {
                auto *close = w->findChild<QToolButton *>(QStringLiteral("btnClose"));
                EXPECT_TRUE(close && close->text() == QStringLiteral("关闭"));
                if (close)
                    close->click();
            }
            EXPECT_FALSE(w->isVisible()) << useEsc;
            return 0;
        });
        print(QStringLiteral("n1"), false);
    }
}

TEST_F(PrintWindows, ExportsReportAFolderThatCannotBeWritten)
{
    QTemporaryDir dir;
    chooseTemplate(*ui, QStringLiteral("标准送货单"), "btn3");
    // The first save goes into a folder that does not exist, so the export fails. The second has
    // no extension, so the chosen format's extension is added.
    ui->answerSaveFile(dir.filePath(QStringLiteral("没有/送货单.xlsx")));
    ui->answerSaveFile(dir.filePath(QStringLiteral("送货单")));
    ui->onModal([&](QWidget *w) {
        auto *menu = ctl<QMenu>(w, "pm1");
        const QList<QAction *> actions = menu->actions();
        QStringList visible;
        for (QAction *a : actions)
            if (a->isVisible())
                visible.append(a->text());
        EXPECT_EQ(visible, (QStringList{"保存Xls格式(需要安装Excel)", "保存XML格式(无需安装Excel)", "保存JPG图像格式",
                                        "保存HTML网页格式", "保存RTF富文本格式"}));
        actions[0]->trigger();
        // The note's number is the name offered.
        EXPECT_EQ(ui->offeredFiles.value(0), QStringLiteral("SHD-0001.xlsx"));
        EXPECT_EQ(ui->tiShi.size(), 1);
        EXPECT_TRUE(ui->tiShi.value(0).startsWith(QStringLiteral("导出失败："))) << ui->tiShi.value(0).toStdString();
        actions[4]->trigger(); // HTML, the extension added
        return 0;
    });
    print(QStringLiteral("n1"), false);
    // Hidden files are listed too, so the failed export and the HTML export left nothing else
    // behind, not even a temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("送货单.html")});
    // A file of the user's like any other, not a temporary file's 0600.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Permissions are compared with a file just created the ordinary way, not with a fixed mode.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("送货单.html"))).permissions(), QFileInfo(plain).permissions());
}

TEST_F(PrintWindows, ABrokenTemplateIsReportedAndNeverOpenedInTheDesigner)
{
    EnsureTemplateKindFolder(Kind);
    const QString broken = TemplateKindFolder(Kind) + QStringLiteral("坏的.fr3");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A truncated template: the band and report elements are never closed.
    f.write("<report version=\"1\"><band kind=\"data\">");
    f.close();
    chooseTemplate(*ui, QStringLiteral("坏的"), "btn3");
    ui->onModal([&](QWidget *w) {
        // Nothing to save from an empty preview: said, and no save dialog.
        for (QAction *a : ctl<QMenu>(w, "pm1")->actions())
            if (a->text() == QStringLiteral("保存JPG图像格式"))
                a->trigger();
        // A queued modal would be taken by a designer, and none is queued here, so a designer that
        // opened would find no answer.
        click(w, "btn3"); // no designer opens (no modal is queued for one)
        click(w, "btn2");
        return 0;
    });
    print(QStringLiteral("n1"), false);
    const QString message = QStringLiteral("载入模板文件失败！请重试。错误号：200909051434");
    // The load failure is reported when the preview opens, then the empty export is reported, then
    // the load failure again for the designer button and for the print button.
    EXPECT_EQ(ui->tiShi, (QStringList{message, QStringLiteral("报表没有内容可以导出"), message, message}));
    QFile again(broken);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The broken file is left byte for byte as written.
    EXPECT_EQ(again.readAll(), QByteArray("<report version=\"1\"><band kind=\"data\">"));
    // The log keeps why.
    QFile log(AppInfo.LogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("模板文件不完整")));
}

TEST_F(PrintWindows, TheDesignerSavesToTheLoadedFileAndThePreviewShowsIt)
{
    writeProbeTemplate();
    chooseTemplate(*ui, QStringLiteral("探针"), "btn3");
    // Two answers are queued: this preview's, then the designer's, which opens inside click(btn3).
    // After the designer closes, this callback goes on and sees the reloaded template.
    ui->onModal([&](QWidget *w) {
        click(w, "btn3");
        auto *window = qobject_cast<TFrmSonHuoDanDaYin *>(w);
        EXPECT_EQ(texts(window->Document(), "Memo1"), QStringList{"新加的文字"});
        return 0;
    });
    ui->onModal([](QWidget *w) {
        auto *designer = qobject_cast<TReportDesigner *>(w);
        EXPECT_TRUE(designer);
        if (!designer)
            return 0;
        TDesignSelection title;
        // Band 0 is the probe template's title band, so the new text is added there.
        title.band = 0;
        designer->canvas()->setSelection(title);
        designer->addElement(rpt::ElementKind::Text, QStringLiteral("新加的文字"));
        // save writes back to 探针.fr3, the file the preview loaded. The new element is checked
        // under the name Memo1.
        EXPECT_TRUE(designer->save());
        designer->close();
        return 0;
    });
    print(QStringLiteral("n1"), false);
    rpt::Template t;
    // Reading the file again proves that the designer's save reached the disk and not just the
    // preview.
    ASSERT_TRUE(rpt::loadTemplate(TemplateKindFolder(Kind) + QStringLiteral("探针.fr3"), t, nullptr));
    ASSERT_TRUE(t.findElement(QStringLiteral("Memo1")));
    EXPECT_EQ(t.findElement(QStringLiteral("Memo1"))->text, QStringLiteral("新加的文字"));
}

} // namespace
