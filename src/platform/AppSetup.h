#pragma once
#include "platform/PlatformLayer.h"

#include <QString>

class QApplication;

// Chinese Qt translations (standard buttons read 是/否/确定/取消), a Chinese font, the title and the
// real UI host. Returns false with the reason when the translations could not be loaded.
bool SetUpApplication(QApplication &app, QString *reason = nullptr);
