// Prints a delivery note to a real CUPS queue of the cups-pdf driver, on a scheduler this test
// starts with a configuration and state of its own.

#include "platform/report/ReportPrinting.h"
#include "reportengine/Calibration.h"
#include "reportengine/Export.h"
#include "reportengine/Fill.h"
#include "reports/PrintData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// The queue that SetUp creates on the private scheduler and that every test prints to.
const QString Queue = QStringLiteral("ShdTestPdf");

QString dataFile(const char *name)
{
    // SHD_REPORT_TEST_DATA is a path that the build defines for the test.
    return QDir(QStringLiteral(SHD_REPORT_TEST_DATA)).filePath(QString::fromUtf8(name));
}

rpt::Document continuousFormNote()
{
    rpt::ReportData data;
    // Each JSON file is loaded as a data set under the Chinese name the template refers to, and
    // all three go into the same ReportData.
    for (const auto &[name, file] : {std::pair{"主表", "shd_master.json"}, std::pair{"从表", "shd_lines.json"},
                                     std::pair{"系统设置", "settings.json"}}) {
        QFile f(dataFile(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        rpt::DataSet set;
        EXPECT_TRUE(rpt::dataSetFromJson(QString::fromUtf8(name), f.readAll(), set, nullptr));
        data.setDataSet(set);
    }
    AddBaseFunctions(data.functions);
    AddDocumentFunctions(data.functions);
    // Any function the base set cannot answer gets a fixed integer: 3 for names ending in 记录数 and
    // 10 for the rest, so the template fills without a database.
    data.functions.setCallback([](const QString &upper, const QVector<rpt::Value> &args) {
        return BaseFunctionResult(upper, args).value_or(rpt::Value::integer(upper.endsWith(QStringLiteral("记录数")) ? 3 : 10));
    });
    rpt::Template t;
    // The template is read from the program's own default folder, so this test prints the template
    // that ships with the program.
    EXPECT_TRUE(rpt::loadTemplate(QDir(QStringLiteral(SHD_PROGRAM_DIR)).filePath(QStringLiteral("defzt/grd/ShdMb/二等分送货单.fr3")), t,
                                  nullptr));
    rpt::Document doc;
    EXPECT_TRUE(rpt::fillReport(t, data, doc));
    return doc;
}

// The default three-part form template over the sample note.
rpt::Document formTemplateNote()
{
    rpt::ReportData data;
    for (const auto &[name, file] : {std::pair{"主表", "shd_master.json"}, std::pair{"从表", "shd_lines.json"},
                                     std::pair{"系统设置", "settings.json"}}) {
        QFile f(dataFile(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        rpt::DataSet set;
        EXPECT_TRUE(rpt::dataSetFromJson(QString::fromUtf8(name), f.readAll(), set, nullptr));
        data.setDataSet(set);
    }
    AddBaseFunctions(data.functions);
    AddDocumentFunctions(data.functions);
    data.functions.setCallback([](const QString &upper, const QVector<rpt::Value> &args) {
        // Here every unanswered function gives 3, whatever its name.
        return BaseFunctionResult(upper, args).value_or(rpt::Value::integer(3));
    });
    rpt::Template t;
    EXPECT_TRUE(rpt::loadTemplate(QDir(QStringLiteral(SHD_PROGRAM_DIR)).filePath(QStringLiteral("defzt/grd/ShdMb/三联套打送货单.fr3")),
                                  t, nullptr));
    rpt::Document doc;
    EXPECT_TRUE(rpt::fillReport(t, data, doc));
    return doc;
}

// Waits up to 60 seconds, records a failure with the command line and its stderr on a non-zero
// exit, and still returns whatever stdout was read.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ' ' << args.join(u' ').toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// How much two renderings of the same page differ: the mean difference of grey (0 to 1), looked
// at coarsely (the driver draws its own glyphs) and at the best of a small shift (it rounds the
// paper to whole points).
double difference(const QImage &a, const QImage &b)
{
    // Sizes more than 3 pixels apart count as fully different; this also keeps the shifted reads
    // inside both images.
    if (std::abs(a.width() - b.width()) > 3 || std::abs(a.height() - b.height()) > 3)
        return 1;
    // Both pages are shrunk to a fifth of a's size; at 50 dpi a 683 × 397 pt page is about 474 ×
    // 276 pixels, which gives a grid of about 94 × 55.
    const QSize coarse = a.size() / 5;
    const QImage x = a.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double best = 1;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            double sum = 0;
            int n = 0;
            // The rows and columns on the edge are skipped so that a shift of one pixel never
            // reads outside y, and n is counted again for each of the nine shifts.
            for (int r = 1; r + 1 < coarse.height(); ++r)
                for (int c = 1; c + 1 < coarse.width(); ++c, ++n)
                    sum += std::abs(qGray(x.pixel(c, r)) - qGray(y.pixel(c + dx, r + dy)));
            // Dividing by 255 per sample turns the sum into a mean from 0 for identical pages to 1
            // for black on white.
            best = std::min(best, sum / (255.0 * n));
        }
    }
    return best;
}

// The driver's glyphs come out as private symbols, one per character: a text is there when some
// run of symbols repeats exactly where the text repeats its characters.
bool containsShape(const QString &text, const QString &word)
{
    const int n = int(word.size());
    // Each window of the text's length is compared pair by pair: two symbols must be equal exactly
    // where the word's two characters are, so "aaab" matches "0007" but not "0070".
    for (int i = 0; i + n <= text.size(); ++i) {
        bool same = true;
        for (int j = 0; j < n && same; ++j)
            for (int k = j + 1; k < n && same; ++k)
                same = (text[i + j] == text[i + k]) == (word[j] == word[k]);
        if (same)
            return true;
    }
    return false;
}

// Counts pixels whose grey value is below 128, a rough measure of how much was drawn.
int darkPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

// Each test gets its own cupsd, configured inside a temporary folder and reached through a Unix
// socket, so the machine's printers are neither used nor changed.
class CupsPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scheduler and the cups-pdf backend come from system packages; without them the test
        // stops here with a hint.
        ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/sbin/cupsd"))) << "scripts/setup installs cups";
        ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf"))) << "scripts/setup installs printer-driver-cups-pdf";
        ASSERT_TRUE(dir.isValid());
        // The scheduler's filters run as an unprivileged user and must reach the spool inside.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        const QString root = dir.filePath(QStringLiteral("etc"));
        // Everything cupsd reads and writes is kept under the temporary folder, with the
        // configuration under etc.
        for (const char *d : {"etc", "spool", "cache", "state", "tmp", "log"})
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QLatin1String(d))));
        // Filters run as an unprivileged user: they need to write the spool and temporary folders.
        for (const char *d : {"spool", "tmp"})
            QFile::setPermissions(dir.filePath(QLatin1String(d)), QFileDevice::Permissions(0x7777));
        // The socket file is also how the test tells that cupsd is ready.
        socket = dir.filePath(QStringLiteral("cups.sock"));
        // Listening on the socket path keeps the scheduler off any network port, and the location
        // block lets any local client submit jobs.
        writeFile(root + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("Listen %1\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                      .arg(socket));
        // ServerBin and DataDir still point at the installed filters, backends and data, while
        // every other path is kept inside the folder.
        writeFile(root + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nRequestRoot %2\nCacheDir %3\nStateDir %4\nTempDir %5\n"
                                 "ErrorLog %6/error_log\nAccessLog %6/access_log\nPageLog %6/page_log\n"
                                 "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nPrintcap %6/printcap\n")
                      .arg(root, dir.filePath(QStringLiteral("spool")), dir.filePath(QStringLiteral("cache")),
                           dir.filePath(QStringLiteral("state")), dir.filePath(QStringLiteral("tmp")),
                           dir.filePath(QStringLiteral("log"))));
        // Set before anything talks to CUPS, so lpadmin, QPrinterInfo and the printing code all
        // reach this scheduler instead of the system one.
        qputenv("CUPS_SERVER", socket.toLocal8Bit());
        // -f keeps cupsd in the foreground as the QProcess child, so TearDown can stop it; -c and
        // -s name the two files written above.
        cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                    {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                     root + QStringLiteral("/cups-files.conf")});
        ASSERT_TRUE(cupsd.waitForStarted());
        // The process starts before it listens, so the test waits up to 10 seconds for the socket
        // to appear.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 10000)) << "cupsd did not start";
        // -E enables the queue and lets it accept jobs, -v sets the cups-pdf device, and -P gives
        // it the driver's PPD.
        run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), Queue, QStringLiteral("-E"), QStringLiteral("-v"),
                                        QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                        QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd")});
    }

    void TearDown() override
    {
        // The PDFs land in the home folder, outside the temporary folder, so they are removed one
        // by one.
        for (const QString &f : produced)
            QFile::remove(f);
        // A polite stop first, then a kill after 10 seconds, so a stuck scheduler cannot outlive
        // the test.
        if (cupsd.state() != QProcess::NotRunning) {
            cupsd.terminate();
            if (!cupsd.waitForFinished(10000))
                cupsd.kill();
        }
        qunsetenv("CUPS_SERVER");
    }

    // The scheduler's log, for a failure message.
    QString log() const
    {
        // Only job lines are kept, without the environment dumps, and just the last 6000
        // characters, so a failure message stays readable.
        QFile f(dir.filePath(QStringLiteral("log/error_log")));
        QStringList jobs;
        if (f.open(QIODevice::ReadOnly))
            for (const QString &l : QString::fromUtf8(f.readAll()).split(u'\n'))
                if (l.contains(QStringLiteral("[Job")) && !l.contains(QStringLiteral("envp[")))
                    jobs.append(l);
        return jobs.join(u'\n').right(6000);
    }

    static void writeFile(const QString &name, const QString &text)
    {
        // An ASSERT here only returns from this helper; the test is marked failed and goes on.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // Prints the document on the queue (with the offset) and waits for the driver's file: its
    // name, or empty after a failure that was reported.
    QString printAndWait(rpt::Document &doc, QPointF offset = {})
    {
        // cups-pdf names its file after the job, in the PDF folder of the user who printed.
        doc.title = QStringLiteral("shdtest-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // PrintDocument must report Printed; any reason it gives is shown with the failure.
        QString reason;
        EXPECT_EQ(PrintDocument(doc, Queue, false, nullptr, &reason, offset), PrintResult::Printed) << reason.toStdString();
        // The driver writes into PDF under the home folder of the user who printed.
        const QDir out(QDir::home().filePath(QStringLiteral("PDF")));
        QString printed;
        const bool came = QTest::qWaitFor(
            [&] {
                // The driver adds text to the title in the file name, hence the wildcard; the
                // folder is polled for up to 60 seconds.
                const QStringList found = out.entryList({doc.title + QStringLiteral("*.pdf")}, QDir::Files);
                if (!found.isEmpty())
                    printed = out.filePath(found.first());
                return !printed.isEmpty();
            },
            60000);
        EXPECT_TRUE(came) << "no PDF from the queue in " << out.path().toStdString() << '\n' << log().toStdString();
        if (!came)
            return {};
        // Recorded before the next wait, so TearDown removes the file even if that check fails.
        produced.append(printed);
        // Written completely before it is checked.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QProcess p;
                p.start(QStringLiteral("pdfinfo"), {printed});
                return p.waitForFinished(10000) && p.exitCode() == 0;
            },
            20000));
        return printed;
    }

    QTemporaryDir dir;
    QString socket;
    QProcess cupsd;
    QStringList produced;
};

TEST_F(CupsPrint, ANoteOnTheContinuousFormComesOutOfTheQueue)
{
    // The queue must be visible through Qt's printer list, which reaches the scheduler named by
    // CUPS_SERVER.
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(Queue)) << QPrinterInfo::availablePrinterNames().join(u',').toStdString();
    rpt::Document doc = continuousFormNote();
    ASSERT_EQ(doc.pages.size(), 1);
    const QString printed = printAndWait(doc);
    ASSERT_FALSE(printed.isEmpty());
    QString reason;
    const QString info = run(QStringLiteral("pdfinfo"), {printed});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(info).hasMatch()) << info.toStdString();
    // 241 × 140 mm is 683.1 × 396.9 points, and the driver rounds the height to 396 or 397.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Page size:\\s+683(\\.\\d+)? x 39[67](\\.\\d+)? pts")).match(info).hasMatch())
        << info.toStdString();

    // The driver turns text into glyph drawings pdftotext cannot read as text: the note number is
    // found by its shape, and the page is compared with the same note written by our own export.
    const QString printedText = run(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
    EXPECT_TRUE(containsShape(printedText, QStringLiteral("SHD20240315-0007"))) << printedText.toStdString();
    // The same characters in another order have a different repeat pattern, so this guards against
    // a shape match that would pass on any text.
    EXPECT_FALSE(containsShape(printedText, QStringLiteral("SHD20240315-0070")));
    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    ASSERT_TRUE(rpt::exportPdf(doc, ours, &reason)) << reason.toStdString();
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {ours, QStringLiteral("-")}).contains(QStringLiteral("SHD20240315-0007")));
    // Both files are rendered at 50 dpi, as printed.png and ours.png, for the pixel comparison.
    for (const auto &[pdf, prefix] : {std::pair{printed, QStringLiteral("printed")}, std::pair{ours, QStringLiteral("ours")}})
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, dir.filePath(prefix)});
    const QImage a(dir.filePath(QStringLiteral("printed.png")));
    const QImage b(dir.filePath(QStringLiteral("ours.png")));
    ASSERT_FALSE(a.isNull());
    // More than 2000 dark pixels show that the printed page is not close to empty.
    EXPECT_GT(darkPixels(a), 2000);
    // A white page the size of ours gives a scale for how different a page with nothing on it
    // would be.
    QImage blank(b.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Far closer to our page than an empty page is.
    EXPECT_LT(difference(a, b), difference(blank, b) * 0.3);
}

TEST_F(CupsPrint, ContinuousFormsComeOutOnTheirOwnCustomSizes)
{
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(Queue));
    // The cases are const, so the loop below takes a copy of each case: printAndWait has to set
    // the document's title.
    const struct
    {
        const char *what;
        rpt::Document doc;
        const char *pageSize; // points, as the driver rounds them
    } cases[] = {
        {"form template, 241 x 140 mm, with an offset", formTemplateNote(), "683(\\.\\d+)? x 39[67](\\.\\d+)?"},
        {"calibration page, 241 x 93.1 mm", rpt::calibrationDocument({241, 93.1}), "683(\\.\\d+)? x 26[34](\\.\\d+)?"},
    };
    for (auto c : cases) {
        ASSERT_EQ(c.doc.pages.size(), 1) << c.what;
        // Both cases are printed with the offset; the expected size shows that the offset does not
        // change the paper.
        const QString printed = printAndWait(c.doc, {3.5, -2.0});
        ASSERT_FALSE(printed.isEmpty()) << c.what;
        const QString info = run(QStringLiteral("pdfinfo"), {printed});
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(info).hasMatch()) << c.what << info.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Page size:\\s+") + QString::fromLatin1(c.pageSize) + QStringLiteral(" pts"))
                        .match(info)
                        .hasMatch())
            << c.what << '\n'
            << info.toStdString();
        // The data is on the page.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), printed, dir.filePath(QStringLiteral("custom"))});
        const QImage page(dir.filePath(QStringLiteral("custom.png")));
        EXPECT_GT(darkPixels(page), 300) << c.what;
    }
}

} // namespace
