#include "platform/AppDirectory.h"
#include "tests/support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace parlevo;
using parlevo::test::TempAppDir;

namespace {

TEST(AppDirectory, AnInstalledProgramNeverWritesBesideItself) {
    TempAppDir root;
    const QString user = root.appDir() + "home/.local/share/Parlevo";
    // The portable layout: a writable folder of the program's own.
    root.write("Parlevo/parlevo", "");
    EXPECT_EQ(chooseApplicationDirectory(root.file("Parlevo"), user), root.file("Parlevo"));
    EXPECT_FALSE(isInstalledUnderPrefix(root.file("Parlevo")));

    // Installed under a prefix: writable (as root it always is), yet the user's directory.
    root.write("usr/bin/parlevo", "");
    root.write("usr/share/applications/io.github.parlevo.parlevo.desktop", "[Desktop Entry]\n");
    EXPECT_TRUE(isInstalledUnderPrefix(root.file("usr/bin")));
    EXPECT_EQ(chooseApplicationDirectory(root.file("usr/bin"), user), user);

    // Another program's entry beside it does not make this one installed.
    root.write("opt/bin/parlevo", "");
    root.write("opt/share/applications/org.example.Other.desktop", "[Desktop Entry]\n");
    EXPECT_EQ(chooseApplicationDirectory(root.file("opt/bin"), user), root.file("opt/bin"));

    // A folder that cannot be written (a path through a regular file refuses even root).
    EXPECT_EQ(chooseApplicationDirectory(root.file("usr/bin/parlevo/sub"), user), user);
    EXPECT_EQ(chooseApplicationDirectory(QString(), user + "/"), user) << "cleaned";
}

TEST(AppDirectory, AProgramFolderWhoseNameIsNotUtf8IsPassedOverAndSaidSo) {
    TempAppDir root;
    const QString user = root.appDir() + "home/.local/share/Parlevo";
    const QByteArray base = QFile::encodeName(root.appDir());
    const struct {
        QByteArray folder;
        bool used;
    } cases[] = {
        {"Parlevo", true},
        {"Ren\xc3\xa9", true},               // René, UTF-8
        {"\x83\x54\x83\x93\x83\x76", false}, // サンプ in Shift_JIS, as a zip made on Windows brings
        {"caf\xe9", false},                  // café in Latin-1
    };
    for (const auto& c : cases) {
        const QByteArray dir = base + c.folder;
        ASSERT_EQ(::mkdir(dir.constData(), 0755), 0) << dir.toStdString();
        QByteArray passedOver = "untouched";
        const QString chosen = chooseApplicationDirectory(dir, user, &passedOver);
        if (c.used) {
            EXPECT_EQ(QFile::encodeName(chosen), dir);
            EXPECT_EQ(passedOver, "untouched");
        } else {
            EXPECT_EQ(chosen, user) << dir.toStdString();
            EXPECT_EQ(passedOver, dir);
        }
        ::rmdir(dir.constData()); // Qt's clean-up cannot name it
    }
}

TEST(AppDirectory, TrailingSlashOnce) {
    EXPECT_EQ(withTrailingSlash("/home/u/Parlevo"), "/home/u/Parlevo/");
    EXPECT_EQ(withTrailingSlash("/home/u/Parlevo/"), "/home/u/Parlevo/");
    EXPECT_EQ(withTrailingSlash("/"), "/");
}

} // namespace
