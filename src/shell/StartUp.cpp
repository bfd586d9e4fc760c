#include "shell/StartUp.h"

#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "platform/AppSetup.h"
#include "shell/ZangTaoXuanZe.h"
#include "shell/ZuCuangKou.h"

#include <QApplication>

void PrepareStartUp(const QString &programFolder)
{
    SetAppInfo(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
    Dm1->SetServer(AppInfo.HostName, AppInfo.SuJuFuWuDuanKou, AppInfo.ServerUser, AppInfo.ServerPassword);
}

bool ChooseAccountSet(const QString &programFolder)
{
    PrepareStartUp(programFolder);
    return ShowModalForm(new TFrmZangTaoXuanZe) == 1;
}

int RunProgram(QApplication &app, const QString &programFolder)
{
    SetUpApplication(app);
    UseOwnEngineLockFolder();
    TDm1 dm1;
    // Makes (once) and preselects an account set full of sample data, with its progress in the
    // main window's notice line: that start shows the main window first.
    const bool demo = app.arguments().contains(QStringLiteral("--demo"));
    // Otherwise the account-set window comes before the main window is built: the user sees it
    // sooner, and a start that ends there never builds the main window at all.
    if (!demo && !ChooseAccountSet(programFolder))
        return 0;
    TFrmZuCuangKou mainWindow;
    mainWindow.fProgramFolder = programFolder;
    mainWindow.fMakeDemo = demo;
    mainWindow.fAccountSetChosen = !demo;
    mainWindow.showMaximized();
    return app.exec();
}
