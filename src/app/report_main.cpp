// songhuodan-report: renders a template against data sets given as JSON, without a display.
//
//   songhuodan-report render --template FILE.fr3 --data NAME=FILE.json [--data ...]
//                            [--min-rows N] --out FILE.pdf|.png|.jpg|.html|.rtf|.xlsx|.xml
//
// --min-rows answers f最少打印行 (10 when not given); f细项记录数 counts the rows of "从表".

#include "reportengine/Export.h"
#include "reportengine/Fill.h"
#include "reports/PrintData.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

const char *const Usage =
    "用法：songhuodan-report render --template 模板.fr3 --data 名称=数据.json [--data ...] "
    "[--min-rows 行数] --out 输出文件(.pdf .png .jpg .html .rtf .xlsx .xml)";

// run reads "render" and its option pairs, loads the template and each JSON data set, adds the
// functions, fills the report and exports it. Each failure writes one line to err and returns 1;
// success returns 0.
int run(const QStringList &args, QTextStream &err)
{
    auto fail = [&](const QString &reason) {
        err << reason << Qt::endl;
        return 1;
    };
    if (args.isEmpty() || args[0] != u"render")
        return fail(QString::fromUtf8(Usage));
    QString templateFile, outFile;
    QVector<std::pair<QString, QString>> dataFiles;
    int minRows = 10;
    // Every option takes exactly one value, so an option in the last place is refused before its
    // name is looked at. For example, "render --out" reports a missing value, not an unknown
    // option.
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (i + 1 >= args.size())
            return fail(QStringLiteral("参数“%1”后面缺少值").arg(a));
        const QString v = args[++i];
        if (a == u"--template") {
            templateFile = v;
        } else if (a == u"--out") {
            outFile = v;
        } else if (a == u"--data") {
            const int eq = int(v.indexOf(u'='));
            // eq <= 0 refuses a missing '=' (indexOf gives -1) or an empty name. eq at the last
            // index refuses an empty file name. "从表=lines.json" gives name "从表" and file
            // "lines.json".
            if (eq <= 0 || eq == v.size() - 1)
                return fail(QStringLiteral("--data 的格式是 名称=文件.json，而不是“%1”").arg(v));
            dataFiles.append({v.left(eq), v.mid(eq + 1)});
        } else if (a == u"--min-rows") {
            bool ok = false;
            minRows = v.toInt(&ok);
            if (!ok || minRows < 0)
                return fail(QStringLiteral("--min-rows 要一个不小于0的整数，而不是“%1”").arg(v));
        } else {
            return fail(QStringLiteral("不认识的参数“%1”。").arg(a) + QString::fromUtf8(Usage));
        }
    }
    if (templateFile.isEmpty() || outFile.isEmpty())
        return fail(QString::fromUtf8(Usage));
    // The suffix is lower-cased before the lookup, so "out.PDF" is treated as "pdf".
    if (!rpt::exportExtensions().contains(QFileInfo(outFile).suffix().toLower()))
        return fail(QStringLiteral("不支持的输出文件类型：%1").arg(outFile));

    rpt::Template t;
    QString reason;
    if (!rpt::loadTemplate(templateFile, t, &reason))
        return fail(QStringLiteral("模板载入失败：%1").arg(reason));
    rpt::ReportData data;
    for (const auto &[name, file] : dataFiles) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("数据文件打不开：%1（%2）").arg(file, f.errorString()));
        rpt::DataSet set;
        if (!rpt::dataSetFromJson(name, f.readAll(), set, &reason))
            return fail(reason);
        data.setDataSet(set);
    }
    AddBaseFunctions(data.functions);
    AddDocumentFunctions(data.functions);
    // Base functions answer first. The two document names are then compared in upper-cased form,
    // and any other name yields integer 0 rather than an error. data is captured by reference, so
    // the row count is read when the function is called.
    data.functions.setCallback([&data, minRows](const QString &upper, const QVector<rpt::Value> &args) {
        if (const auto r = BaseFunctionResult(upper, args))
            return *r;
        if (upper == QStringLiteral("f细项记录数").toUpper()) {
            const rpt::DataSet *lines = data.find(QStringLiteral("从表"));
            // Without a data set named "从表" the count is 0.
            return rpt::Value::integer(lines ? lines->rowCount() : 0);
        }
        if (upper == QStringLiteral("f最少打印行").toUpper())
            return rpt::Value::integer(minRows);
        return rpt::Value::integer(0);
    });

    rpt::Document doc;
    rpt::FillOptions options;
    // baseDir is the template's own absolute folder, whatever the current directory is.
    options.baseDir = QFileInfo(templateFile).absolutePath();
    rpt::fillReport(t, data, doc, options);
    // Problems do not stop the export; at most 20 are printed. With 25 problems, 20 warnings
    // appear, then one line saying 5 more.
    const int shown = std::min<int>(int(doc.problems.size()), 20);
    for (int i = 0; i < shown; ++i)
        err << QStringLiteral("警告：") << doc.problems[i].text() << Qt::endl;
    if (doc.problems.size() > shown)
        err << QStringLiteral("警告：还有%1条").arg(doc.problems.size() - shown) << Qt::endl;
    if (!rpt::exportDocument(doc, outFile, &reason))
        return fail(QStringLiteral("输出失败：%1").arg(reason));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // A batch tool says one line per problem: Qt's own notes about the environment stay out.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        // Debug, info and warning messages are dropped.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            QTextStream(stderr) << message << Qt::endl;
    });
    // Fonts need a GUI application, but no display: render offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    // Drops the program name so that args[0] is the subcommand.
    args.removeFirst();
    return run(args, err);
}
