#pragma once
#include "platform/UiLayer.h"

#include <QString>

class QTabWidget;
class QWidget;
class TButtonSplitter;
class TConditionPanel;

// What the reconciliation and the statistics windows share besides the condition panel.

// The condition side: page control "pgc1" with the one tab "查询条件", the panel in a scroll area.
QTabWidget *MakeConditionPages(QWidget *parent, TConditionPanel *panel);
// The splitter between the condition side and the results; its button "btn12" folds the
// condition side away ("<" while shown, ">" while folded).
TButtonSplitter *MakeConditionSplitter(QWidget *parent, QWidget *conditions, QWidget *results);

// The steps before a list or statistic is produced: the permission (its message ends in
// permissionWord, "对账" or "统计"), trimming the texts, the input checks in their order, and
// that a chosen category has not been deleted meanwhile. False when the user was told why not.
bool StatisticMayProduce(QWidget *window, TConditionPanel *panel, int permission, const QString &objectWord,
                     const QString &permissionWord);

// The message of an operation that needs rows.
void NoRecordsMessage();
