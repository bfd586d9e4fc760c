#include "shell/ZuCuangKou.h"

#include "platform/AppSetup.h"

#include <QMdiArea>

TFrmZuCuangKou::TFrmZuCuangKou(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmZuCuangKou"));
    setWindowTitle(ApplicationTitle() + QStringLiteral(" V2011.02.27"));
    fMdiArea = new QMdiArea(this);
    fMdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(fMdiArea);
    resize(1024, 700);
}
