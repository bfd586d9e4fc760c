#pragma once

#include "common/DataPacket.h"

#include <QRecursiveMutex>
#include <QVariant>
#include <QVector>

// Message IDs of the change notifications.
namespace Msg {
constexpr int None = -1;               // nothing to do (refresh failed, numbering rules saved)
constexpr int PasswordChanged = 0;
constexpr int CategoryAdded = 1131;      // Par1 parent category number, Par2 category table
constexpr int CategoryRenamed = 1132;    // Par1 category number, Par2 category table
constexpr int CategoryDeleted = 1133;    // Par1 category number, Par2 category table
constexpr int RecordAdded = 1134;      // Par1 table or view
constexpr int RecordChanged = 1135;    // Par1 table or view
constexpr int RecordsDeleted = 1136;   // Par1 table or view, Par2 key
constexpr int SettlementDone = 1137;   // Par1 view
constexpr int XtszSaved = 1138;        // NeiRon[0] the xtsz row
constexpr int OperatorAdded = 1139;    // Par1 operator name
constexpr int PermissionsChanged = 1140;  // Par1 operator name, Par2 permission string
constexpr int OperatorRemoved = 1141;  // Par1 operator name
constexpr int RecordsImported = 1142;  // Par1 table or view, Par2 its category table (notes: the year)
} // namespace Msg

// A broadcast whose refreshed rows cannot be read is logged under this number and ignored.
constexpr qint64 ErrCmdPacket = 201010052128;

// One change notification: what happened, to what, the freshly queried rows and the window on
// whose behalf the write was made.
struct TCommandInfo
{
    int MessageID = 0;
    QVariant Par1;
    QVariant Par2;
    QVector<TDataPacket> NeiRon; // one packet per refresh query; a null packet where it was blank
    quintptr CtrlFormHandle = 0;
};

// The queue of committed changes waiting to be broadcast, oldest first.
class TCommandList
{
public:
    void AddCommand(const TCommandInfo &cmd);
    void AddCommand(int messageId, const QVariant &par1, const QVariant &par2, const QVector<TDataPacket> &neiRon);
    void DelFirstCommand();
    int CommandCount() const;
    // The oldest command; false when the queue is empty.
    bool First(TCommandInfo &cmd) const;
    void Clear();

private:
    mutable QRecursiveMutex fCmdLock;
    QVector<TCommandInfo> CommandListInfo;
};

// Something that wants to hear about committed changes (every working window).
class TCmdReceiver
{
public:
    virtual ~TCmdReceiver();
    virtual void ExecuteCmd(const TCommandInfo &cmd) = 0;
};
