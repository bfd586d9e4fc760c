/*
 * Defines the three concrete edit windows, for products, business partners and employees, on top
 * of the shared edit frame. Each constructor lays out its rows in screen order. Each window
 * supplies FillCtrls to copy the loaded record into the fields, BeforeSaveCheck to trim all text
 * and require the name, and SetSaveSql to gather the fields into a value record and build an
 * insert or an update. The product and partner windows add a price-history tab reached with F6. At
 * the end, a kind is mapped to its maker function, and OpenRecordEditor creates a window through
 * that maker, hands it the mode, key, opener and category preset, and shows it modally.
 */
#include "masterdata/ui/ZiLiaoXinXi.h"

#include "data/YqClasses.h"
#include "platform/WindowFactories.h"
#include "platform/DateEdit.h"
#include "platform/WidgetText.h"
#include "common/Clock.h"
#include "common/Common.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

QString text(const QLineEdit *e)
{
    return e->text();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Products

TFrmSangPinZiLiaoXinXi::TFrmSangPinZiLiaoXinXi(QWidget *parent) : TFrmJiBenZiLiaoXinXiBase(TMasterKind::Products, parent)
{
    setObjectName(QStringLiteral("FrmSangPinZiLiaoXinXi"));
    // The category row comes first so that it sits at the top of the form; AddRow appends rows in
    // call order.
    addCategoryRow();
    EdtJianMa = AddEdit(QStringLiteral("简码"), "EdtJianMa", 50);
    edtSpmc = AddEdit(QStringLiteral("商品名称"), "edtSpmc", 50);
    edtXhgg = AddEdit(QStringLiteral("型号规格"), "edtXhgg", 50);
    EdtDanWei = AddEdit(QStringLiteral("单位"), "EdtDanWei", 10);
    EdtDj = AddEdit(QStringLiteral("单价"), "EdtDj", 0);
    // A price takes a sign, digits and one point, within what the column holds (18 digits, 4 of
    // them decimals); a letter or an overlong number would otherwise be saved as a price of 0.
    EdtDj->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[+-]?0*\\d{0,14}(\\.\\d{0,4})?")), EdtDj));
    EdtDj->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Under the pattern, "-12.5" and "007.1250" can be typed, but "1.23456", with five decimals,
    // cannot. On leaving the field, the text passes through PriceText, the same formatting that
    // SetDefaults and SetSaveSql use.
    connect(EdtDj, &QLineEdit::editingFinished, this, [this] { EdtDj->setText(PriceText(EdtDj->text())); });
    edtBz = AddEdit(QStringLiteral("备注"), "edtBz", 50);
    // The tab is built once per window. It stays empty in the add modes, because FillCtrls only
    // points it at a product when not adding.
    fPriceHistory = MakePriceHistoryTab(TPriceHistoryOf::Product, this);
    AddPage(fPriceHistory, QStringLiteral("历史价格"), Qt::Key_F6);
}

void TFrmSangPinZiLiaoXinXi::SetDefaults()
{
    // Plain add shows a zero price; in the other modes FillCtrls overwrites it.
    EdtDj->setText(PriceText(QStringLiteral("0")));
}

bool TFrmSangPinZiLiaoXinXi::FillCtrls()
{
    // Every listed column must be in the result, or LoadRecord reports the missing name and the
    // window closes.
    if (!LoadRecord(QStringLiteral("fun_spxq"),
                    {QStringLiteral("jm"), QStringLiteral("spmc"), QStringLiteral("xhgg"), QStringLiteral("dw"),
                     QStringLiteral("dj"), QStringLiteral("bz")}))
        return false;
    EdtJianMa->setText(Field(QStringLiteral("jm")));
    edtSpmc->setText(Field(QStringLiteral("spmc")));
    edtXhgg->setText(Field(QStringLiteral("xhgg")));
    EdtDanWei->setText(Field(QStringLiteral("dw")));
    const QVariant dj = ClientDataSet1.Value(0, QStringLiteral("dj"));
    // A price that cannot be read as a Decimal shows as a default-constructed Decimal. The number
    // of decimals comes from the system setting for unit prices.
    EdtDj->setText(FormatXiaoSu(XtszInfo.DanJiaXiaoSu, dj.canConvert<Decimal>() ? dj.value<Decimal>() : Decimal()));
    edtBz->setText(Field(QStringLiteral("bz")));
    showLoadedCategory();
    // A copy being added has no history of its own yet.
    if (!IsAddMode())
        fPriceHistory->SetProduct(Field(QStringLiteral("spmc")), Field(QStringLiteral("xhgg")));
    return true;
}

bool TFrmSangPinZiLiaoXinXi::BeforeSaveCheck()
{
    // Trimming first means a name made only of spaces counts as empty.
    TrimAllText(this);
    if (edtSpmc->text().isEmpty()) {
        ShowTiShi(QStringLiteral("商品名称不能为空！"));
        edtSpmc->setFocus();
        return false;
    }
    return true;
}

QStringList TFrmSangPinZiLiaoXinXi::SetSaveSql()
{
    // The price goes through PriceText here as well, so the saved text does not depend on whether
    // editingFinished has run.
    const TSpzlValues v{text(edtSpmc), text(edtXhgg), text(EdtDanWei), PriceText(text(EdtDj)),
                        text(edtBz),   categoryNumber(), text(EdtJianMa)};
    if (IsAddMode()) {
        // Add and copy-add both take a fresh key, so a copy never overwrites its source; the key
        // is kept in IDValue for the refresh query.
        IDValue = Clock::NewKey();
        return {SpzlInsertSql(IDValue, v)};
    }
    if (DanJuXianShiFangShi == zlmModify)
        return {SpzlUpdateSql(IDValue, v)};
    // This is reached in view mode and with any unknown mode. The empty list makes SaveToDb return
    // false without a further message.
    ShowTiShi(QStringLiteral("传入参数错误，无法获得sql！"));
    return {};
}

// ---------------------------------------------------------------------------------------------
// Business partners

TFrmWangLaiDanWeiXinXi::TFrmWangLaiDanWeiXinXi(QWidget *parent) : TFrmJiBenZiLiaoXinXiBase(TMasterKind::Partners, parent)
{
    setObjectName(QStringLiteral("FrmWangLaiDanWeiXinXi"));
    addCategoryRow();
    EdtJianMa = AddEdit(QStringLiteral("简码"), "EdtJianMa", 50);
    edtDwmc = AddEdit(QStringLiteral("单位名称"), "edtDwmc", 50);
    edtLxr = AddEdit(QStringLiteral("联系人"), "edtLxr", 10);
    edtLxdh = AddEdit(QStringLiteral("联系电话"), "edtLxdh", 50);
    EdtCz = AddEdit(QStringLiteral("传真"), "EdtCz", 20);
    edtLxdz = AddEdit(QStringLiteral("联系地址"), "edtLxdz", 50);
    edtKhh = AddEdit(QStringLiteral("开户行"), "edtKhh", 50);
    EdtDzyx = AddEdit(QStringLiteral("电子邮箱"), "EdtDzyx", 50);
    edtZh = AddEdit(QStringLiteral("账号"), "edtZh", 50);
    edtSh = AddEdit(QStringLiteral("税号"), "edtSh", 50);
    edtBz = AddEdit(QStringLiteral("备注"), "edtBz", 50);
    fPriceHistory = MakePriceHistoryTab(TPriceHistoryOf::Customer, this);
    AddPage(fPriceHistory, QStringLiteral("历史价格"), Qt::Key_F6);
}

bool TFrmWangLaiDanWeiXinXi::FillCtrls()
{
    // One table drives both the required-column list and the copying into the edits, so a field
    // added here is checked and filled together.
    const QList<std::pair<const char *, QLineEdit *>> fields{
        {"jm", EdtJianMa}, {"dwmc", edtDwmc}, {"lxr", edtLxr}, {"lxdh", edtLxdh}, {"cz", EdtCz},   {"lxdz", edtLxdz},
        {"khh", edtKhh},   {"dzyx", EdtDzyx}, {"zh", edtZh},   {"sh", edtSh},     {"bz", edtBz}};
    QStringList columns;
    for (const auto &f : fields)
        columns << QString::fromLatin1(f.first);
    if (!LoadRecord(QStringLiteral("fun_wldwxq"), columns))
        return false;
    for (const auto &f : fields)
        f.second->setText(Field(QString::fromLatin1(f.first)));
    showLoadedCategory();
    // The history is looked up by the partner's name, not by its key.
    if (!IsAddMode())
        fPriceHistory->SetCustomer(Field(QStringLiteral("dwmc")));
    return true;
}

bool TFrmWangLaiDanWeiXinXi::BeforeSaveCheck()
{
    TrimAllText(this);
    if (edtDwmc->text().isEmpty()) {
        ShowTiShi(QStringLiteral("单位名称不能为空！"));
        edtDwmc->setFocus();
        return false;
    }
    EdtJianMa->setFocus();
    return true;
}

QStringList TFrmWangLaiDanWeiXinXi::SetSaveSql()
{
    // The initialisation is positional: each entry fills the TWldwzlValues member in the same
    // position, which is not the screen order.
    const TWldwzlValues v{text(edtDwmc), text(edtKhh),  text(edtZh),   text(edtSh),
                          text(edtLxr),  text(edtLxdh), text(EdtCz),   text(edtLxdz),
                          text(EdtDzyx), text(edtBz),   categoryNumber(), text(EdtJianMa)};
    if (IsAddMode()) {
        IDValue = Clock::NewKey();
        return {WldwzlInsertSql(IDValue, v)};
    }
    if (DanJuXianShiFangShi == zlmModify)
        return {WldwzlUpdateSql(IDValue, v)};
    ShowTiShi(QStringLiteral("传入参数错误，无法获得sql！"));
    return {};
}

// ---------------------------------------------------------------------------------------------
// Employees

namespace {

// A date picker that can also show "no date": its lowest date stands for an empty column.
QDateEdit *datePicker(QWidget *parent, const char *name)
{
    // The display format ignores the locale, so dates always read as year-month-day.
    auto *d = new TDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows the special text, a single space, whenever the value equals the minimum, so
    // 1900-01-01 serves as the empty date.
    d->setSpecialValueText(QStringLiteral(" "));
    // New records start on today's date; after a continued add, DelSelfText resets the dates to
    // blank instead.
    d->setDate(Clock::Today());
    return d;
}

QDate pickedDate(const QDateEdit *d)
{
    // As a result, a stored date of 1900-01-01 is saved back as no date.
    return d->date() == d->minimumDate() ? QDate() : d->date();
}

void setPickedDate(QDateEdit *d, const QDate &value)
{
    // An invalid date, such as a null column read through toDate, is shown as blank.
    d->setDate(value.isValid() ? value : d->minimumDate());
}

} // namespace

TFrmYuanGonZiLiaoXinXi::TFrmYuanGonZiLiaoXinXi(QWidget *parent) : TFrmJiBenZiLiaoXinXiBase(TMasterKind::Employees, parent)
{
    setObjectName(QStringLiteral("FrmYuanGonZiLiaoXinXi"));
    addCategoryRow();
    EdtJianMa = AddEdit(QStringLiteral("简码"), "EdtJianMa", 50);
    EdtYgxm = AddEdit(QStringLiteral("员工姓名"), "EdtYgxm", 16);
    cbbXb = new QComboBox(pnl3);
    cbbXb->setObjectName(QStringLiteral("cbbXb"));
    // The item order is fixed, and FillCtrls relies on it for its fallback.
    cbbXb->addItems({QStringLiteral("男"), QStringLiteral("女")});
    AddRow(QStringLiteral("性别"), cbbXb);
    dtp1 = datePicker(pnl3, "dtp1");
    AddRow(QStringLiteral("出生日期"), dtp1);
    dtp2 = datePicker(pnl3, "dtp2");
    AddRow(QStringLiteral("入企日期"), dtp2);
    edtSfzh = AddEdit(QStringLiteral("身份证号"), "edtSfzh", 18);
    EdtSjhm = AddEdit(QStringLiteral("手机号码"), "EdtSjhm", 11);
    // The column holds 50 characters; few addresses fit in 11.
    EdtDzyj = AddEdit(QStringLiteral("电子邮件"), "EdtDzyj", 50);
    edtBz = AddEdit(QStringLiteral("备注"), "edtBz", 50);
}

bool TFrmYuanGonZiLiaoXinXi::FillCtrls()
{
    if (!LoadRecord(QStringLiteral("fun_ygxxxq"),
                    {QStringLiteral("jm"), QStringLiteral("ygxm"), QStringLiteral("xb"), QStringLiteral("csrq"),
                     QStringLiteral("rqrq"), QStringLiteral("sfzh"), QStringLiteral("sjhm"), QStringLiteral("dzyj"),
                     QStringLiteral("bz")}))
        return false;
    EdtJianMa->setText(Field(QStringLiteral("jm")));
    EdtYgxm->setText(Field(QStringLiteral("ygxm")));
    // For example, a stored "女" selects index 1, while an empty or unknown value selects index 0,
    // which is 男.
    const int xb = cbbXb->findText(Field(QStringLiteral("xb")));
    cbbXb->setCurrentIndex(xb >= 0 ? xb : 0);
    setPickedDate(dtp1, ClientDataSet1.Value(0, QStringLiteral("csrq")).toDate());
    setPickedDate(dtp2, ClientDataSet1.Value(0, QStringLiteral("rqrq")).toDate());
    edtSfzh->setText(Field(QStringLiteral("sfzh")));
    EdtSjhm->setText(Field(QStringLiteral("sjhm")));
    EdtDzyj->setText(Field(QStringLiteral("dzyj")));
    edtBz->setText(Field(QStringLiteral("bz")));
    showLoadedCategory();
    return true;
}

bool TFrmYuanGonZiLiaoXinXi::BeforeSaveCheck()
{
    TrimAllText(this);
    if (EdtYgxm->text().isEmpty()) {
        ShowTiShi(QStringLiteral("员工姓名不能为空！"));
        EdtYgxm->setFocus();
        return false;
    }
    EdtJianMa->setFocus();
    return true;
}

QStringList TFrmYuanGonZiLiaoXinXi::SetSaveSql()
{
    // Sex is taken as the combo's text, which stays empty after DelSelfText until a choice is made
    // again. The dates go in as QDate values and are invalid when blank.
    const TYgzlValues v{text(EdtYgxm),        cbbXb->currentText(), pickedDate(dtp1), pickedDate(dtp2),
                        text(edtSfzh),        text(EdtSjhm),        text(EdtDzyj),    text(edtBz),
                        categoryNumber(),     text(EdtJianMa)};
    if (IsAddMode()) {
        IDValue = Clock::NewKey();
        return {YgzlInsertSql(IDValue, v)};
    }
    if (DanJuXianShiFangShi == zlmModify)
        return {YgzlUpdateSql(IDValue, v)};
    ShowTiShi(QStringLiteral("传入参数错误，无法获得sql！"));
    return {};
}

void TFrmYuanGonZiLiaoXinXi::DelSelfText()
{
    TFrmJiBenZiLiaoXinXiBase::DelSelfText();
    // The next employee starts without a sex chosen, and without dates: clearing a date edit's
    // text only blanks its current section.
    cbbXb->setCurrentIndex(-1);
    setPickedDate(dtp1, QDate());
    setPickedDate(dtp2, QDate());
}

// ---------------------------------------------------------------------------------------------

TFrmJiBenZiLiaoXinXiBase *NewSangPinZiLiaoXinXi(QWidget *owner)
{
    return new TFrmSangPinZiLiaoXinXi(owner);
}

TFrmJiBenZiLiaoXinXiBase *NewWangLaiDanWeiXinXi(QWidget *owner)
{
    return new TFrmWangLaiDanWeiXinXi(owner);
}

TFrmJiBenZiLiaoXinXiBase *NewYuanGonZiLiaoXinXi(QWidget *owner)
{
    return new TFrmYuanGonZiLiaoXinXi(owner);
}

TXinXiFrmClass MasterEditWindow(TMasterKind kind)
{
    // Employees, and any value outside the listed kinds, get the employee maker.
    switch (kind) {
    case TMasterKind::Products:
        return NewSangPinZiLiaoXinXi;
    case TMasterKind::Partners:
        return NewWangLaiDanWeiXinXi;
    case TMasterKind::Employees:
        break;
    }
    return NewYuanGonZiLiaoXinXi;
}

void OpenRecordEditor(TXinXiFrmClass XinXiFrmClass, QWidget *owner, TRecordMode mode, const QString &id,
                     quintptr CmdFormHwnd, const QString &lbbh, const QString &lbPath)
{
    // The maker passes the owner on as the form's parent.
    TFrmJiBenZiLiaoXinXiBase *form = XinXiFrmClass(owner);
    // All of these must be set before ShowModalForm, because the first showEvent reads them.
    form->DanJuXianShiFangShi = mode;
    form->IDValue = id;
    form->CmdFormHwnd = CmdFormHwnd;
    form->CurentLbbh = lbbh;
    form->CurentLbPath = lbPath;
    // ShowModalForm deletes the form when the modal loop ends, so nothing may keep a pointer to
    // it.
    ShowModalForm(form);
}
