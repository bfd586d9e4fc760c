#pragma once

#include "data/YqClasses.h"

#include <QString>

// The database server several computers share: the three keys of section "FuWuSeZhi" in the
// program's settings file. An empty host name means no server: the books are opened locally.
struct TFuWuQiSeZhi
{
    ConType LianJieLeiXin = ConType::ConIp; // the host is given as an IP address or a computer name
    QString HostName;
    int SuJuFuWuDuanKou = 1687;
};

TFuWuQiSeZhi FuWuQiSeZhiFromAppInfo();
// Trims the host and checks it against its kind; false with the message to show.
bool CheckFuWuQiSeZhi(TFuWuQiSeZhi &settings, QString &message);
// Writes the three keys; false when the file could not be written.
bool SaveFuWuQiSeZhi(const TFuWuQiSeZhi &settings, const QString &iniFile);
// Opens the server's list of account sets with these settings and counts the sets. False with the
// server's or the network's reason.
bool TestFuWuQi(const TFuWuQiSeZhi &settings, int &sets, QString &reason);
