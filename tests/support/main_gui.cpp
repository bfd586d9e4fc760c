#include "ScriptedModals.h"
#include "platform/AppSetup.h"
#ifdef SHD_TEST_WINDOWS
#include "shell/RegisterWindows.h"
#endif

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);
    InstallScriptedModals();
#ifdef SHD_TEST_WINDOWS
    // Window tests open one subsystem's windows from another as the program does.
    RegisterWindowFactories();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
