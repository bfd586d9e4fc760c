/*
 * Implements the report template designer dialog: two toolbars, a left tab pair with the data
 * field tree and function list, the design canvas, and a property panel in a scroll area. Every
 * edit, from the canvas or the panel, builds a changed copy of the current template and passes it
 * to apply(), which shows it through setTemplate() and pushes a TTemplateCommand holding the
 * before and after copies onto the QUndoStack. Undo and redo call setTemplate() again, so fT, the
 * canvas and the panel always move together. The panel is rebuilt from scratch after each change,
 * deferred by selectionChanged() to the next event-loop pass. The undo stack's clean state is the
 * modified flag: save() marks it, and closing asks to save while it is not clean.
 */
#include "platform/report/ReportDesigner.h"

#include "common/Common.h"
#include "common/UiHost.h"
#include "platform/QtUiHost.h"
#include "platform/report/BackgroundDialog.h"
#include "platform/report/ExpressionEditor.h"
#include "reportengine/Expression.h"
#include "reportengine/Fill.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// One step of the undo history: the template before and after.
class TTemplateCommand : public QUndoCommand
{
public:
    // Keeps full copies of both templates; an empty mergeKey means this step never merges with the
    // next one.
    TTemplateCommand(TReportDesigner *designer, const rpt::Template &before, const rpt::Template &after,
                     const QString &text, const QString &mergeKey)
        : QUndoCommand(text), fDesigner(designer), fBefore(before), fAfter(after), fKey(mergeKey)
    {
    }
    // QUndoStack::push calls redo() at once, but apply() has already shown the new template, so
    // only later redos, after an undo, reapply fAfter.
    void redo() override
    {
        if (fFirst) // the designer shows it already
            fFirst = false;
        else
            fDesigner->setTemplate(fAfter);
    }
    // Goes through the designer, so the canvas, the panel and the title follow the restored
    // template.
    void undo() override { fDesigner->setTemplate(fBefore); }
    // QUndoStack only offers a merge when the top command and the new one have the same id other
    // than -1, so every keyed command shares id 1 and unkeyed ones never merge; the key itself is
    // compared in mergeWith().
    int id() const override { return fKey.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Only TTemplateCommand instances are pushed onto this stack in the shown code, and only
        // keyed ones reach here, so the cast holds.
        const auto *o = static_cast<const TTemplateCommand *>(other);
        // Different keys stay separate steps, e.g. a width change followed by a height change.
        if (o->fKey != fKey)
            return false;
        // The older fBefore stays and the newer fAfter is taken, so spinning a width 30 → 31 → 32
        // undoes straight back to 30 in one step.
        fAfter = o->fAfter;
        return true;
    }

private:
    // Not owned; the designer owns the undo stack that owns this command.
    TReportDesigner *fDesigner;
    rpt::Template fBefore, fAfter;
    QString fKey;
    // Set until the first redo(), which is the one QUndoStack::push makes.
    bool fFirst = true;
};

QString colorName(const QColor &c)
{
    // An invalid colour stands for "no colour", shown with the same label as the panel's none
    // button.
    return c.isValid() ? c.name() : QStringLiteral("无");
}

const QStringList &formatChoices()
{
    // Built once on first call; the leading empty string is the "no format" choice at the top of
    // the editable format combo.
    static const QStringList list = {QString(), QStringLiteral("0.00"), QStringLiteral("#,##0.00"), QStringLiteral("0"),
                                     QStringLiteral("0.##"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("yyyy年m月d日"),
                                     QStringLiteral("yyyy-mm-dd hh:nn:ss")};
    return list;
}

// Asks for a picture file and reads it whole. Empty when the user cancelled or the file is no
// picture (then told).
QByteArray askPictureFile(const QString &caption, const QString &filter)
{
    // An empty name from the UI host is taken as a cancelled dialog.
    const QString file = CurrentUiHost().openFileName(caption, filter);
    if (file.isEmpty())
        return {};
    QFile f(file);
    QByteArray data;
    // Used only to test that the bytes decode; the raw file bytes, not the decoded image, are what
    // is returned.
    QImage probe;
    // When the file cannot be opened, data stays empty and falls into the message below.
    if (f.open(QIODevice::ReadOnly))
        data = f.readAll();
    // Unreadable and undecodable files give the same message and an empty result, which both
    // callers treat as nothing to do.
    if (data.isEmpty() || !probe.loadFromData(data)) {
        ShowTiShi(QStringLiteral("这个文件不是能用的图片：") + file);
        return {};
    }
    return data;
}

} // namespace

// ------------------------------------------------------------------------------------------
// Property panel: what the selection is, in plain words, and every setting it has

class TPropertyPanel : public QWidget
{
public:
    // The panel owns one form layout; show() empties and refills it for each selection.
    TPropertyPanel(TReportDesigner *designer, QWidget *parent) : QWidget(parent), fDesigner(designer)
    {
        setObjectName(QStringLiteral("PropertyPanel"));
        fLayout = new QFormLayout(this);
        fLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        fLayout->setLabelAlignment(Qt::AlignRight);
    }

    // Picks one row set: the first selected element when there are elements, else the selected
    // band when its index is in range, else the page; a selected element name that no longer
    // resolves leaves the panel empty.
    void show(const rpt::Template &t, const TDesignSelection &s)
    {
        // Later, not at once: the panel may be rebuilt from inside one of its own editors' signals.
        while (fLayout->rowCount() > 0) {
            // takeRow only detaches the row; the label and field widgets still have to be hidden
            // and scheduled for deletion below.
            const QFormLayout::TakeRowResult row = fLayout->takeRow(0);
            for (QLayoutItem *item : {row.labelItem, row.fieldItem}) {
                if (!item)
                    continue;
                if (QWidget *w = item->widget()) {
                    // Hidden at once so the old rows vanish before the deferred delete runs.
                    w->hide();
                    w->deleteLater();
                }
                // Deletes only the layout item wrapper; the widget, if any, goes through
                // deleteLater above.
                delete item;
            }
        }
        // With several elements selected the rows show the first element's values, but every edit
        // reaches all of them through editElements().
        if (!s.elements.isEmpty()) {
            const rpt::Element *e = t.findElement(s.elements.first());
            if (e)
                elementRows(*e, int(s.elements.size()));
        } else if (s.band >= 0 && s.band < t.bands.size()) {
            bandRows(t.bands[s.band]);
        } else {
            pageRows(t);
        }
    }

private:
    void heading(const QString &text)
    {
        // Escaped so a band or element name is shown as plain text inside the bold markup.
        auto *l = new QLabel(QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()), this);
        l->setWordWrap(true);
        fLayout->addRow(l);
    }

    // Each committed value is passed to set; the caller's set decides rounding, undo label and
    // merge key.
    QDoubleSpinBox *number(const QString &label, double value, double min, double max, const QString &key,
                           std::function<void(double)> set, double step = 0.5, int decimals = 1)
    {
        auto *spin = new QDoubleSpinBox(this);
        spin->setObjectName(key);
        spin->setRange(min, max);
        spin->setDecimals(decimals);
        spin->setSingleStep(step);
        // Set before the signal is connected, so filling the row does not itself record an edit.
        spin->setValue(value);
        // With keyboard tracking off, typed digits emit valueChanged only on Enter or focus loss,
        // not per keystroke; arrow steps still emit each time.
        spin->setKeyboardTracking(false);
        connect(spin, &QDoubleSpinBox::valueChanged, this, [set](double v) { set(v); });
        fLayout->addRow(label, spin);
        return spin;
    }

    // The checkbox carries its own label, so the form's label column is left empty.
    QCheckBox *flag(const QString &label, bool value, const QString &key, std::function<void(bool)> set)
    {
        auto *box = new QCheckBox(label, this);
        box->setObjectName(key);
        box->setChecked(value);
        connect(box, &QCheckBox::toggled, this, [set](bool v) { set(v); });
        fLayout->addRow(QString(), box);
        return box;
    }

    // When set is empty no index handler is connected, so the caller can connect its own, as the
    // data set combo does with the text.
    QComboBox *choice(const QString &label, const QStringList &items, int current, const QString &key,
                      std::function<void(int)> set)
    {
        auto *combo = new QComboBox(this);
        combo->setObjectName(key);
        combo->addItems(items);
        // Index chosen before connecting, so the initial selection is not recorded as an edit.
        combo->setCurrentIndex(current);
        if (set)
            connect(combo, &QComboBox::currentIndexChanged, this, [set](int i) { set(i); });
        fLayout->addRow(label, combo);
        return combo;
    }

    // A text with an editor button; the change applies when the editing ends.
    QLineEdit *text(const QString &label, const QString &value, const QString &key, std::function<void(QString)> set,
                    TExpressionEditor::Mode mode, bool withEditor = true)
    {
        auto *row = new QWidget(this);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *edit = new QLineEdit(value, row);
        edit->setObjectName(key);
        h->addWidget(edit, 1);
        // editingFinished can fire on Enter and again on focus loss before the rebuild; a repeated
        // call yields an identical template, which apply() drops without an undo step.
        connect(edit, &QLineEdit::editingFinished, this, [edit, set, value] {
            if (edit->text() != value)
                set(edit->text());
        });
        if (withEditor) {
            auto *more = new QToolButton(row);
            more->setText(QStringLiteral("…"));
            more->setToolTip(QStringLiteral("打开表达式编辑器"));
            h->addWidget(more);
            // The expression editor works on the designer's data and the field's current text;
            // only an accepted, changed value is passed to set.
            connect(more, &QToolButton::clicked, this, [this, label, edit, set, mode] {
                TExpressionEditor editor(label, edit->text(), mode, fDesigner->data(), this);
                if (ShowModal(&editor) == QDialog::Accepted && editor.value() != edit->text())
                    set(editor.value());
            });
        }
        fLayout->addRow(label, row);
        return edit;
    }

    // The button is the colour swatch and opens QColorDialog; allowNone adds a second button that
    // sets an invalid QColor, meaning no colour.
    QToolButton *color(const QString &label, const QColor &value, bool allowNone, const QString &key,
                       std::function<void(QColor)> set)
    {
        auto *row = new QWidget(this);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *button = new QToolButton(row);
        button->setObjectName(key);
        button->setText(colorName(value));
        // Dark colours get white text and light ones black, e.g. #000080 has lightness 64, below
        // 128, so its label is white.
        if (value.isValid())
            button->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; }")
                                      .arg(value.name(), value.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
        button->setMinimumWidth(90);
        h->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, value, set] {
            // The dialog starts from white when there is no colour yet; a cancelled dialog returns
            // an invalid colour, which is ignored.
            const QColor c = QColorDialog::getColor(value.isValid() ? value : QColor(Qt::white), this,
                                                    QStringLiteral("选择颜色"));
            if (c.isValid())
                set(c);
        });
        if (allowNone) {
            auto *none = new QToolButton(row);
            none->setText(QStringLiteral("无"));
            h->addWidget(none);
            connect(none, &QToolButton::clicked, this, [set] { set(QColor()); });
        }
        h->addStretch(1);
        fLayout->addRow(label, row);
        return button;
    }

    void pageRows(const rpt::Template &t)
    {
        heading(QStringLiteral("页面"));
        // Reorders the arguments into editPage's (what, change, key) form; an empty key means the
        // step never merges.
        auto page = [this](const QString &what, const QString &key, std::function<void(rpt::Template &)> f) {
            fDesigner->editPage(what, f, key);
        };
        text(QStringLiteral("报表标题"), t.title, QStringLiteral("pageTitle"),
             [page](QString v) { page(QStringLiteral("报表标题"), {}, [v](rpt::Template &t) { t.title = v; }); },
             TExpressionEditor::Mode::Text, false);
        // A4, A5, Letter, any size, then the continuous forms (custom sizes by another name).
        QStringList papers = {QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("Letter"), QStringLiteral("自定义")};
        // The first entries are indexed directly as rpt::Paper values, through int(t.page.paper)
        // here and rpt::Paper(i) below; the continuous forms follow after them.
        const QVector<rpt::FormSize> forms = rpt::continuousFormSizes();
        int currentPaper = int(t.page.paper);
        for (int i = 0; i < forms.size(); ++i) {
            papers.append(forms[i].name);
            // A custom page within 0.05 mm of a form's width and height selects that form's entry
            // rather than the custom one.
            if (t.page.paper == rpt::Paper::Custom && std::abs(t.page.width - forms[i].size.width()) < 0.05
                && std::abs(t.page.height - forms[i].size.height()) < 0.05)
                currentPaper = int(papers.size()) - 1;
        }
        choice(QStringLiteral("纸张"), papers, currentPaper, QStringLiteral("paper"), [page, forms](int i) {
            page(QStringLiteral("纸张"), {}, [i, forms](rpt::Template &t) {
                // Entries after the custom one map to forms: with the custom entry at index
                // int(Custom), index int(Custom)+1 is form 0.
                const int form = i - int(rpt::Paper::Custom) - 1;
                if (form >= 0 && form < forms.size()) {
                    t.page.paper = rpt::Paper::Custom;
                    t.page.width = forms[form].size.width();
                    t.page.height = forms[form].size.height();
                    // Choosing a continuous form always resets the orientation to portrait.
                    t.page.landscape = false;
                    return;
                }
                t.page.paper = rpt::Paper(i);
                // Choosing the custom entry keeps the current width and height, which the spin
                // boxes below then edit.
                if (t.page.paper != rpt::Paper::Custom) {
                    t.page.width = rpt::paperSize(t.page.paper).width();
                    t.page.height = rpt::paperSize(t.page.paper).height();
                }
            });
        });
        // Width and height are editable only for custom paper; named papers take their size from
        // rpt::paperSize.
        const bool custom = t.page.paper == rpt::Paper::Custom;
        // The key merges consecutive width changes into one undo step; rpt::roundMm is applied to
        // each value before it is stored.
        number(QStringLiteral("纸宽(毫米)"), t.page.width, 20, 2000, QStringLiteral("pageWidth"),
               [page](double v) { page(QStringLiteral("纸宽"), QStringLiteral("pageWidth"), [v](rpt::Template &t) { t.page.width = rpt::roundMm(v); }); })
            ->setEnabled(custom);
        number(QStringLiteral("纸高(毫米)"), t.page.height, 20, 2000, QStringLiteral("pageHeight"),
               [page](double v) { page(QStringLiteral("纸高"), QStringLiteral("pageHeight"), [v](rpt::Template &t) { t.page.height = rpt::roundMm(v); }); })
            ->setEnabled(custom);
        choice(QStringLiteral("方向"), {QStringLiteral("纵向"), QStringLiteral("横向")}, t.page.landscape ? 1 : 0,
               QStringLiteral("orientation"),
               [page](int i) { page(QStringLiteral("方向"), {}, [i](rpt::Template &t) { t.page.landscape = i == 1; }); });
        // Label, merge key and pointer to the PageSetup member for each margin; each becomes a
        // 0–100 mm spin box.
        const std::tuple<const char *, const char *, double rpt::PageSetup::*> margins[] = {
            {"左边距", "marginLeft", &rpt::PageSetup::left}, {"上边距", "marginTop", &rpt::PageSetup::top},
            {"右边距", "marginRight", &rpt::PageSetup::right}, {"下边距", "marginBottom", &rpt::PageSetup::bottom}};
        for (const auto &[label, key, member] : margins) {
            const QString k = QString::fromLatin1(key);
            const QString l = QString::fromUtf8(label);
            // Copied into a plain local because C++17 lambdas cannot capture structured bindings.
            const auto m = member;
            number(l + QStringLiteral("(毫米)"), t.page.*m, 0, 100, k,
                   [page, k, l, m](double v) { page(l, k, [v, m](rpt::Template &t) { t.page.*m = rpt::roundMm(v); }); });
        }
        formRows(t);
        // Spans both columns, under the page rows.
        fLayout->addRow(new QLabel(QStringLiteral("点击数据带的标题栏可设置数据带；点击元素可设置元素。"), this));
    }

    // Printing onto pre-printed forms: the switch and the picture of the blank form.
    void formRows(const rpt::Template &t)
    {
        // The section always has the form switch and the picture buttons; position rows follow
        // only when a picture is set.
        heading(QStringLiteral("套打"));
        auto page = [this](const QString &what, const QString &key, std::function<void(rpt::Template &)> f) {
            fDesigner->editPage(what, f, key);
        };
        flag(QStringLiteral("套打（只打印数据）"), t.form, QStringLiteral("formTemplate"),
             [page](bool v) { page(QStringLiteral("套打"), {}, [v](rpt::Template &t) { t.form = v; }); })
            ->setToolTip(QStringLiteral("打在预印的单据上：只打印含有数据（[...]）的元素和标明“套打时也打印”的元素，"
                                        "线条和固定文字由单据本身提供"));
        auto *row = new QWidget(this);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *pick = new QPushButton(QStringLiteral("选择…"), row);
        pick->setObjectName(QStringLiteral("pickBackground"));
        auto *points = new QPushButton(QStringLiteral("两点定位…"), row);
        points->setObjectName(QStringLiteral("placeBackground"));
        auto *clear = new QPushButton(QStringLiteral("清除"), row);
        clear->setObjectName(QStringLiteral("clearBackground"));
        // Placing by points and clearing need a background; picking a new one is always possible.
        const bool has = t.background.isSet();
        points->setEnabled(has);
        clear->setEnabled(has);
        h->addWidget(pick);
        h->addWidget(points);
        h->addWidget(clear);
        h->addStretch(1);
        fLayout->addRow(QStringLiteral("背景图"), row);
        connect(pick, &QPushButton::clicked, this, [this] { pickBackground(); });
        // The two-point placement runs in the designer, which opens its own dialog and records the
        // result as an undoable page edit.
        connect(points, &QPushButton::clicked, this, [this] { fDesigner->placeBackgroundByPoints(); });
        connect(clear, &QPushButton::clicked, this, [page] {
            page(QStringLiteral("清除背景图"), {}, [](rpt::Template &t) { t.background = rpt::Background(); });
        });
        // Without a background the section ends with this explanation and no position rows.
        if (!has) {
            auto *hint = new QLabel(QStringLiteral("背景图是空白单据的扫描件或照片，只在设计和预览时垫在下面，便于把字段放进单据的格子里；"
                                                   "它不会被打印，也不会被导出。"),
                                    this);
            hint->setWordWrap(true);
            fLayout->addRow(hint);
            return;
        }
        // Label, key, Background member and minimum for each position field; x and y may go to
        // −500 mm so the picture can start left of or above the paper.
        const std::tuple<const char *, const char *, double rpt::Background::*, double> places[] = {
            {"背景左(毫米)", "backgroundX", &rpt::Background::x, -500},
            {"背景上(毫米)", "backgroundY", &rpt::Background::y, -500},
            {"背景宽(毫米)", "backgroundW", &rpt::Background::w, 0},
            {"背景高(毫米)", "backgroundH", &rpt::Background::h, 0}};
        for (const auto &[label, key, member, min] : places) {
            const QString k = QString::fromLatin1(key);
            const auto m = member;
            // All four share one undo label, but each has its own merge key, so only repeated
            // changes to the same field merge.
            number(QString::fromUtf8(label), t.background.*m, min, 2000, k, [page, k, m](double v) {
                page(QStringLiteral("背景图位置"), k, [v, m](rpt::Template &t) { t.background.*m = rpt::roundMm(v); });
            });
        }
    }

    void pickBackground()
    {
        const QByteArray data = askPictureFile(QStringLiteral("选择背景图（空白单据的扫描件或照片）"),
                                               QStringLiteral("图片|*.png;*.jpg;*.jpeg"));
        if (data.isEmpty())
            return;
        // Kept in the template; laid over the whole paper until placed by two points.
        fDesigner->editPage(QStringLiteral("背景图"), [data](rpt::Template &t) {
            // Starting from a fresh Background drops any earlier placement, so a newly picked
            // picture is not squeezed into the old one's rectangle.
            t.background = rpt::Background();
            t.background.data = data;
        });
    }

    void bandRows(const rpt::Band &b)
    {
        // Kind name, separator and the band's own name as the section title.
        heading(rpt::bandKindName(b.kind) + QStringLiteral("：") + b.name);
        // Same adaptor as for pages, but the change goes to the selected band through editBand().
        auto band = [this](const QString &what, const QString &key, std::function<void(rpt::Band &)> f) {
            fDesigner->editBand(what, f, key);
        };
        text(QStringLiteral("名称"), b.name, QStringLiteral("bandName"),
             [band](QString v) { band(QStringLiteral("带名称"), {}, [v](rpt::Band &b) { b.name = v; }); },
             TExpressionEditor::Mode::Text, false);
        number(QStringLiteral("高度(毫米)"), b.height, 1, 1000, QStringLiteral("bandHeight"),
               [band](double v) { band(QStringLiteral("带高度"), QStringLiteral("bandHeight"), [v](rpt::Band &b) { b.height = rpt::roundMm(v); }); });
        // Only data bands bind to a data set and have a minimum row count.
        if (b.kind == rpt::BandKind::Data) {
            QStringList sets;
            for (const rpt::DataSet &s : fDesigner->data().sets)
                sets.append(s.name());
            // A set name the window's data does not have is still listed first, so the combo shows
            // the band's actual value instead of nothing.
            if (!b.dataSet.isEmpty() && !sets.contains(b.dataSet))
                sets.prepend(b.dataSet);
            // Connected after the combo is filled so the initial fill records no edit; the band
            // stores the set's name, not its index. An empty name gives index −1 and no current
            // entry.
            auto *combo = choice(QStringLiteral("数据集"), sets, int(sets.indexOf(b.dataSet)), QStringLiteral("bandDataSet"), {});
            connect(combo, &QComboBox::currentTextChanged, this, [band](const QString &v) {
                band(QStringLiteral("数据集"), {}, [v](rpt::Band &b) { b.dataSet = v; });
            });
            text(QStringLiteral("最少行数"), b.minRows, QStringLiteral("bandMinRows"),
                 [band](QString v) { band(QStringLiteral("最少行数"), {}, [v](rpt::Band &b) { b.minRows = v; }); },
                 TExpressionEditor::Mode::Expression);
        }
        // The grouping expression exists only on group headers.
        if (b.kind == rpt::BandKind::GroupHeader)
            text(QStringLiteral("分组条件"), b.groupBy, QStringLiteral("bandGroupBy"),
                 [band](QString v) { band(QStringLiteral("分组条件"), {}, [v](rpt::Band &b) { b.groupBy = v; }); },
                 TExpressionEditor::Mode::Expression);
        flag(QStringLiteral("随内容增高"), b.canGrow, QStringLiteral("bandCanGrow"),
             [band](bool v) { band(QStringLiteral("随内容增高"), {}, [v](rpt::Band &b) { b.canGrow = v; }); });
        flag(QStringLiteral("保持在同一页"), b.keepTogether, QStringLiteral("bandKeepTogether"),
             [band](bool v) { band(QStringLiteral("保持在同一页"), {}, [v](rpt::Band &b) { b.keepTogether = v; }); });
        flag(QStringLiteral("从新的一页开始"), b.startNewPage, QStringLiteral("bandStartNewPage"),
             [band](bool v) { band(QStringLiteral("从新的一页开始"), {}, [v](rpt::Band &b) { b.startNewPage = v; }); });
        // Only summary bands offer the bottom-of-page option.
        if (b.kind == rpt::BandKind::Summary)
            flag(QStringLiteral("打印在页面底部"), b.printAtBottom, QStringLiteral("bandAtBottom"),
                 [band](bool v) { band(QStringLiteral("打印在页面底部"), {}, [v](rpt::Band &b) { b.printAtBottom = v; }); });
        text(QStringLiteral("打印条件"), b.printIf, QStringLiteral("bandPrintIf"),
             [band](QString v) { band(QStringLiteral("打印条件"), {}, [v](rpt::Band &b) { b.printIf = v; }); },
             TExpressionEditor::Mode::Expression);
        // The hint is a full-width row at the end of the band section.
        auto *hint = new QLabel(QStringLiteral("拖动带的下边线可改变高度。“打印条件”为假时这一带不打印，如 [PAGE] > 1。"), this);
        hint->setWordWrap(true);
        fLayout->addRow(hint);
    }

    void elementRows(const rpt::Element &e, int count)
    {
        // With several elements the heading gives the count instead of a kind and name.
        heading(count > 1 ? QStringLiteral("选中了%1个元素（改动作用于全部）").arg(count)
                          : rpt::elementKindName(e.kind) + QStringLiteral("：") + e.name);
        // Every element edit goes through editElements(), which applies it to the whole selection.
        auto el = [this](const QString &what, const QString &key, std::function<void(rpt::Element &)> f) {
            fDesigner->editElements(what, f, key);
        };
        // Name and geometry are offered only for one element: one name or one position set on many
        // elements would make them clash or pile up.
        if (count == 1) {
            text(QStringLiteral("名称"), e.name, QStringLiteral("elementName"),
                 [this](QString v) {
                     // Rejects a blank name or one any element already has; the unchanged own name
                     // never gets here, because text() only calls set on a change.
                     if (v.trimmed().isEmpty() || fDesigner->templ().findElement(v)) {
                         ShowTiShi(QStringLiteral("名称不能为空，也不能和别的元素重名"));
                         return;
                     }
                     // Stored trimmed; editElements() follows the rename so the element stays
                     // selected under its new name.
                     fDesigner->editElements(QStringLiteral("名称"), [v](rpt::Element &e) { e.name = v.trimmed(); });
                 },
                 TExpressionEditor::Mode::Text, false);
            // x may go to −100 mm, y never below 0; both are rounded through rpt::roundMm.
            number(QStringLiteral("左(毫米)"), e.x, -100, 2000, QStringLiteral("elementX"),
                   [el](double v) { el(QStringLiteral("位置"), QStringLiteral("elementX"), [v](rpt::Element &e) { e.x = rpt::roundMm(v); }); });
            number(QStringLiteral("上(毫米)"), e.y, 0, 2000, QStringLiteral("elementY"),
                   [el](double v) { el(QStringLiteral("位置"), QStringLiteral("elementY"), [v](rpt::Element &e) { e.y = rpt::roundMm(v); }); });
            number(QStringLiteral("宽(毫米)"), e.w, 0, 2000, QStringLiteral("elementW"),
                   [el](double v) { el(QStringLiteral("大小"), QStringLiteral("elementW"), [v](rpt::Element &e) { e.w = rpt::roundMm(v); }); });
            number(QStringLiteral("高(毫米)"), e.h, 0, 2000, QStringLiteral("elementH"),
                   [el](double v) { el(QStringLiteral("大小"), QStringLiteral("elementH"), [v](rpt::Element &e) { e.h = rpt::roundMm(v); }); });
        }
        const bool isText = e.kind == rpt::ElementKind::Text;
        const bool hasText = isText || e.kind == rpt::ElementKind::Barcode;
        // The content row is for one element only, since one value would overwrite every selected
        // element's content.
        if (hasText && count == 1) {
            text(isText ? QStringLiteral("内容") : QStringLiteral("条码内容"), e.text, QStringLiteral("elementText"),
                 [el](QString v) { el(QStringLiteral("内容"), {}, [v](rpt::Element &e) { e.text = v; }); },
                 TExpressionEditor::Mode::Text);
            // The parser's error position is 0-based and shown 1-based, e.g. pos 4 shows as
            // character 5.
            if (const auto error = rpt::parseText(e.text).error) {
                auto *bad = new QLabel(QStringLiteral("第%1个字符：%2").arg(error->pos + 1).arg(error->message), this);
                bad->setObjectName(QStringLiteral("elementTextError"));
                bad->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
                bad->setWordWrap(true);
                fLayout->addRow(QString(), bad);
            }
        }
        // Font and text colour apply to text and barcode elements, also with several selected.
        if (hasText) {
            auto *family = new QComboBox(this);
            family->setObjectName(QStringLiteral("fontFamily"));
            QStringList families = QFontDatabase::families();
            // A family not installed here is still listed first, so the element's current font is
            // shown and kept.
            if (!families.contains(e.font.family))
                families.prepend(e.font.family);
            family->addItems(families);
            // Set before connecting, so showing the current font is not recorded as a change.
            family->setCurrentText(e.font.family);
            connect(family, &QComboBox::currentTextChanged, this, [el](const QString &v) {
                el(QStringLiteral("字体"), {}, [v](rpt::Element &e) { e.font.family = v; });
            });
            fLayout->addRow(QStringLiteral("字体"), family);
            // Font size is in points and is stored as given, without millimetre rounding.
            number(QStringLiteral("字号(磅)"), e.font.size, 4, 96, QStringLiteral("fontSize"),
                   [el](double v) { el(QStringLiteral("字号"), QStringLiteral("fontSize"), [v](rpt::Element &e) { e.font.size = v; }); });
            flag(QStringLiteral("粗体"), e.font.bold, QStringLiteral("fontBold"),
                 [el](bool v) { el(QStringLiteral("粗体"), {}, [v](rpt::Element &e) { e.font.bold = v; }); });
            flag(QStringLiteral("斜体"), e.font.italic, QStringLiteral("fontItalic"),
                 [el](bool v) { el(QStringLiteral("斜体"), {}, [v](rpt::Element &e) { e.font.italic = v; }); });
            flag(QStringLiteral("下划线"), e.font.underline, QStringLiteral("fontUnderline"),
                 [el](bool v) { el(QStringLiteral("下划线"), {}, [v](rpt::Element &e) { e.font.underline = v; }); });
            color(QStringLiteral("文字颜色"), e.color, false, QStringLiteral("textColor"),
                  [el](QColor v) { el(QStringLiteral("文字颜色"), {}, [v](rpt::Element &e) { e.color = v; }); });
        }
        if (isText) {
            choice(QStringLiteral("水平对齐"), {QStringLiteral("靠左"), QStringLiteral("居中"), QStringLiteral("靠右")},
                   int(e.hAlign), QStringLiteral("hAlign"),
                   [el](int i) { el(QStringLiteral("水平对齐"), {}, [i](rpt::Element &e) { e.hAlign = rpt::HAlign(i); }); });
            choice(QStringLiteral("垂直对齐"), {QStringLiteral("靠上"), QStringLiteral("居中"), QStringLiteral("靠下")},
                   int(e.vAlign), QStringLiteral("vAlign"),
                   [el](int i) { el(QStringLiteral("垂直对齐"), {}, [i](rpt::Element &e) { e.vAlign = rpt::VAlign(i); }); });
            // The format combo is editable, so typed formats beyond the listed choices are
            // allowed.
            auto *format = new QComboBox(this);
            format->setObjectName(QStringLiteral("displayFormat"));
            format->setEditable(true);
            format->addItems(formatChoices());
            format->setCurrentText(e.format);
            format->setToolTip(QStringLiteral("数字：0.00、#,##0.00；日期：yyyy-mm-dd（m 为月，n 为分）"));
            // Typed text applies when editing ends, and only if it differs from the format the
            // panel was built with.
            connect(format->lineEdit(), &QLineEdit::editingFinished, this, [el, format, old = e.format] {
                if (format->currentText() != old)
                    el(QStringLiteral("显示格式"), {}, [v = format->currentText()](rpt::Element &e) { e.format = v; });
            });
            // Picking an entry from the list applies it directly; if nothing changed, apply()
            // drops the identical template.
            connect(format, &QComboBox::activated, this, [el, format] {
                el(QStringLiteral("显示格式"), {}, [v = format->currentText()](rpt::Element &e) { e.format = v; });
            });
            fLayout->addRow(QStringLiteral("显示格式"), format);
            flag(QStringLiteral("自动换行"), e.wordWrap, QStringLiteral("wordWrap"),
                 [el](bool v) { el(QStringLiteral("自动换行"), {}, [v](rpt::Element &e) { e.wordWrap = v; }); });
            flag(QStringLiteral("内容多时自动增高"), e.canGrow, QStringLiteral("canGrow"),
                 [el](bool v) { el(QStringLiteral("自动增高"), {}, [v](rpt::Element &e) { e.canGrow = v; }); });
            flag(QStringLiteral("随带一起拉高（表格的格子）"), e.stretch, QStringLiteral("stretch"),
                 [el](bool v) { el(QStringLiteral("随带拉高"), {}, [v](rpt::Element &e) { e.stretch = v; }); });
            number(QStringLiteral("内边距(毫米)"), e.padding, 0, 20, QStringLiteral("padding"),
                   [el](double v) { el(QStringLiteral("内边距"), QStringLiteral("padding"), [v](rpt::Element &e) { e.padding = rpt::roundMm(v); }); },
                   0.2);
            // Only a rotation of exactly 90 shows the second entry; any other angle shows the
            // first, and choosing it stores 0.
            choice(QStringLiteral("文字方向"), {QStringLiteral("横排"), QStringLiteral("竖排（向上读）")}, e.rotation == 90 ? 1 : 0,
                   QStringLiteral("rotation"),
                   [el](int i) { el(QStringLiteral("文字方向"), {}, [i](rpt::Element &e) { e.rotation = i == 1 ? 90 : 0; }); });
        }
        // This row exists only while the template is in form-print mode.
        if (fDesigner->templ().form) {
            // Clearing the flag on a copy asks whether the element prints on forms by its own
            // content alone; the box shows checked if either the flag or the content makes it
            // print.
            rpt::Element plain = e;
            plain.printOnForm = false;
            const bool data = rpt::printsOnForm(plain);
            QCheckBox *box = flag(QStringLiteral("套打时也打印"), e.printOnForm || data,
                                  QStringLiteral("printOnForm"),
                                  [el](bool v) { el(QStringLiteral("套打时也打印"), {}, [v](rpt::Element &e) { e.printOnForm = v; }); });
            box->setToolTip(QStringLiteral("单据上没有、要打印出来的线条或文字"));
            // For a single element that prints anyway the box is locked; with several selected it
            // stays usable because the others may differ.
            if (data && count == 1) {
                box->setEnabled(false);
                box->setToolTip(QStringLiteral("含有数据（[...]）的元素总会打印"));
            }
        }
        if (e.kind == rpt::ElementKind::Barcode) {
            // The entry index is cast straight to rpt::BarcodeType, so the list order follows that
            // enum.
            choice(QStringLiteral("条码类型"), {QStringLiteral("Code 128"), QStringLiteral("EAN-13"), QStringLiteral("二维码")},
                   int(e.barcode), QStringLiteral("barcodeType"),
                   [el](int i) { el(QStringLiteral("条码类型"), {}, [i](rpt::Element &e) { e.barcode = rpt::BarcodeType(i); }); });
            flag(QStringLiteral("条码下显示文字"), e.showText, QStringLiteral("showText"),
                 [el](bool v) { el(QStringLiteral("显示文字"), {}, [v](rpt::Element &e) { e.showText = v; }); });
        }
        if (e.kind == rpt::ElementKind::Image) {
            auto *row = new QWidget(this);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            auto *pick = new QPushButton(QStringLiteral("选择图片…"), row);
            pick->setObjectName(QStringLiteral("pickImage"));
            h->addWidget(pick);
            h->addStretch(1);
            // The picture is chosen and stored through pickImage(); its bytes have no row of their
            // own.
            connect(pick, &QPushButton::clicked, this, [this] { pickImage(); });
            fLayout->addRow(QStringLiteral("图片"), row);
            flag(QStringLiteral("保持图片比例"), e.keepAspect, QStringLiteral("keepAspect"),
                 [el](bool v) { el(QStringLiteral("保持比例"), {}, [v](rpt::Element &e) { e.keepAspect = v; }); });
        }
        // Lines of the frame, or the stroke of a line.
        if (e.kind != rpt::ElementKind::Line) {
            auto *row = new QWidget(this);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            const std::tuple<const char *, const char *, bool rpt::Frame::*> sides[] = {
                {"左", "frameLeft", &rpt::Frame::left}, {"上", "frameTop", &rpt::Frame::top},
                {"右", "frameRight", &rpt::Frame::right}, {"下", "frameBottom", &rpt::Frame::bottom}};
            // Each side is its own checkbox writing one Frame member, all under one undo label
            // with no merge key.
            for (const auto &[label, key, member] : sides) {
                auto *box = new QCheckBox(QString::fromUtf8(label), row);
                box->setObjectName(QString::fromLatin1(key));
                box->setChecked(e.frame.*member);
                const auto m = member;
                connect(box, &QCheckBox::toggled, this,
                        [el, m](bool v) { el(QStringLiteral("边框"), {}, [v, m](rpt::Element &e) { e.frame.*m = v; }); });
                h->addWidget(box);
            }
            auto *all = new QToolButton(row);
            all->setText(QStringLiteral("全部"));
            // Sets all four sides in one undo step instead of four.
            connect(all, &QToolButton::clicked, this, [el] {
                el(QStringLiteral("边框"), {}, [](rpt::Element &e) { e.frame.left = e.frame.top = e.frame.right = e.frame.bottom = true; });
            });
            auto *none = new QToolButton(row);
            none->setText(QStringLiteral("无"));
            connect(none, &QToolButton::clicked, this, [el] {
                el(QStringLiteral("边框"), {}, [](rpt::Element &e) { e.frame.left = e.frame.top = e.frame.right = e.frame.bottom = false; });
            });
            h->addWidget(all);
            h->addWidget(none);
            h->addStretch(1);
            fLayout->addRow(QStringLiteral("边框"), row);
        }
        // One width row serves both cases; it is stored as typed, to two decimals in 0.05 steps,
        // without rpt::roundMm.
        number(e.kind == rpt::ElementKind::Line ? QStringLiteral("线宽(毫米)") : QStringLiteral("边框线宽(毫米)"), e.frame.width,
               0, 5, QStringLiteral("frameWidth"),
               [el](double v) { el(QStringLiteral("线宽"), QStringLiteral("frameWidth"), [v](rpt::Element &e) { e.frame.width = v; }); },
               0.05, 2);
        // Any pen style other than dashed or dotted is shown as solid, and saving from this combo
        // only ever writes one of those three.
        choice(QStringLiteral("线型"), {QStringLiteral("实线"), QStringLiteral("虚线"), QStringLiteral("点线")},
               e.frame.style == Qt::DashLine ? 1 : e.frame.style == Qt::DotLine ? 2 : 0, QStringLiteral("frameStyle"), [el](int i) {
                   el(QStringLiteral("线型"), {}, [i](rpt::Element &e) {
                       e.frame.style = i == 1 ? Qt::DashLine : i == 2 ? Qt::DotLine : Qt::SolidLine;
                   });
               });
        color(QStringLiteral("线的颜色"), e.frame.color, false, QStringLiteral("frameColor"),
              [el](QColor v) { el(QStringLiteral("线的颜色"), {}, [v](rpt::Element &e) { e.frame.color = v; }); });
        // Only non-line elements get a fill, and it may be set to none.
        if (e.kind != rpt::ElementKind::Line)
            color(QStringLiteral("底色"), e.fill, true, QStringLiteral("fillColor"),
                  [el](QColor v) { el(QStringLiteral("底色"), {}, [v](rpt::Element &e) { e.fill = v; }); });
        text(QStringLiteral("打印条件"), e.printIf, QStringLiteral("elementPrintIf"),
             [el](QString v) { el(QStringLiteral("打印条件"), {}, [v](rpt::Element &e) { e.printIf = v; }); },
             TExpressionEditor::Mode::Expression);
    }

    void pickImage()
    {
        const QByteArray data = askPictureFile(QStringLiteral("选择图片"), QStringLiteral("图片|*.png;*.jpg;*.jpeg;*.bmp;*.gif"));
        if (data.isEmpty())
            return;
        // Kept in the template, so the template works wherever it is copied.
        fDesigner->editElements(QStringLiteral("图片"), [data](rpt::Element &e) {
            e.imageData = data;
            // Drops the file reference along with storing the bytes, so the element keeps one
            // picture source.
            e.imageFile.clear();
        });
    }

    TReportDesigner *fDesigner;
    // Owned by this widget; rows are taken out and refilled on each show().
    QFormLayout *fLayout;
};

// ------------------------------------------------------------------------------------------
// The designer window

TReportDesigner::TReportDesigner(const rpt::Template &t, const QString &fileName, const rpt::ReportData &data,
                                 QWidget *parent)
    : QDialog(parent), fT(t), fFile(fileName), fData(data), fUndo(new QUndoStack(this))
{
    // The constructor builds the toolbars, a three-pane splitter, the status bar and the signal
    // wiring, then shows the initial template last, once fCanvas and fPanel exist.
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(1280, 800);
    // Opens maximised; the 1280×800 size is what the window restores to.
    setWindowState(windowState() | Qt::WindowMaximized);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bars = new QWidget(this);
    buildTools(bars);
    layout->addWidget(bars);

    auto *split = new QSplitter(this);
    auto *left = new QTabWidget(split);
    left->setObjectName(QStringLiteral("LeftTabs"));
    auto *fields = new TFieldTree(left);
    // The tree works on the designer's own copy of the report data.
    fields->setData(fData);
    auto *functions = new TFunctionList(left);
    functions->setFunctions(fData.functions);
    left->addTab(fields, QStringLiteral("数据字段"));
    left->addTab(functions, QStringLiteral("函数"));
    fCanvas = new TDesignCanvas(split);
    fPanelArea = new QScrollArea(split);
    fPanelArea->setWidgetResizable(true);
    fPanelArea->setMinimumWidth(380);
    fPanelArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel gets the designer to route its edits; the scroll area makes the widget follow its
    // size.
    fPanel = new TPropertyPanel(this, fPanelArea);
    fPanelArea->setWidget(fPanel);
    split->addWidget(left);
    split->addWidget(fCanvas);
    split->addWidget(fPanelArea);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    // Starting widths of the field tabs, the canvas and the panel; only the canvas stretches when
    // the window grows.
    split->setSizes({230, 800, 380});
    layout->addWidget(split, 1);

    fStatus = new QStatusBar(this);
    fPosition = new QLabel(fStatus);
    fStatus->addPermanentWidget(fPosition);
    layout->addWidget(fStatus);
    fStatus->showMessage(QStringLiteral("把左边的字段拖到数据带上即可添加；拖动元素移动，拖动蓝色小方块改变大小；双击文本可编辑内容。"));

    // Drags and resizes on the canvas arrive as whole new templates and become undo steps like
    // panel edits.
    connect(fCanvas, &TDesignCanvas::changed, this, [this](const rpt::Template &t, const QString &what) { apply(t, what); });
    connect(fCanvas, &TDesignCanvas::selectionChangedByUser, this, &TReportDesigner::selectionChanged);
    connect(fCanvas, &TDesignCanvas::fieldDropped, this, &TReportDesigner::dropField);
    connect(fCanvas, &TDesignCanvas::elementDoubleClicked, this, &TReportDesigner::editText);
    connect(fCanvas, &TDesignCanvas::cursorMoved, this, [this](int band, const QPointF &p) {
        // QVector::value gives a default band for an index outside the list, so the label shows no
        // band name when the cursor is off the bands.
        fPosition->setText(QStringLiteral("%1  X %2  Y %3 毫米").arg(fT.bands.value(band).name).arg(p.x(), 0, 'f', 1).arg(p.y(), 0, 'f', 1));
    });
    // Adds or removes the modified mark whenever the stack reaches or leaves the saved state.
    connect(fUndo, &QUndoStack::cleanChanged, this, &TReportDesigner::updateTitle);
    connect(fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Items without a set name in this role are ignored; the others insert their field at the
        // top left of the target band.
        const QString set = item->data(0, Qt::UserRole + 1).toString();
        if (!set.isEmpty())
            dropField(targetBand(), QPointF(0, 0), set, item->data(0, Qt::UserRole + 2).toString());
    });

    // Shows the starting template without an undo step, so the stack starts clean and the title
    // unmarked.
    setTemplate(fT);
}

TReportDesigner::~TReportDesigner()
{
    // The stack empties itself as it goes and says so: not to a window that is half gone.
    fUndo->blockSignals(true);
    // Deleted here, while the members its signals would touch are still alive, instead of later
    // among the QObject children.
    delete fUndo;
}

void TReportDesigner::buildTools(QWidget *bars)
{
    // Two toolbars stacked vertically: file and editing actions above, inserting below.
    auto *v = new QVBoxLayout(bars);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *file = new QToolBar(bars);
    file->setObjectName(QStringLiteral("tlbFile"));
    auto *insert = new QToolBar(bars);
    insert->setObjectName(QStringLiteral("tlbInsert"));
    v->addWidget(file);
    v->addWidget(insert);
    // Adds a toolbar action, gives it an object name, and puts its shortcut into the tooltip in
    // the platform's own notation.
    auto action = [this](QToolBar *bar, const char *name, const QString &text, const QKeySequence &key,
                         std::function<void()> run) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setToolTip(text + QStringLiteral("（") + key.toString(QKeySequence::NativeText) + QStringLiteral("）"));
        }
        connect(a, &QAction::triggered, this, run);
        // The action is also added to the dialog itself.
        addAction(a);
        return a;
    };
    action(file, "actSave", QStringLiteral("保存"), QKeySequence::Save, [this] { save(); });
    action(file, "actSaveAs", QStringLiteral("另存为"), {}, [this] { saveAs(); });
    file->addSeparator();
    // The stack's own actions enable and disable themselves and carry the text of the step they
    // would undo or redo.
    QAction *undo = fUndo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = fUndo->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("actRedo"));
    // Ctrl+Y is added next to the platform redo key.
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    file->addAction(undo);
    file->addAction(redo);
    addAction(undo);
    addAction(redo);
    file->addSeparator();
    action(file, "actCopy", QStringLiteral("复制"), QKeySequence::Copy, [this] { copy(); });
    action(file, "actPaste", QStringLiteral("粘贴"), QKeySequence::Paste, [this] { paste(); });
    action(file, "actDelete", QStringLiteral("删除"), QKeySequence::Delete, [this] { deleteSelection(); });
    file->addSeparator();
    // Menu label and alignment mode for each entry of the align button.
    const std::pair<const char *, Align> aligns[] = {
        {"左对齐", Align::Left}, {"右对齐", Align::Right}, {"顶端对齐", Align::Top}, {"底端对齐", Align::Bottom},
        {"水平居中对齐", Align::CenterH}, {"垂直居中对齐", Align::CenterV}, {"同宽", Align::SameWidth},
        {"同高", Align::SameHeight}, {"同大小", Align::SameSize}, {"移到最前", Align::Front}, {"移到最后", Align::Back}};
    auto *alignButton = new QToolButton(file);
    alignButton->setObjectName(QStringLiteral("btnAlign"));
    alignButton->setText(QStringLiteral("对齐与大小"));
    alignButton->setPopupMode(QToolButton::InstantPopup);
    auto *alignMenu = new QMenu(alignButton);
    for (const auto &[text, how] : aligns) {
        // Copied into a plain local for the lambda capture, as structured bindings cannot be
        // captured in C++17.
        const Align h = how;
        alignMenu->addAction(QString::fromUtf8(text), this, [this, h] { align(h); });
    }
    alignButton->setMenu(alignMenu);
    file->addWidget(alignButton);
    // The run function does nothing; the toggled handler below passes the state to the canvas.
    QAction *snap = action(file, "actSnap", QStringLiteral("对齐网格"), {}, [] {});
    snap->setCheckable(true);
    snap->setChecked(true);
    snap->setToolTip(QStringLiteral("移动和改变大小时对齐到1毫米网格"));
    connect(snap, &QAction::toggled, this, [this](bool on) { fCanvas->setSnapToGrid(on); });
    file->addSeparator();
    file->addWidget(new QLabel(QStringLiteral(" 缩放 "), file));
    fZoom = new QComboBox(file);
    fZoom->setObjectName(QStringLiteral("cbbZoom"));
    fZoom->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                     QStringLiteral("200%"), QStringLiteral("300%")});
    fZoom->setCurrentText(QStringLiteral("100%"));
    // Strips the percent sign and parses, e.g. "150%" → 1.5; text that does not parse leaves the
    // zoom as it is.
    connect(fZoom, &QComboBox::currentTextChanged, this, [this](QString text) {
        text.remove(u'%');
        bool ok = false;
        const double z = text.trimmed().toDouble(&ok);
        if (ok)
            fCanvas->setZoom(z / 100);
    });
    file->addWidget(fZoom);
    file->addSeparator();
    // Clearing the selection makes the panel show the page rows.
    action(file, "actPage", QStringLiteral("页面设置"), {}, [this] {
        fCanvas->setSelection({});
        selectionChanged();
    });
    action(file, "actCheck", QStringLiteral("检查表达式"), {}, [this] {
        const QStringList problems = checkAll();
        // At most the first 20 problems are shown, one per line.
        ShowTiShi(problems.isEmpty() ? QStringLiteral("没有发现错误。")
                                     : QStringLiteral("发现以下问题：\n") + problems.mid(0, 20).join(u'\n'));
    });
    action(file, "actClose", QStringLiteral("关闭"), {}, [this] { close(); });

    action(insert, "actText", QStringLiteral("文本"), {}, [this] { addElement(rpt::ElementKind::Text); });
    auto *system = new QToolButton(insert);
    system->setObjectName(QStringLiteral("btnSystemText"));
    system->setText(QStringLiteral("系统文本"));
    system->setPopupMode(QToolButton::InstantPopup);
    auto *systemMenu = new QMenu(system);
    // Menu label and the text given to the new text element.
    const std::pair<const char *, const char *> systems[] = {
        {"页码（第N页 共M页）", "第[PAGE]页 共[TOTALPAGES]页"},
        {"页码（N/M）", "[PAGE]/[TOTALPAGES]"},
        {"打印日期", "[DATE]"},
        {"打印时间", "[TIME]"}};
    for (const auto &[label, content] : systems) {
        const QString c = QString::fromUtf8(content);
        systemMenu->addAction(QString::fromUtf8(label), this, [this, c] { addElement(rpt::ElementKind::Text, c); });
    }
    system->setMenu(systemMenu);
    insert->addWidget(system);
    action(insert, "actHLine", QStringLiteral("横线"), {}, [this] { addElement(rpt::ElementKind::Line); });
    // The third argument makes the line vertical.
    action(insert, "actVLine", QStringLiteral("竖线"), {}, [this] { addElement(rpt::ElementKind::Line, {}, true); });
    action(insert, "actRect", QStringLiteral("矩形"), {}, [this] { addElement(rpt::ElementKind::Rect); });
    action(insert, "actImage", QStringLiteral("图片"), {}, [this] { addElement(rpt::ElementKind::Image); });
    action(insert, "actBarcode", QStringLiteral("条形码"), {}, [this] { addElement(rpt::ElementKind::Barcode); });
    action(insert, "actQrCode", QStringLiteral("二维码"), {}, [this] {
        // "qr" is the marker addElement() reads to make a QR code rather than a linear barcode.
        addElement(rpt::ElementKind::Barcode, QStringLiteral("qr"));
    });
    insert->addSeparator();
    auto *bands = new QToolButton(insert);
    bands->setObjectName(QStringLiteral("btnAddBand"));
    bands->setText(QStringLiteral("添加数据带"));
    bands->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bands);
    // The band kinds offered, in menu order; each goes through addBand().
    for (rpt::BandKind k : {rpt::BandKind::ReportTitle, rpt::BandKind::PageHeader, rpt::BandKind::ColumnHeader,
                            rpt::BandKind::GroupHeader, rpt::BandKind::Data, rpt::BandKind::GroupFooter,
                            rpt::BandKind::DataFooter, rpt::BandKind::ColumnFooter, rpt::BandKind::Summary,
                            rpt::BandKind::PageFooter, rpt::BandKind::Overlay})
        bandMenu->addAction(rpt::bandKindName(k), this, [this, k] { addBand(k); });
    bands->setMenu(bandMenu);
    insert->addWidget(bands);
    action(insert, "actDeleteBand", QStringLiteral("删除数据带"), {}, [this] { deleteBand(); });
}

bool TReportDesigner::isModified() const
{
    // Undoing back to the saved step makes the template count as unmodified again.
    return !fUndo->isClean();
}

void TReportDesigner::updateTitle()
{
    // Only the file name, not the path, plus a star while modified.
    setWindowTitle(QStringLiteral("报表设计 - %1%2").arg(QFileInfo(fFile).fileName(), isModified() ? QStringLiteral(" *") : QString()));
}

// Shows a template without recording an undo step; apply(), undo and redo all end here. The canvas
// also gets the template file's directory.
void TReportDesigner::setTemplate(const rpt::Template &t)
{
    fT = t;
    fCanvas->setTemplate(t, QFileInfo(fFile).absolutePath());
    // Rebuilds the panel for the new template, deferred.
    selectionChanged();
    updateTitle();
}

// The single path for recorded edits: swap the template in, then push the step.
void TReportDesigner::apply(const rpt::Template &t, const QString &what, const QString &mergeKey)
{
    // Identical templates record nothing, e.g. choosing the entry that is already current.
    if (t == fT)
        return;
    // Copied before setTemplate() overwrites fT.
    const rpt::Template before = fT;
    setTemplate(t);
    // Pushed after the template is shown; the command's first redo() skips reapplying it.
    fUndo->push(new TTemplateCommand(this, before, t, what, mergeKey));
    // Also updated here because push may not change the clean state, e.g. when the step merges.
    updateTitle();
}

// Applies one change to every selected element across all bands, as a single undo step.
void TReportDesigner::editElements(const QString &what, const std::function<void(rpt::Element &)> &change,
                                   const QString &mergeKey)
{
    const TDesignSelection s = fCanvas->selection();
    rpt::Template t = fT;
    // Kept by position in the selection, so a renamed element can be reselected under its new
    // name.
    QStringList renamed = s.elements;
    for (rpt::Band &b : t.bands) {
        for (rpt::Element &e : b.elements) {
            const int i = int(s.elements.indexOf(e.name));
            if (i < 0)
                continue;
            change(e);
            // Read after change(), so a rename made by the change is what ends up in the new
            // selection.
            renamed[i] = e.name;
        }
    }
    TDesignSelection keep = s;
    keep.elements = renamed;
    // The merge key gets the selected names appended, so e.g. x changes on Memo1,Memo2 merge only
    // with later x changes on the same selection.
    apply(t, what, mergeKey.isEmpty() ? QString() : mergeKey + s.elements.join(u','));
    // Restores the selection with any new names after the template has been replaced.
    fCanvas->setSelection(keep);
}

// Changes only the selected band; nothing happens when no band in range is selected.
void TReportDesigner::editBand(const QString &what, const std::function<void(rpt::Band &)> &change, const QString &mergeKey)
{
    const TDesignSelection s = fCanvas->selection();
    if (s.band < 0 || s.band >= fT.bands.size())
        return;
    rpt::Template t = fT;
    change(t.bands[s.band]);
    // The band index is appended to the merge key, so repeated height drags on different bands
    // stay separate steps.
    apply(t, what, mergeKey.isEmpty() ? QString() : mergeKey + QString::number(s.band));
    fCanvas->setSelection(s);
}

// Page edits need no selection; the change gets a copy of the whole template.
void TReportDesigner::editPage(const QString &what, const std::function<void(rpt::Template &)> &change,
                               const QString &mergeKey)
{
    rpt::Template t = fT;
    change(t);
    apply(t, what, mergeKey);
}

// Returns true only when the placement dialog is accepted and its result has been recorded.
bool TReportDesigner::placeBackgroundByPoints()
{
    // Uses the picture as the canvas decoded it; a null image means the stored bytes could not be
    // shown.
    const QImage image = fCanvas->backgroundImage();
    if (image.isNull()) {
        ShowTiShi(QStringLiteral("背景图读不出，请重新选择背景图"));
        return false;
    }
    TBackgroundDialog dialog(image, fT.background, this);
    if (ShowModal(&dialog) != QDialog::Accepted)
        return false;
    // Recorded through editPage(), so the placement can be undone like any other edit.
    editPage(QStringLiteral("背景图两点定位"), [b = dialog.background()](rpt::Template &t) { t.background = b; });
    return true;
}

// Several calls in one event-loop pass cause one panel rebuild, which reads fT and the selection
// as they are when it runs.
void TReportDesigner::selectionChanged()
{
    if (fPanelPending)
        return;
    fPanelPending = true;
    // Deferred to the next pass so an editor whose signal started the change is not torn down
    // while it is still running.
    QTimer::singleShot(0, this, [this] {
        fPanelPending = false;
        fPanel->show(fT, fCanvas->selection());
    });
}

// Replaces the selection with the given element names, no band, and schedules the panel rebuild.
void TReportDesigner::select(const QStringList &elements)
{
    TDesignSelection s;
    s.elements = elements;
    fCanvas->setSelection(s);
    selectionChanged();
}

// Target band for new content: the selected band, else the band holding the first selected
// element, else the first data band, else band 0, or −1 when there are no bands.
int TReportDesigner::targetBand() const
{
    const TDesignSelection s = fCanvas->selection();
    if (s.band >= 0)
        return s.band;
    if (!s.elements.isEmpty())
        for (int b = 0; b < fT.bands.size(); ++b)
            for (const rpt::Element &e : fT.bands[b].elements)
                if (e.name == s.elements.first())
                    return b;
    for (int b = 0; b < fT.bands.size(); ++b)
        if (fT.bands[b].kind == rpt::BandKind::Data)
            return b;
    return fT.bands.isEmpty() ? -1 : 0;
}

void TReportDesigner::dropField(int band, const QPointF &at, const QString &set, const QString &field)
{
    // −1 means there is no band to put the field in.
    if (band < 0) {
        ShowTiShi(QStringLiteral("请先添加一个数据带"));
        return;
    }
    rpt::Template t = fT;
    rpt::Element e;
    e.name = t.freeName(QStringLiteral("Memo"));
    // Rounded to whole millimetres first, then through rpt::roundMm; y never goes above the band's
    // top edge.
    e.x = rpt::roundMm(std::round(at.x()));
    e.y = rpt::roundMm(std::max(0.0, std::round(at.y())));
    e.w = 30;
    // Height is the room left under the drop point, held between 3 and 6 mm: in a 7 mm band y 2
    // gives 5, y 6 gives 3, y 0 gives 6.
    e.h = std::min(6.0, std::max(3.0, t.bands[band].height - e.y));
    // The element's content is the field reference the field tree builds for this set and field.
    e.text = TFieldTree::reference(set, fData.find(set), field);
    t.bands[band].elements.append(e);
    apply(t, QStringLiteral("添加字段"));
    // The new element becomes the only selection, so the panel shows its settings.
    select({e.name});
    fStatus->showMessage(QStringLiteral("已添加 %1，可拖动到合适位置").arg(e.text), 5000);
}

void TReportDesigner::addElement(rpt::ElementKind kind, const QString &text, bool vertical)
{
    // The same band choice that paste() and a field's double-click use.
    const int band = targetBand();
    if (band < 0) {
        ShowTiShi(QStringLiteral("请先添加一个数据带"));
        return;
    }
    rpt::Template t = fT;
    rpt::Element e;
    e.kind = kind;
    const TDesignSelection s = fCanvas->selection();
    // Next to the element picked last, else at the band's top left.
    if (const rpt::Element *near = s.elements.isEmpty() ? nullptr : t.findElement(s.elements.last())) {
        // Placed 2 mm to the right of the last selected element's right edge, on the same top
        // line.
        e.x = near->x + near->w + 2;
        e.y = near->y;
    }
    switch (kind) {
    case rpt::ElementKind::Text:
        e.name = t.freeName(QStringLiteral("Memo"));
        e.text = text.isEmpty() ? QStringLiteral("文本") : text;
        // A text containing DATE, such as the print-date system text, gets a date format; the
        // match is case-sensitive.
        if (text.contains(QStringLiteral("DATE")))
            e.format = QStringLiteral("yyyy-mm-dd");
        break;
    case rpt::ElementKind::Line:
        e.name = t.freeName(QStringLiteral("Line"));
        e.w = vertical ? 0 : 50;
        // A vertical line spans the band's height and stretches along with it; a horizontal one is
        // 50 mm wide with no height.
        e.h = vertical ? t.bands[band].height : 0;
        e.stretch = vertical;
        break;
    case rpt::ElementKind::Rect:
        e.name = t.freeName(QStringLiteral("Shape"));
        e.w = 40;
        // Kept within the band: in a 10 mm band the rectangle is 10 mm high, not 15.
        e.h = std::min(15.0, t.bands[band].height);
        e.frame.left = e.frame.top = e.frame.right = e.frame.bottom = true;
        break;
    case rpt::ElementKind::Image:
        e.name = t.freeName(QStringLiteral("Picture"));
        e.w = 30;
        e.h = std::min(20.0, t.bands[band].height);
        break;
    case rpt::ElementKind::Barcode: {
        e.name = t.freeName(QStringLiteral("Barcode"));
        // The "qr" marker from the toolbar picks a square 20×20 mm QR code; anything else gives a
        // 45×15 mm Code 128.
        const bool qr = text == u"qr";
        e.barcode = qr ? rpt::BarcodeType::QrCode : rpt::BarcodeType::Code128;
        e.w = qr ? 20 : 45;
        e.h = qr ? 20 : 15;
        const rpt::DataSet *master = fData.find(QStringLiteral("主表"));
        // Uses the named field reference when that data set and field exist in the window's data,
        // otherwise a fixed sample number.
        e.text = master && master->fieldIndex(QStringLiteral("单据编号")) >= 0 ? QStringLiteral("[主表.\"单据编号\"]")
                                                                             : QStringLiteral("123456789");
        break;
    }
    }
    t.bands[band].elements.append(e);
    apply(t, QStringLiteral("添加") + rpt::elementKindName(kind));
    select({e.name});
    fStatus->showMessage(QStringLiteral("已添加%1，可拖动到合适位置，右边可设置它的属性").arg(rpt::elementKindName(kind)), 5000);
}

void TReportDesigner::addBand(rpt::BandKind kind)
{
    rpt::Template t = fT;
    rpt::Band b;
    b.kind = kind;
    b.name = t.freeName(rpt::bandKindName(kind));
    // Data bands start 7 mm high, all other kinds 10 mm.
    b.height = kind == rpt::BandKind::Data ? 7 : 10;
    if (kind == rpt::BandKind::Data) {
        const rpt::DataSet *lines = fData.find(QStringLiteral("从表"));
        // Prefers the data set with that name, else the first set, else leaves the band unbound.
        b.dataSet = lines ? lines->name() : (fData.sets.isEmpty() ? QString() : fData.sets.first().name());
    }
    // The template decides where this kind goes, given the current target band.
    const int at = t.insertPosition(kind, targetBand());
    t.bands.insert(at, b);
    apply(t, QStringLiteral("添加") + rpt::bandKindName(kind));
    TDesignSelection s;
    // The new band becomes the selection, so the panel shows its rows at once.
    s.band = at;
    fCanvas->setSelection(s);
    selectionChanged();
}

void TReportDesigner::deleteBand()
{
    const TDesignSelection s = fCanvas->selection();
    // Needs a band selected by its title bar; an element selection does not count here.
    if (s.band < 0) {
        ShowTiShi(QStringLiteral("请先点击要删除的数据带的标题栏"));
        return;
    }
    const rpt::Band &b = fT.bands[s.band];
    // The confirmation names the band and how many elements go with it.
    if (!ShowQueRen(QStringLiteral("确定要删除“%1”和其中的%2个元素吗？").arg(b.name).arg(b.elements.size())))
        return;
    rpt::Template t = fT;
    t.bands.removeAt(s.band);
    // Cleared before apply(), so the panel rebuild that apply() schedules sees no selection of the
    // removed band.
    fCanvas->setSelection({});
    apply(t, QStringLiteral("删除数据带"));
    selectionChanged();
}

void TReportDesigner::deleteSelection()
{
    const TDesignSelection s = fCanvas->selection();
    if (s.elements.isEmpty()) {
        // With no elements but a band selected, Delete removes the band after confirming; with
        // nothing selected it does nothing.
        if (s.band >= 0)
            deleteBand();
        return;
    }
    rpt::Template t = fT;
    for (rpt::Band &b : t.bands)
        b.elements.removeIf([&](const rpt::Element &e) { return s.elements.contains(e.name); });
    fCanvas->setSelection({});
    apply(t, QStringLiteral("删除"));
    selectionChanged();
}

void TReportDesigner::align(Align how)
{
    const TDesignSelection s = fCanvas->selection();
    // Front and Back work with one element; every other mode needs a reference plus at least one
    // more.
    if (s.elements.size() < (how == Align::Front || how == Align::Back ? 1 : 2)) {
        ShowTiShi(QStringLiteral("请先选中至少两个元素（按住 Ctrl 点击，或拖出一个框），以第一个选中的为准"));
        return;
    }
    rpt::Template t = fT;
    // Copied before the loop changes the template, so the reference values stay fixed throughout.
    const rpt::Element anchor = *t.findElement(s.elements.first());
    for (rpt::Band &b : t.bands) {
        if (how == Align::Front || how == Align::Back) {
            QVector<rpt::Element> picked, rest;
            for (const rpt::Element &e : b.elements)
                (s.elements.contains(e.name) ? picked : rest).append(e);
            // Front puts the picked elements after the rest of the band's list, Back before them;
            // each group keeps its order.
            b.elements = how == Align::Front ? rest + picked : picked + rest;
            continue;
        }
        for (rpt::Element &e : b.elements) {
            // The reference element itself never moves.
            if (!s.elements.contains(e.name) || e.name == anchor.name)
                continue;
            switch (how) {
            case Align::Left: e.x = anchor.x; break;
            // Right edges meet: reference x 10, width 40 and an element 20 wide give x 30.
            case Align::Right: e.x = rpt::roundMm(anchor.x + anchor.w - e.w); break;
            case Align::Top: e.y = anchor.y; break;
            // Kept at or below the band's top edge: a tall element under a short reference stops
            // at y 0.
            case Align::Bottom: e.y = rpt::roundMm(std::max(0.0, anchor.y + anchor.h - e.h)); break;
            case Align::CenterH: e.x = rpt::roundMm(anchor.x + (anchor.w - e.w) / 2); break;
            case Align::CenterV: e.y = rpt::roundMm(std::max(0.0, anchor.y + (anchor.h - e.h) / 2)); break;
            case Align::SameWidth: e.w = anchor.w; break;
            case Align::SameHeight: e.h = anchor.h; break;
            case Align::SameSize:
                e.w = anchor.w;
                e.h = anchor.h;
                break;
            default: break;
            }
        }
    }
    apply(t, QStringLiteral("对齐"));
}

void TReportDesigner::copy()
{
    const TDesignSelection s = fCanvas->selection();
    // An internal list of element copies, replaced on each copy; copying with no elements selected
    // empties it.
    fClipboard.clear();
    for (const QString &name : s.elements)
        if (const rpt::Element *e = fT.findElement(name))
            fClipboard.append(*e);
}

void TReportDesigner::paste()
{
    const int band = targetBand();
    if (fClipboard.isEmpty() || band < 0)
        return;
    rpt::Template t = fT;
    QStringList names;
    for (rpt::Element e : std::as_const(fClipboard)) {
        QString prefix = e.name;
        // Trailing digits are stripped so the new name continues the same series, e.g. "Memo12" →
        // "Memo" → a free "Memo" name; an all-digit name falls back to "Memo".
        while (!prefix.isEmpty() && prefix.back().isDigit())
            prefix.chop(1);
        e.name = t.freeName(prefix.isEmpty() ? QStringLiteral("Memo") : prefix);
        // Offset 2 mm right and down from the copied position; the clipboard is unchanged, so each
        // paste lands at the same offset.
        e.x = rpt::roundMm(e.x + 2);
        e.y = rpt::roundMm(e.y + 2);
        // All pasted elements go into the target band, whatever band they were copied from.
        t.bands[band].elements.append(e);
        names.append(e.name);
    }
    apply(t, QStringLiteral("粘贴"));
    // The pasted copies become the selection.
    select(names);
}

QStringList TReportDesigner::checkAll()
{
    QStringList out;
    // First the checks that need only the template.
    for (const rpt::Problem &p : rpt::checkTemplate(fT))
        out.append(p.text());
    // A trial fill with the window's data finds names that do not exist.
    rpt::Document doc;
    rpt::FillOptions options;
    options.baseDir = QFileInfo(fFile).absolutePath();
    // The trial fill uses the template file's directory as its base directory; its document is
    // thrown away, only its problems are kept.
    rpt::fillReport(fT, fData, doc, options);
    for (const rpt::Problem &p : doc.problems)
        if (!out.contains(p.text()))
            out.append(p.text());
    return out;
}

bool TReportDesigner::editText(const QString &elementName)
{
    const rpt::Element *e = fT.findElement(elementName);
    // Only text and barcode elements have content to edit; others leave the double-click
    // unhandled.
    if (!e || (e->kind != rpt::ElementKind::Text && e->kind != rpt::ElementKind::Barcode))
        return false;
    TExpressionEditor editor(QStringLiteral("编辑“%1”的内容").arg(elementName), e->text, TExpressionEditor::Mode::Text,
                             fData, this);
    // A cancelled editor or unchanged text records nothing and returns false.
    if (ShowModal(&editor) != QDialog::Accepted || editor.value() == e->text)
        return false;
    // Selected first because editElements() changes the current selection, which may hold other
    // elements.
    select({elementName});
    const QString value = editor.value();
    editElements(QStringLiteral("内容"), [value](rpt::Element &el) { el.text = value; });
    return true;
}

bool TReportDesigner::save()
{
    QString reason;
    // On failure the stack stays unclean and the reason is shown.
    if (!rpt::saveTemplate(fT, fFile, &reason)) {
        ShowTiShi(QStringLiteral("模板保存失败：") + reason);
        return false;
    }
    // This step becomes the saved point: the title loses its star, and undoing past it marks the
    // template modified again.
    fUndo->setClean();
    fStatus->showMessage(QStringLiteral("已保存到 %1").arg(fFile), 5000);
    updateTitle();
    return true;
}

bool TReportDesigner::saveAs()
{
    QString file = CurrentUiHost().saveFileName(QStringLiteral("模板另存为"), QStringLiteral("报表模板|*.fr3"), fFile);
    if (file.isEmpty())
        return false;
    // Adds .fr3 unless the name already ends in it, ignoring case: "a.FR3" stays, "a.txt" becomes
    // "a.txt.fr3".
    if (QFileInfo(file).suffix().compare(QStringLiteral("fr3"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".fr3");
    const QString old = fFile;
    fFile = file;
    if (!save()) {
        // A failed save keeps the previous file name, so a later plain save goes to the old file.
        fFile = old;
        return false;
    }
    return true;
}

bool TReportDesigner::askToSave()
{
    // True means the window may close.
    if (!isModified())
        return true;
    // Declining to save still lets the window close.
    if (!ShowQueRen(QStringLiteral("模板已修改，要保存吗？")))
        return true; // the changes are dropped
    // A failed save returns false, so the window stays open with the changes.
    return save();
}

void TReportDesigner::closeEvent(QCloseEvent *event)
{
    // Set once the user has answered, so the later close steps do not ask a second time.
    if (!fClosing && !askToSave()) {
        event->ignore();
        return;
    }
    fClosing = true;
    QDialog::closeEvent(event);
}

void TReportDesigner::reject()
{
    // Escape and the dialog's reject path go through the same question as closing the window.
    if (!fClosing && !askToSave())
        return;
    fClosing = true;
    QDialog::reject();
}
