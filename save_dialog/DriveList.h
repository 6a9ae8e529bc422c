#pragma once
#include <QComboBox>
#include <QStringList>

namespace parlevo {

/** Drive1: the root paths of the mounted volumes, one of which is chosen. */
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    /** Root paths of the valid, ready volumes that are directories; sorted, each once, "/" among them. */
    static QStringList volumeRoots();
    /** The list volumeRoots() makes of these mounted roots: "/" and the directories, sorted, each once. */
    static QStringList rootList(const QStringList& mountedRoots);
    /** The root of the volume that holds path; empty when there is none (a missing path). */
    static QString driveOf(const QString& path);

    QString drive() const { return currentText(); }
    /** Chooses the volume with that root (currentIndexChanged when it differs); false when not listed. */
    bool setDrive(const QString& root);
};

} // namespace parlevo
