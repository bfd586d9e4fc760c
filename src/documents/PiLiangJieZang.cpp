#include "documents/PiLiangJieZang.h"

#include "common/Clock.h"
#include "common/Common.h"

bool RiQiFanWei(const QString &item, const QDate &today, QDate &first, QDate &last)
{
    // Qt counts Monday 1 to Sunday 7; the week here begins on the Sunday before (or on) today.
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    const QDate monthStart(today.year(), today.month(), 1);
    if (item == QStringLiteral("今天")) {
        first = last = today;
    } else if (item == QStringLiteral("昨天")) {
        first = last = today.addDays(-1);
    } else if (item == QStringLiteral("本周")) {
        first = sunday;
        last = today;
    } else if (item == QStringLiteral("上周")) {
        first = sunday.addDays(-7);
        last = first.addDays(6);
    } else if (item == QStringLiteral("本月")) {
        first = monthStart;
        last = today;
    } else if (item == QStringLiteral("上月")) {
        first = monthStart.addMonths(-1);
        last = monthStart.addDays(-1);
    } else if (item == QStringLiteral("今年")) {
        first = QDate(today.year(), 1, 1);
        last = today;
    } else if (item == QStringLiteral("去年")) {
        first = QDate(today.year() - 1, 1, 1);
        last = QDate(today.year() - 1, 12, 31);
    } else {
        return false;
    }
    return true;
}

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
