/*
 * Tests TCols_yq column sets. They cover how the select list is built, the case rules of lookups
 * by field name and caption, reordering from name lists and grids, and the per-window text file
 * that SaveToFile writes and SetFromFile reads. The ColumnFile fixture starts from the
 * product-list defaults and lays the file over them, the way a window restores its layout. Its
 * tests check the exact bytes, a full round trip, stale files, clamping and repair of bad values,
 * and inputs that are empty, garbled or not a file. The last test checks that FormatCds derives
 * display formats from column types and decimals.
 */
#include "columns/ColInfo.h"
#include "columns/DefaultColInfos.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Only the name, caption and two modes are set, so everything else keeps the TColInfo_yq defaults;
// the byte test relies on them, e.g. width 80 and fDqfs=2.
TColInfo_yq Col(const char *dbZdm, const char *cxXsm, TLieXianShiFangShi xsfs = lxsXianShi,
                TLieTianXieFangShi txfs = ltxTianXie)
{
    TColInfo_yq c;
    c.DbZdm = QString::fromUtf8(dbZdm);
    c.CxXsm = QString::fromUtf8(cxXsm);
    c.XSFS = xsfs;
    c.TXfs = txfs;
    return c;
}

// Lists DbZdm in set order so tests can compare column orders as plain lists.
QStringList Names(const TCols_yq &set)
{
    QStringList names;
    for (const TColInfo_yq &c : set.ColInfos)
        names << c.DbZdm;
    return names;
}

// A window's column set: the product list's defaults, then the user's file over them.
class ColumnFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The name is fixed so BadFilesLeaveTheDefaults can later make a directory with the same name.
    QString file = dir.filePath(QStringLiteral("SpGlSname_db1.db"));

    // Globals are reset first, so defaults() builds from the same settings in every test.
    void SetUp() override { ResetGlobals(); }

    void write(const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read() const
    {
        QFile f(file);
        // A file that cannot be opened reads as empty, so a failed save compares against the bytes
        // that were there.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TCols_yq defaults() const
    {
        TCols_yq set;
        SangPinLbzdSetPro(set);
        return set;
    }
    TCols_yq loaded() const
    {
        TCols_yq set = defaults();
        set.SetFromFile(file);
        return set;
    }
};

TEST(Cols, SelectListIsExact)
{
    TCols_yq set;
    // An empty set gives "select" with no trailing space; GetSqlHadA prefixes every name with
    // "a.".
    EXPECT_EQ(set.GetSql(), QStringLiteral("select"));
    EXPECT_EQ(set.GetSqlHadA(), QStringLiteral("select"));
    set.ColInfos = {Col("SPMC", "商品名称"), Col("DW", "单位")};
    EXPECT_EQ(set.GetSql(), QStringLiteral("select SPMC,DW"));
    EXPECT_EQ(set.GetSqlHadA(), QStringLiteral("select a.SPMC,a.DW"));
    EXPECT_EQ(set.ColCount(), 2);
}

TEST(Cols, LookupsIgnoreAsciiCaseOnly)
{
    TCols_yq set;
    set.ColInfos = {Col("SPMC", "商品名称"), Col("ysye", "应收余额"), Col("Xé", "Éa")};
    // Matching ignores ASCII case but trims nothing: "SPMC " with a trailing space finds no
    // column.
    EXPECT_EQ(set.IndexOfDbZdm(QStringLiteral("spmc")), 0);
    EXPECT_EQ(set.IndexOfDbZdm(QStringLiteral("YSYE")), 1);
    EXPECT_EQ(set.IndexOfDbZdm(QStringLiteral("SPMC ")), -1);
    EXPECT_EQ(set.IndexOfCxXsm(QStringLiteral("应收余额")), 1);
    EXPECT_EQ(set.IndexOfCxXsm(QStringLiteral("没有这列")), -1);
    // Letters beyond ASCII compare exactly.
    EXPECT_EQ(set.IndexOfDbZdm(QStringLiteral("xé")), 2);
    EXPECT_EQ(set.IndexOfDbZdm(QStringLiteral("XÉ")), -1);
    EXPECT_EQ(set.IndexOfCxXsm(QStringLiteral("éA")), -1);
}

TEST(Cols, SortListPutsNamedColumnsFirstOnce)
{
    TCols_yq set;
    set.ColInfos = {Col("SPMC", "商品名称"), Col("XHGG", "型号规格"), Col("DW", "单位"), Col("DJ", "单价")};
    set.ColInfos[2].Lk = 33;
    // Trace: " dw " is trimmed and matches DW; the blank entry and "NOPE" are skipped; the second
    // "DW" is ignored because DW is already placed; DJ comes next; the unnamed SPMC and XHGG
    // follow in their old order.
    set.SetSortFromStrLst({QStringLiteral(" dw "), QStringLiteral("  "), QStringLiteral("NOPE"),
                           QStringLiteral("DW"), QStringLiteral("DJ"), QStringLiteral("")});
    EXPECT_EQ(Names(set), (QStringList{"DW", "DJ", "SPMC", "XHGG"}));
    // Whole definitions move, not just names.
    EXPECT_EQ(set.ColInfos[0].CxXsm, QStringLiteral("单位"));
    EXPECT_EQ(set.ColInfos[0].Lk, 33);
}

TEST(Cols, EntryGridWidthsGoByCaptionAndKeepTheOrder)
{
    TCols_yq set;
    SonHuoDanCbzdSetPro(set);
    const QStringList before = Names(set);
    // Widths are matched by caption and the column order is left alone. The unknown caption and
    // the empty one change nothing, so BZ keeps its default width 80.
    set.SetColSortAndWidthFromStrGrd({{QStringLiteral("单价"), 140}, {QStringLiteral("商品名称"), 200},
                                      {QStringLiteral("不存在"), 55}, {QString(), 66}});
    EXPECT_EQ(Names(set), before);
    EXPECT_EQ(set.ColInfos[set.IndexOfDbZdm(QStringLiteral("DJ"))].Lk, 140);
    EXPECT_EQ(set.ColInfos[set.IndexOfDbZdm(QStringLiteral("SPMC"))].Lk, 200);
    EXPECT_EQ(set.ColInfos[set.IndexOfDbZdm(QStringLiteral("BZ"))].Lk, 80);
}

TEST_F(ColumnFile, WrittenByteForByte)
{
    TCols_yq set;
    // The file has one section per column, named by DbZdm and in set order, then [ColSortConfig].
    // Lines end in CRLF and lists end with a comma. Modes are written as numbers, here lxsBiXian
    // 2, lxsYinCang 1, ltxBuTian 1 and taRightJustify 1.
    set.ColInfos = {Col("SPMC", "商品名称", lxsBiXian), Col("DW", "单位", lxsYinCang, ltxBuTian)};
    set.ColInfos[1].Lk = 120;
    set.ColInfos[1].Dqfs = taRightJustify;
    set.SetSuoDinLieSu(1);
    set.SortField = QStringLiteral("DW");
    set.SortValue = QStringLiteral("ASC");
    set.SortType = MuiltFieldSort;
    set.SortFields = {QStringLiteral("DW"), QStringLiteral("SPMC")};
    // There are three directions for two fields. Only two are written, and the set's own
    // SortValues is cut to 2 as well.
    set.SortValues = {QStringLiteral("asc"), QStringLiteral("desc"), QStringLiteral("surplus")};
    ASSERT_TRUE(set.SaveToFile(file));
    EXPECT_EQ(read(), QByteArray("[SPMC]\r\nfLk=80\r\nfDqfs=2\r\nfXianShiFangShi=2\r\nfTianXieFangShi=0\r\n"
                                 "[DW]\r\nfLk=120\r\nfDqfs=1\r\nfXianShiFangShi=1\r\nfTianXieFangShi=1\r\n"
                                 "[ColSortConfig]\r\nsort=SPMC,DW,\r\nLockedColCount=1\r\nLastSortField=DW\r\n"
                                 "LastSortValue=ASC\r\nLastSortType=1\r\nSortFields=DW,SPMC,\r\n"
                                 "SortValues=asc,desc,\r\n"));
    EXPECT_EQ(set.SortValues.size(), 2);

    // With SortFields empty, both list keys are written with empty values, since the directions
    // are cut to the same length.
    set.SortFields.clear();
    ASSERT_TRUE(set.SaveToFile(file));
    EXPECT_TRUE(read().endsWith("SortFields=\r\nSortValues=\r\n"));
}

TEST_F(ColumnFile, DraggedAndWidenedColumnSurvivesSaveAndLoad)
{
    TCols_yq set = defaults();
    // The grid reports its columns in display order: the fourth dragged to the front, widened.
    QVector<TGridColWidth_yq> grid;
    for (const TColInfo_yq &c : set.ColInfos)
        grid.append({c.DbZdm, c.Lk});
    grid.move(3, 0);
    grid[0].Width = 120;
    set.SetColSortandWidthFromDbGrd(grid);
    set.ColInfos[3].XSFS = lxsYinCang; // DW hidden by the user
    // After the reorder, index 1 is SPMC.
    set.ColInfos[1].Dqfs = taLeftJustify;
    set.SetSuoDinLieSu(2);
    ASSERT_TRUE(set.SaveToFile(file));
    EXPECT_TRUE(read().startsWith("[DJ]\r\nfLk=120\r\n"));
    EXPECT_TRUE(read().contains("\r\nsort=DJ,SPMC,XHGG,DW,BZ,LBBH,JM,ID,\r\n"));

    // Order, width, alignment, hidden mode and frozen count all come back; the sort state is the
    // defaults' SPMC/DESC, written and read again.
    const TCols_yq back = loaded();
    EXPECT_EQ(Names(back), (QStringList{"DJ", "SPMC", "XHGG", "DW", "BZ", "LBBH", "JM", "ID"}));
    EXPECT_EQ(back.ColInfos[0].Lk, 120);
    EXPECT_EQ(back.ColInfos[1].Dqfs, taLeftJustify);
    EXPECT_EQ(back.ColInfos[3].XSFS, lxsYinCang);
    EXPECT_EQ(back.SuoDinLieSu(), 2);
    EXPECT_EQ(back.SortField, QStringLiteral("SPMC"));
    EXPECT_EQ(back.SortValue, QStringLiteral("DESC"));
    EXPECT_EQ(back.SortFields, QStringList{"SPMC"});
    EXPECT_EQ(back.SortValues, QStringList{"DESC"});
}

TEST_F(ColumnFile, OldFileUnknownColumnIgnoredNewColumnLast)
{
    // Written before JM existed and while a column GONE still did.
    write("[GONE]\r\nfLk=300\r\n[DW]\r\nfLk=90\r\n[ColSortConfig]\r\n"
          "sort=GONE,DW,SPMC,XHGG,DJ,BZ,LBBH,ID,\r\n");
    // Trace: the GONE section and its sort entry are skipped, and DW takes width 90. JM, which the
    // file's sort list lacks, is appended last with its default width 80 and caption.
    const TCols_yq set = loaded();
    EXPECT_EQ(Names(set), (QStringList{"DW", "SPMC", "XHGG", "DJ", "BZ", "LBBH", "ID", "JM"}));
    EXPECT_EQ(set.ColInfos[0].Lk, 90);
    EXPECT_EQ(set.ColInfos.last().Lk, 80);
    EXPECT_EQ(set.ColInfos.last().CxXsm, QStringLiteral("简码"));
}

TEST_F(ColumnFile, DisplayAndFillModesAreClamped)
{
    struct Case
    {
        TLieXianShiFangShi xsfs;
        TLieTianXieFangShi txfs;
        const char *fileXsfs;
        const char *fileTxfs;
        TLieXianShiFangShi wantXsfs;
        TLieTianXieFangShi wantTxfs;
    };
    // The file value 0 means shown/fill and 1 means hidden/no fill. Columns whose mode is a fixed
    // one keep it whatever the file says. The section and key names are matched without regard to
    // case ([dw], fxianshifangshi).
    const Case cases[] = {
        {lxsXianShi, ltxTianXie, "3", "2", lxsYinCang, ltxTianXie},   // above 1: hidden / filled
        {lxsYinCang, ltxBuTian, "0", "2", lxsXianShi, ltxTianXie},
        {lxsXianShi, ltxTianXie, "1", "1", lxsYinCang, ltxBuTian},
        {lxsBiXian, ltxBiTian, "1", "1", lxsBiXian, ltxBiTian},       // fixed modes never read
        {lxsBiYin, ltxBiBuTian, "0", "0", lxsBiYin, ltxBiBuTian},
        {lxsYinCang, ltxBuTian, "-1", "x", lxsYinCang, ltxBuTian},     // not a mode: unchanged
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 file %3/%4").arg(c.xsfs).arg(c.txfs).arg(c.fileXsfs, c.fileTxfs).toStdString());
        write(QByteArray("[dw]\r\nfxianshifangshi=") + c.fileXsfs + "\r\nFTIANXIEFANGSHI=" + c.fileTxfs + "\r\n");
        TCols_yq set;
        set.ColInfos = {Col("SPMC", "商品名称"), Col("DW", "单位", c.xsfs, c.txfs)};
        set.SetFromFile(file);
        EXPECT_EQ(set.ColInfos[1].XSFS, c.wantXsfs);
        EXPECT_EQ(set.ColInfos[1].TXfs, c.wantTxfs);
    }
}

TEST_F(ColumnFile, FrozenCountBeyondTheColumnsIsZero)
{
    // The product defaults have 8 columns: 8 is accepted, 9 lies beyond them and gives 0, and 0 or
    // a negative also gives 0. A value that does not read as a number, including one too large for
    // it, leaves the 3 set before loading.
    const struct { const char *value; int want; } cases[] = {
        {"9", 0}, {"8", 8}, {"0", 0}, {"-1", 0}, {"99999999999", 3}, {"abc", 3}, {"", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        write(QByteArray("[ColSortConfig]\r\nLockedColCount=") + c.value + "\r\n");
        TCols_yq set = defaults();
        set.SetSuoDinLieSu(3); // what the window had: stays when the file gives no number
        set.SetFromFile(file);
        EXPECT_EQ(set.SuoDinLieSu(), c.want);
    }
}

TEST_F(ColumnFile, SortStateIsRepaired)
{
    struct Case
    {
        const char *config;
        QStringList fields, values;
        QString field, value;
    };
    // Names are replaced by the column's own DbZdm (dw becomes DW), while a kept direction keeps
    // its spelling. Trace of the second case: NOPE is dropped together with its "asc", dw is kept
    // with "desc", and Spmc's "up" is not a direction so it becomes "desc". An unknown or empty
    // LastSortField falls back to the first column SPMC with lowercase "desc"; " dj " is trimmed
    // and matched to DJ.
    const Case cases[] = {
        // Repeats and unknown names go; a direction in capitals is valid.
        {"SortFields=SPMC,SPMC,NOPE,\r\nSortValues=ASC,desc,desc,\r\n", {"SPMC"}, {"ASC"}, "SPMC", "DESC"},
        // A dropped column takes its own direction with it.
        {"SortFields=NOPE,dw,Spmc,\r\nSortValues=asc,desc,up,\r\n", {"DW", "SPMC"}, {"desc", "desc"}, "SPMC", "DESC"},
        // Fewer directions than columns: the missing ones are "desc".
        {"SortFields=DJ,DW,\r\nSortValues=Asc,\r\n", {"DJ", "DW"}, {"Asc", "desc"}, "SPMC", "DESC"},
        // A leading comma makes an empty first entry, which is no column; nothing left: first column.
        {"SortFields=,NOPE\r\nSortValues=asc,asc\r\n", {"SPMC"}, {"desc"}, "SPMC", "DESC"},
        {"LastSortField=nope\r\nLastSortValue=up\r\n", {"SPMC"}, {"DESC"}, "SPMC", "desc"},
        {"LastSortField= dj \r\nLastSortValue= Asc \r\n", {"SPMC"}, {"DESC"}, "DJ", "Asc"},
        {"LastSortField=\r\nLastSortValue=\r\n", {"SPMC"}, {"DESC"}, "SPMC", "desc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config);
        write(QByteArray("[ColSortConfig]\r\n") + c.config);
        const TCols_yq set = loaded();
        EXPECT_EQ(set.SortFields, c.fields);
        EXPECT_EQ(set.SortValues, c.values);
        EXPECT_EQ(set.SortField, c.field);
        EXPECT_EQ(set.SortValue, c.value);
    }
}

TEST_F(ColumnFile, SortTypeAsStored)
{
    // A stored 1 loads as MuiltFieldSort and 7 is kept as the raw number, while 300 falls back to
    // SingleFieldSort.
    write("[ColSortConfig]\r\nLastSortType=1\r\n");
    EXPECT_EQ(loaded().SortType, MuiltFieldSort);
    // Only a hand edit gives other values; the list windows report those when used.
    write("[ColSortConfig]\r\nLastSortType=7\r\n");
    EXPECT_EQ(int(loaded().SortType), 7);
    write("[ColSortConfig]\r\nLastSortType=300\r\n");
    EXPECT_EQ(loaded().SortType, SingleFieldSort);
}

TEST_F(ColumnFile, StatisticsSetGetsFirstColumnAndDesc)
{
    // The statistics procedure sets no sort, so with no sort keys in the file the load picks the
    // first column RQ with "desc", both as the single sort and as the one-entry lists.
    write("[ColSortConfig]\r\nsort=RQ,ZSL,PJJ,zje,\r\n");
    TCols_yq set;
    XiaoSouMinXiAnRiQiZbzdSetPro(set);
    set.SetFromFile(file);
    EXPECT_EQ(set.SortField, QStringLiteral("RQ"));
    EXPECT_EQ(set.SortValue, QStringLiteral("desc"));
    EXPECT_EQ(set.SortFields, QStringList{"RQ"});
    EXPECT_EQ(set.SortValues, QStringList{"desc"});
}

TEST_F(ColumnFile, BadFilesLeaveTheDefaults)
{
    // Every file here must leave the defaults' columns and sort state, a frozen count of 0 and a
    // single-field sort. The third file holds non-numeric, negative and oversized widths and
    // alignments, an all-empty sort list, a frozen count far beyond 8 and a negative sort type.
    const TCols_yq want = defaults();
    const QByteArray files[] = {
        QByteArray(),
        QByteArray("\x00\x01\x02garbage\xff\xfe[[[]]]=\r\n", 20),
        "[SPMC]\r\nfLk=wide\r\nfDqfs=7\r\n[DJ]\r\nfLk=-5\r\nfDqfs=-1\r\n[DW]\r\nfLk=99999999\r\n"
        "[ColSortConfig]\r\nsort=,,,\r\nLockedColCount=2147483647\r\nLastSortType=-3\r\n",
        "[\xe5\x95\x86\xe5\x93\x81]\r\nfLk=1\r\n[SPMC]\r\n\xc3\x28=1\r\nfLk=8\xe2\x82\xac\r\n",
        "sort=DJ,\r\nLockedColCount=1\r\n", // keys outside any section
    };
    for (const QByteArray &bytes : files) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        write(bytes);
        const TCols_yq set = loaded();
        EXPECT_EQ(set.ColInfos, want.ColInfos);
        EXPECT_EQ(set.SuoDinLieSu(), 0);
        EXPECT_EQ(set.SortType, SingleFieldSort);
        EXPECT_EQ(set.SortField, want.SortField);
        EXPECT_EQ(set.SortValue, want.SortValue);
        EXPECT_EQ(set.SortFields, want.SortFields);
        EXPECT_EQ(set.SortValues, want.SortValues);
    }
    // Not a file at all.
    QFile::remove(file);
    EXPECT_EQ(loaded().ColInfos, want.ColInfos);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SpGlSname_db1.db")));
    EXPECT_EQ(loaded().ColInfos, want.ColInfos);
}

TEST_F(ColumnFile, SaveFailureReachesTheCaller)
{
    write("plain file");
    TCols_yq set = defaults();
    QString reason;
    // A folder that cannot be written (a file standing where the folder should be fails even for
    // an administrator).
    EXPECT_FALSE(set.SaveToFile(file + QStringLiteral("/x_db1.db"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    // The failed save left the existing file as it was.
    EXPECT_EQ(read(), QByteArray("plain file"));
}

TEST(Cols, FormatCdsSetsDecimalsAndDates)
{
    TCols_yq set;
    set.ColInfos = {Col("DJ", "单价"), Col("SL", "数量"), Col("YWRQ", "业务日期"), Col("LRSJ", "录入时间"),
                    Col("BZ", "备注"), Col("JE", "金额")};
    set.ColInfos[0].Sjlx = sjlxXs;
    set.ColInfos[0].XSWS = 3;
    set.ColInfos[1].Sjlx = sjlxXs; // XSWS -1: whole numbers
    set.ColInfos[2].Sjlx = sjlxRq;
    set.ColInfos[3].Sjlx = sjlxRqsj;
    set.ColInfos[5].Sjlx = sjlxXs; // but the query returns text under that name
    set.ColInfos[5].XSWS = 2;

    using T = TFieldType_yq;
    // The data field "dj" is written in lowercase yet still gets column DJ's format, while OTHER
    // has no column at all.
    TDataPacket packet({{"dj", T::ftDecimal}, {"SL", T::ftDecimal}, {"YWRQ", T::ftDate},
                        {"LRSJ", T::ftDateTime}, {"BZ", T::ftString}, {"JE", T::ftString},
                        {"OTHER", T::ftDecimal}},
                       {{QVariant::fromValue(*Decimal::parse("12.3456")), QVariant::fromValue(*Decimal::parse("2.5")),
                         QDate(2011, 2, 7), QDateTime(QDate(2011, 2, 27), QTime(9, 5, 3)), "x", "1.5",
                         QVariant::fromValue(*Decimal::parse("1.25"))}});
    TClientDataSet cds;
    cds.LoadFromPacket(packet);
    set.FormatCds(cds);
    // XSWS 3 gives "0.000", and -1 gives "0.", which shows 2.5 as "3". Date columns get date
    // patterns. The JE field is text, so it gets no format even though its column says sjlxXs, and
    // OTHER gets none.
    const QStringList formats{"0.000", "0.", "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss", "", "", ""};
    for (int f = 0; f < cds.FieldCount(); ++f)
        EXPECT_EQ(cds.DisplayFormat(f), formats[f]) << f;
    EXPECT_EQ(cds.DisplayText(0, 0), QStringLiteral("12.346"));
    EXPECT_EQ(cds.DisplayText(0, 1), QStringLiteral("3"));
    EXPECT_EQ(cds.DisplayText(0, 2), QStringLiteral("2011-02-07"));
    EXPECT_EQ(cds.DisplayText(0, 3), QStringLiteral("2011-02-27 09:05:03"));
}

} // namespace
