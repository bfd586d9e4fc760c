#pragma once

#include "columns/ColInfo.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Products, business partners and employees: the statements their edit windows and list windows
// run, and the messages their failures turn into. No widgets here.

// Modes of an edit window.
enum TRecordMode : qint16 { zlmView = 1, zlmAdd = 2, zlmCopyAdd = 3, zlmModify = 4 };

// Logged when a loaded record cannot be copied into the controls.
constexpr qint64 ErrRecordFillCtrls = 201010080849;

// "select * from <proc>('<id>','(所有)')": one record with its category path under the root text.
QString RecordDetailSql(const QString &procedure, const QString &id);

// A category number as an SQL value: null when empty.
QString LbbhSqlValue(const QString &lbbh);
// A date as an SQL value ('yyyy-m-d'); null for an invalid (empty) date.
QString DateSqlValue(const QDate &date);

// The unit-price text a price field shows and writes: the typed number with the unit-price
// decimals; text that is no number counts as 0.
QString PriceText(const QString &typed);

// Values as the windows hold them: trimmed text, the price already in PriceText form.
struct TSpzlValues
{
    QString spmc, xhgg, dw, dj, bz, lbbh, jm;
};
struct TWldwzlValues
{
    QString dwmc, khh, zh, sh, lxr, lxdh, cz, lxdz, dzyx, bz, lbbh, jm;
};
struct TYgzlValues
{
    QString ygxm, xb;
    QDate csrq, rqrq;
    QString sfzh, sjhm, dzyj, bz, lbbh, jm;
};

QString SpzlInsertSql(const QString &id, const TSpzlValues &v);
QString SpzlUpdateSql(const QString &id, const TSpzlValues &v);
QString WldwzlInsertSql(const QString &id, const TWldwzlValues &v);
QString WldwzlUpdateSql(const QString &id, const TWldwzlValues &v);
QString YgzlInsertSql(const QString &id, const TYgzlValues &v);
QString YgzlUpdateSql(const QString &id, const TYgzlValues &v);

// The row a list copies into its grid after a save: the list's default columns of one record.
QString RecordRefreshSql(const TCols_yq &Lbzd, const QString &table, const QString &id);

// What the user is told when a save was refused; reason is the data module's text.
QString RecordSaveFailMessage(const QString &reason);

// Deleting one record from a list window.
QString RecordDeleteSql(const QString &ZlTb, const QString &id);
QString RecordDeleteFailMessage(const QString &reason);
// Asks "此操作将彻底删除本记录！", deletes the record and queues the deleted-record command (Par1
// ZlSt, Par2 the id, sender handle), then says "删除成功！" or why it failed. The caller has checked
// that there is a current record and the delete permission. True when the record was deleted.
bool DeleteRecord(const QString &ZlTb, const QString &ZlSt, const QString &id, quintptr senderHandle);
