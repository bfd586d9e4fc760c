#pragma once

#include "ScriptedUi.h"
#include "TempProgramFolder.h"
#include "data/SuJuMuKuai.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh program folder with one account set copied from the template, a data module connected
// to it (the broadcast timer stopped: tests call Tick()), the process records reset and a scripted
// UI host installed.
class AccountSetFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements through the data module and expects them to commit.
    void exec(const QStringList &sqls);
    // The first column of the first row of a query, as text ("" when there is no row).
    QString scalar(const QString &sql);
    // Every row of a query.
    TDataPacket query(const QString &sql);

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<TDm1> dm;
    QString dataFile; // the account set's data.mdb
};
