/*
 * Tests ReadSheets, which turns an xlsx, xls or csv file into named TSheet objects whose Rows hold
 * each row's cells as display text. The fixture writes inputs into a temporary folder: writeFile
 * stores raw bytes, and writeZip builds an archive member by member with libzip so a workbook can
 * be crafted by hand. Other workbooks are made with libxlsxwriter, and the xls file is named by
 * the SHD_XLS_FIXTURE macro. Success cases compare every row. Failure cases only need a false
 * return and a non-empty message, and some check its text.
 */
#include "columns/SheetReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

#include <map>

namespace {

using Rows = QVector<QStringList>;

// Each test gets a fresh QTemporaryDir, removed along with the fixture, so file names can repeat
// across tests.
class SheetReader : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    // The path is returned even if opening failed; the failure is recorded by EXPECT_TRUE. f
    // closes when it goes out of scope, so the bytes are on disk before the caller reads the file.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // A zip archive of the given members, as any writer of workbooks makes one.
    QString writeZip(const QString &name, const std::map<std::string, QByteArray> &members) const
    {
        // ZIP_TRUNCATE replaces an existing archive of the same name. std::map hands out the
        // members sorted by name.
        int error = 0;
        zip_t *z = zip_open(QFile::encodeName(path(name)).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(z, nullptr);
        for (const auto &[member, bytes] : members) {
            // libzip reads a buffer source only at zip_close. With freep 0 the bytes stay owned by
            // members, which the caller keeps alive for the whole call.
            zip_source_t *src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            // ZIP_FL_ENC_UTF_8 marks the member names as UTF-8.
            EXPECT_GE(zip_file_add(z, member.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
        }
        EXPECT_EQ(zip_close(z), 0);
        return path(name);
    }

    QTemporaryDir dir;
};

// Real workbooks from libxlsxwriter, with shared strings (as Excel writes them) and with inline
// strings (its constant-memory mode, as streaming writers do).
TEST_F(SheetReader, XlsxCellsReadAsTheUserSeesThem)
{
    for (const bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
        const QString file = path(inlineStrings ? "inline.xlsx" : "shared.xlsx");
        lxw_workbook_options options{};
        // Constant-memory mode writes strings inline instead of into the shared-string table.
        options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
        lxw_workbook *wb = workbook_new_opt(QFile::encodeName(file).constData(), &options);
        // This sheet gets no cells, to check that an empty sheet is still listed, in order, with
        // no rows.
        lxw_worksheet *empty = workbook_add_worksheet(wb, "封面");
        (void)empty;
        lxw_worksheet *ws = workbook_add_worksheet(wb, "商品");
        lxw_format *day = workbook_add_format(wb);
        // The display format is ignored: the expected text is yyyy-mm-dd whatever format the cell
        // has.
        format_set_num_format(day, "yyyy\"年\"m\"月\"d\"日\"");
        lxw_format *stamp = workbook_add_format(wb);
        format_set_num_format(stamp, "yyyy-mm-dd hh:mm");
        lxw_format *money = workbook_add_format(wb);
        format_set_num_format(money, "#,##0.00");
        const char *header[] = {"商品名称", "型号规格", "单价", "日期", "时间", "电话"};
        for (int c = 0; c < 6; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
        worksheet_write_string(ws, 1, 0, "十字螺丝", nullptr);
        worksheet_write_string(ws, 1, 1, "M4×20", nullptr);
        // 0.1 + 0.2 is stored as 0.30000000000000004. The expected "0.3" means neither that binary
        // tail nor the #,##0.00 format shows in the text.
        worksheet_write_number(ws, 1, 2, 0.1 + 0.2, money);
        // A date-only value reads as 2024-02-29. The value with a time reads with seconds, though
        // its format shows none.
        lxw_datetime d{2024, 2, 29, 0, 0, 0};
        worksheet_write_datetime(ws, 1, 3, &d, day);
        lxw_datetime t{2024, 3, 5, 14, 30, 0};
        worksheet_write_datetime(ws, 1, 4, &t, stamp);
        // This number is too large for 32 bits and must read with no exponent and no decimal
        // point.
        worksheet_write_number(ws, 1, 5, 13800138000.0, nullptr);
        // Row 3 left blank, then a cell far to the right.
        worksheet_write_number(ws, 3, 2, 36, nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

        QVector<TSheet> sheets;
        QString message;
        ASSERT_TRUE(ReadSheets(file, sheets, message)) << message.toStdString();
        ASSERT_EQ(sheets.size(), 2);
        EXPECT_EQ(sheets[0].Name, QStringLiteral("封面"));
        EXPECT_TRUE(sheets[0].Rows.isEmpty());
        EXPECT_EQ(sheets[1].Name, QStringLiteral("商品"));
        const Rows want{
            {"商品名称", "型号规格", "单价", "日期", "时间", "电话"},
            {"十字螺丝", "M4×20", "0.3", "2024-02-29", "2024-03-05 14:30:00", "13800138000"},
            {},
            {"", "", "36"},
        };
        EXPECT_EQ(sheets[1].Rows, want);
    }
}

// The least a workbook can be (no styles, no shared strings, no relationships), as small tools
// write it, with a cell far larger than a spreadsheet program allows.
TEST_F(SheetReader, MinimalXlsxWithAHugeCell)
{
    // The archive has no content-types part and no relationships. The cells carry no r references,
    // so the expected text shows them placed by their order in the row.
    const QByteArray huge(1024 * 1024, 'x');
    const QString file = writeZip(
        "minimal.xlsx",
        {{"xl/workbook.xml",
          R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets><sheet name="S" sheetId="1"/></sheets></workbook>)"},
         {"xl/worksheets/sheet1.xml",
          R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>名称</t></is></c><c t="inlineStr"><is><t>)" + huge
              + R"(</t></is></c></row><row><c><v>1.5</v></c><c t="b"><v>1</v></c></row></sheetData></worksheet>)"}});
    QVector<TSheet> sheets;
    QString message;
    ASSERT_TRUE(ReadSheets(file, sheets, message)) << message.toStdString();
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_EQ(sheets[0].Rows.size(), 2);
    EXPECT_EQ(sheets[0].Rows[0].value(0), QStringLiteral("名称"));
    // The 1 MiB cell must come back whole.
    EXPECT_EQ(sheets[0].Rows[0].value(1).size(), huge.size());
    // An untyped cell reads as its number, and t="b" with 1 reads as TRUE.
    EXPECT_EQ(sheets[0].Rows[1], (QStringList{"1.5", "TRUE"}));
}

TEST_F(SheetReader, XlsWrittenByAnotherProgram)
{
    QVector<TSheet> sheets;
    QString message;
    ASSERT_TRUE(ReadSheets(QStringLiteral(SHD_XLS_FIXTURE), sheets, message)) << message.toStdString();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].Name, QStringLiteral("商品"));
    EXPECT_EQ(sheets[1].Name, QStringLiteral("空表"));
    EXPECT_TRUE(sheets[1].Rows.isEmpty());
    // As in xlsx, a gap between rows stays as an empty row, and numbers and the date read as plain
    // text.
    const Rows want{
        {"商品名称", "规格", "单位", "单价", "分类", "上架日期"},
        {"十字螺丝", "M4×20", "盒", "12.5", "五金/螺丝/十字", "2024-03-05"},
        {"扳手", "", "", "36"},
        {},
        {"", "", "个"},
    };
    EXPECT_EQ(sheets[0].Rows, want);
}

// Copies the QString's UTF-16 code units as raw bytes, two per unit. The result is little-endian
// only on a little-endian host, which the FF FE mark in the case below assumes.
QByteArray utf16le(const QString &s)
{
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

TEST_F(SheetReader, CsvEncodingsSeparatorsAndQuotes)
{
    // GB18030 must be known to QStringEncoder, or the test stops here.
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QString chinese = QStringLiteral("名称,单价\r\n螺丝,1.5\r\n");
    const Rows plain{{"名称", "单价"}, {"螺丝", "1.5"}};
    const struct
    {
        const char *name;
        QByteArray bytes;
        Rows want;
    } cases[] = {
        {"utf-8", chinese.toUtf8(), plain},
        {"utf-8 with bom", "\xEF\xBB\xBF" + chinese.toUtf8(), plain},
        {"gb18030", QByteArray(gb(chinese)), plain},
        {"utf-16 as Excel's unicode text", "\xFF\xFE" + utf16le(QStringLiteral("名称\t单价\n螺丝\t1.5")), plain},
        {"quotes hold separators, quotes and line breaks",
         "a,\"b,\"\"c\"\"\",\"line\nbreak\"\n", {{"a", "b,\"c\"", "line\nbreak"}}},
        {"semicolons", "a;b;c\n1;2;3", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"blank rows keep the row numbers", "a\n\nb\n\n\n", {{"a"}, {}, {"b"}}},
        {"empty file", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVector<TSheet> sheets;
        QString message;
        ASSERT_TRUE(ReadSheets(writeFile("t.csv", c.bytes), sheets, message)) << message.toStdString();
        ASSERT_EQ(sheets.size(), 1);
        // A csv sheet is named after the file without its suffix, so t.csv gives t.
        EXPECT_EQ(sheets[0].Name, QStringLiteral("t"));
        EXPECT_EQ(sheets[0].Rows, c.want);
    }
}

TEST_F(SheetReader, WhatIsNoSpreadsheetIsRefusedWithAMessage)
{
    // A real workbook cut short, to stand for a damaged one.
    const QString good = path("good.xlsx");
    lxw_workbook *wb = workbook_new(QFile::encodeName(good).constData());
    worksheet_write_string(workbook_add_worksheet(wb, nullptr), 0, 0, "名称", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first half of a valid workbook's bytes gives an archive cut off partway.
    const QByteArray whole = f.readAll();

    const QString notASheet = QStringLiteral("不是可导入的表格文件");
    const struct
    {
        const char *name;
        QString file;
        // When says is empty, only a non-empty message is required.
        QString says; // empty: any message
    } cases[] = {
        {"a picture", writeFile("p.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)), notASheet},
        {"a zip of something else", writeZip("doc.xlsx", {{"word/document.xml", "<document/>"}}), notASheet},
        {"an office file that holds no workbook",
         writeFile("x.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')), {}},
        {"a workbook cut short", writeFile("cut.xlsx", whole.left(whole.size() / 2)), {}},
        {"text in no known encoding", writeFile("bad.csv", "\x81\x20\xFF\xFE\x80"), notASheet},
        {"a missing file", path("nothing-here.xlsx"), QStringLiteral("无法打开文件")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVector<TSheet> sheets;
        QString message;
        EXPECT_FALSE(ReadSheets(c.file, sheets, message));
        EXPECT_FALSE(message.isEmpty());
        if (!c.says.isEmpty()) {
            EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
        }
    }
}

} // namespace
