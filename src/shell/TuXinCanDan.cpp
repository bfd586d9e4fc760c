/*
 * Builds the picture menu: a header, a column of page selectors and a tab widget whose pages are
 * small flow charts of picture buttons joined by lines. TMenuPage keeps its nodes at fractional
 * grid cells and its links as pairs of node indices. It places the widgets on every add and
 * resize, and paints the links behind them. Most buttons mirror a main-window action, found by
 * name, for both their enabled state and their click; the "new" buttons check a permission and
 * open an editor themselves. Selectors and tabs both lead to ActivePage.
 */
#include "shell/TuXinCanDan.h"

#include "common/Common.h"
#include "data/YqClasses.h"
#include "documents/ui/SonHuoDanXinXi.h"
#include "masterdata/MasterRecords.h"
#include "shell/Vendor.h"
#include "shell/ZuCuangKou.h"
#include "users/Operators.h"
#include "data/User.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fill of the selector for the page being shown.
const QColor kActive(255, 255, 128);
// Fill of the other selectors; paintEvent compares against this colour to decide whether hover
// lightens.
const QColor kInactive(228, 228, 228);
const QColor kLink(0x9a, 0xae, 0xc6);

// One grid cell of a chart page. A node at column c, row r is centred in its cell, and a
// fractional c or r places it between cells.
constexpr int kCellWidth = 170;
constexpr int kCellHeight = 132;
// Side of the picture inside a menu button.
constexpr int kButtonIcon = 56;
// Side of a decoration label, which has no caption under it.
constexpr int kDecorationIcon = 84;
// Lines meet a picture button at the middle of its picture, this far above the button's middle.
constexpr int kIconAboveCentre = 13;

} // namespace

// ---------------------------------------------------------------------------------------------
// Page selectors

TMenuPanel::TMenuPanel(const QString &caption, QWidget *parent) : QAbstractButton(parent), fColour(kInactive)
{
    setText(caption);
    // Strong focus lets Tab reach the selectors; paintEvent draws a dotted ring around the one
    // that has focus.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(15);
    f.setBold(true);
    setFont(f);
}

void TMenuPanel::SetColour(const QColor &colour)
{
    // Repaints at once, because the fill is only read in paintEvent.
    fColour = colour;
    update();
}

QSize TMenuPanel::sizeHint() const
{
    return {150, 46};
}

void TMenuPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the rectangle half a pixel inwards so the 1-pixel border lands on whole pixels instead
    // of blurring across two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QColor(0xb8, 0xb8, 0xb8));
    // Hover lightens only an inactive selector; the highlighted one keeps its colour.
    p.setBrush(underMouse() && fColour == kInactive ? fColour.lighter(104) : fColour);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(QColor(0x33, 0x33, 0x33));
    // The caption starts 14 pixels in from the left edge and is centred vertically.
    p.drawText(r.adjusted(14, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 3, 3);
    }
}

// ---------------------------------------------------------------------------------------------
// Flow-chart pages

TMenuPage::TMenuPage(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// Returns the node's index in fNodes, which AddLink takes; indices start at 0 and follow the order
// of adding.
int TMenuPage::AddNode(QWidget *node, qreal column, qreal row)
{
    fNodes.append({node, column, row});
    // Places every node again, because a new node can widen the grid and move all the others.
    place();
    return int(fNodes.size()) - 1;
}

void TMenuPage::AddLink(int from, int to, bool arrow)
{
    // From and To are not checked here; paintEvent indexes fNodes with them directly.
    fLinks.append({from, to, arrow});
    update();
}

// The chart's extent is the largest column and row plus one, so a node at row 0.5 counts as
// reaching row 1.5.
void TMenuPage::place()
{
    qreal columns = 0, rows = 0;
    for (const Node &n : fNodes) {
        columns = qMax(columns, n.Column + 1);
        rows = qMax(rows, n.Row + 1);
    }
    // The chart sits in the middle across and a little above the middle down.
    const qreal left = (width() - columns * kCellWidth) / 2;
    // Dividing the free height by 2.5 rather than 2 leaves less space above than below, and never
    // less than 24 pixels. For example, a height of 600 with 3 rows gives (600 − 396) / 2.5 =
    // 81.6.
    const qreal top = qMax<qreal>(24, (height() - rows * kCellHeight) / 2.5);
    for (const Node &n : fNodes) {
        // Buttons and decorations have fixed sizes, so the size hint is their actual size.
        const QSize size = n.Widget->sizeHint();
        QPointF centre(left + (n.Column + 0.5) * kCellWidth, top + (n.Row + 0.5) * kCellHeight);
        // A decoration sits level with the pictures of the buttons, not with their middles.
        if (!qobject_cast<QToolButton *>(n.Widget))
            centre.ry() -= kIconAboveCentre;
        // Centres the widget on the point, rounded to whole pixels.
        n.Widget->setGeometry(QRect(QPoint(qRound(centre.x() - size.width() / 2.0), qRound(centre.y() - size.height() / 2.0)),
                                    size));
    }
    // The lines follow the new positions only when the page repaints.
    update();
}

void TMenuPage::resizeEvent(QResizeEvent *)
{
    place();
}

void TMenuPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen line(kLink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Where lines meet a node: the middle of its picture.
    auto box = [this](int node) {
        // A button's picture sits above the middle of its box, so the box is moved up; a
        // decoration's picture fills its label, so its box stays.
        const QWidget *w = fNodes[node].Widget;
        QRectF r = w->geometry();
        if (qobject_cast<const QToolButton *>(w))
            r.translate(0, -kIconAboveCentre);
        return r;
    };
    for (const Link &link : fLinks) {
        const QRectF a = box(link.From);
        const QRectF b = box(link.To);
        QPainterPath path;
        QPointF end, direction;
        // Centres less than a pixel apart count as one column; every other pair is drawn from the
        // left node to the right one.
        if (qAbs(a.center().x() - b.center().x()) < 1) {
            // One above the other.
            const bool down = b.center().y() > a.center().y();
            // Lines start and end 4 pixels away from the boxes so they do not touch the pictures.
            path.moveTo(a.center().x(), down ? a.bottom() + 4 : a.top() - 4);
            end = QPointF(b.center().x(), down ? b.top() - 4 : b.bottom() + 4);
            path.lineTo(end);
            direction = QPointF(0, down ? 1 : -1);
        } else {
            // Out of the right side, across at the middle between the two, into the left side.
            const QPointF start(a.right() + 6, a.center().y());
            // Leaves a gap of 6 pixels at each side.
            end = QPointF(b.left() - 6, b.center().y());
            const qreal middle = (start.x() + end.x()) / 2;
            path.moveTo(start);
            // Nodes at the same height get a straight line. Otherwise the line turns up or down at
            // the midpoint, with two rounded corners.
            if (qAbs(start.y() - end.y()) >= 1) {
                // The corner radius is 8 pixels, or half the rise when that is smaller. A rise of
                // 10 gives 5, so the two corners meet without overlapping.
                const qreal bend = qMin<qreal>(8, qAbs(start.y() - end.y()) / 2);
                const qreal sign = end.y() > start.y() ? 1 : -1;
                path.lineTo(middle - bend, start.y());
                path.quadTo(middle, start.y(), middle, start.y() + sign * bend);
                path.lineTo(middle, end.y() - sign * bend);
                path.quadTo(middle, end.y(), middle + bend, end.y());
            }
            path.lineTo(end);
            direction = QPointF(1, 0);
        }
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        if (link.Arrow) {
            // The direction turned a quarter turn, used for the width of the arrowhead.
            const QPointF normal(-direction.y(), direction.x());
            const QPointF back = end - direction * 9;
            p.setPen(Qt::NoPen);
            p.setBrush(kLink);
            // The arrowhead is 9 pixels long and 10 wide. Its tip reaches 1.5 pixels past the end
            // of the line so it covers the line's round cap.
            p.drawPolygon(QPolygonF({end + direction * 1.5, back + normal * 5, back - normal * 5}));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The menu window

TFrmTuXinCanDan::TFrmTuXinCanDan(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmTuXinCanDan"));
    setWindowTitle(QStringLiteral("图形菜单"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->setSpacing(12);
    body->addWidget(buildSelectors());
    // pgc1 must exist before buildPages, which adds every page to it.
    pgc1 = new QTabWidget(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    body->addWidget(pgc1, 1);
    layout->addLayout(body, 1);
    // The pages come after the selectors, because buildPages connects fSelectors to the pages.
    buildPages();
    // Connected only after the pages are added, so adding the first tab does not call ActivePage
    // while the menu is half built.
    connect(pgc1, &QTabWidget::currentChanged, this, [this](int) { ActivePage(pgc1->currentWidget()); });
}

QWidget *TFrmTuXinCanDan::buildHeader()
{
    auto *pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFixedHeight(84);
    pnl1->setStyleSheet(QStringLiteral("#pnl1 { border-bottom: 1px solid #d5dde8; background: #f7f9fc; }"));
    // Without this attribute a plain QWidget does not paint the style sheet's background and
    // border.
    pnl1->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(pnl1);
    row->setContentsMargins(20, 10, 24, 10);
    row->setSpacing(14);

    auto *logo = new QLabel(pnl1);
    logo->setObjectName(QStringLiteral("img1"));
    logo->setPixmap(MenuPicturePixmap(TMenuPicture::Logo, 56));
    row->addWidget(logo);

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *lbl1 = new QLabel(QStringLiteral("沐禾送货单管理助手"), pnl1);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setStyleSheet(QStringLiteral("QLabel { color: #2f5f8f; font-size: 24px; font-weight: bold; }"));
    // Label1 starts with the program name; FirstShow replaces it with the version.
    Label1 = new QLabel(QStringLiteral("沐禾送货单管理助手"), pnl1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("QLabel { color: #7a8798; font-size: 13px; }"));
    names->addStretch();
    names->addWidget(lbl1);
    names->addWidget(Label1);
    names->addStretch();
    row->addLayout(names);
    row->addStretch();

    auto *contact = new QVBoxLayout;
    contact->setSpacing(1);
    const std::pair<const char *, QString> lines[] = {
        {"lbl2", QStringLiteral("网站：") + QString::fromLatin1(Vendor::SiteUrl)},
        {"lbl3", QStringLiteral("电话：") + QString::fromUtf16(Vendor::Phone)},
        {"lbl4", QStringLiteral("邮件：") + QString::fromUtf16(Vendor::Email)}};
    // Each contact line gets the object name paired with it and is right-aligned.
    for (const auto &[name, text] : lines) {
        auto *l = new QLabel(text, pnl1);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight);
        l->setStyleSheet(QStringLiteral("QLabel { color: #5d6b7c; font-size: 12px; }"));
        contact->addWidget(l);
    }
    row->addLayout(contact);
    return pnl1;
}

QWidget *TFrmTuXinCanDan::buildSelectors()
{
    auto *pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    auto *column = new QVBoxLayout(pnl2);
    column->setContentsMargins(0, 30, 0, 0);
    column->setSpacing(8);
    // The order matters: buildPages pairs these selectors with its pages by position.
    const std::pair<const char *, const char16_t *> selectors[] = {{"pnlM0", u"◆ 系统维护"},
                                                                   {"pnlM1", u"◆ 业务管理"},
                                                                   {"pnlM2", u"◆ 销售对账"},
                                                                   {"pnlM4", u"◆ 明细统计"},
                                                                   {"pnlM3", u"◆ 整体统计"}};
    for (const auto &[name, caption] : selectors) {
        auto *s = new TMenuPanel(QString::fromUtf16(caption), pnl2);
        s->setObjectName(QString::fromLatin1(name));
        column->addWidget(s);
        fSelectors.append(s);
    }
    column->addStretch();
    pnl2->setFixedWidth(150);
    return pnl2;
}

// Makes a picture button with the caption under the picture. It does nothing when clicked until
// the caller connects it.
QToolButton *TFrmTuXinCanDan::button(QWidget *page, const char *name, const QString &caption, TMenuPicture icon)
{
    auto *b = new QToolButton(page);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setIcon(MenuPictureIcon(icon, kButtonIcon));
    b->setIconSize(QSize(kButtonIcon, kButtonIcon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // The fixed size keeps sizeHint constant, and place uses that hint for centring.
    b->setFixedSize(112, 100);
    b->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid transparent; border-radius: 8px; padding: 4px; color: #26323f;"
        " font-size: 14px; }"
        "QToolButton:hover { background: #eef4fb; border-color: #b9d0ea; }"
        "QToolButton:pressed { background: #dce9f7; }"
        "QToolButton:focus { border-color: #8fb3dc; }"
        "QToolButton:disabled { color: #a4abb3; }"));
    return b;
}

QToolButton *TFrmTuXinCanDan::menuButton(QWidget *page, const char *name, const QString &caption, TMenuPicture icon,
                                         const char *entry)
{
    QToolButton *b = button(page, name, caption, icon);
    // With no main window, or when it has no action of that name, the button stays disabled for
    // good.
    QAction *action = FrmZuCuangKou ? FrmZuCuangKou->Action(QString::fromLatin1(entry)) : nullptr;
    if (!action) {
        b->setEnabled(false);
        return b;
    }
    b->setEnabled(action->isEnabled());
    // Follows the action's later enable changes; the connection lasts as long as the button.
    connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    // A click triggers the action, so the menu runs the same code as the main window's entry.
    connect(b, &QToolButton::clicked, action, &QAction::trigger);
    return b;
}

QLabel *TFrmTuXinCanDan::decoration(QWidget *page, TMenuPicture icon)
{
    auto *l = new QLabel(page);
    // This is a QLabel, not a QToolButton, so place and paintEvent treat it as a decoration.
    l->setPixmap(MenuPicturePixmap(icon, kDecorationIcon));
    l->setFixedSize(kDecorationIcon, kDecorationIcon);
    return l;
}

void TFrmTuXinCanDan::buildPages()
{
    // Creates a page, stores it through the member reference and appends it as a tab, so the tab
    // order is the order of the calls below.
    auto page = [this](QWidget *&member, const char *name, const QString &caption) {
        auto *p = new TMenuPage(pgc1);
        p->setObjectName(QString::fromLatin1(name));
        member = p;
        pgc1->addTab(p, caption);
        return p;
    };

    TMenuPage *xt = page(tsXiTonWeiHu, "tsXiTonWeiHu", QStringLiteral("系统维护"));
    // The system page has three buttons in one row, linked left to right.
    const int settings = xt->AddNode(
        menuButton(xt, "btnSystemSettings", QStringLiteral("系统设置"), TMenuPicture::Settings, "N2"), 0, 0);
    const int operators = xt->AddNode(
        menuButton(xt, "btnOperators", QStringLiteral("操作员管理"), TMenuPicture::Operators, "N3"), 1, 0);
    const int numbering = xt->AddNode(
        menuButton(xt, "btnNumbering", QStringLiteral("编号规则设置"), TMenuPicture::Numbering, "N5"), 2, 0);
    xt->AddLink(settings, operators);
    xt->AddLink(operators, numbering);

    TMenuPage *yw = page(tsYeWuGuanLi, "tsYeWuGuanLi", QStringLiteral("业务管理"));
    // One row of the business page: a list button, plus a new-record button with the permission
    // and editor it needs.
    struct MasterData
    {
        const char *listName, *listEntry, *newName;
        const char16_t *listCaption, *newCaption, *refusal;
        TMenuPicture listIcon, newIcon;
        int position;
        TXinXiFrmClass editor;
    };
    const MasterData masterData[] = {
        {"btnPartnerList", "N14", "btnNewPartner", u"往来单位管理", u"往来单位信息", u"往来单位添加",
         TMenuPicture::PartnerList, TMenuPicture::NewPartner, Permission::PartnerAdd, NewWangLaiDanWeiXinXi},
        {"btnProductList", "N13", "btnNewProduct", u"商品资料管理", u"商品资料信息", u"商品添加",
         TMenuPicture::ProductList, TMenuPicture::NewProduct, Permission::ProductAdd, NewSangPinZiLiaoXinXi},
        {"btnEmployeeList", "N15", "btnNewEmployee", u"员工资料管理", u"员工资料信息", u"员工添加",
         TMenuPicture::EmployeeList, TMenuPicture::NewEmployee, Permission::EmployeeAdd, NewYuanGonZiLiaoXinXi}};
    // Not tied to a main-window action: newNote does its own permission check, so this button is
    // always enabled.
    QToolButton *newNoteButton = button(yw, "btnNewNote", QStringLiteral("送货单信息"), TMenuPicture::NewNote);
    connect(newNoteButton, &QToolButton::clicked, this, &TFrmTuXinCanDan::newNote);
    // Column 2, row 1 is level with the middle of the three record rows, so their links converge
    // on it.
    const int newNote = yw->AddNode(newNoteButton, 2, 1);
    const int noteList = yw->AddNode(
        menuButton(yw, "btnNoteList", QStringLiteral("送货单据管理"), TMenuPicture::NoteList, "N12"), 3, 1);
    for (int row = 0; row < 3; ++row) {
        const MasterData &m = masterData[row];
        const int list = yw->AddNode(
            menuButton(yw, m.listName, QString::fromUtf16(m.listCaption), m.listIcon, m.listEntry), 0, row);
        QToolButton *add = button(yw, m.newName, QString::fromUtf16(m.newCaption), m.newIcon);
        // m is copied into the lambda; its pointers point to string literals, so they outlive
        // buildPages.
        connect(add, &QToolButton::clicked, this,
                [this, m] { newRecord(m.position, QString::fromUtf16(m.refusal), m.editor); });
        const int record = yw->AddNode(add, 1, row);
        // Passing false draws no arrowhead on the link from the list to its new-record button.
        yw->AddLink(list, record, false);
        yw->AddLink(record, newNote);
    }
    yw->AddLink(newNote, noteList);

    TMenuPage *dz = page(tsxiaoSouduiZang, "tsxiaoSouduiZang", QStringLiteral("销售对账"));
    // Row 0.5 puts the decoration midway between its two buttons at rows 0 and 1, so the two links
    // bend up and down by the same amount.
    const int notes = dz->AddNode(decoration(dz, TMenuPicture::DecoNotes), 0, 0.5);
    dz->AddLink(notes, dz->AddNode(menuButton(dz, "btnLineReconciliation", QStringLiteral("送货明细对账"),
                                              TMenuPicture::LineCheck, "N17"),
                                   1, 0));
    dz->AddLink(notes, dz->AddNode(menuButton(dz, "btnNoteReconciliation", QStringLiteral("送货单据对账"),
                                              TMenuPicture::NoteCheck, "N18"),
                                   1, 1));

    // Statistics: by period on the left, by who or what on the right.
    struct Statistic
    {
        const char *name;
        const char16_t *caption;
        TMenuPicture icon;
        const char *entry;
    };
    auto statistics = [this](TMenuPage *p, std::initializer_list<Statistic> periods,
                             std::initializer_list<Statistic> others) {
        // Centres the decoration on its column of buttons: three periods give row 1, and two
        // others give row 0.5.
        const int calendar = p->AddNode(decoration(p, TMenuPicture::DecoCalendar), 0, (periods.size() - 1) / 2.0);
        int row = 0;
        // row++ gives each button its own row in column 1, in list order.
        for (const Statistic &s : periods)
            p->AddLink(calendar, p->AddNode(menuButton(p, s.name, QString::fromUtf16(s.caption), s.icon, s.entry), 1,
                                            row++));
        const int people = p->AddNode(decoration(p, TMenuPicture::DecoPeople), 2, (others.size() - 1) / 2.0);
        row = 0;
        for (const Statistic &s : others)
            p->AddLink(people, p->AddNode(menuButton(p, s.name, QString::fromUtf16(s.caption), s.icon, s.entry), 3,
                                          row++));
    };
    statistics(page(tsZenTiTonJi, "tsZenTiTonJi", QStringLiteral("整体统计")),
               {{"btnTotalByDay", u"按日统计", TMenuPicture::ByDay, "N27"},
                {"btnTotalByMonth", u"按月统计", TMenuPicture::ByMonth, "N28"},
                {"btnTotalByYear", u"按年统计", TMenuPicture::ByYear, "N29"}},
               {{"btnTotalByCustomer", u"按客户统计", TMenuPicture::ByCustomer, "N30"},
                {"btnTotalByHandler", u"按经手人统计", TMenuPicture::ByHandler, "N31"}});
    statistics(page(tsMinXitonJi, "tsMinXitonJi", QStringLiteral("明细统计")),
               {{"btnDetailByDay", u"按日统计", TMenuPicture::ByDay, "N20"},
                {"btnDetailByMonth", u"按月统计", TMenuPicture::ByMonth, "N21"},
                {"btnDetailByYear", u"按年统计", TMenuPicture::ByYear, "N22"}},
               {{"btnDetailByCustomer", u"按客户统计", TMenuPicture::ByCustomer, "N23"},
                {"btnDetailByProduct", u"按商品统计", TMenuPicture::ByProduct, "N25"},
                {"btnDetailByHandler", u"按经手人统计", TMenuPicture::ByHandler, "N24"}});

    // In the selectors' order.
    QWidget *const pages[] = {tsXiTonWeiHu, tsYeWuGuanLi, tsxiaoSouduiZang, tsMinXitonJi, tsZenTiTonJi};
    // Connects by position, so the i-th selector opens pages[i]; both arrays hold five entries.
    for (int i = 0; i < fSelectors.size(); ++i) {
        QWidget *target = pages[i];
        connect(fSelectors[i], &QAbstractButton::clicked, this, [this, target] { ActivePage(target); });
    }
}

// Takes sName and the ini file and folder of the open account set (ZtInfo).
void TFrmTuXinCanDan::ChuShiZhi()
{
    sName = QStringLiteral("TuXinCanDanSname");
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
}

void TFrmTuXinCanDan::ActivePage(QWidget *Page)
{
    // Any widget that is not a tab of pgc1 is ignored.
    const int index = pgc1->indexOf(Page);
    if (index < 0)
        return;
    pgc1->setCurrentIndex(index);
    const QString caption = pgc1->tabText(index);
    for (TMenuPanel *s : fSelectors)
        s->SetColour(s->text().contains(caption) ? kActive : kInactive);
}

void TFrmTuXinCanDan::FirstShow()
{
    // The menu opens on the business page.
    ActivePage(tsYeWuGuanLi);
    // Replaces the program name in Label1 with "V" followed by the version.
    Label1->setText(QStringLiteral("V") + AppInfo.Version);
}

void TFrmTuXinCanDan::closeEvent(QCloseEvent *event)
{
    // It goes with the main window, never on its own (the tab's close button included).
    if (!fMayClose) {
        event->ignore();
        return;
    }
    TFrmBase::closeEvent(event);
}

void TFrmTuXinCanDan::newRecord(int position, const QString &what, TXinXiFrmClass editor)
{
    // position is a number from Permission. Without that permission the user is told which right
    // is missing, named by what.
    if (!User.GetQuanXian(position)) {
        ShowTiShi(QStringLiteral("当前用户没有“") + what + QStringLiteral("权限！"));
        return;
    }
    // The lists learn of the new record from the broadcast, which names this window as its sender.
    OpenRecordEditor(editor, this, zlmAdd, QString(), Handle());
}

void TFrmTuXinCanDan::newNote()
{
    // Same permission check as newRecord, with its own permission and wording.
    if (!User.GetQuanXian(Permission::NoteAdd)) {
        ShowTiShi(QStringLiteral("当前用户没有“送货单添加”权限！"));
        return;
    }
    // Modal or a child window, as the editor's own setting says.
    OpenSonHuoDanXinXi(this, djmAdd);
}
