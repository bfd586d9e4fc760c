/*
 * Tests the procedures that fill a TCols_yq with a window's default columns. The fixture puts
 * distinct decimal places into XtszInfo and resets the globals after each test. The tests check
 * the delivery-note line set column by column, the column count, select list and sort handling of
 * each procedure, and the moment at which decimal places are read from the settings.
 */
#include "columns/DefaultColInfos.h"
#include "data/YqClasses.h"

#include <gtest/gtest.h>

namespace {

class DefaultSets : public ::testing::Test
{
protected:
    // Distinct decimals so a column that reads the wrong setting shows.
    void SetUp() override
    {
        ResetGlobals();
        // Price 3, quantity 1 and amount 4 are all different, so a column reading the wrong
        // setting gets a wrong number.
        XtszInfo.DanJiaXiaoSu = 3;
        XtszInfo.SuLiangXiaoSu = 1;
        XtszInfo.JinEXiaoSu = 4;
    }
    void TearDown() override { ResetGlobals(); }
};

// The delivery-note line set, row by row as the entry grid needs it.
TEST_F(DefaultSets, DeliveryNoteLinesMatchTheirTable)
{
    struct Row
    {
        const char *DbZdm, *CxXsm;
        TSuJuLeiXin_yq Sjlx;
        TLieXianShiFangShi XSFS;
        TLieTianXieFangShi TXfs;
        int XSWS;
        bool SFZD;
    };
    // DJ takes 3 from DanJiaXiaoSu, SL 1 from SuLiangXiaoSu and JE 4 from JinEXiaoSu; JE is the
    // only row with SFZD true, and the text and integer rows keep XSWS -1.
    const Row table[] = {
        {"lsh", "lsh", sjlxWb, lxsBiYin, ltxBiBuTian, -1, false},
        {"XH", "序号", sjlxZs, lxsXianShi, ltxBiBuTian, -1, false},
        {"SPMC", "商品名称", sjlxWb, lxsXianShi, ltxBiTian, -1, false},
        {"XHGG", "型号规格", sjlxWb, lxsXianShi, ltxTianXie, -1, false},
        {"DW", "单位", sjlxWb, lxsXianShi, ltxTianXie, -1, false},
        {"DJ", "单价", sjlxXs, lxsXianShi, ltxBiTian, 3, false},
        {"SL", "数量", sjlxXs, lxsXianShi, ltxBiTian, 1, false},
        {"JE", "金额", sjlxXs, lxsXianShi, ltxBiTian, 4, true},
        {"BZ", "备注", sjlxWb, lxsXianShi, ltxTianXie, -1, false},
    };
    TCols_yq set;
    SonHuoDanCbzdSetPro(set);
    ASSERT_EQ(set.ColCount(), int(std::size(table)));
    for (int i = 0; i < set.ColCount(); ++i) {
        SCOPED_TRACE(i);
        const TColInfo_yq &c = set.ColInfos[i];
        EXPECT_EQ(c.DbZdm, QString::fromUtf8(table[i].DbZdm));
        EXPECT_EQ(c.CxXsm, QString::fromUtf8(table[i].CxXsm));
        EXPECT_EQ(c.Sjlx, table[i].Sjlx);
        EXPECT_EQ(c.XSFS, table[i].XSFS);
        EXPECT_EQ(c.TXfs, table[i].TXfs);
        EXPECT_EQ(c.XSWS, table[i].XSWS);
        EXPECT_EQ(c.SFZD, table[i].SFZD);
        // Every line column has width 80 and centred alignment.
        EXPECT_EQ(c.Lk, 80);
        EXPECT_EQ(c.Dqfs, taCenter);
    }
    EXPECT_EQ(set.SortField, QStringLiteral("XH"));
    EXPECT_EQ(set.SortValue, QStringLiteral("ASC"));
}

// Sizes and sort resets of every set; the statistics sets keep whatever sort the set had.
TEST_F(DefaultSets, CountsAndSorts)
{
    const struct
    {
        TLbzdSetProcedure proc;
        int count;
        const char *sortField, *sortValue; // nullptr: the sort is left alone
        const char *sql;                   // start of the select list
    } table[] = {
        {SangPinLbzdSetPro, 8, "SPMC", "DESC", "select SPMC,XHGG,DW,DJ,BZ,LBBH,JM,ID"},
        {WangLaiDanWeiLbzdSetPro, 13, "DWMC", "DESC", "select DWMC,KHH,ZH,SH,LXR,LXDH,LXDZ,DZYX,BZ,LBBH,JM,ID,CZ"},
        {YuanGonLbzdSetPro, 14, "YGXM", "DESC", "select YGXM,XB,CSRQ,RQRQ,SFZH,SJHM,DZYJ,BZ,LBBH,JM,KDL,MM,QX,ID"},
        {SonHuoDanZbzdSetPro, 30, "LSH", "DESC", "select LSH,DJBH,DDH,KHMC,"},
        {SonHuoDanCbzdSetPro, 9, "XH", "ASC", "select lsh,XH,SPMC,"},
        {SonHuoMinXiZbzdSetPro, 23, "LSH", "DESC", "select LSH,DJBH,"},
        {XiaoSouZenTiAnRiQiZbzdSetPro, 7, nullptr, nullptr, "select RQ,DJZE,YHZE,YinSZE,YiSZE,YSZYE,YFZE"},
        {XiaoSouZenTiAnKeHuZbzdSetPro, 7, nullptr, nullptr, "select rq,DJZE,"},
        {XiaoSouZenTiAnJinSouRenZbzdSetPro, 7, nullptr, nullptr, "select rq,DJZE,"},
        {XiaoSouMinXiAnRiQiZbzdSetPro, 4, nullptr, nullptr, "select RQ,ZSL,PJJ,zje"},
        {XiaoSouMinXiAnKeHuZbzdSetPro, 4, nullptr, nullptr, "select RQ,ZSL,PJJ,zje"},
        {XiaoSouMinXiAnJinSouRenZbzdSetPro, 4, nullptr, nullptr, "select RQ,ZSL,PJJ,zje"},
        {XiaoSouMinXiAnSangPinZbzdSetPro, 4, nullptr, nullptr, "select RQ,ZSL,PJJ,zje"},
    };
    for (const auto &t : table) {
        SCOPED_TRACE(t.sql);
        TCols_yq set;
        // The sort and frozen values are preset, so the checks show which procedures reset them.
        set.SortField = QStringLiteral("kept");
        set.SortValue = QStringLiteral("asc");
        set.SortFields = {QStringLiteral("kept"), QStringLiteral("too")};
        set.SortValues = {QStringLiteral("asc"), QStringLiteral("asc")};
        set.SortType = MuiltFieldSort;
        set.SetSuoDinLieSu(2);
        t.proc(set);
        EXPECT_EQ(set.ColCount(), t.count);
        EXPECT_TRUE(set.GetSql().startsWith(QString::fromUtf8(t.sql)));
        // None of the procedures touches the frozen count.
        EXPECT_EQ(set.SuoDinLieSu(), 2);
        if (t.sortField) {
            EXPECT_EQ(set.SortField, QString::fromUtf8(t.sortField));
            EXPECT_EQ(set.SortValue, QString::fromUtf8(t.sortValue));
            // A reset leaves a single-field sort whose lists hold just that field and direction.
            EXPECT_EQ(set.SortFields, QStringList{set.SortField});
            EXPECT_EQ(set.SortValues, QStringList{set.SortValue});
            EXPECT_EQ(set.SortType, SingleFieldSort);
        } else {
            EXPECT_EQ(set.SortField, QStringLiteral("kept"));
            EXPECT_EQ(set.SortFields.size(), 2);
            EXPECT_EQ(set.SortType, MuiltFieldSort);
        }
        // Captions and names are unique: lookups by either find one column.
        for (int i = 0; i < set.ColCount(); ++i) {
            EXPECT_EQ(set.IndexOfDbZdm(set.ColInfos[i].DbZdm), i);
            EXPECT_EQ(set.IndexOfCxXsm(set.ColInfos[i].CxXsm), i);
            if (set.ColInfos[i].Sjlx != sjlxXs) {
                EXPECT_EQ(set.ColInfos[i].XSWS, -1) << i;
            }
        }
    }
}

TEST_F(DefaultSets, DecimalsAreReadWhenTheProcedureRuns)
{
    TCols_yq set;
    SangPinLbzdSetPro(set);
    const int dj = set.IndexOfDbZdm(QStringLiteral("DJ"));
    EXPECT_EQ(set.ColInfos[dj].XSWS, 3);
    XtszInfo.DanJiaXiaoSu = 4;
    // The decimals were copied when the procedure ran, so the change shows only after running it
    // again.
    EXPECT_EQ(set.ColInfos[dj].XSWS, 3);
    SangPinLbzdSetPro(set);
    EXPECT_EQ(set.ColInfos[dj].XSWS, 4);

    TCols_yq stats;
    XiaoSouZenTiAnRiQiZbzdSetPro(stats);
    for (int i = 1; i < stats.ColCount(); ++i)
        EXPECT_EQ(stats.ColInfos[i].XSWS, 4) << i; // all amounts
    XiaoSouMinXiAnSangPinZbzdSetPro(stats);
    EXPECT_EQ(stats.ColInfos[1].XSWS, 1); // quantity
    EXPECT_EQ(stats.ColInfos[2].XSWS, 4); // unit price, now 4
    EXPECT_EQ(stats.ColInfos[3].XSWS, 4); // amount
}

} // namespace
