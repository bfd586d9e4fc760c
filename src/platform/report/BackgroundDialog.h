#pragma once
#include "platform/PlatformLayer.h"

#include "reportengine/Template.h"

#include <QDialog>
#include <QImage>

class QDoubleSpinBox;
class QLabel;
class TReferencePicker;

// Scales a form background to the paper by two reference points: the user clicks two marks in the
// picture (say the corners of the form's table) and types where they are on the paper.
class TBackgroundDialog : public QDialog
{
    Q_OBJECT
public:
    TBackgroundDialog(const QImage &image, const rpt::Background &background, QWidget *parent = nullptr);

    // The background placed by the points, once accepted.
    const rpt::Background &background() const { return fBackground; }
    // For tests and the keyboard: the picture's points (pixels) and where they lie on paper (mm).
    void setPoints(QPointF aPixel, QPointF bPixel, QPointF aMm, QPointF bMm);

    void accept() override;

private:
    void pointsChanged();

    QImage fImage;
    rpt::Background fBackground;
    TReferencePicker *fPicker;
    QLabel *fPixels;
    QDoubleSpinBox *fAx, *fAy, *fBx, *fBy;
};
