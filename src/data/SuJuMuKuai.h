#pragma once

#include "data/CommandList.h"
#include "data/DataPacket.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QTimer>
#include <optional>

// Something that wants to hear about committed changes (every working window).
class TCmdReceiver
{
public:
    virtual ~TCmdReceiver();
    virtual void ExecuteCmd(const TCommandInfo &cmd) = 0;
};

// The data module: owns every database connection, runs every query and every write, and
// broadcasts committed changes to the registered receivers one command per timer tick.
class TDm1 : public QObject
{
    Q_OBJECT
public:
    explicit TDm1(QObject *parent = nullptr);
    ~TDm1() override;

    static constexpr int TickInterval = 300;
    static constexpr qint64 ErrGetSj = 201102241426;
    static constexpr qint64 ErrExcSql = 201101261431;
    static constexpr qint64 ErrCuLiCmd = 201101272257;

    // The account-set list database, the current account set's database, and the scratch
    // connection used to try a file before it replaces the current database.
    QSqlDatabase SqlConZtLb() const;
    QSqlDatabase SqlConZt() const;
    QSqlDatabase SqlConTemp() const;

    // Closes the connection, points it at the file and opens it. False with the driver's reason.
    bool OpenSqlConZtLb(const QString &file, QString *reason = nullptr);
    bool OpenSqlConZt(const QString &file, QString *reason = nullptr);
    bool OpenSqlConTemp(const QString &file, QString *reason = nullptr);
    void CloseSqlConZt();

    // Account sets (ZangTao.cpp), on SqlConZtLb.
    static constexpr qint64 ErrGetZtList = 201102241408;
    static constexpr qint64 ErrGlmmYanZen = 201011111719;
    static constexpr qint64 ErrXjZtLianJie = 201102231628;
    static constexpr qint64 ErrXjZtChuShi = 201102231629;
    static constexpr qint64 ErrXgGlmm = 201011120109;
    // Opens main.mdb and reads "select * from ztlb order by jlrq asc". False when main.mdb cannot
    // be opened (the user is told another copy is running) or the query failed (logged).
    bool dmGetZtList(TDataPacket &XmlData);
    // Asks for the management password; true when it matches exactly.
    bool ZangTaoGuanLiMiMaYanZen();
    // Creates a set from the template folder with its first operator and registers it; the caller
    // has checked the management password. Leaves SqlConZt open on the new database.
    bool dmXinJianZangTao(const QString &Ztm, const QString &ZtDir, const QString &Bz);
    // Asks for the management password and a confirmation, then removes the set's row.
    bool dmSanCuZangTao(const QString &Ztm);
    // Asks for the management password and the new one twice; true when it was changed.
    bool dmXiuGaiGuanLiMiMa();

    // Login (users/DenLuDm.cpp), on SqlConZt.
    static constexpr qint64 ErrGetUserNameList = 201102241415;
    static constexpr qint64 ErrDenLuYanZen = 201102241418;
    // Opens SqlConZt on ZtInfo's data.mdb; tells the user when it cannot.
    bool dmLianJieZangTaoKu();
    // Connects as above, then reads the names of the operators who may log in.
    bool dmGetUserNameList(TDataPacket &XmlData);
    // Checks a login (UserPass is already the MD5 text) and fills User. False with ReStr.
    bool dmDenLuYanZen(const QString &UserName, const QString &UserPass, QString &ReStr);

    // Runs each query on SqlConZt; Data[i] answers Sqls[i]. On the first failure shows
    // "数据查询失败！", logs the SQL, and returns false with the later elements left null.
    bool dmGetSj2(const QStringList &Sqls, QVector<TDataPacket> &Data);
    // Runs the statements in one transaction, then the refresh queries into Cmd.NeiRon, and
    // queues Cmd. False with ReStr when nothing was committed, or when the commit succeeded but
    // the command could not be queued. No OpenSql (std::nullopt) leaves Cmd.NeiRon as given.
    bool dmExcSql(const QStringList &Sqls, const std::optional<QStringList> &OpenSql, QString &ReStr,
                  TCommandInfo Cmd);
    // Fills Cmd.NeiRon from the refresh queries; a failure logs, sets MessageID -1 and stops.
    // False (with the database's text in reason) when a refresh query failed.
    bool fCuLiCmd(TCommandInfo &Cmd, const std::optional<QStringList> &OpenSql, QString *reason = nullptr);

    // Numbering (BianHao.cpp).
    static constexpr qint64 ErrGetNewBianHao = 201102241446;
    // The next number of rule StName, searched in the view of the same name. Empty (and logged)
    // when the rule or the existing numbers could not be read.
    QString dmGetNewBianHao(const QString &StName);

    // The state operations of a delivery note (DanJuCaoZuo.cpp).
    static constexpr qint64 ErrDjZtCx = 201102131527;   // reading a note's state
    static constexpr qint64 ErrDjBc = 201102131138;     // a statement of a save
    static constexpr qint64 ErrDjCz = 201102151218;     // an audit, void, restore or delete statement
    static constexpr qint64 ErrDjTongBu = 201102131429; // refresh or queueing after the commit

    // Each runs in one transaction, refuses a change the note's state does not allow, and after
    // the commit fills Cmd.NeiRon from OpenSql and queues Cmd. False with the reason when nothing
    // was changed; true, with a reason, when the change was committed but the refresh failed.
    //
    // Saves a new note: numbers it by rule StName, gives it the serial number Lsh, and replaces
    // "||D|J|B|H||" (statements) and "||L|S|H||" (statements and refresh queries) by them.
    bool dmDjbcA(const QStringList &Sqls, const std::optional<QStringList> &OpenSql, const QString &StName,
                 TCommandInfo Cmd, QString &Lsh, QString &ReStr);
    // Saves changes to an open note, its state read from StName.
    bool dmDjBcU(const QStringList &Sqls, const std::optional<QStringList> &OpenSql, const QString &Lsh,
                 const QString &StName, TCommandInfo Cmd, QString &ReStr);
    // Audits (ShenHe true) or unaudits a valid note.
    bool dmDjsh(const std::optional<QStringList> &OpenSql, bool ShenHe, TCommandInfo Cmd, const QString &TbName,
                const QString &Lsh, QString &ReStr);
    // Voids an unaudited note (HuiFu false) or restores it (HuiFu true).
    bool dmDjZfHf(const std::optional<QStringList> &OpenSql, bool HuiFu, TCommandInfo Cmd, const QString &TbName,
                  const QString &Lsh, QString &ReStr);
    // Deletes an unaudited note with its lines. A note already gone counts as deleted, and Cmd is
    // still queued so that every list drops it.
    bool dmDjSc(TCommandInfo Cmd, const QString &TbName, const QString &Lsh, QString &ReStr);

    // Only meaningful with a database server; this edition always works locally.
    bool dmConToServer() { return true; }
    bool dmConToServer2() { return true; }
    const bool IsWangLuo = false;

    TCommandList &CmdList() { return fCmdList; }
    QTimer &Timer1() { return fTimer1; }

    void RegisterReceiver(TCmdReceiver *receiver);
    void UnregisterReceiver(TCmdReceiver *receiver);
    // One tick of the broadcast: the oldest command, its process-wide effects, then every
    // receiver. Called by the timer; tests call it directly.
    void Tick();

private:
    bool openConnection(const QString &name, const QString &file, bool withCredentials, QString *reason);
    bool ensureZtOpen(QString *reason);

    QString fZtLbName, fZtName, fTempName;
    QTimer fTimer1;
    TCommandList fCmdList;
    QVector<TCmdReceiver *> fReceivers;
    bool fInTick = false;
};

// The one data module of the process (created before the main window).
extern TDm1 *Dm1;

// Copies a row of the xtsz table into XtszInfo.
void ApplyXtszRow(const TDataPacket &packet, int row);
// Loads XtszInfo from the xtsz table, or the defaults when it is empty. False when the read failed
// (the data module has told the user).
bool GetXtsz();
