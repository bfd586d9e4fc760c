#pragma once

#include <QString>

// The operator who is logged in.
class TUser
{
public:
    QString ID;       // ygzl.id
    QString Name;     // ygzl.ygxm, also the login name
    QString Pass;     // MD5 text of the password (of the empty text when there is none)
    QString QuanXian; // one character per permission position, "1" granted

    // Positions 1 to 42 are checked against QuanXian; position 2 is always granted; others never.
    bool GetQuanXian(int position) const;
};

extern TUser User;
