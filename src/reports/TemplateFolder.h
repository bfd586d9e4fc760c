#pragma once

#include <QString>
#include <QStringList>

// The templates of one kind ("ShdMb" for delivery notes): the folder grd/<kind> in the current
// account set's folder, filled from the program's defzt/grd/<kind> the first time it is needed.

// The kind's folder in the current account set, with a trailing separator.
QString TemplateKindFolder(const QString &kind);
// Copies the program's default templates of the kind when the kind's folder does not exist yet;
// a failed copy is ignored (the list then finds nothing).
void EnsureTemplateKindFolder(const QString &kind);
// The template names of the kind: each *.fr3 file's name lower-cased (ASCII letters only) with
// every ".fr3" removed, in the order the file system lists them.
QStringList TemplateNames(const QString &kind);
// The file of a template name, matched without regard to case; when there is none, the folder +
// name + ".fr3" (which then fails to load).
QString TemplateFile(const QString &kind, const QString &name);
// A file name as the template list shows it.
QString TemplateNameOfFile(const QString &fileName);
