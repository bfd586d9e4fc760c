#pragma once
#include "platform/PlatformLayer.h"

class QWidget;

// Act on every control inside a window that has a text, or a read-only, property: line edits,
// plain and rich text edits, editable combo boxes, spin boxes and date edits.
void TrimAllText(QWidget *window);
void ClearAllText(QWidget *window);
void SetAllReadOnly(QWidget *window);
