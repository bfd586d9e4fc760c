#include "documents/PiLiangJieZang.h"

#include "common/Clock.h"
#include "common/Common.h"

QString PiLiangJieZangSqlByNumbers(const QString &table, const QString &numbers)
{
    QStringList quoted;
    for (const QString &number : SplitStr(numbers, QStringLiteral(" ")))
        quoted << QuotedStr(number);
    return QStringLiteral("update ") + table + QStringLiteral(" set yisje = yinsje where djbh in(") + quoted.join(u',')
           + QStringLiteral(") and yx = 1 and yisje < yinsje");
}

QString PiLiangJieZangSqlByCustomer(const QString &table, const QString &khmc, const QDate &first, const QDate &last)
{
    return QStringLiteral("update ") + table + QStringLiteral(" set yisje = yinsje where khmc = ") + QuotedStr(khmc)
           + QStringLiteral(" and ywrq >= ") + QuotedStr(SqlDateText(first)) + QStringLiteral(" and ywrq <= ")
           + QuotedStr(SqlDateText(last)) + QStringLiteral(" and yx = 1 and yisje < yinsje");
}

bool CheckPiLiangJieZang(int mode, const QString &numbers, const QString &khmc, const QDate &first,
                         const QDate &last, QString &message)
{
    if (mode == 1 && numbers.isEmpty())
        message = QStringLiteral("单据编号不能为空！");
    else if (mode == 2 && khmc.isEmpty())
        message = QStringLiteral("客户名称不能为空！");
    else if (mode == 2 && first > last)
        message = QStringLiteral("止日应该大于等于起日！");
    else if (mode != 1 && mode != 2)
        message = QStringLiteral("请选择一个批量结账方式！");
    else
        return true;
    return false;
}
