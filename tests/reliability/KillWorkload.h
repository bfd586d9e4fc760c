#pragma once

#include "reportengine/Template.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <random>

class TDm1;

// What the kill tests' child process does, and what the test checks after each kill: both sides
// build their notes and files here, so the test knows exactly what a whole write looks like.
namespace killtest {

// What the child is doing. The child keeps it up to date in the probe; the test reads it after
// the kill to tell where the kill landed.
enum Phase : int {
    Starting,    // the process starting, the database being opened
    Idle,        // between writes: choosing, reading, building statements
    Statements,  // inside a note operation, before its commit
    Commit,      // inside the database's commit of a note operation
    AfterCommit, // committed: refresh queries and the broadcast queue
    Writing,     // inside a file write
    PhaseCount
};
const char *phaseName(int phase);

// Shared by the child and the test through a mapped file.
struct Probe
{
    std::atomic<int> phase;
    std::atomic<int> commits;    // commits of note operations begun
    std::atomic<int> operations; // note operations or file writes completed
    std::atomic<int> generation; // file kinds: the last generation written whole
};
// Maps the probe file (created and zeroed when `create`); nullptr when that fails. The mapping
// stays for the life of the process.
Probe *mapProbe(const QString &file, bool create);

// A text of up to `maxLength` characters made of what breaks careless SQL and file code: quotes,
// LIKE wildcards, backslashes, comment and statement separators, emoji, CJK Extension B,
// control characters.
QString hostileText(std::mt19937 &rng, int maxLength);

// ---------------------------------------------------------------------------------------------
// Notes, written through the editor's save path and the note operations.

// The rule the test gives its set of books: a prefix that needs quoting and escaping, and six
// digits of sequence a day so a long run never runs out of numbers.
inline const QString kRulePrefix = QStringLiteral("K'%_");
QStringList setupStatements();     // numbering rule and the handler the notes name
inline const QString kHandler = QStringLiteral("张'三");

// A note's header remark starts with "行数=<lines>;": how many lines a whole note has.
int linesInRemark(const QString &bz);

// One operation of the child's loop, chosen by what the set holds. False with the reason when
// the program refused something it should have done.
bool randomNoteOperation(TDm1 &dm, std::mt19937 &rng, Probe *probe, QString &reason);
// Saves a new note of `lines` lines exactly as the editor does; its serial number in lsh.
bool saveNewNote(TDm1 &dm, std::mt19937 &rng, int lines, QString &lsh, QString &reason, Probe *probe = nullptr);

// ---------------------------------------------------------------------------------------------
// Files: generation g of each kind, written by the program's own writers.

enum class FileKind { Ini, Columns, ErrorLog, Template };
FileKind fileKindFromName(const QString &name);
QString fileKindName(FileKind kind);

// Writes generation g over whatever the file holds (the error log: adds entry g). False with the
// writer's reason when it could not.
bool writeGeneration(FileKind kind, const QString &file, int g, QString *reason = nullptr);
// The exact bytes the file holds after generation g was written (the error log: after entries
// 1..g, each written once in order).
QByteArray generationBytes(FileKind kind, const QString &scratchFolder, int g);
rpt::Template templateGeneration(int g);

} // namespace killtest
