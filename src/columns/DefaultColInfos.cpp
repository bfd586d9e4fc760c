/*
 * Builds the built-in column sets that the list, document-entry, statistics and account-set grids
 * start from. Each public procedure hands a compact table of Col rows to Fill, which turns them
 * into TColInfo_yq entries. The width, alignment and other attributes not named in a row keep the
 * struct's member defaults. Decimal places are resolved through PlacesNow against XtszInfo at the
 * moment the procedure runs. Most procedures also call DefaultSort, which makes one field the sort
 * in both the single and the multi form. ZenTi and MinXi hold the column lists that several
 * statistics sets share, and those sets leave the sort state as it was.
 */
#include "columns/DefaultColInfos.h"

#include "data/YqClasses.h"

#include <initializer_list>

namespace {

// Where a column's decimal places come from: none (-1) or one of the system settings, read when
// the procedure runs so a change of the settings shows on the next run.
enum Places { N, DanJia, SuLiang, JinE };

// One row of a built-in table, in display order. The trailing fields have defaults, so most rows
// name only four values. XSWS is still a Places here and becomes a number only in Fill.
struct Col
{
    const char *DbZdm;
    const char *CxXsm;
    TSuJuLeiXin_yq Sjlx;
    TLieXianShiFangShi XSFS;
    // N resolves to -1, the value that TColInfo_yq::XSWS uses for columns without decimals.
    Places XSWS = N;
    // Only the entry-grid set uses this; list sets leave every column at ltxTianXie.
    TLieTianXieFangShi TXfs = ltxTianXie;
    bool SFZD = false;
};

// Reads the global settings on every call, so a procedure run after the settings change picks up
// the new places. N, and any value the switch does not name, gives -1.
int PlacesNow(Places p)
{
    switch (p) {
    case DanJia: return XtszInfo.DanJiaXiaoSu;
    case SuLiang: return XtszInfo.SuLiangXiaoSu;
    case JinE: return XtszInfo.JinEXiaoSu;
    case N: break;
    }
    return -1;
}

// Assigns a freshly built vector to ColInfos whole, so every earlier column is dropped, including
// any that a column file loaded. The sort fields and frozen-column count are not touched.
void Fill(TCols_yq &set, std::initializer_list<Col> cols)
{
    TColinfos_yq infos;
    infos.reserve(qsizetype(cols.size()));
    for (const Col &c : cols) {
        // Starts from the member defaults: width 80, centred, text type, shown, fillable, not
        // read-only.
        TColInfo_yq info; // Lk, Dqfs and the rest: the shared defaults
        info.DbZdm = QString::fromUtf8(c.DbZdm);
        info.CxXsm = QString::fromUtf8(c.CxXsm);
        info.Sjlx = c.Sjlx;
        info.XSFS = c.XSFS;
        info.XSWS = PlacesNow(c.XSWS);
        info.TXfs = c.TXfs;
        info.SFZD = c.SFZD;
        infos.append(info);
    }
    set.ColInfos = infos;
}

// Writes the single and the multi form alike, so whichever SortType a later column file sets, a
// one-column order is already there. For example, ("SPMC", "DESC") gives SortFields {"SPMC"},
// SortValues {"DESC"}, SortField "SPMC", SortValue "DESC", and single sorting.
void DefaultSort(TCols_yq &set, const QString &field, const QString &direction)
{
    set.SortFields = {field};
    set.SortValues = {direction};
    set.SortField = field;
    set.SortValue = direction;
    set.SortType = SingleFieldSort;
}

// Upper case is harmless: flipped in MasterListing.cpp compares against "asc" without regard to
// case, so a click on this column turns "DESC" into "asc".
const QString DESC = QStringLiteral("DESC");

// The overall sales sets differ only in the caption of the grouping column.
void ZenTi(TCols_yq &set, const char *dbZdm, const char *caption)
{
    // The grouping column is forced visible. The six amount columns take the amount places (JinE).
    Fill(set, {
        {dbZdm, caption, sjlxWb, lxsBiXian},
        {"DJZE", "单据总额", sjlxXs, lxsXianShi, JinE},
        {"YHZE", "优惠总额", sjlxXs, lxsXianShi, JinE},
        {"YinSZE", "应收总额", sjlxXs, lxsXianShi, JinE},
        {"YiSZE", "已收总额", sjlxXs, lxsXianShi, JinE},
        {"YSZYE", "应收总余额", sjlxXs, lxsXianShi, JinE},
        {"YFZE", "运费总额", sjlxXs, lxsXianShi, JinE},
    });
}

// The first column is the grouping column under the given caption. Quantity, average price and
// amount take the quantity, unit-price and amount places respectively.
void MinXi(TCols_yq &set, const char *caption)
{
    Fill(set, {
        {"RQ", caption, sjlxWb, lxsBiXian},
        {"ZSL", "总数量", sjlxXs, lxsXianShi, SuLiang},
        {"PJJ", "均价", sjlxXs, lxsXianShi, DanJia},
        {"zje", "总金额", sjlxXs, lxsXianShi, JinE},
    });
}

} // namespace

// DefaultSort may come before Fill, because Fill leaves the sort fields alone. LBBH and ID are
// forced hidden, so they stay in the select list without ever being shown.
void SangPinLbzdSetPro(TCols_yq &LbzdVar)
{
    DefaultSort(LbzdVar, QStringLiteral("SPMC"), DESC);
    Fill(LbzdVar, {
        {"SPMC", "商品名称", sjlxWb, lxsBiXian},
        {"XHGG", "型号规格", sjlxWb, lxsBiXian},
        {"DW", "单位", sjlxWb, lxsXianShi},
        {"DJ", "单价", sjlxXs, lxsXianShi, DanJia},
        {"BZ", "备注", sjlxWb, lxsXianShi},
        {"LBBH", "类别编号", sjlxWb, lxsBiYin},
        {"JM", "简码", sjlxWb, lxsXianShi},
        {"ID", "ID", sjlxWb, lxsBiYin},
    });
}

void WangLaiDanWeiLbzdSetPro(TCols_yq &LbzdVar)
{
    DefaultSort(LbzdVar, QStringLiteral("DWMC"), DESC);
    Fill(LbzdVar, {
        {"DWMC", "单位名称", sjlxWb, lxsXianShi},
        {"KHH", "开户行", sjlxWb, lxsXianShi},
        {"ZH", "账号", sjlxWb, lxsXianShi},
        {"SH", "税号", sjlxWb, lxsXianShi},
        {"LXR", "联系人", sjlxWb, lxsXianShi},
        {"LXDH", "联系电话", sjlxWb, lxsXianShi},
        {"LXDZ", "联系地址", sjlxWb, lxsXianShi},
        {"DZYX", "电子邮箱", sjlxWb, lxsXianShi},
        {"BZ", "备注", sjlxWb, lxsXianShi},
        {"LBBH", "类别编号", sjlxWb, lxsBiYin},
        {"JM", "简码", sjlxWb, lxsXianShi},
        {"ID", "ID", sjlxWb, lxsBiYin},
        {"CZ", "传真", sjlxWb, lxsXianShi},
    });
}

void YuanGonLbzdSetPro(TCols_yq &LbzdVar)
{
    DefaultSort(LbzdVar, QStringLiteral("YGXM"), DESC);
    Fill(LbzdVar, {
        {"YGXM", "员工姓名", sjlxWb, lxsXianShi},
        {"XB", "姓别", sjlxWb, lxsXianShi},
        {"CSRQ", "出生日期", sjlxRq, lxsXianShi},
        {"RQRQ", "入企日期", sjlxRq, lxsXianShi},
        {"SFZH", "身份证号", sjlxWb, lxsXianShi},
        {"SJHM", "手机号码", sjlxWb, lxsXianShi},
        {"DZYJ", "电子邮件", sjlxWb, lxsXianShi},
        {"BZ", "备注", sjlxWb, lxsXianShi},
        {"LBBH", "类别编号", sjlxWb, lxsBiYin},
        {"JM", "简码", sjlxWb, lxsXianShi},
        {"KDL", "可登录", sjlxXs, lxsBiYin},
        {"MM", "密码", sjlxWb, lxsBiYin},
        {"QX", "权限", sjlxWb, lxsBiYin},
        {"ID", "ID", sjlxWb, lxsBiYin},
    });
}

void SonHuoDanZbzdSetPro(TCols_yq &LbzdVar)
{
    DefaultSort(LbzdVar, QStringLiteral("LSH"), DESC);
    Fill(LbzdVar, {
        {"LSH", "流水号", sjlxWb, lxsXianShi},
        {"DJBH", "单据编号", sjlxWb, lxsXianShi},
        {"DDH", "订单号", sjlxWb, lxsXianShi},
        {"KHMC", "客户名称", sjlxWb, lxsXianShi},
        {"SHR", "收货人", sjlxWb, lxsXianShi},
        {"SHDH", "收货电话", sjlxWb, lxsXianShi},
        {"SHDZ", "收货地址", sjlxWb, lxsXianShi},
        {"JSR", "经手人", sjlxWb, lxsXianShi},
        {"CYDW", "承运单位", sjlxWb, lxsXianShi},
        {"CYR", "承运人", sjlxWb, lxsXianShi},
        {"CYDH", "承运电话", sjlxWb, lxsXianShi},
        {"YDHM", "运单号码", sjlxWb, lxsXianShi},
        {"YSFY", "运输费用", sjlxXs, lxsXianShi, JinE},
        {"DJJE", "单据金额", sjlxXs, lxsXianShi, JinE},
        {"YISJE", "已收金额", sjlxXs, lxsXianShi, JinE},
        {"YHJE", "优惠金额", sjlxXs, lxsXianShi, JinE},
        {"FPHM", "发票号码", sjlxWb, lxsXianShi},
        {"YWRQ", "业务日期", sjlxRq, lxsXianShi},
        {"LRSJ", "录入时间", sjlxRqsj, lxsXianShi},
        {"CZY", "操作员", sjlxWb, lxsXianShi},
        {"BZ", "备注", sjlxWb, lxsXianShi},
        {"YX", "有效", sjlxLj, lxsXianShi},
        {"SH", "审核", sjlxWb, lxsXianShi},
        {"WLDWLBBH", "往来单位类别编号", sjlxWb, lxsBiYin},
        {"SHSJ", "审核时间", sjlxRqsj, lxsXianShi},
        {"YGLBBH", "员工类别编号", sjlxWb, lxsBiYin},
        {"YJQ", "已结清", sjlxLj, lxsXianShi},
        {"YINSJE", "应收金额", sjlxXs, lxsXianShi, JinE},
        {"ysye", "应收余额", sjlxXs, lxsXianShi, JinE},
        {"YSH", "已审核", sjlxLj, lxsXianShi},
    });
}

void SonHuoDanCbzdSetPro(TCols_yq &LbzdVar)
{
    // The entry grid of the delivery-note editor: fill modes and the read-only amount matter here.
    DefaultSort(LbzdVar, QStringLiteral("XH"), QStringLiteral("ASC"));
    // lsh and XH are never filled in; SPMC, DJ, SL and JE must be filled in. The trailing true
    // makes JE read-only in the entry grid.
    Fill(LbzdVar, {
        {"lsh", "lsh", sjlxWb, lxsBiYin, N, ltxBiBuTian},
        {"XH", "序号", sjlxZs, lxsXianShi, N, ltxBiBuTian},
        {"SPMC", "商品名称", sjlxWb, lxsXianShi, N, ltxBiTian},
        {"XHGG", "型号规格", sjlxWb, lxsXianShi, N, ltxTianXie},
        {"DW", "单位", sjlxWb, lxsXianShi, N, ltxTianXie},
        {"DJ", "单价", sjlxXs, lxsXianShi, DanJia, ltxBiTian},
        {"SL", "数量", sjlxXs, lxsXianShi, SuLiang, ltxBiTian},
        {"JE", "金额", sjlxXs, lxsXianShi, JinE, ltxBiTian, true},
        {"BZ", "备注", sjlxWb, lxsXianShi, N, ltxTianXie},
    });
}

void SonHuoMinXiZbzdSetPro(TCols_yq &LbzdVar)
{
    DefaultSort(LbzdVar, QStringLiteral("LSH"), DESC);
    Fill(LbzdVar, {
        {"LSH", "流水号", sjlxWb, lxsXianShi},
        {"DJBH", "单据编号", sjlxWb, lxsXianShi},
        {"DDH", "订单号", sjlxWb, lxsXianShi},
        {"KHMC", "客户名称", sjlxWb, lxsXianShi},
        {"JSR", "经手人", sjlxWb, lxsXianShi},
        {"YWRQ", "业务日期", sjlxRq, lxsXianShi},
        {"LRSJ", "录入时间", sjlxRqsj, lxsXianShi},
        {"CZY", "操作员", sjlxWb, lxsXianShi},
        {"YX", "有效", sjlxLj, lxsXianShi},
        {"SH", "审核", sjlxWb, lxsXianShi},
        {"SHSJ", "审核时间", sjlxRqsj, lxsXianShi},
        {"XH", "序号", sjlxZs, lxsXianShi},
        {"SPMC", "商品名称", sjlxWb, lxsXianShi},
        {"XHGG", "型号规格", sjlxWb, lxsXianShi},
        {"DW", "单位", sjlxWb, lxsXianShi},
        {"DJ", "单价", sjlxXs, lxsXianShi, DanJia},
        {"SL", "数量", sjlxXs, lxsXianShi, SuLiang},
        {"JE", "金额", sjlxXs, lxsXianShi, JinE},
        {"BZ", "备注", sjlxWb, lxsXianShi},
        {"WLDWLBBH", "WLDWLBBH", sjlxWb, lxsBiYin},
        {"YGLBBH", "YGLBBH", sjlxWb, lxsBiYin},
        {"SPLBBH", "SPLBBH", sjlxWb, lxsBiYin},
        {"ysh", "已审核", sjlxLj, lxsXianShi},
    });
}

// The statistics sets call no DefaultSort, so the sort state the set had before (for example,
// loaded from a file) survives.
void XiaoSouZenTiAnRiQiZbzdSetPro(TCols_yq &LbzdVar)
{
    ZenTi(LbzdVar, "RQ", "日期");
}

void XiaoSouZenTiAnKeHuZbzdSetPro(TCols_yq &LbzdVar)
{
    ZenTi(LbzdVar, "rq", "客户名称");
}

void XiaoSouZenTiAnJinSouRenZbzdSetPro(TCols_yq &LbzdVar)
{
    ZenTi(LbzdVar, "rq", "经手人姓名");
}

// The detail sets differ only in the caption of the grouping column; its field stays RQ.
void XiaoSouMinXiAnRiQiZbzdSetPro(TCols_yq &LbzdVar)
{
    MinXi(LbzdVar, "日期");
}

void XiaoSouMinXiAnKeHuZbzdSetPro(TCols_yq &LbzdVar)
{
    MinXi(LbzdVar, "客户名称");
}

void XiaoSouMinXiAnJinSouRenZbzdSetPro(TCols_yq &LbzdVar)
{
    MinXi(LbzdVar, "经手人姓名");
}

void XiaoSouMinXiAnSangPinZbzdSetPro(TCols_yq &LbzdVar)
{
    MinXi(LbzdVar, "商品");
}

// Unlike the other procedures, this one adjusts two columns after Fill, by position.
void ZangTaoLbzdSetPro(TCols_yq &LbzdVar)
{
    Fill(LbzdVar, {
        {"ZTM", "账套名", sjlxWb, lxsXianShi},
        {"ZTDIR", "账套文件夹", sjlxWb, lxsXianShi},
        {"JLRQ", "建立时间", sjlxRqsj, lxsXianShi},
        {"BZ", "备注", sjlxWb, lxsXianShi},
    });
    LbzdVar.ColInfos[2].Lk = 160; // a date and time needs it
    // Index 3 is BZ in the table above. Reordering the rows there changes which columns these two
    // lines adjust.
    LbzdVar.ColInfos[3].Dqfs = taLeftJustify;
    DefaultSort(LbzdVar, QStringLiteral("ZTM"), DESC);
}
