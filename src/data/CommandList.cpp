/*
 * Keeps change notifications in arrival order, and every access to the list holds the one
 * recursive mutex. Writers append at the tail while a reader takes the oldest entry with First and
 * then drops it with DelFirstCommand, which are two separately locked calls.
 */
#include "data/CommandList.h"

#include <QMutexLocker>

void TCommandList::AddCommand(const TCommandInfo &cmd)
{
    QMutexLocker lock(&fCmdLock);
    CommandListInfo.append(cmd);
}

// Builds the command with CtrlFormHandle left at 0 and queues it through the locking overload.
void TCommandList::AddCommand(int messageId, const QVariant &par1, const QVariant &par2,
                              const QVector<TDataPacket> &neiRon)
{
    TCommandInfo cmd;
    cmd.MessageID = messageId;
    cmd.Par1 = par1;
    cmd.Par2 = par2;
    cmd.NeiRon = neiRon;
    AddCommand(cmd);
}

void TCommandList::DelFirstCommand()
{
    QMutexLocker lock(&fCmdLock);
    if (!CommandListInfo.isEmpty())
        CommandListInfo.removeFirst();
}

int TCommandList::CommandCount() const
{
    QMutexLocker lock(&fCmdLock);
    return int(CommandListInfo.size());
}

bool TCommandList::First(TCommandInfo &cmd) const
{
    QMutexLocker lock(&fCmdLock);
    if (CommandListInfo.isEmpty())
        return false;
    cmd = CommandListInfo.first();
    return true;
}

void TCommandList::Clear()
{
    QMutexLocker lock(&fCmdLock);
    CommandListInfo.clear();
}

TCmdReceiver::~TCmdReceiver() = default;
