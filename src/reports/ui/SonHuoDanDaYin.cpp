#include "reports/ui/SonHuoDanDaYin.h"

#include "columns/DefaultColInfos.h"
#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "reports/ui/DanJuMuBanXuanZe.h"
#include "shell/BaseForm.h"
#include "users/User.h"

namespace {

constexpr int PrintPermission = 13;
const QString Kind = QStringLiteral("ShdMb");

} // namespace

TFrmSonHuoDanDaYin::TFrmSonHuoDanDaYin(QWidget *parent) : TFrmDanJuDaYinBase(parent)
{
    setObjectName(QStringLiteral("FrmSonHuoDanDaYin"));
    setWindowTitle(QStringLiteral("送货单打印"));
    sName = QStringLiteral("FrmSonHuoDanDaYin");
    FormCreate();
}

void TFrmSonHuoDanDaYin::FuChuZhi()
{
    ZbzdSetPro = SonHuoDanZbzdSetPro;
    CbzdSetPro = SonHuoDanCbzdSetPro;
    HasConBiao = true;
}

void PrintDeliveryNote(QWidget *owner, const TCols_yq &masterCols, const TCols_yq &lineCols, const QString &lsh,
                       bool fromList)
{
    if (fromList && lsh.isEmpty()) {
        ShowTiShi(QStringLiteral("当前没有可供操作的记录！"));
        return;
    }
    TMuBanXuanZeJieGuo choice = MbXzQx;
    QString name, file;
    if (!XuanZeMuBan(owner, Kind, choice, name, file))
        return;
    if (!User.GetQuanXian(PrintPermission)) {
        ShowTiShi(QStringLiteral("当前用户没有“") + QStringLiteral("送货单") + QStringLiteral("打印”权限！"));
        return;
    }
    const QStringList sqls = {masterCols.GetSql() + QStringLiteral(" from ") + QStringLiteral("shdzbst")
                                  + QStringLiteral(" where lsh = ") + QuotedStr(lsh),
                              lineCols.GetSql() + QStringLiteral(" from ") + QStringLiteral("shdcb")
                                  + QStringLiteral(" where lsh = ") + QuotedStr(lsh)};
    QVector<TDataPacket> data;
    if (!Dm1 || !Dm1->dmGetSj2(sqls, data))
        return;
    const TDataPacket &master = data[0];
    if (master.RecordCount() != 1) {
        ShowTiShi(QStringLiteral("此单据不存在！"));
        return;
    }
    if (master.Value(0, QStringLiteral("yx")).toString().trimmed() == u"0") {
        ShowTiShi(QStringLiteral("此单据已被作废！"));
        return;
    }
    if (master.Value(0, QStringLiteral("sh")).toString().trimmed().isEmpty()) {
        ShowTiShi(QStringLiteral("此单据未审核，不能打印！"));
        return;
    }
    auto *window = new TFrmSonHuoDanDaYin(owner);
    window->MuBanLeiXin = Kind;
    window->MuBanMin = name;
    window->MuBanFile = file;
    window->CdsZb->LoadFromPacket(master);
    window->CdsCb->LoadFromPacket(data[1]);
    // Amounts, prices and quantities print with the decimals of the system settings.
    window->Zbzd.FormatCds(*window->CdsZb);
    window->Cbzd.FormatCds(*window->CdsCb);
    if (choice == MbXzYl) {
        ShowModalForm(window);
        return; // freed by ShowModalForm
    }
    window->ZhiJieDaYin();
    delete window;
}
