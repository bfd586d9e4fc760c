/*
 * Builds the condition panel of a report window: a period combo with start and end date edits,
 * settlement and audit state filters, three name-or-category sections, and a generate button below
 * a scroll area. Choosing a period item fills both date edits through ApplyPeriod, which uses
 * PeriodRange and Clock::Today. For Months and Years lists, SnapDate moves a date to the start or
 * end of its period, and fSnapping stops it from running again while it sets the date. Each click
 * on a section's check or radio buttons runs ApplyEnabling, which works out every control's
 * enabled state again from scratch. Pickers write names and category ids back into the Section,
 * and Conditions copies the current widget values into a TConditions value.
 */
#include "reports/ui/ConditionPanel.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "platform/DateEdit.h"
#include "platform/WindowFactories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The comparison items that every relation combo offers. RelationBox and PickName select an item
// by its text, so the 等于 item must be spelled exactly as it is here.
const QStringList Relations{QStringLiteral("包含"), QStringLiteral("不包含"), QStringLiteral("等于"),
                            QStringLiteral("不等于")};

// Makes a relation combo that starts on 等于 and has a fixed width of 70 pixels.
QComboBox *RelationBox(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(Relations);
    c->setCurrentText(QStringLiteral("等于"));
    c->setToolTip(QStringLiteral("查询条件"));
    c->setFixedWidth(70);
    return c;
}

// A small button whose click the caller connects to a picker.
QToolButton *PickButton(QWidget *parent, const QString &name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral(">"));
    return b;
}

// Creates a TDateEdit, returned through its QDateEdit base, with a calendar popup and the
// yyyy-MM-dd display format.
QDateEdit *DateEdit(QWidget *parent, const char *name)
{
    auto *d = new TDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Shows its whole content where there is room for it, and scrolls it where there is not.
class TConditionScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    // Asks for the content's own size hint, plus the frame on both sides and the width of a
    // vertical scroll bar, so the width stays the same whether or not the bar appears. The height
    // adds only the frames. For example, with NoFrame (frame width 0), a 300x500 content and a
    // 17-pixel bar, the hint is 317x500.
    QSize sizeHint() const override
    {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return content + QSize(2 * frameWidth() + verticalScrollBar()->sizeHint().width(), 2 * frameWidth());
    }
};

} // namespace

TConditionPanel::TConditionPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlTiaoJian"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    // On a low screen the conditions scroll and "生成报表" stays in sight below them.
    auto *scroll = new TConditionScroll(this);
    scroll->setObjectName(QStringLiteral("conditionScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width. The horizontal bar is turned off because sizeHint
    // already makes room for the vertical one.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *content = new QWidget(scroll);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *period = new QGridLayout;
    period->addWidget(new QLabel(QStringLiteral("业务日期"), this), 0, 0);
    cbb3 = new QComboBox(this);
    cbb3->setObjectName(QStringLiteral("cbb3"));
    period->addWidget(cbb3, 0, 1);
    period->addWidget(new QLabel(QStringLiteral("起日"), this), 1, 0);
    dtpQ = DateEdit(this, "dtpQ");
    period->addWidget(dtpQ, 1, 1);
    period->addWidget(new QLabel(QStringLiteral("止日"), this), 2, 0);
    dtpZ = DateEdit(this, "dtpZ");
    period->addWidget(dtpZ, 2, 1);
    period->setColumnStretch(1, 1);
    layout->addLayout(period);
    // Choosing a period item rewrites both dates. SetPeriodList blocks this signal while it
    // refills the list, then calls ApplyPeriod itself once.
    connect(cbb3, &QComboBox::currentIndexChanged, this, &TConditionPanel::ApplyPeriod);
    // editingFinished snaps a date that the user typed and then left. The dateChanged handlers
    // below snap only when SetPeriodList was given snapOnChange, and they also fire on the setDate
    // calls in ApplyPeriod.
    connect(dtpQ, &QDateEdit::editingFinished, this, [this] { SnapDate(dtpQ, true); });
    connect(dtpZ, &QDateEdit::editingFinished, this, [this] { SnapDate(dtpZ, false); });
    connect(dtpQ, &QDateEdit::dateChanged, this, [this] {
        if (fSnapOnChange)
            SnapDate(dtpQ, true);
    });
    connect(dtpZ, &QDateEdit::dateChanged, this, [this] {
        if (fSnapOnChange)
            SnapDate(dtpZ, false);
    });

    auto *states = new QGridLayout;
    fSettledCheck = new QCheckBox(QStringLiteral("账款状态"), this);
    fSettledCheck->setObjectName(QStringLiteral("settledCheck"));
    fSettled = new QComboBox(this);
    fSettled->setObjectName(QStringLiteral("settledState"));
    fSettled->addItems({QStringLiteral("已结清"), QStringLiteral("未结清")});
    fAuditCheck = new QCheckBox(QStringLiteral("审核状态"), this);
    fAuditCheck->setObjectName(QStringLiteral("auditCheck"));
    fAudit = new QComboBox(this);
    fAudit->setObjectName(QStringLiteral("auditState"));
    fAudit->addItems({QStringLiteral("已审核"), QStringLiteral("未审核")});
    states->addWidget(fSettledCheck, 0, 0);
    states->addWidget(fSettled, 0, 1);
    states->addWidget(fAuditCheck, 1, 0);
    states->addWidget(fAudit, 1, 1);
    states->setColumnStretch(1, 1);
    layout->addLayout(states);
    // Each state combo starts disabled and then follows its check box. Conditions reports the
    // check and the combo text separately.
    fSettled->setEnabled(false);
    fAudit->setEnabled(false);
    connect(fSettledCheck, &QCheckBox::toggled, fSettled, &QWidget::setEnabled);
    connect(fAuditCheck, &QCheckBox::toggled, fAudit, &QWidget::setEnabled);

    // The category table of each section. PickCategory reads it when the category picker is
    // clicked, so it only has to be set before any click.
    fSections[Customer].table = QStringLiteral("wldwfl");
    fSections[Handler].table = QStringLiteral("ygfl");
    fSections[Product].table = QStringLiteral("spfl");
    // Sections are built in TSection order. Only Product passes true and gets separate name and
    // model rows.
    layout->addWidget(BuildSection(fSections[Customer], "customer", QStringLiteral("往来单位"),
                                   QStringLiteral("单位名称"), QStringLiteral("单位分类"), false));
    layout->addWidget(BuildSection(fSections[Handler], "handler", QStringLiteral("经手人"),
                                   QStringLiteral("员工姓名"), QStringLiteral("员工分类"), false));
    layout->addWidget(BuildSection(fSections[Product], "product", QStringLiteral("商品资料"), QStringLiteral("商品"),
                                   QStringLiteral("商品分类"), true));

    // The content is set only after all sections are in its layout. The minimum width is then
    // fixed from the resulting hint, so the scroll area is never narrower than its widest row plus
    // the scroll bar.
    scroll->setWidget(content);
    scroll->setMinimumWidth(scroll->sizeHint().width());
    outer->addWidget(scroll);

    // "生成报表" sits 20 pixels below the last section shown.
    outer->addSpacing(8);
    fVoidNote = new QLabel(QStringLiteral("已作废的单据不列入统计"), this);
    fVoidNote->setObjectName(QStringLiteral("voidNote"));
    fVoidNote->setStyleSheet(QStringLiteral("color: #c00000;"));
    outer->addWidget(fVoidNote);
    btn5 = new QPushButton(QStringLiteral("生成报表"), this);
    btn5->setObjectName(QStringLiteral("btn5"));
    btn5->setDefault(true);
    btn5->setMinimumHeight(30);
    outer->addWidget(btn5);
    // The stretch takes up the extra height, so the button stays directly under the note instead
    // of being pushed to the bottom.
    outer->addStretch(1);
    // Enter in a name field produces the list, as the button does.
    for (Section &s : fSections)
        for (QLineEdit *e : {s.name, s.model})
            if (e)
                connect(e, &QLineEdit::returnPressed, btn5, &QPushButton::click);

    // The panel starts on the Presets list at 前1月 with no snapping, and SetPeriodList shows that
    // period's dates at once. No section check starts checked, so ApplyEnabling disables the inner
    // controls of every section.
    SetPeriodList(TPeriodList::Presets, QStringLiteral("前1月"));
    ApplyEnabling();
}

// Builds one section inside s.box and stores each widget pointer in s. Object names are the prefix
// plus a fixed suffix, so "customer" gives customerCheck, customerName and so on. The rows are:
// the title check across all four columns, the name rows, the category radio, the category row,
// and the sub-category check. Column 0 is a 14-pixel indent, and column 2, which holds the text
// fields, takes the extra width.
QWidget *TConditionPanel::BuildSection(Section &s, const char *prefix, const QString &title,
                                           const QString &nameRadio, const QString &categoryRadio, bool product)
{
    const auto name = [prefix](const char *suffix) { return QLatin1String(prefix) + QLatin1String(suffix); };
    s.box = new QWidget(this);
    s.box->setObjectName(name("Section"));
    auto *grid = new QGridLayout(s.box);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, 14);
    grid->setColumnStretch(2, 1);

    s.check = new QCheckBox(title, s.box);
    s.check->setObjectName(name("Check"));
    QFont bold = s.check->font();
    bold.setBold(true);
    s.check->setFont(bold);
    grid->addWidget(s.check, 0, 0, 1, 4);

    s.byName = new QRadioButton(nameRadio, s.box);
    s.byName->setObjectName(name("ByName"));
    s.byName->setChecked(true);
    s.byCategory = new QRadioButton(categoryRadio, s.box);
    s.byCategory->setObjectName(name("ByCategory"));
    int row = 1;
    s.relation = RelationBox(s.box, name("Relation"));
    s.name = new QLineEdit(s.box);
    s.name->setObjectName(name("Name"));
    s.pick = PickButton(s.box, name("Pick"));
    // In the product layout, the pick button shares the radio's row, and a nested grid holds a
    // check, relation and field for the name and for the model.
    if (product) {
        grid->addWidget(s.byName, row, 0, 1, 3);
        grid->addWidget(s.pick, row++, 3);
        // nameCheck and modelCheck are created only here. EnableSection, Read and the
        // returnPressed loop test them (or model) for null to tell the product section apart.
        s.nameCheck = new QCheckBox(QStringLiteral("品名"), s.box);
        s.nameCheck->setObjectName(name("NameCheck"));
        s.nameCheck->setChecked(true);
        s.modelCheck = new QCheckBox(QStringLiteral("型号"), s.box);
        s.modelCheck->setObjectName(name("ModelCheck"));
        s.modelRelation = RelationBox(s.box, name("ModelRelation"));
        s.model = new QLineEdit(s.box);
        s.model->setObjectName(name("Model"));
        auto *names = new QGridLayout;
        names->setContentsMargins(0, 0, 0, 0);
        names->setHorizontalSpacing(4);
        names->addWidget(s.nameCheck, 0, 0);
        names->addWidget(s.relation, 0, 1);
        names->addWidget(s.name, 0, 2);
        names->addWidget(s.modelCheck, 1, 0);
        names->addWidget(s.modelRelation, 1, 1);
        names->addWidget(s.model, 1, 2);
        names->setColumnStretch(2, 1);
        grid->addLayout(names, row++, 1, 1, 3);
        // These are connected to clicked, not toggled, so setChecked in code does not run
        // ApplyEnabling. This is why PickName calls EnableSection itself.
        for (QCheckBox *c : {s.nameCheck, s.modelCheck})
            connect(c, &QCheckBox::clicked, this, &TConditionPanel::ApplyEnabling);
    } else {
        grid->addWidget(s.byName, row++, 0, 1, 4);
        grid->addWidget(s.relation, row, 1);
        grid->addWidget(s.name, row, 2);
        grid->addWidget(s.pick, row++, 3);
    }
    grid->addWidget(s.byCategory, row++, 0, 1, 4);
    // The category is compared for equality only; the box just says so.
    s.categoryRelation = RelationBox(s.box, name("CategoryRelation"));
    s.categoryRelation->setEnabled(false);
    s.category = new QLineEdit(s.box);
    s.category->setObjectName(name("Category"));
    // The category text is set only by PickCategory, which also sets the ids that Read passes on.
    s.category->setReadOnly(true);
    s.categoryPick = PickButton(s.box, name("CategoryPick"));
    grid->addWidget(s.categoryRelation, row, 1);
    grid->addWidget(s.category, row, 2);
    grid->addWidget(s.categoryPick, row++, 3);
    s.subCategories = new QCheckBox(QStringLiteral("含子分类"), s.box);
    s.subCategories->setObjectName(name("SubCategories"));
    grid->addWidget(s.subCategories, row, 1, 1, 3);

    // Uses clicked for the same reason as the product checks. A programmatic change has to call
    // ApplyEnabling or EnableSection itself.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{s.check, s.byName, s.byCategory})
        connect(b, &QAbstractButton::clicked, this, &TConditionPanel::ApplyEnabling);
    // Works out the section's TSection from its address in fSections, because PickName takes the
    // enum. Any address other than the first two is treated as Product.
    const TSection which = &s == &fSections[Customer] ? Customer : &s == &fSections[Handler] ? Handler : Product;
    connect(s.pick, &QToolButton::clicked, this, [this, which] { PickName(which); });
    // Captures s by reference. It refers into the fSections member, which lives as long as the
    // panel and its connections.
    connect(s.categoryPick, &QToolButton::clicked, this, [this, &s] { PickCategory(s); });
    return s.box;
}

// Stores the list kind and the snap flag first, because ApplyPeriod and any SnapDate it triggers
// read them. Signals are blocked while the combo is refilled, so clear and addItems do not run
// ApplyPeriod on items in between. If startItem is not in the new list, the first item stays
// chosen.
void TConditionPanel::SetPeriodList(TPeriodList list, const QString &startItem, bool snapOnChange)
{
    fPeriods = list;
    fSnapOnChange = snapOnChange;
    {
        const QSignalBlocker block(cbb3);
        cbb3->clear();
        cbb3->addItems(PeriodItems(list));
        cbb3->setCurrentText(startItem);
    }
    ApplyPeriod();
}

void TConditionPanel::SetSectionVisible(TSection section, bool visible)
{
    // The scroll area is found by the object name set in the constructor. If it is not found, the
    // section's visibility still changes.
    fSections[section].box->setVisible(visible);
    // The scrolled conditions ask for the room they need now.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("conditionScroll")))
        scroll->updateGeometry();
}

// Uses isHidden rather than isVisible. isVisible is also false while the panel itself is not
// shown, but isHidden reflects only an explicit hide.
bool TConditionPanel::SectionVisible(TSection section) const
{
    return !fSections[section].box->isHidden();
}

// When PeriodRange returns false, both dates stay as they were. The setDate calls emit
// dateChanged, and that snaps the dates when fSnapOnChange is set.
void TConditionPanel::ApplyPeriod()
{
    QDate first, last;
    if (!PeriodRange(fPeriods, cbb3->currentText(), Clock::Today(), first, last))
        return;
    dtpQ->setDate(first);
    dtpZ->setDate(last);
}

// Calls Clock::Today again, so a window left open into a new day gets that day's period.
void TConditionPanel::Refresh()
{
    ApplyPeriod();
    ApplyEnabling();
    setFocus();
}

// Presets dates are kept as they were set. Months snaps to MonthStart or MonthEnd, and any other
// list to YearStart or YearEnd. For example, with Months a start date on the 17th becomes the 1st
// of that month, and an end date becomes that month's last day.
void TConditionPanel::SnapDate(QDateEdit *edit, bool start)
{
    if (fSnapping || fPeriods == TPeriodList::Presets)
        return;
    const QDate d = edit->date();
    QDate snapped;
    if (fPeriods == TPeriodList::Months)
        snapped = start ? MonthStart(d) : MonthEnd(d);
    else
        snapped = start ? YearStart(d) : YearEnd(d);
    // A date already on its boundary returns early, which avoids a setDate call and the signals it
    // emits.
    if (snapped == d)
        return;
    // Setting the date would call this again.
    fSnapping = true;
    edit->setDate(snapped);
    fSnapping = false;
}

void TConditionPanel::ApplyEnabling()
{
    for (Section &s : fSections)
        EnableSection(s);
}

// Derives every enabled state from the section check, the chosen radio and, for products, the name
// and model checks. For example, with the section checked, byName chosen, nameCheck on and
// modelCheck off: pick, both small checks, relation and name are enabled, while modelRelation,
// model and the category controls are disabled. categoryRelation is never changed here, so it
// stays disabled as BuildSection left it.
void TConditionPanel::EnableSection(Section &s)
{
    const bool on = s.check->isChecked();
    const bool byName = on && s.byName->isChecked();
    const bool byCategory = on && s.byCategory->isChecked();
    s.byName->setEnabled(on);
    s.byCategory->setEnabled(on);
    s.pick->setEnabled(byName);
    if (s.nameCheck) {
        s.nameCheck->setEnabled(byName);
        s.modelCheck->setEnabled(byName);
        s.relation->setEnabled(byName && s.nameCheck->isChecked());
        s.name->setEnabled(byName && s.nameCheck->isChecked());
        s.modelRelation->setEnabled(byName && s.modelCheck->isChecked());
        s.model->setEnabled(byName && s.modelCheck->isChecked());
    } else {
        s.relation->setEnabled(byName);
        s.name->setEnabled(byName);
    }
    s.category->setEnabled(byCategory);
    s.categoryPick->setEnabled(byCategory);
    s.subCategories->setEnabled(byCategory);
}

// When ChooseRecord returns true, one field from row 0 of the returned packet goes into the name
// field. For products, both checks are set, both relations go to 等于 and both fields are filled.
// EnableSection then runs because setChecked does not emit clicked.
void TConditionPanel::PickName(TSection which)
{
    Section &s = fSections[which];
    TDataPacket row;
    if (which == Customer) {
        if (ChooseRecord(TRecordKind::Partner, nullptr, row))
            s.name->setText(row.Value(0, QStringLiteral("dwmc")).toString());
    } else if (which == Handler) {
        if (ChooseRecord(TRecordKind::Employee, nullptr, row))
            s.name->setText(row.Value(0, QStringLiteral("ygxm")).toString());
    } else if (ChooseRecord(TRecordKind::Product, nullptr, row)) {
        s.nameCheck->setChecked(true);
        s.modelCheck->setChecked(true);
        s.relation->setCurrentText(QStringLiteral("等于"));
        s.modelRelation->setCurrentText(QStringLiteral("等于"));
        s.name->setText(row.Value(0, QStringLiteral("spmc")).toString());
        s.model->setText(row.Value(0, QStringLiteral("xhgg")).toString());
        EnableSection(s);
    }
}

// Passes the section's table and its current categoryId. If the choice is cancelled, the section
// is left as it was.
void TConditionPanel::PickCategory(Section &s)
{
    TCategoryChoice r;
    if (!ChooseCategory(window(), s.table, s.categoryId, r))
        return;
    // A choice with an empty ID shows a message and leaves the earlier category in place.
    if (r.ID.isEmpty()) {
        ShowTiShi(QStringLiteral("所选择分类为：(所有) ，请选择一个有效的分类，在为所有分类时，则无须选择按分类查看！"));
        return;
    }
    s.category->setText(r.Path);
    s.categoryId = r.ID;
    // The picker repeats the chosen category at the end; the condition needs each number once.
    QStringList ids = r.ChildFenLeiJi.split(u',');
    // For example, "12,15,7" becomes "12,15". A single id is kept, and an empty list string splits
    // into one empty item, which leaves categoryIds empty.
    if (ids.size() > 1)
        ids.removeLast();
    s.categoryIds = ids.join(u',');
}

// Copies one section's values whether or not it is checked, so the caller decides by checked and
// byName. Outside the product section, the name is always marked as used and model keeps its
// default.
TNameOrCategory TConditionPanel::Read(const Section &s) const
{
    TNameOrCategory t;
    t.visible = !s.box->isHidden();
    t.checked = s.check->isChecked();
    t.byName = s.byName->isChecked();
    t.name = {s.nameCheck ? s.nameCheck->isChecked() : true, s.relation->currentText(), s.name->text()};
    if (s.modelCheck)
        t.model = {s.modelCheck->isChecked(), s.modelRelation->currentText(), s.model->text()};
    t.categoryId = s.categoryId;
    t.categoryPath = s.category->text();
    t.categoryIds = s.categoryIds;
    t.subCategories = s.subCategories->isChecked();
    return t;
}

// Reports the state texts even when their checks are off. bySettlement and byAudit say whether the
// texts apply.
TConditions TConditionPanel::Conditions() const
{
    TConditions t;
    t.fromDay = dtpQ->date();
    t.toDay = dtpZ->date();
    t.bySettlement = fSettledCheck->isChecked();
    t.settlementText = fSettled->currentText();
    t.byAudit = fAuditCheck->isChecked();
    t.auditText = fAudit->currentText();
    t.customer = Read(fSections[Customer]);
    t.handler = Read(fSections[Handler]);
    t.product = Read(fSections[Product]);
    return t;
}

// Only sections that are checked and searching by name are changed. The upper-cased text stays in
// the field for the user to see.
void TConditionPanel::UpperCaseNames()
{
    for (TSection s : {Customer, Handler})
        if (fSections[s].check->isChecked() && fSections[s].byName->isChecked())
            fSections[s].name->setText(fSections[s].name->text().toUpper());
}
