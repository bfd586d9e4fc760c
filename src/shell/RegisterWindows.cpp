/*
 * Fills the shared window-factory table with functions that build or open windows of other
 * subsystems, so callers reach those windows only through the table.
 */
#include "shell/RegisterWindows.h"

#include "documents/ui/PriceHistoryPage.h"
#include "documents/ui/SonHuoDanXinXi.h"
#include "masterdata/ui/FenLeiXuanZe.h"
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"
#include "platform/WindowFactories.h"
#include "reports/ui/DanJuDaYinBase.h"
#include "reports/ui/SonHuoDanDaYin.h"

namespace {

// Employee, and any value the switch does not name, both fall through to the employee list.
TFrmJiBenZiLiaoGuanLiBase *newList(TRecordKind kind, QWidget *owner)
{
    switch (kind) {
    case TRecordKind::Product: return new TFrmSangPinZiLiaoGuanLi(owner);
    case TRecordKind::Partner: return new TFrmWangLaiDanWeiGuanLi(owner);
    case TRecordKind::Employee: break;
    }
    return new TFrmYuanGonZiLiaoGuanLi(owner);
}

} // namespace

void RegisterWindowFactories()
{
    TWindowFactories &f = WindowFactories();
    f.ChooseRecord = [](TRecordKind kind, QWidget *owner, TDataPacket &row, TCols_yq *cols, const QString &searchField,
                        const QString &searchText) {
        TFrmJiBenZiLiaoGuanLiBase *list = newList(kind, owner);
        // An empty search text opens the list unfiltered.
        if (!searchText.isEmpty())
            list->SearchOnOpen(searchField, searchText);
        return PickFromList(list, row, cols);
    };
    f.ChooseCategory = PickCategory;
    // Always opens the note numbered lsh in view mode (djmView).
    f.ShowDeliveryNote = [](TFrmBase *opener, const QString &lsh) { OpenSonHuoDanXinXi(opener, djmView, lsh); };
    f.PrintDeliveryNote = [](QWidget *owner, const TDocumentPrint &what, const QString &lsh, bool fromList) {
        RequestDocumentPrint(owner, what, NewSonHuoDanDaYin, lsh, fromList);
    };
    f.MakePriceHistoryTab = [](TPriceHistoryOf of, QWidget *parent) -> TPriceHistoryTab * {
        // Maps the platform's enum onto the page's own; anything other than Product means a
        // customer history.
        return new TPriceHistoryPage(of == TPriceHistoryOf::Product ? TPriceHistoryPage::OfProduct
                                                                     : TPriceHistoryPage::OfCustomer,
                                     parent);
    };
}
