#pragma once

#include "ScriptedUi.h"
#include "TempProgramFolder.h"
#include "data/SuJuMuKuai.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh program folder as the program is shipped: main.mdb with no account set and the
// template folder. AppInfo points at it, a data module exists but has opened nothing (the
// broadcast timer stopped), and a scripted UI host is installed.
class ProgramFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement on the list database (opening it when needed) and expects it to commit.
    void execZtLb(const QString &sql);
    // The rows of a query on the list database.
    TDataPacket queryZtLb(const QString &sql);

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<TDm1> dm;
};
