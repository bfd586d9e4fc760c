#pragma once

#include "data/YqClasses.h"

#include <QString>

// The database server several computers share: the keys of section "FuWuSeZhi" in the program's
// settings file. An empty host name means no server: the books are opened locally by the embedded
// engine, which needs no password.
struct TServerSettings
{
    ConType LianJieLeiXin = ConType::ConIp; // the host is given as an IP address or a computer name
    QString HostName;
    int SuJuFuWuDuanKou = 1687;
    QString YongHu; // the server's program user
    QString MiMa;   // its password (plain here; obscured in the file)
};

// The role the program user holds in each of the server's databases (granted by server-setup).
inline const QString ServerRole = QStringLiteral("RDB$ADMIN");

TServerSettings ServerSettingsFromAppInfo();
// Trims the host and checks it against its kind; false with the message to show.
bool CheckServerSettings(TServerSettings &settings, QString &message);
// Writes the keys, the password obscured; false when the file could not be written.
bool SaveServerSettings(const TServerSettings &settings, const QString &iniFile);
// Opens the server's list of account sets with these settings and counts the sets. False with
// the reason in Chinese; the engine's own words go to the error log.
bool TestServer(const TServerSettings &settings, int &sets, QString &reason);

// The connection key server-setup prints: songhuodan://user:password@host:port. Fills the host,
// its kind, the port, the user and the password; false when the text is no such key.
bool ParseConnectionKey(const QString &key, TServerSettings &settings);

// The password as Set.Ini keeps it: encrypted and authenticated with a key derived from this
// computer's machine id and the user's id, so the file copied to another computer (or read by
// another user's program) does not give it back. It is no protection against someone who can read
// this user's files on this computer. Reveal gives false for a text obscured elsewhere or damaged;
// an empty text stands for the empty password.
QString ObscureServerPassword(const QString &plain);
bool RevealServerPassword(const QString &stored, QString &plain);

// Why the server refused a connection, in Chinese, from the engine's error text: wrong user or
// password, no encryption, nobody listening on that address and port, no answer (a firewall), an
// unknown host, no rights on the database.
QString ServerRefusalText(const QString &engineText, const TServerSettings &settings);
constexpr qint64 ErrServerConnection = 201102271530;
