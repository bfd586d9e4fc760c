#pragma once

#include "columns/ColInfo.h"

// The built-in column sets, one per kind of grid. Each replaces the set's columns; the list,
// document and reconciliation sets also reset the sort state, the statistics sets leave it alone.
// Decimal places are copied from XtszInfo when the procedure runs.

void SangPinLbzdSetPro(TCols_yq &LbzdVar);
void WangLaiDanWeiLbzdSetPro(TCols_yq &LbzdVar);
void YuanGonLbzdSetPro(TCols_yq &LbzdVar);
void SonHuoDanZbzdSetPro(TCols_yq &LbzdVar);
void SonHuoDanCbzdSetPro(TCols_yq &LbzdVar);
void SonHuoMinXiZbzdSetPro(TCols_yq &LbzdVar);
void XiaoSouZenTiAnRiQiZbzdSetPro(TCols_yq &LbzdVar);
void XiaoSouZenTiAnKeHuZbzdSetPro(TCols_yq &LbzdVar);
void XiaoSouZenTiAnJinSouRenZbzdSetPro(TCols_yq &LbzdVar);
void XiaoSouMinXiAnRiQiZbzdSetPro(TCols_yq &LbzdVar);
void XiaoSouMinXiAnKeHuZbzdSetPro(TCols_yq &LbzdVar);
void XiaoSouMinXiAnJinSouRenZbzdSetPro(TCols_yq &LbzdVar);
void XiaoSouMinXiAnSangPinZbzdSetPro(TCols_yq &LbzdVar);

// The account-set list of the account-set selection window.
void ZangTaoLbzdSetPro(TCols_yq &LbzdVar);
