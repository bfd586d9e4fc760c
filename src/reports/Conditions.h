#pragma once

#include "common/DataPacket.h"
#include "documents/NameOrCategory.h"

#include <QDate>
#include <QFlags>
#include <QString>
#include <QStringList>

// The conditions of a reconciliation or a sales statistic, as the condition panel holds them, and
// what is made of them: the input checks, the SQL condition text and the conditions record that
// report templates read as "统计条件". No widgets here.

struct TConditions
{
    QDate fromDay, toDay;
    bool bySettlement = false;
    QString settlementText = QStringLiteral("已结清"); // or 未结清
    bool byAudit = false;
    QString auditText = QStringLiteral("已审核");    // or 未审核
    TNameOrCategory customer, handler, product;
};

// How the condition text is written.
enum class TConditionStyle {
    Notes,   // note reconciliation: "yx = 1" first, no product conditions
    Lines,   // line reconciliation and the detail statistics: "yx = 1" after the dates
    Overall, // overall statistics: as Lines, names compared upper-cased, no product conditions
};

// The checks of "生成报表" after the dates, in order; false with the message to show.
bool CheckConditions(const TConditions &t, QString &message);

// " like '%v%'" and the other relation parts for a name value.
QString RelationPart(const QString &relation, const QString &value);

// The condition text, starting with " where". The Overall style compares upper-cased names; the
// window shows the upper-cased text in its edits first.
QString ConditionWhere(const TConditions &t, TConditionStyle style);

// The conditions record: one row with the start and end date, the two states, the customer and
// handler fields, and the product fields when withProductFields. A section's fields are written
// only while it is visible (null otherwise); a condition not in force reads "不限" (relations "无").
TDataPacket ConditionPacket(const TConditions &t, bool withProductFields);
// The file name an export of a statistic offers: its title and the period of its conditions
// record ("销售整体情况月报表 2024-01-01至2024-12-31"), the title alone without a period.
QString ConditionFileName(const QString &title, const TDataPacket &conditions);

// The field groups of the conditions record a report print window keeps.
enum TConditionGroup : unsigned {
    tjgDates = 0x1,    // D: QiRi, ZhiRi, ZangKuanZuangTai, SenHeZuangTai
    tjgCustomer = 0x2, // W: the four WangLaiDanWei fields
    tjgHandler = 0x4,  // J: the four JinSouRen fields
    tjgProduct = 0x8,  // S: PinMin, PinMinGx, XinHao, XinHaoGx, SangPinFenLei, SangPinHanZiLei
};
Q_DECLARE_FLAGS(TConditionGroups, TConditionGroup)
Q_DECLARE_OPERATORS_FOR_FLAGS(TConditionGroups)

// The record with only the fields of the groups (the caller's other fields are dropped).
TDataPacket ConditionsForPrint(const TDataPacket &record, TConditionGroups groups);
// "QiRi=起日" ... for the fields of the groups. otherCustomerTexts gives "往来单单位分类" and
// "往来单位含子类" for the customer category fields.
QStringList ConditionAliases(TConditionGroups groups, bool otherCustomerTexts);
