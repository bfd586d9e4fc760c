#pragma once
#include "platform/PlatformLayer.h"

class QWidget;

// Act on every control inside a window that has a text, or a read-only, property: line edits,
// plain and rich text edits and editable combo boxes; SetAllReadOnly also makes spin boxes and
// date edits read-only.
void TrimAllText(QWidget *window);
void ClearAllText(QWidget *window);
void SetAllReadOnly(QWidget *window);
