#pragma once
#include "platform/PlatformLayer.h"

#include <QColor>
#include <QTabBar>
#include <QVector>

class QToolButton;

// The tab strip of the open child windows: one tab per window, named after the window, with a
// close button "×" that only the active tab shows (red while the mouse is over it).
class TMyPageControl : public QTabBar
{
    Q_OBJECT
public:
    explicit TMyPageControl(QWidget *parent = nullptr);
    ~TMyPageControl() override;

    // Appends a tab named tsName with the caption and makes it active. False for an empty name.
    bool AddPage(const QString &tsName, const QString &CapStr);
    // Removes the tab and its close button. An index without a tab is reported to the user
    // ("PageContrl" + index, then the reason), as is any failure in the strip's own handlers.
    void FreePage(int TabIndex);

    int IndexOfPage(const QString &tsName) const; // -1 when absent
    QString PageName(int TabIndex) const;
    QToolButton *CloseButton(int TabIndex) const;

    QColor ActivePageColor() const { return FActivePageColor; }
    QColor DeActivePageColor() const { return FDeActivePageColor; }
    void SetActivePageColor(const QColor &c);
    void SetDeActivePageColor(const QColor &c);

signals:
    // A close button was clicked; the argument is the button's name ("btn" + the tab's name).
    void BtnClick(const QString &buttonName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showActiveButton();

    QVector<QToolButton *> FCloseBtn; // element i belongs to tab i
    QColor FActivePageColor;
    QColor FDeActivePageColor;
};
