/*
 * Tests TReportDesigner on a copy of the default delivery-note template kept in a temporary
 * directory. ScriptedUi answers confirmations, file dialogs and modal dialogs in place of a user.
 * Each test opens a designer on a Template value, changes it through designer commands and canvas
 * events, and checks the result through templ(), the undo stack, reloaded files or grabbed pixels.
 * Every change lands on the undo stack, so most tests mark the stack clean before the designer
 * goes away.
 */
#include "ScriptedUi.h"

#include "platform/report/BackgroundDialog.h"
#include "platform/report/ReportDesigner.h"
#include "reportengine/DataSet.h"
#include "reportengine/Fill.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace rpt;

namespace {

QString defaultTemplate()
{
    // SHD_PROGRAM_DIR is a compile-time macro naming the program directory that holds the default
    // template.
    return QDir(QStringLiteral(SHD_PROGRAM_DIR)).filePath(QStringLiteral("defzt/grd/ShdMb/标准送货单.fr3"));
}

// What the delivery-note print window gives the designer: its data sets and functions.
ReportData noteData()
{
    ReportData data;
    // Each data set has a name, a one-row packet of typed fields, and field=caption pairs. A
    // dropped field's text uses the caption, as the save test shows with 商品名称.
    data.setDataSet(DataSet(QStringLiteral("主表"),
                            TDataPacket({{QStringLiteral("DJBH"), TFieldType_yq::ftString}, {QStringLiteral("DJJE"), TFieldType_yq::ftDecimal}},
                                        {{QStringLiteral("SHD-1"), QVariant::fromValue(Decimal(12))}}),
                            {QStringLiteral("DJBH=单据编号"), QStringLiteral("DJJE=单据金额")}));
    data.setDataSet(DataSet(QStringLiteral("从表"),
                            TDataPacket({{QStringLiteral("SPMC"), TFieldType_yq::ftString}, {QStringLiteral("JE"), TFieldType_yq::ftDecimal}},
                                        {{QStringLiteral("扳手"), QVariant::fromValue(Decimal(12))}}),
                            {QStringLiteral("SPMC=商品名称"), QStringLiteral("JE=金额")}));
    data.functions.add({QStringLiteral("f最少打印行"), QStringLiteral("function f最少打印行(): Integer;"), {}, QStringLiteral("沐禾函数")});
    // Every script function call answers the integer 10, whatever its name and arguments.
    data.functions.setCallback([](const QString &, const QVector<Value> &) { return Value::integer(10); });
    return data;
}

class Designer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = std::make_unique<ScriptedUi>();
        file = dir.filePath(QStringLiteral("送货单.fr3"));
        // Working on a copy lets save() overwrite the file without touching the program's own
        // template.
        ASSERT_TRUE(QFile::copy(defaultTemplate(), file));
        QString reason;
        ASSERT_TRUE(loadTemplate(file, original, &reason)) << reason.toStdString();
    }

    std::unique_ptr<TReportDesigner> open(const Template &t)
    {
        // Showing the window and processing events gives the canvas its size and scene before a
        // test sends it input.
        auto d = std::make_unique<TReportDesigner>(t, file, noteData());
        d->show();
        QApplication::processEvents();
        return d;
    }

    // Returns the index of the first band of the given kind, or -1 when there is none.
    static int bandOf(const Template &t, BandKind kind)
    {
        for (int i = 0; i < t.bands.size(); ++i)
            if (t.bands[i].kind == kind)
                return i;
        return -1;
    }

    QTemporaryDir dir;
    QString file;
    Template original;
    std::unique_ptr<ScriptedUi> ui;
};

TEST_F(Designer, WhatItSavesLoadsBackIdentically)
{
    auto d = open(original);
    // Untouched: the same template comes back.
    ASSERT_TRUE(d->save());
    Template back;
    ASSERT_TRUE(loadTemplate(file, back, nullptr));
    EXPECT_TRUE(back == original);

    // A field dropped on the rows, moved with the keys, its font changed; a new group band.
    const int data = bandOf(original, BandKind::Data);
    // fieldDropped takes the band index, a point in millimetres and the data set and field names.
    // The point 100.4, 0.3 lands on the 1 mm grid at 100, 0, and the new element is named Memo1.
    emit d->canvas()->fieldDropped(data, QPointF(100.4, 0.3), QStringLiteral("从表"), QStringLiteral("SPMC"));
    const Element *dropped = d->templ().findElement(QStringLiteral("Memo1"));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->text, QStringLiteral("[从表.\"商品名称\"]"));
    EXPECT_EQ(QPointF(dropped->x, dropped->y), QPointF(100, 0));
    d->canvas()->setFocus();
    // Right and Ctrl+Right together add 1.1 mm, one step of 1 and one of 0.1, giving 101.1.
    // Shift+Down grows the height by 1 over its starting 6 mm, or over the band height if that is
    // smaller.
    QTest::keyClick(d->canvas(), Qt::Key_Right);
    QTest::keyClick(d->canvas(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(d->canvas(), Qt::Key_Down, Qt::ShiftModifier);
    // Both edits pass the same merge key "fontSize", so they form one undo step in the count of 7.
    d->editElements(QStringLiteral("字号"), [](Element &e) { e.font.size = 11; }, QStringLiteral("fontSize"));
    d->editElements(QStringLiteral("字号"), [](Element &e) { e.font.size = 12; }, QStringLiteral("fontSize"));
    const Element *moved = d->templ().findElement(QStringLiteral("Memo1"));
    ASSERT_TRUE(moved);
    EXPECT_DOUBLE_EQ(moved->x, 101.1);
    EXPECT_DOUBLE_EQ(moved->h, std::min(6.0, d->templ().bands[data].height) + 1);
    EXPECT_EQ(moved->font.size, 12);
    d->addBand(BandKind::GroupHeader);
    d->editBand(QStringLiteral("分组条件"), [](Band &b) { b.groupBy = QStringLiteral("[从表.SPMC]"); });
    EXPECT_EQ(d->undoStack()->count(), 7); // the two font steps merged into one
    EXPECT_TRUE(d->isModified());
    ASSERT_TRUE(d->save());
    EXPECT_FALSE(d->isModified());
    ASSERT_TRUE(loadTemplate(file, back, nullptr));
    EXPECT_TRUE(back == d->templ());
    EXPECT_EQ(back.bands[bandOf(back, BandKind::GroupHeader)].groupBy, QStringLiteral("[从表.SPMC]"));

    // Undo all of it: back to what was loaded.
    while (d->undoStack()->canUndo())
        d->undoStack()->undo();
    // Undoing every step must give back exactly the loaded template. One redo then restores the
    // first step, the drop of Memo1.
    EXPECT_TRUE(d->templ() == original);
    d->undoStack()->redo();
    EXPECT_TRUE(d->templ().findElement(QStringLiteral("Memo1")));
    d->undoStack()->setClean();
}

TEST_F(Designer, DraggingSnapsToTheGridAndToOtherElements)
{
    Template t;
    Band b;
    b.kind = BandKind::PageHeader;
    b.name = QStringLiteral("Head");
    b.height = 30;
    Element left;
    left.name = QStringLiteral("Left");
    left.x = 10;
    left.y = 2;
    Element right = left;
    right.name = QStringLiteral("Right");
    right.x = 60;
    right.y = 12;
    b.elements = {left, right};
    t.bands = {b};
    auto d = open(t);
    TDesignCanvas *canvas = d->canvas();
    // toScene maps a band index and a millimetre point to scene coordinates. The drag moves in
    // five mouse steps between press and release, so the canvas sees a drag rather than a click.
    canvas->setZoom(2);
    QApplication::processEvents();
    auto drag = [&](const QString &name, QPointF byMm) {
        const Element *e = d->templ().findElement(name);
        const QPointF start = canvas->toScene(0, QPointF(e->x + e->w / 2, e->y + e->h / 2));
        const QPoint from = canvas->mapFromScene(start);
        const QPoint to = canvas->mapFromScene(start + byMm);
        QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(canvas->viewport(), from + (to - from) * i / 5);
        QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
    };
    // Traced: Right starts at 60, 12; adding 7.3, 3.4 gives 67.3, 15.4, which the grid rounds to
    // 67, 15.
    drag(QStringLiteral("Right"), QPointF(7.3, 3.4)); // onto the 1 mm grid
    const Element *r = d->templ().findElement(QStringLiteral("Right"));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->x, 67);
    EXPECT_DOUBLE_EQ(r->y, 15);
    // Near the other element's right edge (10 + 30): onto it.
    drag(QStringLiteral("Right"), QPointF(40.6 - 67, 0));
    r = d->templ().findElement(QStringLiteral("Right"));
    // The second drag ends near 40.6, close enough to snap onto Left's right edge at 40 rather
    // than to the grid value 41.
    EXPECT_DOUBLE_EQ(r->x, 40);
    d->undoStack()->setClean();
}

TEST_F(Designer, AlignsCopiesAndDeletes)
{
    auto d = open(original);
    const QStringList picked = {QStringLiteral("NoteNumber"), QStringLiteral("CompanyName")};
    TDesignSelection s;
    s.elements = picked;
    d->canvas()->setSelection(s);
    // The checks compare right edges (x + w) and heights with each other, not with fixed numbers.
    d->align(TReportDesigner::Align::Right);
    d->align(TReportDesigner::Align::SameHeight);
    const Element *number = d->templ().findElement(QStringLiteral("NoteNumber"));
    const Element *company = d->templ().findElement(QStringLiteral("CompanyName"));
    EXPECT_DOUBLE_EQ(company->x + company->w, number->x + number->w);
    EXPECT_DOUBLE_EQ(company->h, number->h);

    // Pasting names each copy by appending 1 to the original name, places it 2 mm lower and
    // selects the pasted pair.
    d->copy();
    d->paste();
    EXPECT_TRUE(d->templ().findElement(QStringLiteral("NoteNumber1")));
    EXPECT_DOUBLE_EQ(d->templ().findElement(QStringLiteral("NoteNumber1"))->y, number->y + 2);
    EXPECT_EQ(d->canvas()->selection().elements.size(), 2);
    d->deleteSelection();
    EXPECT_FALSE(d->templ().findElement(QStringLiteral("NoteNumber1")));

    // A band goes only when confirmed.
    TDesignSelection band;
    band.band = bandOf(d->templ(), BandKind::Summary);
    d->canvas()->setSelection(band);
    const int bands = int(d->templ().bands.size());
    // ScriptedUi answers the next confirmation: with false the band stays, with true it is
    // removed.
    ui->answerQueRen(false);
    d->deleteBand();
    EXPECT_EQ(d->templ().bands.size(), bands);
    ui->answerQueRen(true);
    d->deleteBand();
    EXPECT_EQ(d->templ().bands.size(), bands - 1);
    d->undoStack()->setClean();
}

TEST_F(Designer, TheCheckNamesTheElementAndThePlace)
{
    // Positions count characters from 1 in the element's text. The incomplete expression is
    // reported at the 7th character of 合计[1 +], its closing bracket, and the unknown field at the
    // 2nd, the first character inside the bracket.
    Template t = original;
    t.bands[0].elements[0].text = QStringLiteral("合计[1 +]");
    t.bands[0].elements[1].text = QStringLiteral("[从表.没有的字段]");
    auto d = open(t);
    const QStringList problems = d->checkAll();
    EXPECT_TRUE(problems.contains(QStringLiteral("“CompanyName”第7个字符：表达式不完整"))) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("“CompanyContact”第2个字符：数据集“从表”中没有字段“没有的字段”")))
        << problems.join(u'\n').toStdString();
}

TEST_F(Designer, ClosingAsksAboutChangesAndKeepsTheFileWhenTold)
{
    // The file's bytes are read before the designer opens, so that declining the save can be shown
    // to leave them unchanged.
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto d = open(original);
    d->addElement(ElementKind::Rect);
    ui->answerQueRen(false);
    // Closing with a change asks through ShowQueRen; the answer false closes without writing the
    // file.
    d->close();
    EXPECT_FALSE(d->isVisible());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    EXPECT_EQ(ui->shown.last(), QStringLiteral("确认:模板已修改，要保存吗？"));

    auto again = open(original);
    again->addElement(ElementKind::Line);
    ui->answerQueRen(true);
    again->close();
    Template back;
    ASSERT_TRUE(loadTemplate(file, back, nullptr));
    // Line3 is the name the added line gets in this template; finding it after reloading shows
    // that the close saved.
    EXPECT_TRUE(back.findElement(QStringLiteral("Line3")));

    // Save as: the new file, and from then on saving goes there.
    auto third = open(back);
    const QString copy = dir.filePath(QStringLiteral("副本"));
    // The path is given without a suffix. saveAs adds .fr3, and the designer's file name moves to
    // the new file.
    ui->answerSaveFile(copy);
    ASSERT_TRUE(third->saveAs());
    EXPECT_EQ(third->fileName(), copy + QStringLiteral(".fr3"));
    EXPECT_TRUE(QFile::exists(copy + QStringLiteral(".fr3")));
}

} // namespace

namespace {

// Counts strongly red pixels, with red above 150 and at least 60 over both green and blue, as in
// the 0xc0, 0x39, 0x2b fill used below.
int redPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 150 && c.red() - c.green() > 60 && c.red() - c.blue() > 60)
                ++n;
        }
    return n;
}

// Counts scene items drawn with opacity below 1, the ones shown faint.
int faintItems(TDesignCanvas *canvas)
{
    int n = 0;
    for (QGraphicsItem *i : canvas->scene()->items())
        n += i->opacity() < 1 ? 1 : 0;
    return n;
}

} // namespace

TEST_F(Designer, TheFormBackgroundLiesUnderTheBandsAndTwoPointsPlaceIt)
{
    Template t = original;
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(QColor(0xc0, 0x39, 0x2b));
    // The background picture is stored as PNG bytes inside the template itself.
    QBuffer buffer(&t.background.data);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    auto d = open(t);
    d->resize(1200, 800);
    QApplication::processEvents();
    // Over 5000 red pixels shows the picture drawn under the bands, and no item is faint while the
    // template is not a form.
    EXPECT_GT(redPixels(d->canvas()->viewport()->grab().toImage()), 5000);
    EXPECT_EQ(faintItems(d->canvas()), 0);

    // Marks at the picture's corners go to (10, 20) and (110, 70) mm: half a millimetre a pixel.
    ui->onModal([](QWidget *w) {
        auto *dialog = qobject_cast<TBackgroundDialog *>(w);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return int(QDialog::Rejected);
        // Traced: 200 pixels span 100 mm and 100 pixels span 50 mm, so the picture takes 100 by 50
        // mm starting at (10, 20).
        dialog->setPoints({0, 0}, {200, 100}, {10, 20}, {110, 70});
        dialog->accept();
        return dialog->result();
    });
    ASSERT_TRUE(d->placeBackgroundByPoints());
    const Background &b = d->templ().background;
    EXPECT_EQ(QRectF(b.x, b.y, b.w, b.h), QRectF(10, 20, 100, 50));
    // Placing is one undo step, and undoing it restores the background exactly.
    d->undoStack()->undo();
    EXPECT_TRUE(d->templ().background == t.background);

    // On a form, what the form itself carries shows faint; the fields stay as they are.
    d->editPage(QStringLiteral("套打"), [](Template &t) { t.form = true; });
    // Elements for which printsOnForm is false are counted as fixed. Only these are expected to be
    // faint once form is set, and the template must contain some.
    int fixed = 0;
    for (const Band &band : d->templ().bands)
        for (const Element &e : band.elements)
            fixed += printsOnForm(e) ? 0 : 1;
    EXPECT_GT(fixed, 0);
    EXPECT_EQ(faintItems(d->canvas()), fixed);
}
