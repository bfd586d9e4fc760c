/*
 * Implements the dialog that edits the print offset for one printer and template kind. It loads
 * the stored offset and lets the user type a new one. Alternatively the user prints a calibration
 * page on the template's paper and enters where the cross actually landed, and
 * rpt::correctedOffset derives a new offset from that measurement and the offset the page was
 * printed with. fPrintedWith carries that offset from printCalibrationPage to computeFromMeasured,
 * and it starts as the stored offset. Offsets pass through BoundedPrintOffset whenever they are
 * read or shown, and Save writes them back, keeping the dialog open when the write fails.
 */
#include "reports/ui/PrintOffsetDialog.h"

#include "common/Common.h"
#include "platform/report/ReportPrinting.h"
#include "reportengine/Calibration.h"
#include "reports/PrintOffset.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Creates a millimetre field with one decimal and 0.1 mm steps.
QDoubleSpinBox *millimetres(QWidget *parent, const char *name, double min, double max)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSingleStep(0.1);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

} // namespace

TPrintOffsetDialog::TPrintOffsetDialog(const QString &printer, const QString &kind, QSizeF paper, const QString &iniFile,
                                       QWidget *parent)
    : QDialog(parent), fPrinter(printer), fKind(kind), fIniFile(iniFile), fPaper(paper)
{
    setObjectName(QStringLiteral("PrintOffsetDialog"));
    setWindowTitle(QStringLiteral("打印偏移"));
    auto *layout = new QVBoxLayout(this);
    auto *info = new QLabel(QStringLiteral("打印机：%1").arg(printer), this);
    info->setObjectName(QStringLiteral("lblPrinter"));
    layout->addWidget(info);
    auto *help = new QLabel(QStringLiteral("套打时数据没有落在单据的格子里，就给这台打印机设一个偏移：打印出来的所有内容都移动这么多。"
                                           "向右、向下为正，向左、向上为负。"),
                            this);
    help->setWordWrap(true);
    layout->addWidget(help);

    auto *form = new QFormLayout;
    // Both offsets are limited to ±MaxPrintOffset in the fields.
    edtX = millimetres(this, "edtX", -MaxPrintOffset, MaxPrintOffset);
    edtY = millimetres(this, "edtY", -MaxPrintOffset, MaxPrintOffset);
    form->addRow(QStringLiteral("水平偏移"), edtX);
    form->addRow(QStringLiteral("垂直偏移"), edtY);
    layout->addLayout(form);

    auto *calibration = new QGroupBox(QStringLiteral("用校准页测量"), this);
    auto *cl = new QFormLayout(calibration);
    btnCalibrate = new QPushButton(QStringLiteral("打印校准页"), calibration);
    btnCalibrate->setObjectName(QStringLiteral("btnCalibrate"));
    cl->addRow(btnCalibrate);
    auto *steps = new QLabel(QStringLiteral("校准页上有一个十字，它的中心应在距纸张左边 %1 mm、上边 %2 mm 处。"
                                            "用直尺量出它实际的位置填在下面，再按“按实测计算”。")
                                 .arg(rpt::CalibrationCross.x())
                                 .arg(rpt::CalibrationCross.y()),
                             calibration);
    steps->setWordWrap(true);
    cl->addRow(steps);
    // A measured position may be anywhere from 0 to 500 mm from the edge.
    edtMeasuredX = millimetres(calibration, "edtMeasuredX", 0, 500);
    edtMeasuredY = millimetres(calibration, "edtMeasuredY", 0, 500);
    cl->addRow(QStringLiteral("十字中心距纸张左边"), edtMeasuredX);
    cl->addRow(QStringLiteral("十字中心距纸张上边"), edtMeasuredY);
    btnCompute = new QPushButton(QStringLiteral("按实测计算"), calibration);
    btnCompute->setObjectName(QStringLiteral("btnCompute"));
    cl->addRow(btnCompute);
    layout->addWidget(calibration);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("保存"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);

    // Computing without printing a new page treats the measurement as taken from a page printed
    // with the stored offset.
    fPrintedWith = ReadPrintOffset(iniFile, printer, kind);
    setOffset(fPrintedWith);
    // The measured fields start at the nominal cross position.
    edtMeasuredX->setValue(rpt::CalibrationCross.x());
    edtMeasuredY->setValue(rpt::CalibrationCross.y());

    setMinimumWidth(440);
    connect(btnCalibrate, &QPushButton::clicked, this, [this] { printCalibrationPage(); });
    connect(btnCompute, &QPushButton::clicked, this, &TPrintOffsetDialog::computeFromMeasured);
    connect(buttons, &QDialogButtonBox::accepted, this, &TPrintOffsetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPrintOffsetDialog::reject);
}

QPointF TPrintOffsetDialog::offset() const
{
    return BoundedPrintOffset({edtX->value(), edtY->value()});
}

void TPrintOffsetDialog::setOffset(QPointF offset)
{
    const QPointF b = BoundedPrintOffset(offset);
    edtX->setValue(b.x());
    edtY->setValue(b.y());
}

bool TPrintOffsetDialog::printCalibrationPage()
{
    QString reason;
    // The offset is captured before printing, so fPrintedWith records exactly what the page used,
    // including edits that have not been saved.
    const QPointF with = offset();
    const PrintResult r = PrintDocument(rpt::calibrationDocument(fPaper), fPrinter, false, this, &reason, with);
    if (r == PrintResult::Failed)
        ShowTiShi(QStringLiteral("打印失败：") + reason);
    // Any result other than Printed, such as a cancel, returns false and keeps the previous
    // fPrintedWith. Only Failed shows the reason.
    if (r != PrintResult::Printed)
        return false;
    fPrintedWith = with;
    return true;
}

void TPrintOffsetDialog::computeFromMeasured()
{
    const QPointF wanted = rpt::correctedOffset(fPrintedWith, {edtMeasuredX->value(), edtMeasuredY->value()});
    // The 0.05 margin accepts values that round to ±MaxPrintOffset at one decimal. setOffset then
    // passes them through BoundedPrintOffset.
    if (std::abs(wanted.x()) > MaxPrintOffset + 0.05 || std::abs(wanted.y()) > MaxPrintOffset + 0.05) {
        ShowTiShi(QStringLiteral("算出的偏移（水平 %1 mm，垂直 %2 mm）超出了 ±%3 mm，请检查量得的位置，或调整打印机的进纸位置")
                      .arg(wanted.x(), 0, 'f', 1)
                      .arg(wanted.y(), 0, 'f', 1)
                      .arg(MaxPrintOffset));
        return;
    }
    setOffset(wanted);
}

void TPrintOffsetDialog::accept()
{
    // A failed write keeps the dialog open, so the values entered are not lost.
    if (!WritePrintOffset(fIniFile, fPrinter, fKind, offset())) {
        ShowTiShi(QStringLiteral("打印偏移保存失败，请检查账套文件夹是否可写"));
        return;
    }
    QDialog::accept();
}
