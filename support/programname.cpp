/*
 * Sets the names and the build version that Qt uses to find the settings and data paths.
 */
#include "support/programname.h"

#include <QCoreApplication>

void NameTheProgram()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orbel"));
    QCoreApplication::setApplicationName(QStringLiteral("Wendrix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WENDRIX_VERSION));
}
