#pragma once
#include "core/Module1.h"
#include "durability/KnownFiles.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempAppDir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace parlevo::test {

/** A fresh application directory with data/ and log/, and the state's paths pointing into it. */
struct StorageFixture : parlevo::test::EngineTest {
    TempAppDir dir;
    /** This run's record of the files it read or wrote. */
    KnownFiles known;

    void SetUp() override {
        setConstants(state);
        state.AppDir = dir.appDir();
        state.DataDir = state.AppDir + QStringLiteral("data/");
        state.LogDir = state.AppDir + QStringLiteral("log/");
        state.LogDate = QStringLiteral("20250103");
        state.LogPath = state.LogDir + QStringLiteral("20250103.txt");
        QDir().mkpath(state.DataDir);
        QDir().mkpath(state.LogDir);
    }

    /** The names in a directory of the application directory, hidden ones included. */
    QStringList entries(const QString& relative) const {
        return QDir(dir.file(relative))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace parlevo::test
