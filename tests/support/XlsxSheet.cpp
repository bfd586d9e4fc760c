/*
 * Reads an .xlsx back by piping three of its zip members through the external unzip tool and
 * parsing each one with QXmlStreamReader. The shared-string table comes first, then the style list
 * that maps each style index to a number format code. Last comes the first worksheet, whose cells
 * are returned keyed by reference, with shared strings turned into text and the style index turned
 * into a format.
 */
#include "XlsxSheet.h"

#include <QProcess>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

namespace {

QByteArray Part(const QString &xlsx, const char *member)
{
    QProcess unzip;
    // unzip -p writes the member to standard output; a missing member, or no unzip at all, gives
    // empty bytes, and the reader then finds nothing.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QString::fromLatin1(member)});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

} // namespace

QMap<QString, Cell> ReadSheet(const QString &xlsx)
{
    QStringList strings;
    QXmlStreamReader ss(Part(xlsx, "xl/sharedStrings.xml"));
    // readElementText with IncludeChildElements joins the rich-text runs of an si into one string,
    // so entry i of strings is the i-th si.
    while (ss.readNextStartElement() || !ss.atEnd()) {
        if (ss.isStartElement() && ss.name() == QLatin1String("si"))
            strings << ss.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (!ss.isStartElement())
            ss.readNext();
    }
    // Styles: cellXfs in order, each naming a number format (1 and 2 are built in).
    QMap<int, QString> numFmts{{0, QString()}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}};
    // xfs[i] is the numFmtId of the i-th xf inside cellXfs, which is what a cell's s attribute
    // indexes; xf elements outside cellXfs are ignored through the inCellXfs flag.
    QVector<int> xfs;
    QXmlStreamReader st(Part(xlsx, "xl/styles.xml"));
    bool inCellXfs = false;
    while (!st.atEnd()) {
        st.readNext();
        if (st.isStartElement() && st.name() == QLatin1String("numFmt"))
            numFmts[st.attributes().value("numFmtId").toInt()] = st.attributes().value("formatCode").toString();
        else if (st.isStartElement() && st.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (st.isEndElement() && st.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && st.isStartElement() && st.name() == QLatin1String("xf"))
            xfs << st.attributes().value("numFmtId").toInt();
    }
    QMap<QString, Cell> cells;
    QXmlStreamReader x(Part(xlsx, "xl/worksheets/sheet1.xml"));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("c"))
            continue;
        Cell c;
        const QString ref = x.attributes().value("r").toString();
        c.type = x.attributes().value("t").toString();
        // A cell with no s reads as index 0, and an index out of range also gives id 0, which maps
        // to General. For example, s="2" with xfs {0, 0, 164} and numFmt 164 "0.000" gives
        // "0.000".
        c.format = numFmts.value(xfs.value(x.attributes().value("s").toInt()));
        // Reads on to the cell's closing tag, so the v inside is found and the next cell starts
        // cleanly; a cell with no v keeps an empty value.
        while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("v"))
                c.value = x.readElementText();
        }
        // For type "s" the value is an index into strings; an index out of range yields empty
        // text.
        if (c.type == QLatin1String("s")) {
            c.value = strings.value(c.value.toInt());
            c.type = QStringLiteral("s");
        }
        cells[ref] = c;
    }
    return cells;
}
