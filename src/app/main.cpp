#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "platform/AppSetup.h"
#include "shell/ZuCuangKou.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    UseOwnEngineLockFolder();
    TDm1 dm1;
    TFrmZuCuangKou mainWindow;
    // Makes (once) and preselects an account set full of sample data.
    mainWindow.fMakeDemo = app.arguments().contains(QStringLiteral("--demo"));
    mainWindow.showMaximized();
    return app.exec();
}
