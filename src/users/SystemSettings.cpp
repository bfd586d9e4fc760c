/*
 * Turns a TXtszInfo into the statements that replace the single xtsz row, then runs them with a
 * select of the row, so listeners of Msg::XtszSaved can get what was stored.
 */
#include "users/SystemSettings.h"

#include "common/Common.h"
#include "data/CommandList.h"
#include "data/SuJuMuKuai.h"

QStringList XtszSaveSqls(const TXtszInfo &info)
{
    // Decimal places pass through ClampDecimalPlaces, so a count out of its range is never written
    // as given.
    auto number = [](int decimals) { return QString::number(ClampDecimalPlaces(decimals)); };
    // Booleans are stored as 1 and 0.
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const QStringList values{
        number(info.DanJiaXiaoSu), number(info.SuLiangXiaoSu), number(info.JinEXiaoSu),
        QuotedStr(info.GonSiMin),  QuotedStr(info.GonSiDiZhi),  QuotedStr(info.LianXiRen),
        QuotedStr(info.DianHua),   QuotedStr(info.CuanZen),     QuotedStr(info.YouBian),
        QuotedStr(info.WangZan),   flag(info.ZiDonJiSangPin),   flag(info.ZiDonJiYuanGon),
        flag(info.ZiDonJiKeHu),    QuotedStr(info.YouJian)};
    // The values must follow the column list one for one: moving an entry in only one of them
    // writes a field into the wrong column.
    return {QStringLiteral("delete from xtsz"),
            QStringLiteral("insert into xtsz(djxsw, slxsw, jexsw, gsm, gsdz, lxr, dh, cz, yb, wz, zdjxsp, zdjxyg, "
                           "zdjxwldw, yj) values (")
                + values.join(u',') + u')'};
}

bool SaveXtsz(TDm1 &dm, const TXtszInfo &info, QString &ReStr)
{
    TCommandInfo cmd;
    cmd.MessageID = Msg::XtszSaved;
    return dm.dmExcSql(XtszSaveSqls(info), QStringList{QStringLiteral("select * from xtsz")}, ReStr, cmd);
}
