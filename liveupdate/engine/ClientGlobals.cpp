/*
 * Holds the client's run-wide state, defaulting to interactive, not check mode, and local service
 * port 8081.
 */
#include "ClientGlobals.h"

bool CheckMode = false;
bool Interactive = true;
QString ClientLanguage;

QString ServerTxtFile;
QString ServerXmlFile;
QString DownloadRecordFile;

QString ClientIniFileName;
QString ServicePort = QStringLiteral("8081");
bool UseLocalService = false;
