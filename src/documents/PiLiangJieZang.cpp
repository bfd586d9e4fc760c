/*
 * Builds the SQL text and the end messages of batch settlement, with no widgets involved. Mode 1
 * works on a typed list of note numbers, which SplitNoteNumbers splits and quotedNumbers turns
 * into an in() list. Mode 2 works on one customer's notes in a date range, through
 * customerCondition. Settling sets yisje to yinsje, and the shared kUnsettled tail keeps it to
 * notes that are valid and still owe. The state statements are read before settling;
 * SettlementCount and SettlementResultText then judge each row with refusal, which tests the same
 * two conditions as kUnsettled. CheckSettlement validates the dialog's input before any of this
 * runs.
 */
#include "documents/PiLiangJieZang.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "common/Decimal.h"
#include "common/DataPacket.h"

#include <QRegularExpression>

QStringList SplitNoteNumbers(const QString &numbers)
{
    // Matches ASCII and full-width commas and semicolons, the enumeration comma, any whitespace
    // and the ideographic space; a run of them counts as one separator. For example, "A1，A2;; A1"
    // gives A1 and A2, because the repeat is dropped and the first occurrence keeps its place.
    static const QRegularExpression separators(QStringLiteral("[,，;；、\\s\\x{3000}]+"));
    QStringList out;
    // SkipEmptyParts drops the empty pieces that leading or trailing separators would leave.
    for (const QString &number : numbers.split(separators, Qt::SkipEmptyParts))
        if (!out.contains(number))
            out << number;
    return out;
}

namespace {

// Each split number goes through QuotedStr and the results are joined by commas for an in() list,
// so "A1 A2" gives the two quoted numbers separated by a comma.
QString quotedNumbers(const QString &numbers)
{
    QStringList quoted;
    for (const QString &number : SplitNoteNumbers(numbers))
        quoted << QuotedStr(number);
    // An empty list is no statement: it matches nothing.
    return quoted.isEmpty() ? QStringLiteral("''") : quoted.join(u',');
}

// Both date bounds are inclusive, and the customer name must match exactly.
QString customerCondition(const QString &khmc, const QDate &first, const QDate &last)
{
    return QStringLiteral("khmc = ") + QuotedStr(khmc) + QStringLiteral(" and ywrq >= ") + QuotedStr(SqlDateText(first))
           + QStringLiteral(" and ywrq <= ") + QuotedStr(SqlDateText(last));
}

// The leading space lets the tail be appended straight after a closing parenthesis or a date
// condition.
const QString kUnsettled = QStringLiteral(" and yx = 1 and yisje < yinsje");

} // namespace

QString SettlementSqlByNumbers(const QString &table, const QString &numbers)
{
    return QStringLiteral("update ") + table + QStringLiteral(" set yisje = yinsje where djbh in(") + quotedNumbers(numbers)
           + QStringLiteral(")") + kUnsettled;
}

// Uses the same where clause as the matching update, so the keys are exactly those of the rows the
// update will change.
QString PiLiangJieZangKeysSqlByNumbers(const QString &table, const QString &numbers)
{
    return QStringLiteral("select lsh from ") + table + QStringLiteral(" where djbh in(") + quotedNumbers(numbers)
           + QStringLiteral(")") + kUnsettled;
}

QString PiLiangJieZangKeysSqlByCustomer(const QString &table, const QString &khmc, const QDate &first, const QDate &last)
{
    return QStringLiteral("select lsh from ") + table + QStringLiteral(" where ") + customerCondition(khmc, first, last)
           + kUnsettled;
}

// Has no kUnsettled, so every listed note comes back whatever its state; numbers missing from the
// result are then reported as not found.
QString SettlementStateSqlByNumbers(const QString &table, const QString &numbers)
{
    return QStringLiteral("select djbh, yx, yisje, yinsje from ") + table + QStringLiteral(" where djbh in(")
           + quotedNumbers(numbers) + QStringLiteral(")");
}

// Unlike the by-numbers form, this keeps kUnsettled, so every row returned is one the update
// changes.
QString SettlementStateSqlByCustomer(const QString &table, const QString &khmc, const QDate &first,
                                         const QDate &last)
{
    return QStringLiteral("select djbh, yx, yisje, yinsje from ") + table + QStringLiteral(" where ")
           + customerCondition(khmc, first, last) + kUnsettled;
}

namespace {

// Why a note of the state read is not settled; empty when it is.
QString refusal(const TDataPacket &state, int row)
{
    // A void note is reported as void even when it is also fully paid, because this test runs
    // first.
    if (state.Value(row, QStringLiteral("yx")).toInt() != 1)
        return QStringLiteral("已作废");
    // Missing or unreadable amounts count as an empty Decimal, so a note with both amounts null is
    // reported as already settled.
    if (Decimal::fromVariant(state.Value(row, QStringLiteral("yisje"))).value_or(Decimal())
        >= Decimal::fromVariant(state.Value(row, QStringLiteral("yinsje"))).value_or(Decimal()))
        return QStringLiteral("已结清");
    return {};
}

} // namespace

int SettlementCount(const TDataPacket &state)
{
    int count = 0;
    for (int r = 0; r < state.RecordCount(); ++r)
        if (refusal(state, r).isEmpty())
            ++count;
    return count;
}

QString SettlementResultText(int settled, const QStringList &numbers, const TDataPacket *state)
{
    QString text = settled > 0 ? QStringLiteral("批量结账成功！共结清%1张单据。").arg(settled)
                               : QStringLiteral("没有单据被结账。");
    // Without a state (mode 2), a count of zero also explains that no unsettled note matched.
    if (!state)
        return settled > 0 ? text : text + QStringLiteral("没有符合条件的未结清单据。");
    QStringList refused;
    for (const QString &number : numbers) {
        int row = -1;
        // The row < 0 condition stops the search at the first row whose djbh matches.
        for (int r = 0; r < state->RecordCount() && row < 0; ++r)
            if (state->Value(r, QStringLiteral("djbh")).toString() == number)
                row = r;
        const QString why = row < 0 ? QStringLiteral("不存在") : refusal(*state, row);
        if (!why.isEmpty())
            refused << number + QStringLiteral("（") + why + QStringLiteral("）");
    }
    // When notes were settled and others refused, the text holds both the header and the refused
    // list, one number per line.
    if (!refused.isEmpty())
        text += QStringLiteral("\n以下单据未结账：\n") + refused.join(u'\n');
    return text;
}

QString SettlementSqlByCustomer(const QString &table, const QString &khmc, const QDate &first, const QDate &last)
{
    return QStringLiteral("update ") + table + QStringLiteral(" set yisje = yinsje where ")
           + customerCondition(khmc, first, last) + kUnsettled;
}

bool CheckSettlement(int mode, const QString &numbers, const QString &khmc, const QDate &first,
                         const QDate &last, QString &message)
{
    // The checks run in order and the first one that fails sets the message. An unchosen mode is
    // tested last, so mode 1 or 2 input problems are reported first.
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
