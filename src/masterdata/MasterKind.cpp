/*
 * Returns the one description of a master-data kind, kept as function-local statics and handed out
 * by const reference, so every caller shares the same objects for the life of the program. Each
 * entry lists its values in the struct's field order: the kind, three titles, three settings
 * sections, the record and category tables, the column procedure and six permission positions.
 */
#include "masterdata/MasterKind.h"

#include "columns/DefaultColInfos.h"
#include "users/Operators.h"

const TMasterKindInfo &MasterKindInfo(TMasterKind kind)
{
    // All three statics are initialized during the first call, whichever kind is asked for,
    // because their declarations run before the switch.
    static const TMasterKindInfo products{
        TMasterKind::Products,
        QStringLiteral("商品资料"),
        QStringLiteral("商品资料管理"),
        QStringLiteral("商品资料信息"),
        QStringLiteral("SpzlGlSname"),
        QStringLiteral("SpZlXzSname"),
        QStringLiteral("SpZlXxSname"),
        QStringLiteral("spzl"),
        QStringLiteral("spfl"),
        SangPinLbzdSetPro,
        Permission::ProductCategoryAdd,
        Permission::ProductCategoryChange,
        Permission::ProductAdd,
        Permission::ProductChange,
        Permission::ProductDelete,
        Permission::ProductPrint,
    };
    static const TMasterKindInfo partners{
        TMasterKind::Partners,
        QStringLiteral("往来单位"),
        QStringLiteral("往来单位管理"),
        QStringLiteral("往来单位信息"),
        QStringLiteral("WldwGlSname"),
        QStringLiteral("WldwXzSname"),
        QStringLiteral("WldwXxSname"),
        QStringLiteral("wldwzl"),
        QStringLiteral("wldwfl"),
        WangLaiDanWeiLbzdSetPro,
        Permission::PartnerCategoryAdd,
        Permission::PartnerCategoryChange,
        Permission::PartnerAdd,
        Permission::PartnerChange,
        Permission::PartnerDelete,
        Permission::PartnerPrint,
    };
    static const TMasterKindInfo employees{
        TMasterKind::Employees,
        QStringLiteral("员工资料"),
        QStringLiteral("员工资料管理"),
        QStringLiteral("员工资料"),
        QStringLiteral("YgzlGlSname"),
        QStringLiteral("YgzlXzSname"),
        QStringLiteral("YgzlXxSname"),
        QStringLiteral("ygzl"),
        QStringLiteral("ygfl"),
        YuanGonLbzdSetPro,
        Permission::EmployeeCategoryAdd,
        Permission::EmployeeCategoryChange,
        Permission::EmployeeAdd,
        Permission::EmployeeChange,
        Permission::EmployeeDelete,
        Permission::EmployeePrint,
    };
    // Employees, and any value that matches no case (such as an out-of-range cast), leave the
    // switch and get the employees entry, so a valid reference always comes back.
    switch (kind) {
    case TMasterKind::Products:
        return products;
    case TMasterKind::Partners:
        return partners;
    case TMasterKind::Employees:
        break;
    }
    return employees;
}
