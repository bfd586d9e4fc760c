#pragma once
#include "shell/UiLayer.h"

#include <QMainWindow>

class QMdiArea;

// The main window: menus, the tab strip of open windows and the MDI area they live in.
class TFrmZuCuangKou : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmZuCuangKou(QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return fMdiArea; }

private:
    QMdiArea *fMdiArea;
};
