#pragma once

#include <QString>

// Files the user saves (exports, printed PDFs) and the save dialogs that name them.

// Gives a file the mode a new file of the user gets (0666 less the umask, usually 0644) instead of
// the 0600 of the temporary file it was written as.
void SetUserFileMode(const QString &fileName);
// A text as a file's name: the characters file systems refuse become "_", blanks at the ends go.
QString FileNameFromText(const QString &text);
// Save dialogs start in the folder the user last saved to (kept in the settings file, the home
// folder before the first save): a bare name is put there, a path is left as it is.
QString SaveDialogPath(const QString &fileName, const QString &iniFile);
void RememberSaveFolder(const QString &savedFile, const QString &iniFile);
