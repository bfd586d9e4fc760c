/*
 * Writes a Document to disk in the format its file extension names. PDF and image exports draw
 * every page with paintPage after setMillimetres scales the painter to millimetres; the other
 * formats go to their own exporters. Each writer stages its output through StagedFiles, writes
 * into the temporary path and commits only after the last page, so any early return leaves the
 * StagedFiles destructor to delete the temporary files. Progress is reported after each page, and
 * a false answer cancels with "已取消" as the reason.
 */
#include "reportengine/Export.h"

#include "reportengine/ExportFiles.h"
#include "reportengine/Painter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace rpt {

bool exportPdf(const Document &doc, const QString &fileName, QString *reason, const ExportProgress &progress)
{
    StagedFiles files;
    QString temp;
    if (!files.add(fileName, &temp, reason))
        return false;
    {
        QPdfWriter writer(temp);
        writer.setCreator(QStringLiteral("沐禾送货单管理助手"));
        writer.setTitle(doc.title);
        // The page keeps the document's exact size in millimetres instead of being matched to the
        // nearest standard size.
        writer.setPageSize(QPageSize(doc.pageSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        // Zero margins put the painter's origin at the page corner, which the millimetre layout
        // assumes.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (reason)
                *reason = QStringLiteral("无法写入PDF文件：%1").arg(fileName);
            return false;
        }
        const int total = int(doc.pages.size());
        for (int i = 0; i < total; ++i) {
            // The writer starts with one page, so a new one is opened only before the second and
            // later pages.
            if (i > 0)
                writer.newPage();
            // Save and restore keep the millimetre transform from piling up from one page to the
            // next.
            painter.save();
            setMillimetres(painter, writer.resolution());
            paintPage(painter, doc.pages[i]);
            painter.restore();
            if (progress && !progress(i + 1, total)) {
                painter.end();
                if (reason)
                    *reason = QStringLiteral("已取消");
                return false;
            }
        }
        // The writer is destroyed at the closing brace, so the file is complete before its size is
        // checked below.
        painter.end();
    }
    // An empty file means the writer produced nothing even though painting reported no error.
    if (QFileInfo(temp).size() == 0) {
        if (reason)
            *reason = QStringLiteral("PDF文件写入失败：%1").arg(fileName);
        return false;
    }
    return files.commit(reason);
}

QImage renderPageImage(const Document &doc, int page, double dpi)
{
    // Millimetres to pixels: 210 mm at 150 dpi gives 210 * 150 / 25.4 = 1240.2, rounded to 1240.
    // page must be a valid index into doc.pages.
    const QSize px(qRound(doc.pageSize.width() * dpi / 25.4), qRound(doc.pageSize.height() * dpi / 25.4));
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Dots per metre is dpi divided by 0.0254 m per inch (150 dpi gives 5906), so the saved image
    // carries its resolution.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter p(&img);
    setMillimetres(p, dpi);
    paintPage(p, doc.pages[page]);
    return img;
}

bool exportImages(const Document &doc, const QString &fileName, const char *format, int dpi, QStringList *written,
                  QString *reason, const ExportProgress &progress)
{
    const QFileInfo info(fileName);
    const int total = int(doc.pages.size());
    StagedFiles files;
    QStringList targets;
    for (int i = 0; i < total; ++i) {
        // A one-page report writes to fileName itself; otherwise "report.png" with three pages
        // gives report_1.png, report_2.png and report_3.png in the same folder.
        const QString target = total == 1 ? fileName
                                          : info.dir().filePath(QStringLiteral("%1_%2.%3")
                                                                    .arg(info.completeBaseName())
                                                                    .arg(i + 1)
                                                                    .arg(info.suffix()));
        QString temp;
        if (!files.add(target, &temp, reason))
            return false;
        QImageWriter w(temp, format);
        // Only the exact strings "JPG" and "JPEG" get quality 92; other formats use the writer's
        // defaults.
        if (qstrcmp(format, "JPG") == 0 || qstrcmp(format, "JPEG") == 0)
            w.setQuality(92);
        if (!w.write(renderPageImage(doc, i, dpi))) {
            if (reason)
                *reason = QStringLiteral("图片文件写入失败：%1（%2）").arg(target, w.errorString());
            return false;
        }
        targets.append(target);
        if (progress && !progress(i + 1, total)) {
            if (reason)
                *reason = QStringLiteral("已取消");
            return false;
        }
    }
    // Every page is renamed over its target only here, after all were written; written is filled
    // only on success.
    if (!files.commit(reason))
        return false;
    if (written)
        *written = targets;
    return true;
}

QStringList exportExtensions()
{
    return {QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("rtf"), QStringLiteral("xlsx"),
            QStringLiteral("xml")};
}

bool exportDocument(const Document &doc, const QString &fileName, QString *reason, const ExportProgress &progress)
{
    // The extension is lower-cased, so "Report.PDF" exports as PDF. Images go out at 150 dpi.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"pdf")
        return exportPdf(doc, fileName, reason, progress);
    if (ext == u"png")
        return exportImages(doc, fileName, "PNG", 150, nullptr, reason, progress);
    if (ext == u"jpg" || ext == u"jpeg")
        return exportImages(doc, fileName, "JPG", 150, nullptr, reason, progress);
    if (ext == u"html" || ext == u"htm")
        return exportHtml(doc, fileName, reason, progress);
    if (ext == u"rtf")
        return exportRtf(doc, fileName, reason, progress);
    if (ext == u"xlsx")
        return exportXlsx(doc, fileName, reason, progress);
    if (ext == u"xml")
        return exportSpreadsheetXml(doc, fileName, reason, progress);
    if (reason)
        *reason = QStringLiteral("不支持的文件类型“%1”（可以是：%2）").arg(ext, exportExtensions().join(u' '));
    return false;
}

} // namespace rpt
