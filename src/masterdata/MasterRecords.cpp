/*
 * Builds the SQL text that the product, partner and employee windows run, and turns the data
 * module's failure text into messages for the user. Each kind's insert and update share one value
 * list, so the insert column order and the update column names must follow the order its values
 * helper produces. Text values go through QuotedStr, while empty category numbers and invalid
 * dates become null. The price is written unquoted, after djValue has made sure it is a number.
 * DeleteRecord is the only function that runs a statement itself: it asks for confirmation,
 * executes the delete through the data module with a deleted-record command, and reports the
 * result.
 */
#include "masterdata/MasterRecords.h"

#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "masterdata/Categories.h"
#include "common/Clock.h"
#include "common/Common.h"

namespace {

// " set   a = v, b = v ..." as the update statements write it.
QString setList(const QStringList &columns, const QStringList &values)
{
    // Columns and values are read pairwise by index, so values needs at least as many entries as
    // columns; every caller here passes lists of equal length. For columns {a,b} and values
    // {'x',1} the result is " set   a = 'x', b = 1".
    QString s = QStringLiteral(" set   ");
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            s += QStringLiteral(", ");
        s += columns[i] + QStringLiteral(" = ") + values[i];
    }
    return s;
}

QString whereId(const QString &id)
{
    return QStringLiteral(" where id = ") + QuotedStr(id);
}

// The price is written unquoted, so it must be a number whatever the field held.
QString djValue(const QString &dj)
{
    // Text the parser accepts is written as typed; anything else goes through PriceText, so "abc"
    // becomes 0 with the unit-price decimals instead of breaking the statement.
    return Decimal::parse(dj) ? dj : PriceText(dj);
}

QStringList spzlValues(const TSpzlValues &v)
{
    // This order is the column order after Id in SpzlInsertSql and the name order in
    // SpzlUpdateSql, so a field that is added or moved must change in all three places.
    return {QuotedStr(v.spmc), QuotedStr(v.xhgg), QuotedStr(v.dw), djValue(v.dj), QuotedStr(v.bz),
            LbbhSqlValue(v.lbbh), QuotedStr(v.jm)};
}

QStringList wldwzlValues(const TWldwzlValues &v)
{
    return {QuotedStr(v.dwmc), QuotedStr(v.khh), QuotedStr(v.zh), QuotedStr(v.sh),  QuotedStr(v.lxr),
            QuotedStr(v.lxdh), QuotedStr(v.cz),  QuotedStr(v.lxdz), QuotedStr(v.dzyx), QuotedStr(v.bz),
            LbbhSqlValue(v.lbbh), QuotedStr(v.jm)};
}

QStringList ygzlValues(const TYgzlValues &v)
{
    // Both dates go through DateSqlValue, so an invalid date is stored as null rather than as
    // quoted text.
    return {QuotedStr(v.ygxm), QuotedStr(v.xb),   DateSqlValue(v.csrq), DateSqlValue(v.rqrq),
            QuotedStr(v.sfzh), QuotedStr(v.sjhm), QuotedStr(v.dzyj),    QuotedStr(v.bz),
            LbbhSqlValue(v.lbbh), QuotedStr(v.jm)};
}

} // namespace

QString RecordDetailSql(const QString &procedure, const QString &id)
{
    return QStringLiteral("select * from ") + procedure + u'(' + QuotedStr(id) + u',' + QuotedStr(kCategoryRootText)
           + u')';
}

QString LbbhSqlValue(const QString &lbbh)
{
    return lbbh.isEmpty() ? QStringLiteral("null") : QuotedStr(lbbh);
}

QString DateSqlValue(const QDate &date)
{
    return date.isValid() ? QuotedStr(SqlDateText(date)) : QStringLiteral("null");
}

QString PriceText(const QString &typed)
{
    return FormatXiaoSu(XtszInfo.DanJiaXiaoSu, Decimal::parse(typed).value_or(Decimal()));
}

QString SpzlInsertSql(const QString &id, const TSpzlValues &v)
{
    return QStringLiteral("insert into spzl(Id, spmc, xhgg, dw, dj, bz, lbbh, jm) values (") + QuotedStr(id) + u','
           + spzlValues(v).join(u',') + u')';
}

QString SpzlUpdateSql(const QString &id, const TSpzlValues &v)
{
    return QStringLiteral("update spzl")
           + setList({QStringLiteral("spmc"), QStringLiteral("xhgg"), QStringLiteral("dw"), QStringLiteral("dj"),
                      QStringLiteral("bz"), QStringLiteral("lbbh"), QStringLiteral("jm")},
                     spzlValues(v))
           + whereId(id);
}

QString WldwzlInsertSql(const QString &id, const TWldwzlValues &v)
{
    return QStringLiteral("insert into wldwzl(id, dwmc, khh, zh, sh, lxr,lxdh, cz, lxdz, dzyx, bz, lbbh, jm) values (")
           + QuotedStr(id) + u',' + wldwzlValues(v).join(u',') + u')';
}

QString WldwzlUpdateSql(const QString &id, const TWldwzlValues &v)
{
    return QStringLiteral("update wldwzl")
           + setList({QStringLiteral("dwmc"), QStringLiteral("khh"), QStringLiteral("zh"), QStringLiteral("sh"),
                      QStringLiteral("lxr"), QStringLiteral("lxdh"), QStringLiteral("cz"), QStringLiteral("lxdz"),
                      QStringLiteral("dzyx"), QStringLiteral("bz"), QStringLiteral("lbbh"), QStringLiteral("jm")},
                     wldwzlValues(v))
           + whereId(id);
}

QString YgzlInsertSql(const QString &id, const TYgzlValues &v)
{
    return QStringLiteral("insert into ygzl(Id, ygxm, xb, csrq, rqrq, sfzh, sjhm, dzyj, bz, lbbh, jm) values (")
           + QuotedStr(id) + u',' + ygzlValues(v).join(u',') + u')';
}

QString YgzlUpdateSql(const QString &id, const TYgzlValues &v)
{
    return QStringLiteral("update ygzl")
           + setList({QStringLiteral("ygxm"), QStringLiteral("xb"), QStringLiteral("csrq"), QStringLiteral("rqrq"),
                      QStringLiteral("sfzh"), QStringLiteral("sjhm"), QStringLiteral("dzyj"), QStringLiteral("bz"),
                      QStringLiteral("lbbh"), QStringLiteral("jm")},
                     ygzlValues(v))
           + whereId(id);
}

QString RecordRefreshSql(const TCols_yq &Lbzd, const QString &table, const QString &id)
{
    return Lbzd.GetSql() + QStringLiteral(" from ") + table + whereId(id);
}

QString RecordSaveFailMessage(const QString &reason)
{
    // Matched case-insensitively on fragments of the error text. The foreign-key test comes first,
    // so a reason that names both kinds of key gets the category message.
    if (reason.contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
        return QStringLiteral("所属分类不存在！");
    if (reason.contains(QLatin1String("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive))
        return QStringLiteral("数据库中已存在相同记录！");
    return QStringLiteral("保存到数据库失败！a") + reason;
}

QString RecordDeleteSql(const QString &ZlTb, const QString &id)
{
    return QStringLiteral("delete from ") + ZlTb + whereId(id);
}

QString RecordDeleteFailMessage(const QString &reason)
{
    // A reason containing that check's name gets the operator explanation; any other failure is
    // shown with its raw reason appended.
    if (reason.contains(QLatin1String("CtrlMemberCanNotDelete"), Qt::CaseInsensitive))
        return QStringLiteral("此员工为操作员类型，不能被删除，如果需要删除，请先从操作员管理中删除该员工！");
    return QStringLiteral("删除失败！") + reason;
}

bool DeleteRecord(const QString &ZlTb, const QString &ZlSt, const QString &id, quintptr senderHandle)
{
    // Nothing is sent to the database when the user declines.
    if (!ShowQueRen(QStringLiteral("此操作将彻底删除本记录！")))
        return false;
    TCommandInfo cmd;
    cmd.MessageID = Msg::RecordsDeleted;
    cmd.Par1 = ZlSt;
    cmd.Par2 = id;
    cmd.CtrlFormHandle = senderHandle;
    QString reason;
    // No follow-up row query is passed (std::nullopt). The statement deletes from the table ZlTb,
    // while the command names the source ZlSt.
    if (!Dm1->dmExcSql({RecordDeleteSql(ZlTb, id)}, std::nullopt, reason, cmd)) {
        ShowTiShi(RecordDeleteFailMessage(reason));
        return false;
    }
    ShowTiShi(QStringLiteral("删除成功！"));
    return true;
}
