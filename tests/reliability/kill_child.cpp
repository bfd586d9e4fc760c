// The process the kill tests kill. It writes in a loop until it is killed and never stops by
// itself: an exit means the program refused or failed something it should have done.
//
//   shd_kill_child notes <program folder> <account-set folder> <seed> <probe file>
//   shd_kill_child <ini|columns|log|template> <file> <first generation> <probe file>

#include "KillWorkload.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "common/UiHost.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "users/DenLuDm.h"
#include "users/User.h"

#include <QCoreApplication>
#include "data/DataPacket.h"

#include <cstdio>
#include <dlfcn.h>
#include <ibase.h>

using namespace killtest;

namespace {

Probe *probe = nullptr;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "kill child: %s\n", what.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(2);
}

// Nothing may ask or tell the user anything: a message means something went wrong.
void installFailingHost()
{
    UiHost host;
    host.tiShi = [](const QString &t) { fail(QStringLiteral("message: ") + t); };
    host.error = [](const QString &t) { fail(QStringLiteral("error box: ") + t); };
    host.queRen = [](const QString &t) -> bool { fail(QStringLiteral("question: ") + t); };
    host.input = [](const QString &t, QString &, QChar, int) -> bool { fail(QStringLiteral("input: ") + t); };
    SetUiHost(host);
}

int runNotes(const QStringList &args)
{
    SetAppInfo(args[0]);
    ZtInfo.Path = args[1];
    ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");
    User.Name = kHandler;
    std::mt19937 rng(args[2].toUInt());
    TDm1 dm;
    dm.Timer1().stop();
    TDataPacket users;
    if (!dmGetUserNameList(dm, users))
        fail(QStringLiteral("the set of books did not open"));
    probe->phase = Idle;
    for (;;) {
        QString reason;
        if (!randomNoteOperation(dm, rng, probe, reason))
            fail(QStringLiteral("a note operation failed: ") + reason);
    }
}

int runFiles(FileKind kind, const QStringList &args)
{
    // The error log stamps entries with the time: the same time in the test and here.
    Clock::SetNow([] { return QDateTime(QDate(2011, 3, 10), QTime(10, 0)); });
    const QString file = args[0];
    int g = args[1].toInt();
    probe->generation = g - 1;
    probe->phase = Idle;
    for (;; ++g) {
        probe->phase = Writing;
        if (!writeGeneration(kind, file, g))
            fail(QStringLiteral("writing generation %1 failed").arg(g));
        probe->phase = Idle;
        probe->generation = g;
        ++probe->operations;
    }
}

} // namespace

// The database's commit, watched: a note operation's commit is marked in the probe, so the test
// can aim kills at commits and tell which kills landed inside one. Every other call passes
// straight through to the client library.
extern "C" ISC_STATUS isc_commit_transaction(ISC_STATUS *status, isc_tr_handle *transaction)
{
    using CommitFn = ISC_STATUS (*)(ISC_STATUS *, isc_tr_handle *);
    static const CommitFn real = [] {
        void *library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            library = dlopen("libfbclient.so.2", RTLD_NOW);
        return library ? reinterpret_cast<CommitFn>(dlsym(library, "isc_commit_transaction")) : nullptr;
    }();
    if (!real)
        fail(QStringLiteral("no isc_commit_transaction in libfbclient.so.2"));
    const bool watched = probe && probe->phase == Statements;
    if (watched) {
        ++probe->commits;
        probe->phase = Commit;
    }
    const ISC_STATUS result = real(status, transaction);
    if (watched)
        probe->phase = AfterCommit;
    return result;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 5 && args.size() != 4)
        fail(QStringLiteral("usage: notes <program folder> <set folder> <seed> <probe> | <kind> <file> <generation> <probe>"));
    probe = mapProbe(args.last(), false);
    if (!probe)
        fail(QStringLiteral("cannot map the probe file"));
    installFailingHost();
    if (args[0] == QLatin1String("notes") && args.size() == 5)
        return runNotes(args.mid(1));
    return runFiles(fileKindFromName(args[0]), args.mid(1));
}
