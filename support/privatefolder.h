#pragma once

#include <QString>

// The folder at path, made when it is missing, that only this user may enter (mode 0700 on
// this platform). Empty, with the German reason in error, when it cannot be had so: the path
// is a symbolic link or another kind of file, or the folder belongs to someone else.
QString PrivateFolder(const QString &path, QString *error);
