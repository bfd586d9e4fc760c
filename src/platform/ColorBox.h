#pragma once
#include "platform/PlatformLayer.h"

#include <QColor>
#include <QComboBox>

// A drop-down of the named colours: a swatch and the colour's Chinese name per item. The value the
// program stores is the colour's name ("clRed").
class TColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TColorBox(QWidget *parent = nullptr);

    QString ColorName() const;
    QColor Color() const;
    // Selects the named colour; false (selection unchanged) for a name that is not offered.
    bool SetColorName(const QString &name);

    // The colour of a name, invalid for a name that is not offered.
    static QColor ColorOfName(const QString &name);

signals:
    void ColorChanged(const QColor &color);
};
