// The helper process of the reliability tests.
//
// The kill tests kill it: it writes in a loop until it is killed and never stops by itself; an
// exit means the program refused or failed something it should have done.
//   shd_reliability_child notes <program folder> <account-set folder> <seed> <probe file>
//   shd_reliability_child <ini|columns|log|template> <file> <first generation> <probe file>
//
// The damaged-file tests run it as a user who may not write what root may (read-only files and
// folders): it does one thing and prints what the user would have been told, one line each
// ("提示:", "错误:"), then "true" or "false" and the reason, if any.
//   shd_reliability_child open-list <program folder>
//   shd_reliability_child open-set <program folder> <account-set folder>
//   shd_reliability_child write <ini|columns|log|template> <file>

#include "KillWorkload.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "common/UiHost.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "data/AccountSets.h"
#include "users/Login.h"
#include "data/User.h"

#include <QCoreApplication>
#include "common/DataPacket.h"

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

// Says what the user would have been told.
void installPrintingHost()
{
    UiHost host;
    host.tiShi = [](const QString &t) { std::printf("提示:%s\n", t.toUtf8().constData()); };
    host.error = [](const QString &t) { std::printf("错误:%s\n", t.toUtf8().constData()); };
    host.queRen = [](const QString &t) {
        std::printf("确认:%s\n", t.toUtf8().constData());
        return false;
    };
    host.input = [](const QString &t, QString &, QChar, int) {
        std::printf("输入:%s\n", t.toUtf8().constData());
        return false;
    };
    SetUiHost(host);
}

int report(bool ok, const QString &reason = {})
{
    std::printf("%s %s\n", ok ? "true" : "false", reason.toUtf8().constData());
    return ok ? 0 : 1;
}

int runOnce(const QStringList &args)
{
    installPrintingHost();
    const QString &what = args[0];
    if (what == QLatin1String("open-list") && args.size() == 2) {
        SetAppInfo(args[1]);
        TDm1 dm;
        dm.Timer1().stop();
        TDataPacket list;
        return report(dmGetZtList(dm, list));
    }
    if (what == QLatin1String("open-set") && args.size() == 3) {
        SetAppInfo(args[1]);
        ZtInfo.Path = args[2];
        TDm1 dm;
        dm.Timer1().stop();
        TDataPacket users;
        return report(dmGetUserNameList(dm, users));
    }
    if (what == QLatin1String("write") && args.size() == 3) {
        // Generation 1 over whatever is there: the test knows its bytes.
        QString reason;
        const bool ok = writeGeneration(fileKindFromName(args[1]), args[2], 1, &reason);
        return report(ok, reason);
    }
    fail(QStringLiteral("unknown command ") + args.join(u' '));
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
    if (!args.isEmpty() && (args[0] == QLatin1String("open-list") || args[0] == QLatin1String("open-set")
                            || args[0] == QLatin1String("write")))
        return runOnce(args);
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
