/*
 * Builds the permission window's check boxes once and reads and writes the permission string by
 * position. PermissionItems lists the boxes group by group, and PermissionString uses that list to
 * decide which positions it may set. The string is read one character per position, counted from
 * 1.
 */
#include "data/Permissions.h"

const QVector<TPermissionItem> &PermissionItems()
{
    using namespace Permission;
    // Built on the first call only; every later call returns the same list.
    static const QVector<TPermissionItem> list = [] {
        QVector<TPermissionItem> out;
        // Appends one item per box, tagged with the group name. Boxes whose index within the group
        // is secondRowFrom or later get Row 1. With the default -1, every box stays on row 0.
        auto group = [&out](const QString &name, std::initializer_list<std::pair<Position, const char16_t *>> boxes,
                            int secondRowFrom = -1) {
            int i = 0;
            for (const auto &[position, caption] : boxes) {
                out.append({position, name, QString::fromUtf16(caption), secondRowFrom >= 0 && i >= secondRowFrom ? 1 : 0});
                ++i;
            }
        };
        // With 7, the first seven boxes (添加 through 恢复) sit on row 0, and 打印 through 销售统计 sit on
        // row 1.
        group(QStringLiteral("送货单管理"),
              {{NoteAdd, u"添加"}, {NoteChange, u"修改"}, {NoteDelete, u"删除"}, {NoteAudit, u"审核"},
               {NoteUnaudit, u"反审"}, {NoteVoid, u"作废"}, {NoteRestore, u"恢复"}, {NotePrint, u"打印"},
               {NoteDiscount, u"优惠"}, {NoteReceived, u"收款"}, {NoteBatchSettle, u"批量结账"},
               {Reconciliation, u"对账"}, {SalesStatistics, u"销售统计"}},
              7);
        group(QStringLiteral("其它项目"), {{SystemSettings, u"系统设置"},
                                           {OperatorManagement, u"操作员管理"},
                                           {NumberingRules, u"单据编号规则设置"},
                                           {Backup, u"数据备份"},
                                           {Restore, u"数据恢复"},
                                           {NoteChangeLog, u"修改记录"}});
        // The three master-data groups share the same five captions and differ only in their name
        // and positions. Their order here is the order in which the groups follow the other two.
        const struct
        {
            const char16_t *name;
            Position categoryAdd, categoryChange, add, change, remove;
        } masterData[] = {
            {u"往来单位管理", PartnerCategoryAdd, PartnerCategoryChange, PartnerAdd, PartnerChange, PartnerDelete},
            {u"员工资料管理", EmployeeCategoryAdd, EmployeeCategoryChange, EmployeeAdd, EmployeeChange, EmployeeDelete},
            {u"商品资料管理", ProductCategoryAdd, ProductCategoryChange, ProductAdd, ProductChange, ProductDelete}};
        for (const auto &m : masterData)
            group(QString::fromUtf16(m.name), {{m.categoryAdd, u"分类添加"},
                                               {m.categoryChange, u"分类修改"},
                                               {m.add, u"资料添加"},
                                               {m.change, u"资料修改"},
                                               {m.remove, u"分类/资料删除"}});
        return out;
    }();
    return list;
}

// Positions 0 and below are never ticked. A string shorter than the position also leaves it
// unticked, so indexing never goes past the end.
bool PermissionTicked(const QString &qx, int position)
{
    return position >= 1 && position <= qx.size() && qx[position - 1] == u'1';
}

QString PermissionString(const QSet<int> &ticked)
{
    // Starts as all '0', and only positions that have an item in PermissionItems can become '1'. A
    // ticked number without a box, such as 2 or 24, or one outside 1..PermissionLength, is
    // ignored.
    QString qx(PermissionLength, u'0');
    for (const TPermissionItem &x : PermissionItems())
        if (ticked.contains(x.Position))
            qx[x.Position - 1] = u'1';
    return qx;
}
