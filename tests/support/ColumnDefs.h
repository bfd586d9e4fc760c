#pragma once

#include "columns/ColInfo.h"

// One column definition for a test's column set: field, caption, type, display mode, decimals.
inline TColInfo_yq Col(const char *dbZdm, const char *cxXsm, TSuJuLeiXin_yq sjlx,
                       TLieXianShiFangShi xsfs = lxsXianShi, int xsws = -1)
{
    TColInfo_yq c;
    c.DbZdm = QString::fromUtf8(dbZdm);
    c.CxXsm = QString::fromUtf8(cxXsm);
    c.Sjlx = sjlx;
    c.XSFS = xsfs;
    c.XSWS = xsws;
    return c;
}
