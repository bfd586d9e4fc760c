/*
 * Defines the shared logged-in operator and checks one permission position against its character
 * string.
 */
#include "data/User.h"

#include "data/Permissions.h"

TUser User;

bool TUser::GetQuanXian(int position) const
{
    if (position < 1 || position > PermissionLength)
        return false;
    if (position == Permission::AlwaysGranted)
        return true;
    // Positions count from 1, so position 3 reads QuanXian[2]; a shorter string means not granted.
    return QuanXian.size() >= position && QuanXian[position - 1] == u'1';
}
