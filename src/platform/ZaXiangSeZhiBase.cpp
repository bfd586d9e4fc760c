/*
 * Builds a dialog frame with a bold title, a body layout for subclass controls, and two buttons on
 * the right. The save button marks HadSave before closing and the cancel button just closes. The
 * title text is taken from the window caption each time the dialog shows.
 */
#include "platform/ZaXiangSeZhiBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmZaXiangSeZhiBase::TFrmZaXiangSeZhiBase(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmZaXiangSeZhiBase"));
    setWindowFlags(Qt::Dialog);
    auto *layout = new QVBoxLayout(this);
    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    QFont f = lbl1->font();
    f.setBold(true);
    // The title font is 1.3 times the label's default size.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lbl1->setFont(f);
    layout->addWidget(lbl1);
    fBody = new QVBoxLayout;
    layout->addLayout(fBody, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btn1 = new QPushButton(QStringLiteral("保存"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    layout->addLayout(buttons);
    SetCancelButton(btn2);
    // HadSave is set before close(), so it is already true when whoever opened the dialog regains
    // control.
    connect(btn1, &QPushButton::clicked, this, [this] {
        HadSave = true;
        close();
    });
    connect(btn2, &QPushButton::clicked, this, &QWidget::close);
}

void TFrmZaXiangSeZhiBase::showEvent(QShowEvent *event)
{
    // The title repeats the caption the subclass gave the window.
    lbl1->setText(windowTitle());
    TFrmBase::showEvent(event);
}
