#pragma once
#include "platform/UiLayer.h"

#include <QString>

class QApplication;

// The start-up's first steps, before the main window exists: the program folder's settings and
// the server (programFolder empty: the executable's folder).
void PrepareStartUp(const QString &programFolder);
// PrepareStartUp, then the account-set window. True when the user entered a set (ZtInfo
// describes it); false when he closed the window or the list could not be read (told).
bool ChooseAccountSet(const QString &programFolder);

// The program once its application object exists: the data module, the account-set window, then
// the main window, which goes on with the login; returns when the program ends.
int RunProgram(QApplication &app, const QString &programFolder = QString());
