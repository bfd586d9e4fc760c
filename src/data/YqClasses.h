#pragma once

#include <QString>

// The few records the whole process shares. Tests reset them with ResetGlobals().

// The program's name and version: the start of the main window's caption.
inline const QString kAppName = QStringLiteral("沐禾送货单管理助手_单机版");
inline const QString kAppVersion = QStringLiteral("2011.02.27");

enum class ConType { ConIp = 0, ConDoName = 1 };

struct TAppInfo_yq
{
    QString Name;      // display name (kAppName)
    QString AppPath;   // program folder, with a trailing separator
    QString DataPath;  // "data/" beside the program or in the user folder: main.mdb and one folder per set
    QString SetPath;   // "set/" beside the program or in the user folder
    QString LogFile;   // SetPath + "Log.txt"
    QString IniFile;   // SetPath + "Set.Ini"
    QString Version;   // kAppVersion
    ConType LianJieLeiXin = ConType::ConIp;
    int SuJuFuWuDuanKou = 1687;
    QString HostName;
    QString ServerUser;     // the server's program user (key YongHu)
    QString ServerPassword; // its password, plain in memory; obscured in the file (key MiMa)
};

// The account set in use.
struct TZtInfo
{
    QString Name;     // the account set's name
    QString Path;     // its folder, with a trailing separator
    QString DirName;  // the folder's own name
    QString IniFile;  // Path + "Set.Ini"
};

// System settings (table xtsz).
struct TXtszInfo
{
    int DanJiaXiaoSu = 2;   // decimals of unit prices
    int JinEXiaoSu = 2;     // decimals of amounts
    int SuLiangXiaoSu = 2;  // decimals of quantities
    QString GonSiMin, GonSiDiZhi, LianXiRen, DianHua, CuanZen, YouBian, WangZan, YouJian;
    bool ZiDonJiKeHu = true;     // remember new partners named on a note
    bool ZiDonJiYuanGon = false; // remember new employees
    bool ZiDonJiSangPin = true;  // remember new products
};

// Decimal places run from 0 to 4; a value outside, read from a damaged settings row, is brought
// into range.
constexpr int MinDecimalPlaces = 0;
constexpr int MaxDecimalPlaces = 4;
inline int ClampDecimalPlaces(int decimals)
{
    return decimals < MinDecimalPlaces ? MinDecimalPlaces : decimals > MaxDecimalPlaces ? MaxDecimalPlaces : decimals;
}

extern TAppInfo_yq AppInfo;
extern TZtInfo ZtInfo;
extern TXtszInfo XtszInfo;
// False once start-up gives up, so closing the main window asks nothing.
extern bool AskOnClose;

// Fills AppInfo for a program folder (the executable's folder), reading the server settings of
// its set/Set.Ini. The program's own files (defzt) are always read from the program folder; the
// folders it writes (set/, data/) are beside it when it may write there, and otherwise (an
// installed program) in the user's data folder, made and given the shipped list of account sets
// on the first start.
void SetAppInfo(const QString &programFolder);
// Where the writable folders of a program folder are, with a trailing separator.
QString UserFolderFor(const QString &programFolder);

// Points the embedded engine at a lock folder of this user's own ($XDG_RUNTIME_DIR/songhuodan-firebird)
// unless FIREBIRD_LOCK names one: the engine's default, /tmp/firebird, belongs to whoever made it
// first (the server package makes it firebird:firebird 0770) and refuses everyone else. Call it
// before the first connection; returns the folder.
QString UseOwnEngineLockFolder();

// Back to the state of a freshly started process (tests).
void ResetGlobals();
