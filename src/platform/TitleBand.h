#pragma once
#include "platform/PlatformLayer.h"

#include <QPointer>
#include <QWidget>

class QLabel;

// The band at the top of a report window: the tool bar on the left, an optional widget on the
// right, and the window's title in large bold type kept centred over another widget (the grid or
// chart below) as far as the band's room allows.
class TTitleBand : public QWidget
{
    Q_OBJECT
public:
    TTitleBand(QWidget *left, QWidget *right, QWidget *parent = nullptr);

    QLabel *Title() const { return fTitle; }
    void SetTitle(const QString &text);
    // The widget the title stays centred over.
    void CentreOver(QWidget *anchor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Place();

    QWidget *fLeft;
    QWidget *fRight;
    QLabel *fTitle;
    QPointer<QWidget> fAnchor;
};
