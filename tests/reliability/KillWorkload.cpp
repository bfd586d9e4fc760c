/*
 * Supplies the workload for a kill test of the delivery-note data layer and of file writes. A
 * Probe mapped with MAP_SHARED lets any process mapping the same file read the current phase and
 * the count of finished operations. Notes are filled with random numbers and with texts built from
 * quotes, wildcards, comment marks and surrogate pairs. They are then saved new, rewritten,
 * flipped in ysh or yx, or deleted through the dm* functions. For files, each FileKind is written
 * as a numbered generation, and generationBytes gives the bytes that generation should leave, so a
 * checker can compare a surviving file with a known generation.
 */
#include "KillWorkload.h"

#include "columns/ColInfo.h"
#include "columns/DefaultColInfos.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "common/IniFile.h"
#include "data/SuJuMuKuai.h"
#include "documents/NoteWrites.h"
#include "documents/NoteEditing.h"
#include "data/User.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace killtest {

// Any number outside 0 to PhaseCount - 1, negatives included, gives "?".
const char *phaseName(int phase)
{
    static const char *names[] = {"starting", "idle", "statements", "commit", "after commit", "writing"};
    return phase >= 0 && phase < PhaseCount ? names[phase] : "?";
}

Probe *mapProbe(const QString &file, bool create)
{
    const QByteArray path = QFile::encodeName(file);
    // With create, the file is truncated and sized to one Probe. Without it, the file must already
    // exist and is mapped as it stands.
    const int fd = ::open(path.constData(), O_RDWR | (create ? O_CREAT | O_TRUNC : 0), 0600);
    if (fd < 0)
        return nullptr;
    if (create && ::ftruncate(fd, sizeof(Probe)) != 0) {
        ::close(fd);
        return nullptr;
    }
    // The descriptor is closed right after mmap because a mapping stays valid after its descriptor
    // is closed. MAP_SHARED makes writes visible to every process that maps the file.
    void *p = ::mmap(nullptr, sizeof(Probe), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return p == MAP_FAILED ? nullptr : static_cast<Probe *>(p);
}

QString hostileText(std::mt19937 &rng, int maxLength)
{
    static const QStringList pieces{
        QStringLiteral("'"), QStringLiteral("''"), QStringLiteral("%"), QStringLiteral("_"),
        QStringLiteral("\\"), QStringLiteral("--"), QStringLiteral(";"), QStringLiteral("' or '1'='1"),
        QStringLiteral("螺丝"), QStringLiteral("钢管"), QStringLiteral("😀"), QString::fromUcs4(U"\U00020000\U0002A6D6"),
        QStringLiteral("\t"), QStringLiteral("\x01\x1f"), QStringLiteral("\""),
        QStringLiteral("a"), QStringLiteral("  "), QStringLiteral("/*"), QStringLiteral("*/")};
    // Joins 1 to 6 random pieces and stops at the first piece that would pass maxLength. Length
    // counts UTF-16 units, so each surrogate-pair character counts as 2.
    std::uniform_int_distribution<int> count(1, 6), pick(0, int(pieces.size()) - 1);
    QString out;
    for (int n = count(rng); n > 0; --n) {
        const QString &p = pieces[pick(rng)];
        if (out.size() + p.size() > maxLength)
            break;
        out += p;
    }
    return out;
}

// Sets qz and bhw in bhgz for shdzbst, and adds a ygzl row k1 named kHandler, the name fillNote
// puts into Jsr.
QStringList setupStatements()
{
    return {QStringLiteral("update bhgz set qz = ") + QuotedStr(kRulePrefix)
                + QStringLiteral(", bhw = '4226' where stm = 'shdzbst'"),
            QStringLiteral("insert into ygzl (id, ygxm, kdl) values ('k1', ") + QuotedStr(kHandler)
                + QStringLiteral(", 1)")};
}

// Reads back the count fillNote writes: "行数=12;..." gives 12. A missing prefix or a non-number
// gives -1. Without a ';', indexOf gives -1, the length turns negative and mid takes the rest of
// the string.
int linesInRemark(const QString &bz)
{
    static const QString head = QStringLiteral("行数=");
    if (!bz.startsWith(head))
        return -1;
    const int end = bz.indexOf(u';');
    bool ok = false;
    const int n = bz.mid(head.size(), end - head.size()).toInt(&ok);
    return ok ? n : -1;
}

namespace {

struct Columns
{
    TCols_yq zbzd, cbzd;
    TColinfos_yq grid;
    TLineColumns lie;
    // Built once and shared by every note: header and line column sets, the grid columns made from
    // the line set, and the grid index of each named line column.
    Columns()
    {
        SonHuoDanZbzdSetPro(zbzd);
        SonHuoDanCbzdSetPro(cbzd);
        grid = StrGrdColumns(cbzd);
        lie = FindLineColumns(grid);
    }
};

const Columns &columns()
{
    // A function-local static is initialised on first use, and C++ runs that initialisation only
    // once even across threads.
    static const Columns c;
    return c;
}

int between(std::mt19937 &rng, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(rng);
}

QString customer(std::mt19937 &rng)
{
    // Remembered as partners by the database; a few names so the partner list stays short.
    static const QStringList names{QStringLiteral("甲'公司"), QStringLiteral("100%_商行"),
                                   QStringLiteral("C:\\乙\\丙"), QStringLiteral("' or '1'='1"),
                                   QStringLiteral("😀店"), QString::fromUcs4(U"\U00020000记")};
    return names[between(rng, 0, int(names.size()) - 1)];
}

// The grid as the user leaves it: every row recalculated, the amounts summed into the header.
void fillNote(std::mt19937 &rng, int lines, TNoteHeader &zb, QVector<TLineRow> &rows)
{
    const Columns &c = columns();
    const TDecimalPlaces xs = CurrentDecimalPlaces();
    rows.clear();
    for (int i = 0; i < lines; ++i) {
        TLineRow row(c.grid.size());
        // The index i keeps product names apart even when the random suffixes repeat.
        row[c.lie.SpMc] = QStringLiteral("品") + QString::number(i) + hostileText(rng, 60);
        row[c.lie.XhGg] = hostileText(rng, 40);
        row[c.lie.DanWei] = QStringLiteral("个");
        // The fraction is not zero-padded, so both 5.7 and 5.07 can occur as prices.
        row[c.lie.DanJia] = QString::number(between(rng, 1, 99999)) + u'.' + QString::number(between(rng, 0, 99));
        row[c.lie.SuLiang] = QString::number(between(rng, 1, 500));
        // RecalcRow fills the row's derived columns, the amount included, from the texts set above
        // and the current decimal places.
        RecalcRow(row, c.lie, xs);
        rows.append(row);
    }
    Decimal sum;
    SumAmounts(rows, c.lie.JinE, sum);
    const Decimal discount = Decimal(between(rng, 0, 9));
    zb.Khmc = customer(rng);
    zb.Jsr = kHandler;
    zb.Ddh = hostileText(rng, 40);
    zb.Shr = hostileText(rng, 40);
    zb.Shdz = hostileText(rng, 90);
    zb.Ydhm = hostileText(rng, 40);
    zb.Djje = FormatXiaoSu(xs.JinE, sum);
    zb.Yhje = FormatXiaoSu(xs.JinE, discount);
    // The receivable comes from the amount and discount texts, both already formatted to the
    // amount's decimal places.
    zb.Yinsje = ReceivableText(zb.Djje, zb.Yhje, xs.JinE);
    zb.Ysfy = QString::number(between(rng, 0, 50));
    zb.Yisje = QStringLiteral("0");
    // The line count leads Bz, so linesInRemark can later tell how many lines the note was saved
    // with.
    zb.Bz = QStringLiteral("行数=%1;").arg(lines) + hostileText(rng, 150);
    zb.Ywrq = QDate(2011, 1, 1).addDays(between(rng, 0, 5000));
}

TCommandInfo noteCommand(int id)
{
    TCommandInfo cmd;
    cmd.MessageID = id;
    cmd.Par1 = QStringLiteral("shdzbst");
    return cmd;
}

struct Note
{
    QString lsh, djbh;
    int yx, ysh;
};

// Runs one note operation with the probe saying so.
template <typename F>
bool inOperation(Probe *probe, F &&operation)
{
    // The phase reads Statements only while the operation runs. The counter rises after it
    // returns, success or not, so a kill in between leaves Statements set with the count not yet
    // raised.
    if (probe)
        probe->phase = Statements;
    const bool ok = operation();
    if (probe) {
        probe->phase = Idle;
        ++probe->operations;
    }
    return ok;
}

} // namespace

bool saveNewNote(TDm1 &dm, std::mt19937 &rng, int lines, QString &lsh, QString &reason, Probe *probe)
{
    const Columns &c = columns();
    TNoteHeader zb;
    QVector<TLineRow> rows;
    fillNote(rng, lines, zb, rows);
    zb.Djbh = QStringLiteral("provisional");
    QString message;
    if (!CheckNote(zb, rows, c.lie, message)) {
        reason = message;
        return false;
    }
    const QStringList sqls = NoteSaveSql(NoteFromEntry(zb, rows, c.lie, CurrentDecimalPlaces().JinE), User.Name);
    const QStringList refresh{NoteHeaderSql(c.zbzd, QStringLiteral("shdzbst"), kLshPlaceholder)};
    // The refresh query carries kLshPlaceholder in place of the lsh, which is not known yet. A
    // non-empty reason counts as failure even when the call returns true.
    const bool ok = inOperation(probe, [&] {
        return dmDjbcA(dm, sqls, refresh, QStringLiteral("shdzbst"), noteCommand(Msg::RecordAdded), lsh, reason);
    });
    // Clearing the command list after each operation keeps commands queued by this one from being
    // left for the next.
    dm.CmdList().Clear();
    return ok && reason.isEmpty();
}

bool randomNoteOperation(TDm1 &dm, std::mt19937 &rng, Probe *probe, QString &reason)
{
    QVector<TDataPacket> data;
    if (!dm.dmGetSj2({QStringLiteral("select lsh, djbh, yx, ysh from shdzb")}, data)) {
        reason = QStringLiteral("reading the notes failed");
        return false;
    }
    QVector<Note> all;
    for (const QVariantList &r : data[0].Rows())
        all.append({r[0].toString(), r[1].toString(), r[2].toInt(), r[3].toInt()});
    // Picks uniformly among the notes that pass pred, or returns null when none do. The pointers
    // stay valid because all is not changed afterwards.
    const auto pickWhere = [&](auto &&pred) -> const Note * {
        QVector<const Note *> fit;
        for (const Note &n : all)
            if (pred(n))
                fit.append(&n);
        return fit.isEmpty() ? nullptr : fit[between(rng, 0, int(fit.size()) - 1)];
    };

    const Columns &c = columns();
    // With 40 notes or fewer: rolls 0-14 delete, 15-39 rewrite, 40-54 flip ysh, 55-64 flip yx and
    // the rest save a new note. Above 40 notes, deletes take 0-39 and the other bands move up by
    // 25. With fewer than 3 notes, a delete roll falls into the rewrite branch.
    const int roll = between(rng, 0, 99);
    // Deletes grow with the number of notes, so the set stays small however long the test runs.
    const int deleteShare = all.size() > 40 ? 40 : 15;
    reason.clear();
    if (all.size() >= 3 && roll < deleteShare) {
        if (const Note *n = pickWhere([](const Note &n) { return n.ysh != 1; })) {
            TCommandInfo cmd = noteCommand(Msg::RecordsDeleted);
            cmd.Par2 = n->lsh;
            return inOperation(probe, [&] { return dmDjSc(dm, cmd, QStringLiteral("shdzb"), n->lsh, reason); });
        }
    } else if (roll < deleteShare + 25) {
        // Rewrites a note with yx 1 and ysh not 1 using 1 to 30 new random lines, keeping its own
        // djbh and lsh.
        if (const Note *n = pickWhere([](const Note &n) { return n.yx == 1 && n.ysh != 1; })) {
            TNoteHeader zb;
            QVector<TLineRow> rows;
            fillNote(rng, between(rng, 1, 30), zb, rows);
            zb.Djbh = n->djbh;
            DeliveryNote note = NoteFromEntry(zb, rows, c.lie, CurrentDecimalPlaces().JinE);
            note.Lsh = n->lsh;
            const QStringList sqls = NoteSaveSql(note, User.Name);
            const QStringList refresh{NoteHeaderSql(c.zbzd, QStringLiteral("shdzbst"), n->lsh)};
            const bool ok = inOperation(probe, [&] {
                return dmDjBcU(dm, sqls, refresh, n->lsh, QStringLiteral("shdzbst"), noteCommand(Msg::RecordChanged),
                               reason);
            });
            dm.CmdList().Clear();
            return ok && reason.isEmpty();
        }
    } else if (roll < deleteShare + 40) {
        if (const Note *n = pickWhere([](const Note &n) { return n.yx == 1; })) {
            const QStringList refresh{NoteHeaderSql(c.zbzd, QStringLiteral("shdzbst"), n->lsh)};
            const bool ok = inOperation(probe, [&] {
                // Passes the opposite of the note's current ysh, so each call flips it. The branch
                // below does the same with yx.
                return dmDjsh(dm, refresh, n->ysh != 1, noteCommand(Msg::RecordChanged), QStringLiteral("shdzb"), n->lsh,
                              reason);
            });
            dm.CmdList().Clear();
            return ok && reason.isEmpty();
        }
    } else if (roll < deleteShare + 50) {
        if (const Note *n = pickWhere([](const Note &n) { return n.ysh != 1; })) {
            const QStringList refresh{NoteHeaderSql(c.zbzd, QStringLiteral("shdzbst"), n->lsh)};
            const bool ok = inOperation(probe, [&] {
                return dmDjZfHf(dm, refresh, n->yx != 1, noteCommand(Msg::RecordChanged), QStringLiteral("shdzb"),
                                n->lsh, reason);
            });
            dm.CmdList().Clear();
            return ok && reason.isEmpty();
        }
    }
    // Rolls not taken above, and picks that found no fitting note, save a new note of 1 to 30
    // lines.
    QString lsh;
    return saveNewNote(dm, rng, between(rng, 1, 30), lsh, reason, probe);
}

// ---------------------------------------------------------------------------------------------
// Files

FileKind fileKindFromName(const QString &name)
{
    // Names other than "columns", "log" and "template", the empty name included, map to Ini.
    if (name == QLatin1String("columns"))
        return FileKind::Columns;
    if (name == QLatin1String("log"))
        return FileKind::ErrorLog;
    if (name == QLatin1String("template"))
        return FileKind::Template;
    return FileKind::Ini;
}

QString fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Ini: return QStringLiteral("ini");
    case FileKind::Columns: return QStringLiteral("columns");
    case FileKind::ErrorLog: return QStringLiteral("log");
    case FileKind::Template: return QStringLiteral("template");
    }
    // Reached only for a value that matches none of the four cases.
    return {};
}

namespace {

// Every generation writes the same keys, so the layout never changes, only the values (and
// their lengths).
bool writeIni(const QString &file, int g, QString *reason)
{
    // 400 keys in 20 sections. Each value holds a quote, a semicolon and an equals sign, plus g %
    // 37 repeats of one character, so value lengths cycle every 37 generations.
    IniFile ini(file);
    for (int s = 0; s < 20; ++s)
        for (int k = 0; k < 20; ++k)
            ini.setValue(QStringLiteral("窗口%1").arg(s), QStringLiteral("Key%1").arg(k),
                         QStringLiteral("第%1代'%2;%3=").arg(g).arg(s).arg(k) + QString(g % 37, u'值'));
    return ini.save(reason);
}

bool writeColumns(const QString &file, int g, QString *reason)
{
    TCols_yq cols;
    for (int i = 0; i < 300; ++i) {
        TColInfo_yq c;
        c.DbZdm = QStringLiteral("F%1").arg(i);
        c.CxXsm = QStringLiteral("列%1").arg(i);
        // Every attribute depends on both g and i, so consecutive generations differ in most
        // columns.
        c.Lk = (g * 7 + i) % 500;
        c.Dqfs = TAlignment((g + i) % 3);
        c.XSFS = TLieXianShiFangShi((g + i) % 2);
        c.TXfs = TLieTianXieFangShi((g + i / 2) % 2);
        cols.ColInfos.append(c);
    }
    // The columns in an order of the generation's own.
    cols.SetSortFromStrLst({QStringLiteral("F%1").arg(g % 300), QStringLiteral("F%1").arg((g * 13) % 300)});
    cols.SortFields = {QStringLiteral("F%1").arg(g % 300), QStringLiteral("F7")};
    cols.SortValues = {QStringLiteral("asc"), QStringLiteral("desc")};
    cols.SortField = QStringLiteral("F%1").arg((g * 3) % 300);
    cols.SortValue = g % 2 ? QStringLiteral("asc") : QStringLiteral("desc");
    cols.SetSuoDinLieSu(g % 5);
    return cols.SaveToFile(file, reason);
}

QString logDetail(int g)
{
    // The detail runs to over 300 characters and contains a doubled quote, as in SQL text.
    return QStringLiteral("第%1条 sql: insert into t values ('x''y')").arg(g) + QString(300, u'错');
}

bool writeLogEntry(const QString &file, int g, QString *reason = nullptr)
{
    // The error number 200000000000 + g ties each entry to its generation; generationBytes
    // rebuilds the same numbers.
    return WriteErrLog(logDetail(g), file, 200000000000LL + g, reason);
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

rpt::Template templateGeneration(int g)
{
    rpt::Template t;
    t.title = QStringLiteral("第%1版'送货单").arg(g);
    t.page.paper = rpt::Paper::Custom;
    t.page.width = 241;
    // Page and band heights vary with g modulo 10 and 20, so the layout changes along with the
    // texts.
    t.page.height = 140 + g % 10;
    for (int b = 0; b < 30; ++b) {
        rpt::Band band;
        band.kind = b == 0 ? rpt::BandKind::ReportTitle : rpt::BandKind::Summary;
        band.name = QStringLiteral("带%1").arg(b);
        band.height = 5 + (g + b) % 20;
        for (int e = 0; e < 8; ++e) {
            rpt::Element el;
            el.name = QStringLiteral("文本%1_%2").arg(b).arg(e);
            el.text = QStringLiteral("[主表.\"单据编号\"] <第%1代> & \"引号\" '%2'").arg(g).arg(e);
            el.x = e * 25;
            el.w = 24;
            band.elements.append(el);
        }
        t.bands.append(band);
    }
    return t;
}

bool writeGeneration(FileKind kind, const QString &file, int g, QString *reason)
{
    switch (kind) {
    case FileKind::Ini: return writeIni(file, g, reason);
    case FileKind::Columns: return writeColumns(file, g, reason);
    case FileKind::ErrorLog: return writeLogEntry(file, g, reason);
    case FileKind::Template: return rpt::saveTemplate(templateGeneration(g), file, reason);
    }
    return false;
}

QByteArray generationBytes(FileKind kind, const QString &scratchFolder, int g)
{
    // Except for the log, the expected bytes come from writing the generation into a scratch file
    // with the same writer and reading it back.
    const QString file = QDir(scratchFolder).filePath(QStringLiteral("expected.") + fileKindName(kind));
    QFile::remove(file);
    if (kind == FileKind::ErrorLog) {
        // The newest 51 entries, newest first, in the log's own layout (writing them would cost
        // a flush to disk each).
        QByteArray log;
        // Entries run from g down to max(1, g - 50); for example, g = 10 gives entries 10 down to
        // 1.
        for (int i = g; i >= std::max(1, g - 50); --i)
            log += (DisplayDateTimeText(Clock::Now()) + QStringLiteral(" 错误号：") + QString::number(200000000000LL + i)
                    + QStringLiteral("\r\n    错误内容：") + logDetail(i) + QStringLiteral("\r\n"))
                       .toUtf8();
        return log;
    }
    // The scratch file is removed first, so if nothing gets written, readAll finds no file and
    // returns an empty array.
    writeGeneration(kind, file, g);
    return readAll(file);
}

} // namespace killtest
