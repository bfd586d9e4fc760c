#pragma once
#include "platform/PlatformLayer.h"

#include <QString>

class QApplication;

// The application's title, shown in the task bar and as the start of the main window's caption.
QString ApplicationTitle();

// Chinese Qt translations (standard buttons read 是/否/确定/取消), a Chinese font, the title and the
// real UI host. Returns false with the reason when the translations could not be loaded.
bool SetUpApplication(QApplication &app, QString *reason = nullptr);
