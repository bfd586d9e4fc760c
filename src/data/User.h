#pragma once

#include <QString>

// The operator who is logged in.
class TUser
{
public:
    QString ID;       // ygzl.id
    QString Name;     // ygzl.ygxm, also the login name
    QString Pass;     // the password as stored (common/PasswordHash.h)
    QString QuanXian; // one character per permission position, "1" granted

    // Positions 1 to PermissionLength are checked against QuanXian, except Permission::AlwaysGranted,
    // which is always granted; others never.
    bool GetQuanXian(int position) const;
};

extern TUser User;
