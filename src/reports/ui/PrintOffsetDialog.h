#pragma once
#include "platform/UiLayer.h"

#include <QDialog>
#include <QPointF>
#include <QSizeF>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

// "打印偏移": how far one printer's print is moved for the templates of one kind, so the data of
// a pre-printed form lands in its boxes. A calibration page shows where the printer puts a cross
// that belongs at 20 mm, 20 mm; the measured position gives the offset. Saved in the account
// set's settings when accepted.
class TPrintOffsetDialog : public QDialog
{
    Q_OBJECT
public:
    TPrintOffsetDialog(const QString &printer, const QString &kind, QSizeF paper, const QString &iniFile,
                       QWidget *parent = nullptr);

    QPointF offset() const;
    void setOffset(QPointF offset);
    // What the calibration page was last printed with (the stored offset until one is printed).
    QPointF calibratedWith() const { return fPrintedWith; }
    // Prints the calibration page with the offset now shown; true when printed.
    bool printCalibrationPage();
    // Takes the cross's measured position and shows the offset that corrects it.
    void computeFromMeasured();

    void accept() override;

private:
    QString fPrinter, fKind, fIniFile;
    QSizeF fPaper;
    QPointF fPrintedWith;
    QDoubleSpinBox *edtX, *edtY, *edtMeasuredX, *edtMeasuredY;
    QPushButton *btnCalibrate, *btnCompute;
};
