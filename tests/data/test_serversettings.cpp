#include "data/ServerSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerPassword, IsObscuredInTheFileAndComesBackOnlyWhole)
{
    for (const QString &password : {QStringLiteral("jRCNE9GTxXNibC6cY0tWeCmFEmcgr3Az"), QStringLiteral("a'b\"c=;[x]"),
                                    QString(30, QChar(0x5bc6))}) {
        const QString stored = ObscureServerPassword(password);
        EXPECT_FALSE(stored.contains(password));
        EXPECT_NE(ObscureServerPassword(password), stored); // a fresh nonce each time
        QString back;
        ASSERT_TRUE(RevealServerPassword(stored, back));
        EXPECT_EQ(back, password);

        // Any changed character, a cut, or the text of another key gives nothing back.
        QString changed = stored;
        changed[10] = changed[10] == u'A' ? u'B' : u'A';
        const QString foreign = QStringLiteral("v1:") + QString::fromLatin1(QByteArray(48, 'k').toBase64());
        for (const QString &bad : {changed, stored.left(stored.size() - 4), stored.mid(3), foreign}) {
            EXPECT_FALSE(RevealServerPassword(bad, back)) << bad.toStdString();
            EXPECT_TRUE(back.isEmpty());
        }
    }
    QString back = QStringLiteral("x");
    EXPECT_TRUE(ObscureServerPassword(QString()).isEmpty());
    EXPECT_TRUE(RevealServerPassword(QString(), back));
    EXPECT_TRUE(back.isEmpty());
}

TEST(ConnectionKey, FillsEveryFieldOrNothing)
{
    TServerSettings s;
    ASSERT_TRUE(ParseConnectionKey(QStringLiteral("  songhuodan://songhuodan:Pw9x@192.168.1.10:1687\n"), s));
    EXPECT_EQ(s.HostName, QStringLiteral("192.168.1.10"));
    EXPECT_EQ(s.LianJieLeiXin, ConType::ConIp);
    EXPECT_EQ(s.SuJuFuWuDuanKou, 1687);
    EXPECT_EQ(s.YongHu, QStringLiteral("songhuodan"));
    EXPECT_EQ(s.MiMa, QStringLiteral("Pw9x"));
    ASSERT_TRUE(ParseConnectionKey(QStringLiteral("songhuodan://u:p@shop-server:3050"), s));
    EXPECT_EQ(s.LianJieLeiXin, ConType::ConDoName);
    EXPECT_EQ(s.SuJuFuWuDuanKou, 3050);

    const TServerSettings before = s;
    for (const char *bad : {"", "songhuodan://u:p@host", "http://u:p@host:1687", "songhuodan://host:1687",
                            "songhuodan://u:p@:1687", "songhuodan://u:p@host:1687/main.mdb", "songhuodan://u:p@host:0",
                            "u:p@host:1687"}) {
        EXPECT_FALSE(ParseConnectionKey(QString::fromLatin1(bad), s)) << bad;
        EXPECT_EQ(s.HostName, before.HostName);
        EXPECT_EQ(s.MiMa, before.MiMa);
    }
}

TEST(ServerRefusal, SaysWhyInChinese)
{
    TServerSettings s;
    s.HostName = QStringLiteral("192.168.1.10");
    s.SuJuFuWuDuanKou = 1687;
    const struct
    {
        const char *engine, *told;
    } cases[] = {
        {"Your user name and password are not defined. Ask your database administrator to set up a Firebird login.",
         "服务器拒绝了用户名或密码"},
        {"Incompatible wire encryption levels requested on client and server", "服务器只接受加密连接"},
        {"Unable to complete network request to host \"192.168.1.10\".\nFailed to establish a connection.",
         "192.168.1.10:1687 没有数据库服务在监听"},
        {"Unable to complete network request to host \"x\".\nFailed to establish a connection.\nConnection timed out",
         "连接 192.168.1.10:1687 没有回应"},
        {"Unable to complete network request to host \"nohost\".\nFailed to locate host machine.", "找不到服务器 192.168.1.10"},
        {"no permission for SELECT access to TABLE ZTLB", "没有这个账套数据库的权限"},
        {"something new", "连接服务器失败：something new"},
    };
    for (const auto &c : cases) {
        const QString told = ServerRefusalText(QString::fromUtf8(c.engine), s);
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
    }
}

} // namespace
