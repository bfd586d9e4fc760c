/*
 * Fills a report template with data into a Document of positioned page items. fillReport builds a
 * Filler, whose prepare parses every band and element expression once. It also joins each data
 * band with the header and footer bands next to it into a Run, and gives each aggregate a numbered
 * slot fed by one data set. fill then runs one pass, or two when any expression calls TOTALPAGES,
 * so the second pass knows the page count of the first; each pass walks the bands in template
 * order, and runData steps through rows, opening and closing groups and breaking pages, while
 * newPage and finishPage add titles, headers, column and page footers and overlays. Filler is also
 * the Environment its expressions evaluate against, so every layout reads the current row through
 * fCursor, the page number, the line and the totals kept in fRunning, fPage, fBand, fGroup and
 * fReport. The free functions give designer previews, background loading, the form rule and a
 * parse-only template check.
 */
#include "reportengine/Fill.h"

#include "reportengine/Barcode.h"
#include "reportengine/TextLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace rpt {

// pos is zero-based, so it is shown one higher: pos 4 shows as character 5. A negative pos (the
// default of problem) leaves the position out.
QString Problem::text() const
{
    if (pos >= 0)
        return QStringLiteral("“%1”第%2个字符：%3").arg(element).arg(pos + 1).arg(message);
    return QStringLiteral("“%1”：%2").arg(element, message);
}

namespace {

// ------------------------------------------------------------------------------------------
// Totals of one aggregate over one scope

struct Acc
{
    // Counts every non-empty value added, text included, so Count works on any field even when Sum
    // fails.
    int count = 0;
    Value sum;
    Value min, max;
    bool notNumber = false; // a text or date was summed
    bool incomparable = false;

    // Empty values are skipped entirely: they are neither counted nor compared, so blank cells do
    // not pull the least value down to nothing. A numeric value goes into sum through addValues; a
    // failed addition or a non-numeric value only sets notNumber, which makes Sum and Avg report
    // an error later.
    void add(const Value &v)
    {
        if (v.isEmpty())
            return;
        ++count;
        if (v.isNumeric()) {
            if (const auto s = addValues(sum, v))
                sum = *s;
            else
                notNumber = true;
        } else {
            notNumber = true;
        }
        // Both ends start empty and take the first value. Later values replace min when lower and
        // max when higher; a pair that cannot be compared (text against a number) sets
        // incomparable and leaves both as they were.
        for (Value *m : {&min, &max}) {
            if (m->isEmpty()) {
                *m = v;
                continue;
            }
            const auto c = compareValues(v, *m);
            if (!c)
                incomparable = true;
            else if ((m == &min && *c < 0) || (m == &max && *c > 0))
                *m = v;
        }
    }

    // Count never fails. A Sum over no values is integer 0 rather than empty. An Avg over no
    // values is empty; otherwise it divides the sum by the count, e.g. 2, 3 and 7 give 12 / 3 = 4.
    // Min and Max over no values return the empty starting values.
    bool result(AggregateKind kind, Value &out, QString &error) const
    {
        switch (kind) {
        case AggregateKind::Count:
            out = Value::integer(count);
            return true;
        case AggregateKind::Sum:
        case AggregateKind::Avg: {
            if (notNumber) {
                error = QStringLiteral("只能合计数字");
                return false;
            }
            if (kind == AggregateKind::Sum) {
                out = sum.isEmpty() ? Value::integer(0) : sum;
                return true;
            }
            if (count == 0) {
                out = Value();
                return true;
            }
            const auto total = sum.toDecimal();
            out = total ? Value::number(*total / Decimal(count)) : Value();
            return true;
        }
        case AggregateKind::Min:
        case AggregateKind::Max:
            if (incomparable) {
                error = QStringLiteral("这些值不能相互比较");
                return false;
            }
            out = kind == AggregateKind::Min ? min : max;
            return true;
        }
        // Reached only for a kind outside the listed enumerators.
        return false;
    }
};

// Places already laid-out lines inside the item's box. With a 90 degree rotation the lines run
// along the box's height, so the box's width is the height to fill. Example: box 20 high, padding
// 4, text block 10 high gives a top of 2 (top), 5 (center, padding ignored) or 8 (bottom).
void placeLines(PageItem &item, const TextBlock &block)
{
    const bool turned = item.rotation == 90;
    const double boxH = turned ? item.rect.width() : item.rect.height();
    // The padding applies in full left and right, by half above and below.
    double top = item.padding / 2;
    if (item.vAlign == VAlign::Center)
        top = (boxH - block.height) / 2;
    else if (item.vAlign == VAlign::Bottom)
        top = boxH - item.padding / 2 - block.height;
    item.lines = block.lines;
    for (TextLine &l : item.lines) {
        // The full padding on the left matches the width layoutText was given, which had twice the
        // padding taken off.
        l.x += item.padding;
        l.baseline += top;
    }
}

// An element as an item at (x0 + x, y) with the given text, before the band decides its height:
// kind, box, frame, font; a text's lines laid out (not yet placed in the box) in `block`.
PageItem elementItem(const Element &e, const QString &text, double x0, TextBlock *block)
{
    // The font family is swapped for the one installedFamily returns, so the page draws with a
    // font that resolves on this machine.
    PageItem item;
    item.element = e.name;
    item.rect = QRectF(x0 + e.x, e.y, e.w, e.h);
    item.frame = e.frame;
    item.fill = e.fill;
    item.color = e.color;
    item.font = e.font;
    item.font.family = installedFamily(e.font.family);
    switch (e.kind) {
    case ElementKind::Text: {
        item.kind = PageItem::Kind::Text;
        item.text = text;
        item.hAlign = e.hAlign;
        item.vAlign = e.vAlign;
        item.rotation = e.rotation;
        item.padding = e.padding;
        const bool turned = e.rotation == 90;
        if (block)
            *block = layoutText(text, item.font, std::max(0.0, (turned ? e.h : e.w) - 2 * e.padding), e.wordWrap, e.hAlign);
        break;
    }
    case ElementKind::Line:
        item.kind = PageItem::Kind::Line;
        // The line runs from the box's top-left corner to its opposite corner, so w 0 draws a
        // vertical rule and h 0 a horizontal one.
        item.line = QLineF(x0 + e.x, e.y, x0 + e.x + e.w, e.y + e.h);
        break;
    case ElementKind::Rect:
        item.kind = PageItem::Kind::Rect;
        break;
    case ElementKind::Image:
        item.kind = PageItem::Kind::Image;
        item.keepAspect = e.keepAspect;
        break;
    case ElementKind::Barcode:
        item.kind = PageItem::Kind::Bars;
        item.text = text;
        break;
    }
    return item;
}

// The modules of a bar code item for the data, with its text line under it when wanted.
bool layoutBars(PageItem &item, const Element &e, const QString &data, QString *reason)
{
    // The caption is laid out across the full width without wrapping; the bars lose its height but
    // keep at least 1 unit, and the caption's baselines are moved below them. QR codes never get a
    // caption.
    QRectF box = item.rect;
    if (e.showText && e.barcode != BarcodeType::QrCode) {
        const TextBlock caption = layoutText(item.text, item.font, box.width(), false, HAlign::Center);
        box.setHeight(std::max(1.0, box.height() - caption.height));
        item.lines = caption.lines;
        for (TextLine &l : item.lines)
            l.baseline += box.height();
    }
    if (encodeBarcode(e.barcode, data, box, item.bars, reason))
        return true;
    // On a failed encoding no partial bars are kept; the caption lines stay.
    item.bars.clear();
    return false;
}

// One aggregate found in the template. node points at the aggregate node itself while sharing
// ownership of the whole parsed tree it sits in.
struct Slot
{
    NodePtr node;
    int set = -1;              // the data set whose rows feed it (index in ReportData::sets)
    QString element; // whose text holds it, for messages
};

// ------------------------------------------------------------------------------------------
// The template, parsed once

struct PElement
{
    // Points into the template's own element, so the template must outlive the Filler.
    const Element *e = nullptr;
    ParsedText text;
    NodePtr printIf;
    // Set when the text or the print condition failed to parse; textOf then shows ErrorText
    // instead of evaluating.
    bool broken = false; // a parse error: shows #错误
    bool onForm = true;  // comes out on this template (all do, except on a form)
};

struct PBand
{
    const Band *b = nullptr;
    QVector<PElement> elements;
    NodePtr printIf, minRows, groupBy;
    int level = 0; // group bands: their nesting level, 0 the outermost
};

// Indexes into fBands. Headers are listed in template order, so a group header's position in
// groupHeaders is its nesting level.
struct Run
{
    int data = -1;
    QVector<int> columnHeaders, groupHeaders, groupFooters, dataFooters, columnFooters;
};

struct BandLayout
{
    QVector<PageItem> items; // y relative to the band's top
    double height = 0;
};

class Filler : public Environment
{
public:
    // Everything parsed and numbered here is reused by every pass of fill.
    Filler(const Template &t, const ReportData &data, const FillOptions &options)
        : fT(t), fData(data), fOptions(options)
    {
        prepare();
    }

    // Pass 1 runs with fTotalPages 0, so TOTALPAGES reads the current page number; pass 2 uses the
    // page count of pass 1. A cancelled pass returns false with out holding title, size and
    // background but no pages.
    bool fill(Document &out)
    {
        out = Document();
        out.title = fT.title;
        out.pageSize = fT.page.size();
        loadBackground(out);
        const int passes = fUsesTotalPages ? 2 : 1;
        for (fPass = 1; fPass <= passes; ++fPass) {
            fTotalPages = fPass == 2 ? fPageCount : 0;
            if (!runPass())
                return false;
        }
        out.pages = std::move(fPages);
        out.problems = fProblems;
        return true;
    }

    // Environment
    bool field(const QString &set, const QString &field, Value &out, QString &error) override
    {
        // Set names match case-insensitively. On a padding row every field of that set reads
        // empty, so the blank rows added for a minimum row count print nothing.
        const int s = setIndex(set);
        if (s < 0) {
            error = QStringLiteral("没有数据集“%1”").arg(set);
            return false;
        }
        const DataSet &ds = fData.sets[s];
        const int f = ds.fieldIndex(field);
        if (f < 0) {
            error = QStringLiteral("数据集“%1”中没有字段“%2”").arg(ds.name(), field);
            return false;
        }
        out = fPadding[s] ? Value() : ds.value(fCursor[s], f);
        return true;
    }

    bool call(const QString &name, const QString &upper, const QVector<Value> &args, Value &out,
              QString &error) override
    {
        // PAGE, TOTALPAGES and LINE count as built-ins only without arguments; written with
        // arguments they go to the registered functions like any other name.
        if (upper == u"PAGE" && args.isEmpty()) {
            out = Value::integer(fPageNo);
            return true;
        }
        if (upper == u"TOTALPAGES" && args.isEmpty()) {
            out = Value::integer(fTotalPages > 0 ? fTotalPages : fPageNo);
            return true;
        }
        if (upper == u"LINE" && args.isEmpty()) {
            // fLine is 0 outside a data row (headers, footers, padding rows), which makes LINE
            // empty there.
            out = fLine > 0 ? Value::integer(fLine) : Value();
            return true;
        }
        // The function is looked up by the name as written but invoked with its upper-cased form.
        if (fData.functions.contains(name)) {
            out = fData.functions.call(upper, args);
            return true;
        }
        error = QStringLiteral("没有函数或变量“%1”").arg(name);
        return false;
    }

    bool aggregate(const Node &node, Value &out, QString &error) override
    {
        // Only aggregates collected by prepare carry a slot; any other aggregate node still has
        // -1.
        if (node.slot < 0 || node.slot >= fSlots.size()) {
            error = QStringLiteral("合计函数不能用在这里");
            return false;
        }
        const Slot &slot = fSlots[node.slot];
        // No data band of the template reads a set that exists, so nothing feeds this slot.
        if (slot.set < 0) {
            error = QStringLiteral("合计函数找不到它要合计的数据带");
            return false;
        }
        // Without a written scope the kind of band being laid out decides it; fCurrentKind is set
        // by whoever lays the band out.
        const Scope scope = node.scope.value_or(defaultScope(fCurrentKind));
        const Acc *acc = nullptr;
        switch (scope) {
        case Scope::Report: acc = &fReport[node.slot]; break;
        case Scope::Running: acc = &fRunning[node.slot]; break;
        case Scope::Page: acc = &fPage[node.slot]; break;
        case Scope::Band: acc = &fBand[node.slot]; break;
        case Scope::Group: {
            // While a group header or footer is placed, its own level is in fCurrentGroupLevel;
            // elsewhere the innermost open group is used, and without any groups the data band's
            // totals stand in.
            const int level = fCurrentGroupLevel >= 0 ? fCurrentGroupLevel : int(fGroup.size()) - 1;
            acc = level >= 0 ? &fGroup[level][node.slot] : &fBand[node.slot];
            break;
        }
        }
        return acc->result(node.aggregate, out, error);
    }

private:
    // Data rows default to running totals (a balance line), a data footer to the run's totals,
    // page and column bands to the page, and anything else, such as titles and summaries, to the
    // whole report.
    static Scope defaultScope(BandKind kind)
    {
        switch (kind) {
        case BandKind::GroupHeader:
        case BandKind::GroupFooter: return Scope::Group;
        case BandKind::PageHeader:
        case BandKind::PageFooter:
        case BandKind::ColumnHeader:
        case BandKind::ColumnFooter: return Scope::Page;
        case BandKind::Data: return Scope::Running;
        case BandKind::DataFooter: return Scope::Band;
        default: return Scope::Report;
        }
    }

    // Linear, case-insensitive search; with two sets of the same name the first one wins.
    int setIndex(const QString &name) const
    {
        for (int i = 0; i < fData.sets.size(); ++i)
            if (fData.sets[i].name().compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    void problem(const QString &element, const QString &message, int pos = -1)
    {
        // Joining element, message and position with a separator character makes a fault repeated
        // on every row, every page and both passes come out once, in the order first met.
        const QString key = element + u'\x1f' + message + u'\x1f' + QString::number(pos);
        if (fProblemKeys.contains(key))
            return;
        fProblemKeys.insert(key);
        fProblems.append({element, message, pos});
    }

    // Blank text yields no node, so the band has no condition. A parse error is reported and also
    // yields no node, and bandPrints then treats the band as unconditional.
    NodePtr parseBandExpression(const QString &text, const QString &owner, const QString &what)
    {
        if (text.trimmed().isEmpty())
            return nullptr;
        ParseError e;
        NodePtr n = parseExpression(text, &e);
        if (!n)
            problem(owner, what + u'：' + e.message, e.pos);
        return n;
    }

    void prepare()
    {
        for (const Band &b : fT.bands) {
            PBand pb;
            pb.b = &b;
            pb.printIf = parseBandExpression(b.printIf, b.name, QStringLiteral("打印条件"));
            if (b.kind == BandKind::Data)
                pb.minRows = parseBandExpression(b.minRows, b.name, QStringLiteral("最少行数"));
            if (b.kind == BandKind::GroupHeader)
                pb.groupBy = parseBandExpression(b.groupBy, b.name, QStringLiteral("分组条件"));
            for (const Element &e : b.elements) {
                PElement pe;
                pe.e = &e;
                // On a form template an element comes out only when printsOnForm says so; on any
                // other template all do.
                pe.onForm = !fT.form || printsOnForm(e);
                if (e.kind == ElementKind::Text || e.kind == ElementKind::Barcode) {
                    pe.text = parseText(e.text);
                    if (pe.text.error) {
                        pe.broken = true;
                        problem(e.name, pe.text.error->message, pe.text.error->pos);
                    }
                }
                // A print condition that fails to parse marks the element broken, so its text
                // shows the error mark rather than silently hiding it.
                if (!e.printIf.trimmed().isEmpty()) {
                    ParseError err;
                    pe.printIf = parseExpression(e.printIf, &err);
                    if (!pe.printIf) {
                        pe.broken = true;
                        problem(e.name, QStringLiteral("打印条件：") + err.message, err.pos);
                    }
                }
                pb.elements.append(pe);
            }
            fBands.append(pb);
        }
        // Bands that belong to a data band sit right before it (column and group headers) and right
        // after it (group, data and column footers).
        for (int i = 0; i < fBands.size(); ++i) {
            // Backwards from a data band, column and group headers are taken until any other kind;
            // forwards, group, data and column footers until any other kind. Example:
            // ColumnHeader, GroupHeader A, GroupHeader B, Data, GroupFooter, GroupFooter,
            // DataFooter gives header levels 0 and 1 and footer levels 1 then 0.
            if (fBands[i].b->kind != BandKind::Data)
                continue;
            Run run;
            run.data = i;
            for (int j = i - 1; j >= 0; --j) {
                const BandKind k = fBands[j].b->kind;
                if (k == BandKind::ColumnHeader)
                    run.columnHeaders.prepend(j);
                else if (k == BandKind::GroupHeader)
                    run.groupHeaders.prepend(j);
                else
                    break;
            }
            for (int j = i + 1; j < fBands.size(); ++j) {
                const BandKind k = fBands[j].b->kind;
                if (k == BandKind::GroupFooter)
                    run.groupFooters.append(j);
                else if (k == BandKind::DataFooter)
                    run.dataFooters.append(j);
                else if (k == BandKind::ColumnFooter)
                    run.columnFooters.append(j);
                else
                    break;
            }
            for (int g = 0; g < run.groupHeaders.size(); ++g)
                fBands[run.groupHeaders[g]].level = g;
            // The first footer below the rows closes the innermost group.
            for (int g = 0; g < run.groupFooters.size(); ++g)
                fBands[run.groupFooters[g]].level = std::max(0, int(run.groupHeaders.size()) - 1 - g);
            fRunOfBand.insert(i, int(fRuns.size()));
            fRuns.append(run);
        }
        // One row cursor and one padding flag per data set, indexed like ReportData::sets.
        fCursor = QVector<int>(fData.sets.size(), 0);
        fPadding = QVector<bool>(fData.sets.size(), false);

        // Aggregates: each gets a slot, fed by the rows of the data band whose set it reads.
        int firstDataSet = -1;
        QSet<int> bandSets;
        for (const Run &r : fRuns) {
            const int s = setIndex(fBands[r.data].b->dataSet);
            if (s >= 0) {
                bandSets.insert(s);
                if (firstDataSet < 0)
                    firstDataSet = s;
            }
        }
        // Also notes any TOTALPAGES call, which decides on the second pass. visitNodes reaches
        // aggregates nested inside others, and each gets its own slot.
        auto collect = [&](const NodePtr &root, const QString &element) {
            visitNodes(root, [&](Node &n) {
                if (n.kind == Node::Kind::Call && n.name.compare(u"TOTALPAGES", Qt::CaseInsensitive) == 0)
                    fUsesTotalPages = true;
                if (n.kind != Node::Kind::Aggregate)
                    return;
                Slot slot;
                slot.element = element;
                slot.set = firstDataSet;
                bool found = false;
                // The first field, in visit order, that reads a set used by some data band decides
                // which rows feed the slot; fields of other sets do not.
                visitNodes(n.args[0], [&](Node &inner) {
                    if (found || inner.kind != Node::Kind::Field)
                        return;
                    const int s = setIndex(inner.set);
                    if (bandSets.contains(s)) {
                        slot.set = s;
                        found = true;
                    }
                });
                n.slot = int(fSlots.size());
                // The aliasing constructor keeps the whole tree alive while pointing at this node,
                // so the slot stays valid as long as it exists.
                slot.node = std::shared_ptr<Node>(root, &n);
                fSlots.append(slot);
            });
        };
        // Slots are numbered in the order bands, then their elements, then each element's text
        // parts are walked.
        for (PBand &pb : fBands) {
            collect(pb.printIf, pb.b->name);
            collect(pb.minRows, pb.b->name);
            collect(pb.groupBy, pb.b->name);
            for (PElement &pe : pb.elements) {
                collect(pe.printIf, pe.e->name);
                for (TextPart &p : pe.text.parts)
                    collect(p.expr, pe.e->name);
            }
        }
    }

    // -------------------------------------------------------------------------------------
    // Passes and pages

    bool runPass()
    {
        // Every piece of per-pass state starts over, so the second pass repeats the first except
        // for what TOTALPAGES returns.
        fPages.clear();
        fPageNo = 0;
        fPageOpen = false;
        fActiveRun = -1;
        fCancelled = false;
        fLine = 0;
        fCursor.fill(0);
        fPadding.fill(false);
        const int n = int(fSlots.size());
        fRunning = fPage = fBand = fReport = QVector<Acc>(n);
        fGroup.clear();
        // Report totals are summed before anything is placed, so a report-scope aggregate in the
        // title already shows the full total.
        computeReportTotals();

        // The first page opens before any band, so the report title and page headers go on it.
        newPage();
        for (int i = 0; i < fBands.size() && !fCancelled; ++i) {
            switch (fBands[i].b->kind) {
            case BandKind::Data:
                runData(fRuns[fRunOfBand.value(i)]);
                break;
            case BandKind::Summary:
                placeSummary(fBands[i]);
                break;
            default:
                break; // page bands are placed by the page, the others by their data band
            }
        }
        if (!fCancelled)
            finishPage();
        fPageCount = fPageNo;
        return !fCancelled;
    }

    // Walks every row of each slot's set and adds the aggregated expression's value; evaluation
    // errors are skipped here, since feed reports them during the rows. Padding rows never count.
    // The cursor is put back to row 0.
    void computeReportTotals()
    {
        for (int s = 0; s < fSlots.size(); ++s) {
            const Slot &slot = fSlots[s];
            if (slot.set < 0)
                continue;
            const int rows = fData.sets[slot.set].rowCount();
            for (int r = 0; r < rows; ++r) {
                fCursor[slot.set] = r;
                const EvalResult v = evaluate(*slot.node->args[0], *this);
                if (v.ok())
                    fReport[s].add(v.value);
            }
            fCursor[slot.set] = 0;
        }
    }

    double pageBottom() const { return fT.page.size().height() - fT.page.bottom; }

    // Page footers plus the active run's column footers, at their designed heights: rows stop
    // above the room these footers need, even though a growing footer may take more.
    double reservedBelow() const
    {
        double h = 0;
        for (const PBand &pb : fBands)
            if (pb.b->kind == BandKind::PageFooter)
                h += pb.b->height;
        if (fActiveRun >= 0)
            for (int i : fRuns[fActiveRun].columnFooters)
                h += fBands[i].b->height;
        return h;
    }

    double bodyBottom() const { return pageBottom() - reservedBelow(); }
    // Nothing but the page's headers on it yet: a band that does not fit here fits nowhere.
    bool pageFresh() const { return !fTitleOnPage && fCursorY <= fBodyStart + 0.001; }

    // An open page is finished first; if that finish cancelled the fill, no page is added. The
    // page totals restart on each page. The title goes only on page 1, page headers on every page,
    // and the active run's column headers repeat under them; the body starts below all of these.
    void newPage()
    {
        if (fPageOpen)
            finishPage();
        if (fCancelled)
            return;
        fPages.append(Page());
        ++fPageNo;
        fPageOpen = true;
        fCursorY = fT.page.top;
        fPage = QVector<Acc>(fSlots.size());
        fRowsOnPage = 0;
        const double top = fCursorY;
        for (const PBand &pb : fBands)
            if (fPageNo == 1 && pb.b->kind == BandKind::ReportTitle)
                placeAt(pb, fCursorY, true);
        fTitleOnPage = fCursorY > top;
        for (const PBand &pb : fBands)
            if (pb.b->kind == BandKind::PageHeader)
                placeAt(pb, fCursorY, true);
        if (fActiveRun >= 0)
            for (int i : fRuns[fActiveRun].columnHeaders)
                placeAt(fBands[i], fCursorY, true);
        fBodyStart = fCursorY;
    }

    // Column footers go right under the last content, page footers are stacked up from the bottom
    // margin using their designed heights, and overlays are drawn from the top margin without
    // moving the body cursor. The progress callback gets the pass and page number; returning false
    // cancels the fill.
    void finishPage()
    {
        if (!fPageOpen)
            return;
        fPageOpen = false;
        if (fActiveRun >= 0)
            for (int i : fRuns[fActiveRun].columnFooters)
                placeAt(fBands[i], fCursorY, true);
        double footers = 0;
        for (const PBand &pb : fBands)
            if (pb.b->kind == BandKind::PageFooter)
                footers += pb.b->height;
        double y = pageBottom() - footers;
        for (const PBand &pb : fBands)
            if (pb.b->kind == BandKind::PageFooter)
                placeAt(pb, y, true);
        for (const PBand &pb : fBands) {
            if (pb.b->kind == BandKind::Overlay) {
                // A fresh local for each overlay, since placeAt advances it: every overlay starts
                // at the top margin.
                double top = fT.page.top;
                placeAt(pb, top, true);
            }
        }
        if (fOptions.progress && !fOptions.progress(fPass, fPageNo))
            fCancelled = true;
    }

    // -------------------------------------------------------------------------------------
    // Bands

    bool bandPrints(const PBand &pb)
    {
        // An evaluation error is reported and the band is left out.
        if (!pb.printIf)
            return true;
        const EvalResult r = evaluate(*pb.printIf, *this);
        if (!r.ok()) {
            problem(pb.b->name, QStringLiteral("打印条件：") + r.error->message, r.error->pos);
            return false;
        }
        return r.value.isTrue();
    }

    // Places the band at y (advancing y) without looking at the page's end.
    void placeAt(const PBand &pb, double &y, bool checkCondition)
    {
        // The kind is saved and restored because placing may nest (a page break places page
        // headers in the middle of a band), and the default aggregate scope follows whatever band
        // is being laid out.
        const BandKind saved = fCurrentKind;
        fCurrentKind = pb.b->kind;
        if (!checkCondition || bandPrints(pb)) {
            const BandLayout l = layoutBand(pb);
            emitLayout(l, y);
            y += l.height;
        }
        fCurrentKind = saved;
    }

    // Places a band in the body, on a new page when it does not fit on this one.
    void placeBand(const PBand &pb)
    {
        if (fCancelled)
            return;
        const BandKind saved = fCurrentKind;
        fCurrentKind = pb.b->kind;
        if (bandPrints(pb)) {
            // On a fresh page a start-new-page band stays where it is, so no blank page is made.
            if (pb.b->startNewPage && !pageFresh())
                newPage();
            BandLayout l = layoutBand(pb);
            // A band taller than the whole body is placed anyway on a fresh page, running past the
            // bottom, rather than breaking pages forever.
            if (fCursorY + l.height > bodyBottom() + 0.001 && !pageFresh()) {
                newPage();
                l = layoutBand(pb); // page numbers and page totals changed
            }
            emitLayout(l, fCursorY);
            fCursorY += l.height;
        }
        fCurrentKind = saved;
    }

    // A summary printed at the bottom is pushed down until its foot meets the body's bottom, but
    // never above the cursor. Example: body bottom 800, summary 50 high, cursor at 300: it goes at
    // 750 and the cursor moves to 800.
    void placeSummary(const PBand &pb)
    {
        if (!pb.b->printAtBottom) {
            placeBand(pb);
            return;
        }
        const BandKind saved = fCurrentKind;
        fCurrentKind = pb.b->kind;
        if (bandPrints(pb)) {
            BandLayout l = layoutBand(pb);
            if (fCursorY + l.height > bodyBottom() + 0.001 && !pageFresh()) {
                newPage();
                l = layoutBand(pb);
            }
            const double y = std::max(fCursorY, bodyBottom() - l.height);
            emitLayout(l, y);
            fCursorY = y + l.height;
        }
        fCurrentKind = saved;
    }

    void emitLayout(const BandLayout &l, double y)
    {
        // Items laid out before the first page exists are dropped.
        if (fPages.isEmpty())
            return;
        Page &page = fPages.last();
        for (PageItem item : l.items) {
            // The band's items are copies relative to its top; the line and the bar rectangles
            // keep their own coordinates, so they are shifted as well.
            item.rect.translate(0, y);
            if (item.kind == PageItem::Kind::Line)
                item.line.translate(0, y);
            for (QRectF &bar : item.bars)
                bar.translate(0, y);
            page.items.append(std::move(item));
        }
    }

    // -------------------------------------------------------------------------------------
    // Data bands

    // Heights of the rows (and the footers) of a run, to decide whether it fits on this page.
    double measureRows(const Run &run, int set, int from, int to, int padTo)
    {
        double h = 0;
        const PBand &data = fBands[run.data];
        const BandKind saved = fCurrentKind;
        fCurrentKind = BandKind::Data;
        for (int r = from; r < std::max(to, padTo); ++r) {
            if (set >= 0) {
                fPadding[set] = r >= to;
                fCursor[set] = r >= to ? 0 : r;
            }
            fLine = r >= to ? 0 : r + 1;
            if (bandPrints(data))
                h += layoutBand(data).height;
        }
        if (set >= 0)
            fPadding[set] = false;
        fCurrentKind = saved;
        return h;
    }

    // One key per group header of the run, empty when it has no grouping expression; an evaluation
    // error is reported and gives an empty key.
    QVector<Value> groupKeys(const Run &run)
    {
        QVector<Value> keys;
        for (int g : run.groupHeaders) {
            const PBand &pb = fBands[g];
            if (!pb.groupBy) {
                keys.append(Value());
                continue;
            }
            const EvalResult r = evaluate(*pb.groupBy, *this);
            if (!r.ok())
                problem(pb.b->name, QStringLiteral("分组条件：") + r.error->message, r.error->pos);
            keys.append(r.ok() ? r.value : Value());
        }
        return keys;
    }

    // Footers of level fromLevel and deeper are placed in template order, innermost first. Setting
    // fCurrentGroupLevel makes group-scope aggregates in each footer read its own level's totals.
    void closeGroups(const Run &run, int fromLevel)
    {
        for (int f : run.groupFooters) {
            const int level = fBands[f].level;
            if (level < fromLevel)
                continue;
            fCurrentGroupLevel = level;
            placeBand(fBands[f]);
            fCurrentGroupLevel = -1;
        }
    }

    void openGroups(const Run &run, int fromLevel, int set, int firstRow, int rows)
    {
        // Each level from the first changed one down starts with empty totals.
        for (int g = fromLevel; g < run.groupHeaders.size(); ++g) {
            fGroup[g] = QVector<Acc>(fSlots.size());
            const PBand &pb = fBands[run.groupHeaders[g]];
            if (pb.b->keepTogether && !pageFresh()) {
                // The whole group on one page when it fits on an empty one.
                int last = firstRow;
                // Scans forward while the keys of this level and all outer ones match the first
                // row's, to find the group's last row; then the header plus those rows are
                // measured.
                const QVector<Value> key = groupKeys(run);
                while (last + 1 < rows) {
                    fCursor[set] = last + 1;
                    if (groupKeys(run).mid(0, g + 1) != key.mid(0, g + 1))
                        break;
                    ++last;
                }
                fCursor[set] = firstRow;
                const double need = layoutBand(pb).height + measureRows(run, set, firstRow, last + 1, 0);
                fCursor[set] = firstRow;
                fLine = firstRow + 1;
                // Breaks the page only when the group does not fit in what is left but would fit
                // on an empty page; a group too big for any page starts where it is.
                if (need > bodyBottom() - fCursorY && need <= bodyBottom() - fBodyStart)
                    newPage();
            }
            fCurrentGroupLevel = g;
            placeBand(pb);
            fCurrentGroupLevel = -1;
        }
    }

    // The minimum number of rows, padded with blank rows when the data has fewer.
    int minimumRows(const PBand &pb)
    {
        if (!pb.minRows)
            return 0;
        const EvalResult r = evaluate(*pb.minRows, *this);
        if (!r.ok()) {
            problem(pb.b->name, QStringLiteral("最少行数：") + r.error->message, r.error->pos);
            return 0;
        }
        const auto d = r.value.toDecimal();
        if (!d) {
            if (!r.value.isEmpty())
                problem(pb.b->name, QStringLiteral("最少行数不是数字"));
            return 0;
        }
        // raw() divided by Scale truncates toward zero, then clamps to 0 to 100000: 3.7 gives 3,
        // -2 gives 0.
        return int(std::clamp<qint64>(d->raw() / Decimal::Scale, 0, 100000));
    }

    // Only slots fed by this set get the row's value; the others stay empty, and addToTotals skips
    // them.
    void feed(int set, QVector<Value> &values)
    {
        values.resize(fSlots.size());
        for (int s = 0; s < fSlots.size(); ++s) {
            values[s] = Value();
            if (fSlots[s].set != set)
                continue;
            const EvalResult v = evaluate(*fSlots[s].node->args[0], *this);
            if (v.ok())
                values[s] = v.value;
            else
                problem(fSlots[s].element, v.error->message, v.error->pos);
        }
    }

    // A value goes into the running, run and every open group's totals, and into the page's only
    // when `page` is true.
    void addToTotals(const QVector<Value> &values, bool page)
    {
        for (int s = 0; s < values.size(); ++s) {
            if (values[s].isEmpty())
                continue;
            fRunning[s].add(values[s]);
            fBand[s].add(values[s]);
            for (QVector<Acc> &g : fGroup)
                g[s].add(values[s]);
            if (page)
                fPage[s].add(values[s]);
        }
    }

    // Band totals restart only for slots fed by this run's set. A missing set is reported and
    // gives zero rows, though padding rows still come out.
    void runData(const Run &run)
    {
        const PBand &pb = fBands[run.data];
        const int set = setIndex(pb.b->dataSet);
        if (set < 0)
            problem(pb.b->name, QStringLiteral("数据集“%1”不存在").arg(pb.b->dataSet));
        const int rows = set >= 0 ? fData.sets[set].rowCount() : 0;
        const int padTo = minimumRows(pb);
        for (int s = 0; s < fSlots.size(); ++s)
            if (fSlots[s].set == set)
                fBand[s] = Acc();
        fGroup = QVector<QVector<Acc>>(run.groupHeaders.size(), QVector<Acc>(fSlots.size()));

        // Marked active before any page break, so new pages repeat this run's column headers and
        // keep room for its column footers.
        fActiveRun = fRunOfBand.value(run.data);
        bool headersPlaced = false;
        // Keep-together measures all rows and padding; it breaks the page only when the run does
        // not fit here but fits on an empty page.
        if (pb.b->keepTogether && !pageFresh()) {
            const double need = measureRows(run, set, 0, rows, padTo);
            if (need > bodyBottom() - fCursorY && need <= bodyBottom() - fBodyStart) {
                newPage(); // places the column headers
                headersPlaced = true;
            }
        }
        if (!headersPlaced) {
            // Column headers stay with the first row: both move to a new page when they do not fit.
            double need = 0;
            const BandKind saved = fCurrentKind;
            fCurrentKind = BandKind::ColumnHeader;
            for (int i : run.columnHeaders)
                if (bandPrints(fBands[i]))
                    need += layoutBand(fBands[i]).height;
            fCurrentKind = saved;
            // Column headers plus the first row, or the first padding row when there are no rows,
            // so headers are never left alone at a page's foot.
            need += measureRows(run, set, 0, std::min(rows, 1), std::min(padTo, 1));
            fLine = 0;
            if (set >= 0)
                fCursor[set] = 0;
            const bool fresh = pageFresh();
            if (!fresh && fCursorY + need > bodyBottom() + 0.001) {
                newPage(); // places the column headers
            } else {
                for (int i : run.columnHeaders)
                    placeAt(fBands[i], fCursorY, true);
                // On a fresh page the body start moves below the column headers, so the page still
                // counts as fresh for the first row.
                if (fresh)
                    fBodyStart = fCursorY;
            }
        }

        QVector<Value> previousKeys;
        QVector<Value> values;
        for (int r = 0; r < rows && !fCancelled; ++r) {
            fCursor[set] = r;
            fLine = r + 1;
            if (!run.groupHeaders.isEmpty()) {
                const QVector<Value> keys = groupKeys(run);
                // The first row opens every level; afterwards the outermost level whose key
                // changed is found, and that level and all inner ones close and reopen.
                int changed = r == 0 ? 0 : -1;
                for (int g = 0; g < keys.size() && changed < 0; ++g)
                    if (!(keys[g] == previousKeys[g]))
                        changed = g;
                if (changed >= 0) {
                    if (r > 0) {
                        fCursor[set] = r - 1; // footers show the group that ends
                        closeGroups(run, changed);
                        fCursor[set] = r;
                    }
                    openGroups(run, changed, set, r, rows);
                }
                previousKeys = keys;
            }
            feed(set, values);
            // Only the very last row is passed the run, and that counts padding: when padTo
            // exceeds the row count, the last real row is not the last.
            placeRow(pb, values, r == std::max(rows, padTo) - 1 ? &run : nullptr);
        }
        fLine = 0;
        // Padding rows feed no values and leave LINE empty.
        for (int r = rows; r < padTo && !fCancelled; ++r) {
            if (set >= 0)
                fPadding[set] = true;
            placeRow(pb, {}, r == padTo - 1 ? &run : nullptr);
        }
        if (set >= 0) {
            fPadding[set] = false;
            // The cursor stays on the last row, so data footers and summaries read its fields.
            fCursor[set] = std::max(0, rows - 1);
        }
        // Groups are opened only by real rows, so there is nothing to close without them.
        if (rows > 0)
            closeGroups(run, 0);
        // The page's column footers come right under the last row (their room was kept free), the
        // data footers after them.
        for (int i : run.columnFooters)
            placeAt(fBands[i], fCursorY, true);
        // The run stops being active before its data footers, so a page break among them repeats
        // neither column headers nor column footers.
        fActiveRun = -1;
        for (int i : run.dataFooters)
            placeBand(fBands[i]);
    }

    // Height of what closes a run on the page of its last row: the page's column footers, the
    // data footers and the summaries that follow the run.
    double closingHeight(const Run &run)
    {
        const BandKind saved = fCurrentKind;
        double h = 0;
        const auto add = [&](const PBand &band) {
            fCurrentKind = band.b->kind;
            if (bandPrints(band))
                h += layoutBand(band).height;
        };
        for (int i : run.columnFooters)
            add(fBands[i]);
        for (int i : run.dataFooters)
            add(fBands[i]);
        for (int i = run.data + 1; i < fBands.size() && fBands[i].b->kind != BandKind::Data; ++i)
            if (fBands[i].b->kind == BandKind::Summary)
                add(fBands[i]);
        fCurrentKind = saved;
        return h;
    }

    // The last row fits, but what closes the run would go alone onto the next page: the row goes
    // over with it when that makes it fit there.
    bool closingWouldBeAlone(const Run &run, double rowHeight)
    {
        double footers = 0;
        for (const PBand &band : fBands)
            if (band.b->kind == BandKind::PageFooter)
                footers += band.b->height;
        const double bottom = pageBottom() - footers;
        const double closing = closingHeight(run);
        if (closing <= 0 || fCursorY + rowHeight + closing <= bottom + 0.001)
            return false;
        return rowHeight + closing <= bottom - fBodyStart + 0.001;
    }

    void placeRow(const PBand &pb, const QVector<Value> &values, const Run *lastOf = nullptr)
    {
        const BandKind saved = fCurrentKind;
        fCurrentKind = BandKind::Data;
        // Totals include this row while it is laid out (a running balance shows it); if the row
        // moves to the next page, the totals printed at this page's foot must not.
        const QVector<Acc> running = fRunning, band = fBand, page = fPage;
        const QVector<QVector<Acc>> group = fGroup;
        addToTotals(values, true);
        if (bandPrints(pb)) {
            BandLayout l = layoutBand(pb);
            const bool fits = fCursorY + l.height <= bodyBottom() + 0.001;
            // A row moves only off a page that already has content, either because it does not
            // fit, or because it is the run's last row, another row is already on this page, and
            // the closing bands would otherwise stand alone.
            if (!pageFresh()
                && (!fits || (lastOf && fRowsOnPage > 0 && closingWouldBeAlone(*lastOf, l.height)))) {
                fRunning = running;
                fBand = band;
                fPage = page;
                fGroup = group;
                newPage();
                // Re-added after newPage reset the page totals, so the new page's totals include
                // the row.
                addToTotals(values, true);
                l = layoutBand(pb);
            }
            emitLayout(l, fCursorY);
            fCursorY += l.height;
            ++fRowsOnPage;
        }
        fCurrentKind = saved;
    }

    // -------------------------------------------------------------------------------------
    // Elements

    struct TextValue
    {
        QString text;
        std::optional<Decimal> number;
        QString numberFormat;
        bool error = false;
    };

    // Concatenates literal pieces and formatted expression values; one failing expression turns
    // the whole text into ErrorText, which layoutBand colors red.
    TextValue textOf(const PElement &pe)
    {
        TextValue out;
        const Element &e = *pe.e;
        if (pe.broken) {
            out.text = ErrorText;
            out.error = true;
            return out;
        }
        for (const TextPart &part : pe.text.parts) {
            if (!part.expr) {
                out.text += part.literal;
                continue;
            }
            const EvalResult r = evaluate(*part.expr, *this);
            if (!r.ok()) {
                problem(e.name, r.error->message, r.error->pos);
                out = TextValue();
                out.text = ErrorText;
                out.error = true;
                return out;
            }
            QString pattern = e.format;
            // Without a format of its own a field shows as its data set says, and so does a sum
            // (average, least, greatest) of one field: a total of quantities in the quantities' places.
            const Node *field = part.expr.get();
            // A single-argument aggregate other than COUNT borrows its field's display format,
            // e.g. a sum of quantities shows in the quantities' format.
            if (field->kind == Node::Kind::Aggregate && field->aggregate != AggregateKind::Count
                && field->args.size() == 1)
                field = field->args[0].get();
            if (pattern.isEmpty() && field->kind == Node::Kind::Field) {
                const int s = setIndex(field->set);
                if (s >= 0)
                    pattern = fData.sets[s].displayFormat(fData.sets[s].fieldIndex(field->field));
            }
            out.text += formatValue(r.value, pattern);
            // Only a text that is one expression with a numeric value carries a number; its format
            // goes along only when it is a number pattern.
            if (pe.text.singleExpression() && r.value.isNumeric()) {
                out.number = r.value.toDecimal();
                out.numberFormat = isNumberPattern(pattern) ? pattern : QString();
            }
        }
        return out;
    }

    // An evaluation error shows the element anyway, unlike a band, whose error hides it.
    bool elementPrints(const PElement &pe)
    {
        if (!pe.onForm)
            return false;
        if (!pe.printIf)
            return true;
        const EvalResult r = evaluate(*pe.printIf, *this);
        if (!r.ok()) {
            problem(pe.e->name, QStringLiteral("打印条件：") + r.error->message, r.error->pos);
            return true; // shown, so the fault is seen
        }
        return r.value.isTrue();
    }

    // Only a set background is loaded; a failure is reported under a fixed name, and the rect is
    // set only for a loaded image.
    void loadBackground(Document &out)
    {
        if (!fT.background.isSet())
            return;
        QString reason;
        out.background = backgroundImage(fT.background, fOptions.baseDir, &reason);
        if (out.background.isNull())
            problem(QStringLiteral("背景图"), reason);
        else
            out.backgroundRect = backgroundRect(fT.background, out.pageSize);
    }

    // Cached per element for the whole fill, failures included as null images, so an unreadable
    // file is read and reported once. Embedded data wins over a file, and relative paths are
    // resolved against the base directory when one is given.
    const QImage &imageOf(const Element &e)
    {
        auto it = fImages.find(&e);
        if (it != fImages.end())
            return it.value();
        QImage img;
        if (!e.imageData.isEmpty()) {
            img.loadFromData(e.imageData);
        } else if (!e.imageFile.isEmpty()) {
            const QString path = QDir::isAbsolutePath(e.imageFile) || fOptions.baseDir.isEmpty()
                                     ? e.imageFile
                                     : QDir(fOptions.baseDir).filePath(e.imageFile);
            if (!img.load(path))
                problem(e.name, QStringLiteral("图片文件读不出：%1").arg(path));
        }
        return fImages.insert(&e, img).value();
    }

    // Two passes over the elements. The first evaluates each printing element, grows word-wrapped
    // text that can grow (never rotated text) and, for a band that can grow, extends the band to
    // the lowest element. The second stretches stretching elements to the band's final bottom and
    // places lines and bars. Example: band 20 high, an element at y 5 grows to 30, so the band
    // becomes 35 and a stretching element at y 10 becomes 25 high.
    BandLayout layoutBand(const PBand &pb)
    {
        BandLayout out;
        const Band &b = *pb.b;
        double height = b.height;
        struct Placed
        {
            const PElement *pe;
            PageItem item;
            TextBlock block;
            double h;
        };
        QVector<Placed> placed;
        placed.reserve(pb.elements.size());
        const double left = fT.page.left;
        for (const PElement &pe : pb.elements) {
            const Element &e = *pe.e;
            if (!elementPrints(pe))
                continue;
            Placed p{&pe, PageItem(), TextBlock(), e.h};
            TextValue tv;
            if (e.kind == ElementKind::Text || e.kind == ElementKind::Barcode)
                tv = textOf(pe);
            p.item = elementItem(e, tv.text, left, &p.block);
            PageItem &item = p.item;
            if (e.kind == ElementKind::Text) {
                item.number = tv.number;
                item.numberFormat = tv.numberFormat;
                if (tv.error)
                    item.color = QColor(Qt::red);
                if (e.canGrow && e.rotation != 90)
                    p.h = std::max(e.h, p.block.height + e.padding); // half the padding above and below
            } else if (e.kind == ElementKind::Image) {
                item.image = imageOf(e);
            }
            if (b.canGrow)
                height = std::max(height, e.y + p.h);
            placed.append(std::move(p));
        }
        for (Placed &p : placed) {
            const Element &e = *p.pe->e;
            if (e.stretch && e.kind != ElementKind::Line)
                p.h = std::max(p.h, height - e.y);
            else if (e.stretch && e.kind == ElementKind::Line && e.w == 0) // a vertical rule
                p.item.line.setP2(QPointF(p.item.line.x2(), height));
            PageItem &item = p.item;
            item.rect.setHeight(p.h);
            if (item.kind == PageItem::Kind::Text)
                placeLines(item, p.block);
            // Bars are laid out only now, so they fill the element's final height.
            if (item.kind == PageItem::Kind::Bars)
                barsOf(item, e);
            out.items.append(std::move(item));
        }
        out.height = height;
        return out;
    }

    void barsOf(PageItem &item, const Element &e)
    {
        // An element whose text failed keeps no bars rather than encoding the error mark.
        if (item.text == ErrorText)
            return;
        QString reason;
        if (!layoutBars(item, e, item.text, &reason))
            problem(e.name, reason);
    }

    const Template &fT;
    const ReportData &fData;
    FillOptions fOptions;

    QVector<PBand> fBands;
    QVector<Run> fRuns;
    QHash<int, int> fRunOfBand;
    QVector<Slot> fSlots;
    bool fUsesTotalPages = false;

    QVector<int> fCursor;
    QVector<bool> fPadding;
    QVector<Acc> fRunning, fPage, fBand, fReport;
    QVector<QVector<Acc>> fGroup;
    int fCurrentGroupLevel = -1;
    BandKind fCurrentKind = BandKind::Summary;
    int fLine = 0;

    int fPass = 1;
    int fRowsOnPage = 0; // data rows placed on the open page
    int fPageNo = 0;
    int fPageCount = 0;
    int fTotalPages = 0;
    bool fPageOpen = false;
    bool fCancelled = false;
    int fActiveRun = -1;
    double fCursorY = 0;
    double fBodyStart = 0;
    bool fTitleOnPage = false;
    QVector<Page> fPages;
    QHash<const Element *, QImage> fImages;
    QVector<Problem> fProblems;
    QSet<QString> fProblemKeys;
};

} // namespace

// Each call builds a fresh Filler, so no state carries over between fills.
bool fillReport(const Template &t, const ReportData &data, Document &out, const FillOptions &options)
{
    Filler f(t, data, options);
    return f.fill(out);
}

// An element as the designer shows it, at its own origin: the text unevaluated, only embedded
// image data loaded, never an image file.
PageItem designItem(const Element &e)
{
    Element at = e;
    at.x = at.y = 0;
    TextBlock block;
    PageItem item = elementItem(at, e.text, 0, &block);
    if (item.kind == PageItem::Kind::Text)
        placeLines(item, block);
    if (item.kind == PageItem::Kind::Image && !e.imageData.isEmpty())
        item.image.loadFromData(e.imageData);
    // A bar code's data is only known when printing: a sample shows its look.
    if (item.kind == PageItem::Kind::Bars)
        layoutBars(item, e, e.barcode == BarcodeType::Ean13 ? QStringLiteral("690123456789") : QStringLiteral("SHD20240315"),
                   nullptr);
    return item;
}

// Embedded data is used whenever present, even when it fails to load; otherwise the file, relative
// to baseDir when one is given. Without either a null image comes back with no reason.
QImage backgroundImage(const Background &b, const QString &baseDir, QString *reason)
{
    QImage img;
    if (!b.data.isEmpty()) {
        if (!img.loadFromData(b.data) && reason)
            *reason = QStringLiteral("模板里的背景图读不出");
        return img;
    }
    if (b.file.isEmpty())
        return img;
    const QString path = QDir::isAbsolutePath(b.file) || baseDir.isEmpty() ? b.file : QDir(baseDir).filePath(b.file);
    if (!img.load(path) && reason)
        *reason = QStringLiteral("背景图文件读不出：%1").arg(path);
    return img;
}

// On a form only data reaches the paper: elements flagged to print, and texts or bar codes holding
// at least one expression. Fixed texts, lines, rectangles and images are left out.
bool printsOnForm(const Element &e)
{
    if (e.printOnForm)
        return true;
    if (e.kind != ElementKind::Text && e.kind != ElementKind::Barcode)
        return false;
    const ParsedText p = parseText(e.text);
    if (p.error)
        return true; // its #错误 shows the fault
    return std::any_of(p.parts.begin(), p.parts.end(), [](const TextPart &part) { return part.expr != nullptr; });
}

// Parses every band and element expression without data and gathers each syntax error with its
// owner; messages carry the same prefixes as when filling, and element texts have none.
QVector<Problem> checkTemplate(const Template &t)
{
    QVector<Problem> out;
    auto check = [&](const QString &owner, const QString &what, const QString &text, bool isText) {
        if (text.trimmed().isEmpty())
            return;
        if (isText) {
            const ParsedText p = parseText(text);
            if (p.error)
                out.append({owner, what + p.error->message, p.error->pos});
            return;
        }
        ParseError e;
        if (!parseExpression(text, &e))
            out.append({owner, what + e.message, e.pos});
    };
    for (const Band &b : t.bands) {
        check(b.name, QStringLiteral("打印条件："), b.printIf, false);
        check(b.name, QStringLiteral("最少行数："), b.minRows, false);
        check(b.name, QStringLiteral("分组条件："), b.groupBy, false);
        for (const Element &e : b.elements) {
            if (e.kind == ElementKind::Text || e.kind == ElementKind::Barcode)
                check(e.name, QString(), e.text, true);
            check(e.name, QStringLiteral("打印条件："), e.printIf, false);
        }
    }
    return out;
}

} // namespace rpt
