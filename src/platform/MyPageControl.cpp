/*
 * Implements the tab strip with one close button per tab, kept in FCloseBtn at the same index as
 * its tab. AddPage adds a button and a tab together, FreePage removes both at one index, and
 * showActiveButton leaves only the current tab's button visible. The tab's name is stored as tab
 * data, where IndexOfPage and PageName look it up, and a close button's click emits BtnClick with
 * the button's object name. Handlers run inside guarded, so a failure CatchErrors reports becomes
 * a deferred ShowTiShi message.
 */
#include "platform/MyPageControl.h"

#include "common/Common.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>

namespace {

// A failure inside the tab strip is told to the user in the strip's own words; the program goes
// on. Shown after the event that failed, never from inside a paint.
void reportLater(const QString &text)
{
    // A zero timeout runs once control is back in the event loop; qApp is the context and text is
    // copied, so the message still appears when the strip is gone by then.
    QTimer::singleShot(0, qApp, [text] { ShowTiShi(text); });
}

// Runs one handler of the strip; a failure is reported as `text`, followed by the error's own
// words when `withReason` is set.
void guarded(const QString &text, bool withReason, const std::function<void()> &work)
{
    QString error;
    // CatchErrors returns false on failure and puts the reason in error.
    if (!CatchErrors(work, &error))
        reportLater(withReason ? text + error : text);
}

// Grey normally, red while the mouse is over it.
class TabCloseButton : public QToolButton
{
public:
    explicit TabCloseButton(QWidget *parent) : QToolButton(parent)
    {
        setText(QStringLiteral("×"));
        setToolTip(QStringLiteral("关闭"));
        setAutoRaise(true);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
        QFont f = font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        setFont(f);
        // paintEvent keeps 22 pixels of each tab free for this 18 pixel button.
        setFixedSize(18, 18);
        setColor(Qt::gray);
    }
    void setColor(const QColor &c)
    {
        // The whole style sheet is replaced on each call, keeping the button borderless and
        // unpadded in both colours.
        setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 0; }").arg(c.name()));
    }

protected:
    void enterEvent(QEnterEvent *e) override
    {
        guarded(QStringLiteral("PageContrlMouseenter出错！"), false, [this] { setColor(Qt::red); });
        // The base handler runs whether or not the colour change failed.
        QToolButton::enterEvent(e);
    }
    void leaveEvent(QEvent *e) override
    {
        guarded(QStringLiteral("PageContrlMouseLeave出错！"), false, [this] { setColor(Qt::gray); });
        QToolButton::leaveEvent(e);
    }
};

} // namespace

TMyPageControl::TMyPageControl(QWidget *parent) : QTabBar(parent)
{
    guarded(QStringLiteral("PageContrlCreate出错！"), false, [this] {
        setObjectName(QStringLiteral("Pgc1"));
        setExpanding(false);
        setDocumentMode(true);
        setElideMode(Qt::ElideNone);
        setUsesScrollButtons(true);
        const QPalette pal = QApplication::palette();
        // lighter(170) gives a colour 70% brighter than the highlight; the setters below replace
        // both defaults.
        FActivePageColor = pal.color(QPalette::Highlight).lighter(170);
        FDeActivePageColor = pal.color(QPalette::Button);
        // Switching tabs moves the visible close button to the new current tab.
        connect(this, &QTabBar::currentChanged, this, &TMyPageControl::showActiveButton);
    });
}

TMyPageControl::~TMyPageControl()
{
    // The close buttons go first, so no tab refers to a button that is gone.
    guarded(QStringLiteral("PageContrlDestroy出错！"), false, [this] {
        // Tabs are detached from their buttons by index, relying on FCloseBtn holding one button
        // per tab.
        for (int i = 0; i < FCloseBtn.size(); ++i)
            setTabButton(i, QTabBar::RightSide, nullptr);
        qDeleteAll(FCloseBtn);
        FCloseBtn.clear();
    });
}

bool TMyPageControl::AddPage(const QString &tsName, const QString &CapStr)
{
    // The empty name is rejected before any button is made.
    if (tsName.isEmpty())
        return false;
    auto *btn = new TabCloseButton(this);
    // Names are not checked for duplicates; with two equal names IndexOfPage finds the first.
    btn->setObjectName(QStringLiteral("btn") + tsName);
    connect(btn, &QToolButton::clicked, this, [this, btn] { emit BtnClick(btn->objectName()); });
    // Appended before addTab, which adds at the end, so the button's index equals the new tab's
    // index.
    FCloseBtn.append(btn);
    const int i = addTab(CapStr);
    setTabData(i, tsName);
    setTabToolTip(i, CapStr);
    setTabButton(i, QTabBar::RightSide, btn);
    // currentChanged can fire inside addTab before the button is attached, or not at all here when
    // the index stays, so visibility is set explicitly next.
    setCurrentIndex(i);
    showActiveButton();
    return true;
}

void TMyPageControl::FreePage(int TabIndex)
{
    // For example FreePage(7) on three tabs reports "PageContrl7", a line break and the
    // no-such-tab text.
    const QString failed = QStringLiteral("PageContrl") + QString::number(TabIndex) + u'\n';
    if (TabIndex < 0 || TabIndex >= count()) {
        reportLater(failed + QStringLiteral("没有这个标签"));
        return;
    }
    guarded(failed, true, [this, TabIndex] {
        // Taking the button out at the same index keeps FCloseBtn aligned with the tabs that
        // removeTab shifts down.
        QToolButton *btn = FCloseBtn.takeAt(TabIndex);
        setTabButton(TabIndex, QTabBar::RightSide, nullptr);
        removeTab(TabIndex);
        // Deferred deletion lets this run from inside the button's own clicked signal through
        // BtnClick.
        btn->deleteLater();
        // removeTab can change the current tab, so the visible button is chosen again.
        showActiveButton();
    });
}

int TMyPageControl::IndexOfPage(const QString &tsName) const
{
    for (int i = 0; i < count(); ++i)
        if (tabData(i).toString() == tsName)
            return i;
    return -1;
}

QString TMyPageControl::PageName(int TabIndex) const
{
    // An index without a tab gives an invalid QVariant and so an empty name.
    return tabData(TabIndex).toString();
}

QToolButton *TMyPageControl::CloseButton(int TabIndex) const
{
    // value gives nullptr for an index outside the list.
    return FCloseBtn.value(TabIndex);
}

void TMyPageControl::SetActivePageColor(const QColor &c)
{
    FActivePageColor = c;
    update();
}

void TMyPageControl::SetDeActivePageColor(const QColor &c)
{
    FDeActivePageColor = c;
    update();
}

void TMyPageControl::showActiveButton()
{
    for (int i = 0; i < FCloseBtn.size(); ++i)
        FCloseBtn[i]->setVisible(i == currentIndex());
}

void TMyPageControl::paintEvent(QPaintEvent *)
{
    // The active tab in the highlight colour, the others in the button face colour.
    QStylePainter p(this);
    // Each tab is painted in its own guarded call, so one failing tab is reported with its index
    // and the others still paint.
    for (int i = 0; i < count(); ++i) {
        guarded(QStringLiteral("PageContrlDrawTab出错：") + QString::number(i) + u'\n', true, [&, i] {
            const QRect r = tabRect(i);
            // For a tab 100 by 24 at x 0, the fill covers columns 0..98 and the 1 pixel outline
            // columns 0..99 and rows 0..23.
            p.fillRect(r.adjusted(0, 0, -1, 0), i == currentIndex() ? FActivePageColor : FDeActivePageColor);
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            const int buttonRoom = tabButton(i, QTabBar::RightSide) ? 22 : 0;
            // Text starts 8 pixels in and stops short of the button's room; with eliding off, long
            // captions are cut at that edge.
            p.drawText(r.adjusted(8, 0, -buttonRoom, 0), Qt::AlignVCenter | Qt::AlignLeft, tabText(i));
        });
    }
}
